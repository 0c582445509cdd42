#pragma once

// The modal dialog "사원 정보 [등록/수정]": one employee's fields. "적용"
// stores the record at once (an empty name is refused and the dialog stays),
// "취소" drops the changes.

#include "office/Employees.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDm;

class TFrmEmployeeInput : public QDialog
{
    Q_OBJECT

public:
    // A new employee when record.id is 0.
    TFrmEmployeeInput(TDm &dm, const EmployeeRecord &record, QWidget *parent = nullptr);

    // The id stored by "적용"; 0 before.
    int storedId() const { return m_storedId; }

    QLineEdit *edtName;
    QLineEdit *edtTel;
    QLineEdit *edtHp;
    QLineEdit *edtJuso;
    QComboBox *cbWorkType;
    QSpinBox *edtPay;
    QDateEdit *edtSDate;
    QCheckBox *chkRetired;
    QDateEdit *edtEDate;
    QPushButton *btnApply;
    QPushButton *btnCancel;

public slots:
    void btnApplyClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *line(const QString &column);
    QLineEdit *telLine(const QString &column);
    void telChanged(QLineEdit *edit);
    EmployeeRecord record() const;

    TDm &m_dm;
    EmployeeRecord m_record;
    int m_storedId = 0;
};
