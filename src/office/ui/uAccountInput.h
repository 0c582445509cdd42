#pragma once

// The batch entry of the cash book ("입출금 입력"): the account titles on the
// left; on the right the fields of one entry over the entries prepared so
// far. A title (double click or Enter) starts a new entry, or gives the entry
// being changed its title; "추가" ("적용" while changing a prepared entry)
// keeps the entry in the list, a double click on a prepared entry changes it,
// Delete removes the current one. "저장" stores every prepared entry in one
// transaction and closes with OK; when the store fails nothing is stored and
// the list stays.

#include "office/CashBook.h"

#include <QDialog>
#include <QList>
#include <QString>

class DataGrid;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmAccountInput : public QDialog
{
    Q_OBJECT

public:
    // One prepared entry with what the list shows of its title.
    struct Prepared
    {
        CashEntry entry;
        QString titleName; // GJNAME
        QString kind;      // GJGUBUN
    };

    explicit TFrmAccountInput(TDm &dm, QWidget *parent = nullptr);

    const QList<Prepared> &prepared() const { return m_prepared; }
    // An entry is in the fields (new or a prepared one being changed).
    bool isEditing() const { return m_editing; }

    DataGrid *grdTitle;
    DataGrid *grdEntries;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QDateTimeEdit *dtpDateTime;
    QLineEdit *edtInPay;
    QLineEdit *edtOutPay;
    QLineEdit *edtBigo;
    QPushButton *btnAdd;
    QPushButton *btnCancel;
    QPushButton *btnSave;
    QLabel *lblStatus;

public slots:
    void grdTitleActivated(int row);
    void grdEntriesActivated(int row);
    void btnAddClick();
    void btnCancelClick();
    void btnSaveClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readTitles();
    void showPrepared(int current);
    void setEditing(bool editing, int row = -1);
    void fillFields();
    void focusByKind();
    void removeCurrent();
    // The index in m_prepared of a row of the list; -1 for none.
    int preparedIndex(int gridRow) const;

    TDm &m_dm;
    QList<Prepared> m_prepared;
    Prepared m_edit;     // the entry in the fields
    int m_editRow = -1;  // its index in m_prepared; -1 for a new one
    bool m_editing = false;
};
