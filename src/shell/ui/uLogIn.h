#pragma once

// The login dialog: choose an operator, type the password. A successful login
// fills the data module's TLogInInfo and accepts the dialog.
//
//   TFrmLogIn login(dm, parent);
//   login.setUpdateCheck(...);
//   if (login.exec() != QDialog::Accepted && login.exitRequested()) ... end the program

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmLogIn : public QDialog
{
    Q_OBJECT

public:
    // Reads the operator names at once (creating the first operator on an
    // empty table) and selects the first.
    explicit TFrmLogIn(TDm &dm, QWidget *parent = nullptr);

    // Runs once, just after the dialog is first shown: the program's update check.
    void setUpdateCheck(std::function<void()> check) { m_updateCheck = std::move(check); }

    // "종료" was pressed: the caller ends the program.
    bool exitRequested() const { return m_exitRequested; }

    QString statusText() const;

public slots:
    void btnLogInClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadNames();
    void centre();

    TDm &m_dm;
    std::function<void()> m_updateCheck;
    bool m_exitRequested = false;
    bool m_shownOnce = false;
    QComboBox *cmbUser;
    QLineEdit *edtPassword;
    QLabel *lblStatus;
    QPushButton *btnLogIn;
    QPushButton *btnExit;
};
