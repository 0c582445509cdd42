#pragma once

// The employee list ("사원 정보 관리"): every employee with "추가", "수정",
// "삭제", "새로고침" and "닫기". Adding and editing go through the dialog
// TFrmEmployeeInput; deleting an employee deletes the time records as well.
// A child window of the main window that exists once.

#include "controls/ui/ChildWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DataGrid;
class QDialog;
class QPushButton;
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
    DataGrid *grid() const { return grdEmployee; }
    // Reads the list again; the row of the employee id stays current when it is still there.
    void loadList(int currentId = 0);

    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnClose;

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();

private:
    int currentId() const;
    void openInput(int id);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    DialogRunner m_runDialog;

    DataGrid *grdEmployee;
};
