#pragma once

// The address book "자주 사용하는 주소": the favourite postal addresses with
// "닫기", "추가", "수정", "삭제" and "새로고침". Adding and changing go through
// TFrmJusoInput; every change is committed at once. A child window of the
// main window that exists once; Esc in the list closes it.

#include "controls/ui/ChildWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DataGrid;
class QDialog;
class QPushButton;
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
    DataGrid *grid() const { return grdJuso; }
    // Reads the list again; the row of num stays current when it is still there.
    void loadList(int currentNum = 0);

    QPushButton *btnClose;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentNum() const;
    void openInput(int row);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    DialogRunner m_runDialog;

    DataGrid *grdJuso;
};
