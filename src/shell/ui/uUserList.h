#pragma once

// The operators screen: the list of operators and the buttons that add, edit
// and delete them, within the rights of the operator who is logged in.

#include <QDialog>

#include <functional>

class DataGrid;
class QPushButton;
class TDm;
class TFrmUserListInput;

class TFrmUserList : public QDialog
{
    Q_OBJECT

public:
    // Shows the edit dialog and tells whether it was closed with "적용".
    using InputRunner = std::function<bool(TFrmUserListInput &)>;

    explicit TFrmUserList(TDm &dm, QWidget *parent = nullptr);

    // Replaces the modal run of the edit dialog (tests fill and accept it).
    void setInputRunner(InputRunner runner) { m_runInput = std::move(runner); }

    DataGrid *grid() const { return grdUserList; }

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();

private:
    // Re-reads the list and makes the operator with the id current (or the first row).
    void readList(int currentId = -1);
    void refuse();

    TDm &m_dm;
    InputRunner m_runInput;
    DataGrid *grdUserList;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnClose;
};
