#pragma once

// The first login of an operator whose password is still the installation's
// initial one: the new password, typed twice, before the main window opens.
// "확인" checks it (Operators::newPasswordProblem) and tells the operator what
// is wrong, or accepts; the caller stores password().

#include <QDialog>

class Asker;
class QLineEdit;
class QPushButton;

class TFrmNewPassword : public QDialog
{
    Q_OBJECT

public:
    TFrmNewPassword(Asker &asker, const QString &operatorName, const QString &initialPassword,
                    QWidget *parent = nullptr);

    QString password() const;

public slots:
    void btnOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Asker &m_asker;
    QString m_initial;
    QLineEdit *edtNewPassword;
    QLineEdit *edtNewPasswordConfirm;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
