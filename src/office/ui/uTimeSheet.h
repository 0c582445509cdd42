#pragma once

// The time sheet ("출퇴근기록부"): the employees still working on the left,
// the chosen employee's records of the period on the right. "출근" and
// "퇴근" record the clock with one click; level 1 corrects the times and
// the remark through an input strip under the records, or deletes a record,
// from the records' context menu; "출력" prints the sheet of the period.
// A child window of the main window that exists once; its size is kept in
// pomispt.ini, [TIMESHEET] WIDTH and HEIGHT.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/GridPrint.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class DataGrid;
class QAction;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class TDm;

class TFrmTimeSheet : public ChildWindow
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Shows the job on the printer set up for it (previewGrid); the print preview when not set.
        std::function<void(QPrinter &printer, const GridPrintJob &job)> preview;
    };

    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmTimeSheet(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmTimeSheet() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    DataGrid *employees() const { return grdEmployee; }
    DataGrid *records() const { return grdWork; }
    // Reads the employees still working again; the chosen one stays when still listed.
    void loadEmployees();
    // The EMPIDNO of the chosen employee; 0 for none.
    int employeeId() const;

    QDateEdit *edtStart;
    QDateEdit *edtEnd;
    QPushButton *btnIn;
    QPushButton *btnOut;
    QPushButton *btnPrint;
    QPushButton *btnClose;

    QAction *actInTime;
    QAction *actOutTime;
    QAction *actRemark;
    QAction *actDelete;

    QFrame *pnlInput;
    QLabel *lblInput;
    QDateTimeEdit *edtDateTime;
    QLineEdit *edtRemark;
    QPushButton *btnApply;
    QPushButton *btnCancel;

public slots:
    void btnInClick();
    void btnOutClick();
    void btnPrintClick();
    void btnApplyClick();
    void btnCancelClick();
    void actDeleteClick();

private:
    void restorePlacement(QWidget *frame) override;
    void savePlacement(QWidget *frame) override;
    enum class EditField { None, In, Out, Remark };

    void loadRecords(int currentId = 0);
    void updateActions();
    void openInput(EditField field, QAction *action);
    void closeInput();
    int currentRecordId() const;
    QString employeeName() const;

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    Hooks m_hooks;
    EditField m_editField = EditField::None;
    int m_editId = 0;

    DataGrid *grdEmployee;
    DataGrid *grdWork;
};
