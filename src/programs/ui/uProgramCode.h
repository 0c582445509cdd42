#pragma once

// The program codes screen ("프로그램 코드 관리"): the list of programs with
// their price, length and usage limits, and an edit panel for adding and
// changing one. A child window of the main window that exists once.

#include "programs/ProgramCodes.h"

#include <QHash>
#include <QList>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDm;

class TFrmProgramCode : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmProgramCode(TDm &dm, QWidget *parent = nullptr);

    DataGrid *grid() const { return grdProgram; }
    // The edit panel is open (a new or an existing program is being edited).
    bool isEditing() const { return m_editing; }

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();
    void btnApplyClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Re-reads the programs and makes the one with the id current (or the first).
    void readList(int currentId = -1);
    // Shows the programs read last, and a blank row at the end while a new one is edited.
    void showRows(int currentId);
    const ProgramCode *currentProgram() const;
    void openPanel(const ProgramCode &program);
    void closePanel();
    void setEditing(bool editing);
    // The weekday boxes follow the weekday text, and the text follows the boxes.
    void weeksTextEdited(const QString &text);
    void weekdayToggled();

    TDm &m_dm;
    QList<ProgramCode> m_programs;
    ProgramCode m_edit; // the program in the panel; id 0 for a new one
    bool m_editing = false;
    QList<QWidget *> m_fields;              // the panel's fields in the order Enter and the arrows follow
    QHash<QObject *, QWidget *> m_keyOwner; // widget receiving keys -> the field it belongs to

    DataGrid *grdProgram;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnClose;
    QGroupBox *pnlEdit;
    QLineEdit *edtName;
    QLineEdit *edtDescription;
    QSpinBox *edtPay;
    QSpinBox *edtMonths;
    QSpinBox *edtCount;
    QComboBox *cmbCntFlag;
    QLineEdit *edtWeeks;
    QList<QCheckBox *> chkWeekdays; // Monday first, as in ProgramCode::kEveryDay
    QCheckBox *chkNotInUse;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
