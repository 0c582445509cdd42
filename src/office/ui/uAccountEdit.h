#pragma once

// The change of one cash book entry ("출납 수정"): the entry's title, time,
// amounts and remark; a double click on a title of the list on the left
// (by kind, then name) gives the entry that title. "저장" stores the entry
// with the name of the operator who changes it and closes with OK.

#include "office/CashBook.h"

#include <QDialog>
#include <QString>

class DataGrid;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmAccountEdit : public QDialog
{
    Q_OBJECT

public:
    // The entry as stored, with its title's name and kind.
    TFrmAccountEdit(TDm &dm, const CashEntry &entry, const QString &titleName, const QString &kind,
                    QWidget *parent = nullptr);

    DataGrid *grdTitle;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QDateTimeEdit *dtpDateTime;
    QLineEdit *edtInPay;
    QLineEdit *edtOutPay;
    QLineEdit *edtBigo;
    QPushButton *btnSave;
    QPushButton *btnClose;

public slots:
    void grdTitleActivated(int row);
    void btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void focusByKind();

    TDm &m_dm;
    CashEntry m_entry;
    const CashEntry m_opened; // the entry as the dialog opened it
    QString m_kind;
};
