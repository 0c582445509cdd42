#pragma once

// The member groups screen ("그룹 관리"): the list of groups with their price
// tier, discount and point rates, and an edit panel for adding and changing
// one. Opened modally by the navigator.

#include "members/CustInfo.h"

#include <QDialog>
#include <QHash>
#include <QList>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmCustGroupCode : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCustGroupCode(TDm &dm, QWidget *parent = nullptr);

    DataGrid *grid() const { return grdGroup; }
    // The edit panel is open (a new or an existing group is being edited).
    bool isEditing() const { return m_editing; }

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnRefreshClick();
    void btnCloseClick();
    void btnApplyClick();
    void btnCancelClick();
    // Drops a pending edit before the screen closes.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Re-reads the groups and makes the one with the id current (or the first).
    void readList(int currentId = -1);
    // Shows the groups read last, and a blank row at the end while a new one is edited.
    void showRows(int currentId);
    const CustGroup *currentGroup() const;
    void openPanel(const CustGroup &group, const QString &tierText);
    void closePanel();
    void setEditing(bool editing);

    TDm &m_dm;
    QList<CustGroup> m_groups;
    CustGroup m_edit; // the group in the panel; id 0 for a new one
    bool m_editing = false;
    QList<QWidget *> m_fields;           // the panel's fields in the order Enter and the arrows follow
    QHash<QObject *, QWidget *> m_keyOwner; // widget receiving keys -> the field it belongs to

    DataGrid *grdGroup;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnRefresh;
    QPushButton *btnClose;
    QGroupBox *pnlEdit;
    QLineEdit *edtName;
    QDoubleSpinBox *edtCash;
    QDoubleSpinBox *edtCredit;
    QDoubleSpinBox *edtEtc;
    QDoubleSpinBox *edtDc;
    QComboBox *cmbDanga;
    QCheckBox *chkProgPoint;
    QCheckBox *chkNotInUse;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
