#pragma once

// The employee list ("사원 정보 관리"): every employee with "추가", "수정",
// "삭제", "새로고침" and "닫기", on the shared code-table editor. Adding and
// editing go through the dialog TFrmEmployeeInput; deleting an employee
// deletes the time records as well. A child window of the main window that
// exists once.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/CodeTableEditor.h"

#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class TDm;

class TFrmEmployee : public ChildWindow
{
    Q_OBJECT

public:
    // Runs the modal dialog; QDialog::exec() unless a test says otherwise.
    using DialogRunner = std::function<int(QDialog &)>;

    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmEmployee(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmEmployee() override;

    void setDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }
    DataGrid *grid() const { return m_editor->grid(); }

private:
    // How the editor reads, edits and deletes employees.
    class EmployeeCodes;
    std::unique_ptr<EmployeeCodes> m_codes;
    CodeTableEditor *m_editor;
    QPointer<QObject> m_mainWindow;
    DialogRunner m_runDialog;
};
