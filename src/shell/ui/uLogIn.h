#pragma once

// The login dialog: choose an operator, type the password. A successful login
// fills the data module's TLogInInfo and accepts the dialog.
//
//   TFrmLogIn login(dm, parent);
//   if (login.exec() != QDialog::Accepted && login.exitRequested()) ... end the program
//
// Once shown, the dialog asks the maker's update server in the background
// whether a newer desk program is out (UpdateCheck; nothing happens when
// install.conf names no [Maker] UpdateUrl, and a failure is only logged). The
// login never waits for it. When there is one, the operator is asked
// ("출시 안내"); on Yes the maintenance utility is started with the program's
// file name to fetch, check and install it, and the program ends, as after
// "종료".
//
// An operator whose password is still the installation's initial one sets a
// new one (TFrmNewPassword) before the login goes through. After three wrong
// passwords for a name each further try waits longer (LoginThrottle, on the
// data module's clock); a wrong password is written to the start-up log with
// the name and the time.

#include <QDialog>
#include <QStringList>

#include <functional>

class LoginThrottle;
class QComboBox;
class TFrmNewPassword;
class QLabel;
class QLineEdit;
class QPushButton;
class TDm;
class UpdateCheck;

class TFrmLogIn : public QDialog
{
    Q_OBJECT

public:
    // Reads the operator names at once (creating the first operator on an
    // empty table) and selects the first.
    explicit TFrmLogIn(TDm &dm, QWidget *parent = nullptr);

    // Runs once, just after the dialog is first shown: the program's update
    // check (startUpdateCheck unless told).
    void setUpdateCheck(std::function<void()> check) { m_updateCheck = std::move(check); }
    // Starts another program without waiting (startDetachedProgram unless told).
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &args, const QString &folder)>;
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }

    // Runs the new-password dialog; true when it was accepted (exec() unless told).
    using NewPasswordRunner = std::function<bool(TFrmNewPassword &)>;
    void setNewPasswordRunner(NewPasswordRunner runner) { m_runNewPassword = std::move(runner); }
    // The wrong passwords counted (the program's own unless told).
    void setThrottle(LoginThrottle &throttle) { m_throttle = &throttle; }

    // Asks the update server about a newer desk program, in the background.
    void startUpdateCheck();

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
    void updateChecked();
    // The new password of an operator who logged in with the initial one;
    // false when none was set.
    bool replaceInitialPassword(int id, const QString &name, const QString &initial);

    TDm &m_dm;
    std::function<void()> m_updateCheck;
    ProgramStarter m_startProgram;
    NewPasswordRunner m_runNewPassword;
    LoginThrottle *m_throttle;
    UpdateCheck *m_check = nullptr;
    bool m_exitRequested = false;
    bool m_shownOnce = false;
    QComboBox *cmbUser;
    QLineEdit *edtPassword;
    QLabel *lblStatus;
    QPushButton *btnLogIn;
    QPushButton *btnExit;
};
