#pragma once

// The address book "자주 사용하는 주소": the favourite postal addresses with
// "닫기", "추가", "수정", "삭제" and "새로고침", on the shared code-table
// editor. Adding and changing go through TFrmJusoInput; every change is
// committed at once. A child window of the main window that exists once; Esc
// in the list closes it.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/CodeTableEditor.h"

#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class TDm;

class TFrmJuso : public ChildWindow
{
    Q_OBJECT

public:
    // Runs the modal dialog; QDialog::exec() unless a test says otherwise.
    using DialogRunner = std::function<int(QDialog &)>;

    explicit TFrmJuso(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmJuso() override;

    void setDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }
    DataGrid *grid() const { return m_editor->grid(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How the editor reads, edits and deletes the addresses.
    class AddressCodes;
    std::unique_ptr<AddressCodes> m_codes;
    CodeTableEditor *m_editor;
    QPointer<QObject> m_mainWindow;
    DialogRunner m_runDialog;
};
