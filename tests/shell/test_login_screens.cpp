// The login dialog and the operators screens, driven through their widgets
// against a fresh embedded database, with a recording asker.

#include "controls/ui/DataGrid.h"
#include "shell/LoginThrottle.h"
#include "shell/Operators.h"
#include "shell/ui/uLogIn.h"
#include "shell/ui/uNewPassword.h"
#include "shell/ui/uUserList.h"
#include "shell/ui/uUserListInput.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// A null string when nothing was asked, so a comparison fails with a readable message instead of
// calling back() on an empty list.
QString lastText(const RecordingAsker &asker)
{
    return asker.messages.empty() ? QString() : asker.messages.back().text;
}

// What the operators screen's edit dialog looked like when it opened.
struct InputSeen
{
    // These values remain if the dialog was never opened, because the runner made by fill() is
    // what writes them.
    QString name;
    bool nameEnabled = false;
    QString level;
    bool levelEnabled = false;
};

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, so each
// works on its own folder and database. The helpers stand under plain private, which keeps them
// from being run as tests. Dialogs that would wait for a user are handed to runner functions,
// which fill them in and return whether they were accepted.
class LoginScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstLoginOffersTheMaster();
    void unknownOperatorAndCaseSensitiveName();
    void exitAndEscape();
    void keysMoveBetweenControls();
    void updateCheckRunsOnceWhenShown();
    void databaseErrorsKeepTheDialogOpen();
    void missingInitialPasswordIsShown();
    void initialPasswordIsReplacedBeforeTheLoginGoesThrough();
    void wrongPasswordsWaitLongerAndAreLogged();

    void levelTwoEditsOnlyItsOwnPassword();
    void renamingToAnotherOperatorsNameIsRefused();
    void masterCannotBeDeletedOthersAfterAQuestion();
    void addNeedsAPassword();
    void editWithEmptyPasswordsKeepsTheOldOne();
    void passwordMismatchKeepsTheInputOpen();
    void inputEnterMovesToTheNextField();
    void listErrorIsShown();

private:
    void start();
    // The master (password "first") and two desk operators.
    void seedOperators();
    void logInAs(const QString &name, int level);
    std::unique_ptr<TFrmUserList> userList();
    bool selectRow(TFrmUserList &screen, const QString &name);
    // Fills the edit dialog, records how it looked, presses "적용".
    TFrmUserList::InputRunner fill(const QString &name, const QString &password, const QString &confirm,
                                   InputSeen *seen = nullptr, const QString &level = QString());
    LoginResult::Outcome login(const QString &name, const QString &password);
    // Types each pair into the new-password dialog and presses "확인".
    static TFrmLogIn::NewPasswordRunner newPassword(const QList<QStringList> &pairs);

    // The order of these members matters: m_dm is built on the folder, the asker and the clock,
    // and being declared last it is destroyed before them.
    std::unique_ptr<DeskFolder> m_desk;
    RecordingAsker m_asker;
    // Stands still until a test sets it, so waiting times and log lines can be compared exactly.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> m_dm;
};

void LoginScreens::init()
{
    // The same asker object serves all tests, so messages and prepared answers of the previous one
    // have to go.
    m_asker = RecordingAsker();
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    start();
}

void LoginScreens::cleanup()
{
    // The module goes before the folder that holds the files it works on.
    m_dm.reset();
    m_desk.reset();
}

void LoginScreens::start()
{
    // On a second call within a test the assignment destroys the earlier module before
    // DataModuleCreate() runs, so two of them never have the database open together.
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), m_asker, m_clock);
    // QVERIFY returns from this helper only. When init() is the caller, a failure here still keeps
    // the test function from running.
    QVERIFY(m_dm->DataModuleCreate());
}

void LoginScreens::seedOperators()
{
    Operators ops(m_dm->Database(), m_dm->install(), 1000);
    // Nothing here adds the master, yet the tests that call this count three operators: the master
    // and the two below. The names are loaded before the first add, as the login dialog would have
    // done in a new database.
    ops.loadOperatorNames();
    QVERIFY(ops.add(u"홍길동"_s, 2, u"hong"_s, kManager));
    QVERIFY(ops.add(u"김철수"_s, 2, u"kim"_s, kManager));
}

void LoginScreens::logInAs(const QString &name, int level)
{
    // Sets the session directly, without dialog or password. The name should be that of a stored
    // operator, since the operators screen compares it with the rows to find the user's own.
    m_dm->LogInInfo() = TLogInInfo{name, level, true};
}

std::unique_ptr<TFrmUserList> LoginScreens::userList()
{
    auto screen = std::make_unique<TFrmUserList>(*m_dm);
    // Stops the run if a button opens the edit dialog where a test does not expect it. A test that
    // does expect it sets its own runner first.
    screen->setInputRunner([](TFrmUserListInput &) -> bool {
        qFatal("edit dialog opened unexpectedly");
    });
    return screen;
}

// Looks for the exact name and makes its row the current one, which the edit and delete buttons
// then work on. False means that there is no such row, so tests also use it to show that an
// operator is gone.
bool LoginScreens::selectRow(TFrmUserList &screen, const QString &name)
{
    DataGrid *grid = screen.grid();
    for (int i = 0; i < grid->rowCount(); ++i) {
        if (grid->value(i, u"USERNAME"_s).toString() == name) {
            grid->setCurrentRow(i);
            // Asks the grid again, in case it did not take the row.
            return grid->currentRow() == i;
        }
    }
    return false;
}

TFrmUserList::InputRunner LoginScreens::fill(const QString &name, const QString &password, const QString &confirm,
                                             InputSeen *seen, const QString &level)
{
    // Copies the arguments, because it runs later, when the screen opens the dialog. Of seen only
    // the pointer is copied, so the InputSeen must live as long as the runner may be called.
    return [=](TFrmUserListInput &input) {
        auto *edtName = child<QLineEdit>(&input, u"edtName"_s);
        auto *cmbGrade = child<QComboBox>(&input, u"cmbGrade"_s);
        // Recorded before anything is typed, so it shows what the screen put in.
        if (seen)
            *seen = {edtName->text(), edtName->isEnabled(), cmbGrade->currentText(), cmbGrade->isEnabled()};
        // setText() works on a disabled field too, so the check keeps the runner to what a user
        // could do. A null name leaves the field as it opened, while an empty one that is not null
        // would clear it.
        if (edtName->isEnabled() && !name.isNull())
            edtName->setText(name);
        if (cmbGrade->isEnabled() && !level.isEmpty())
            cmbGrade->setCurrentText(level);
        child<QLineEdit>(&input, u"edtPwd"_s)->setText(password);
        child<QLineEdit>(&input, u"edtPwdConfirm"_s)->setText(confirm);
        // Presses the button instead of calling accept(), so the dialog's own checks run. If they
        // refuse, the result stays Rejected and the screen sees the same as after a cancel.
        QTest::mouseClick(child<QPushButton>(&input, u"btnOk"_s), Qt::LeftButton);
        return input.result() == QDialog::Accepted;
    };
}

LoginResult::Outcome LoginScreens::login(const QString &name, const QString &password)
{
    // Asks the service directly, past the dialog and its waiting times, and so tells which
    // password the database holds now.
    return Operators(m_dm->Database(), m_dm->install(), 1000).login(name, password).outcome;
}

TFrmLogIn::NewPasswordRunner LoginScreens::newPassword(const QList<QStringList> &pairs)
{
    // A refused pair leaves the dialog open and the next one is typed over it. The first accepted
    // pair ends the loop; when the pairs run out, the new password counts as given up.
    return [pairs](TFrmNewPassword &dialog) {
        for (const QStringList &pair : pairs) {
            child<QLineEdit>(&dialog, u"edtNewPassword"_s)->setText(pair.value(0));
            child<QLineEdit>(&dialog, u"edtNewPasswordConfirm"_s)->setText(pair.value(1));
            QTest::mouseClick(child<QPushButton>(&dialog, u"btnOk"_s), Qt::LeftButton);
            if (dialog.result() == QDialog::Accepted)
                return true;
        }
        return false;
    };
}

// --- Login dialog -------------------------------------------------------------

void LoginScreens::firstLoginOffersTheMaster()
{
    TFrmLogIn dlg(*m_dm);
    auto *cmbUser = child<QComboBox>(&dlg, u"cmbUser"_s);
    auto *edtPassword = child<QLineEdit>(&dlg, u"edtPassword"_s);
    // In a new database the master is the only name to choose.
    QCOMPARE(cmbUser->count(), 1);
    QCOMPARE(cmbUser->currentText(), u"마스터"_s);
    QCOMPARE(cmbUser->lineEdit()->placeholderText(), u"관리자선택"_s);
    QCOMPARE(edtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(dlg.windowFlags().testFlag(Qt::FramelessWindowHint));

    edtPassword->setText(u"wrong"_s);
    QTest::keyClick(edtPassword, Qt::Key_Return);
    QCOMPARE(dlg.statusText(), u"비밀번호가 틀립니다."_s);
    QVERIFY(edtPassword->text().isEmpty());
    // A dialog has this result from the start, so here and below it means "not accepted yet" and
    // not that the dialog was closed.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!m_dm->LogInInfo().FLogIn);

    edtPassword->setText(u"first"_s);
    // Has to be set before the click: logging in with the initial password asks for a new one at
    // once, and the login waits for the runner's answer.
    dlg.setNewPasswordRunner(newPassword({{u"master-1"_s, u"master-1"_s}}));
    QTest::mouseClick(child<QPushButton>(&dlg, u"btnLogIn"_s), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.exitRequested());
    const TLogInInfo &info = m_dm->LogInInfo();
    QVERIFY(info.FLogIn);
    QCOMPARE(info.FUserName, u"마스터"_s);
    QCOMPARE(info.FLevel, 1);
    // The wrong password was told in the status line, not in a message box.
    QVERIFY(m_asker.messages.empty());
}

void LoginScreens::unknownOperatorAndCaseSensitiveName()
{
    Operators ops(m_dm->Database(), m_dm->install(), 1000);
    ops.loadOperatorNames();
    // A name in Latin letters, because Korean has no upper and lower case to tell apart.
    QVERIFY(ops.add(u"Park"_s, 2, u"pw"_s, kManager));

    TFrmLogIn dlg(*m_dm);
    auto *cmbUser = child<QComboBox>(&dlg, u"cmbUser"_s);
    auto *edtPassword = child<QLineEdit>(&dlg, u"edtPassword"_s);
    QCOMPARE(cmbUser->count(), 2);
    // Another case, a name that does not exist and no name at all get the same answer, even with a
    // password that would fit "Park".
    for (const QString &typed : {u"park"_s, u"박"_s, QString()}) {
        cmbUser->setCurrentText(typed);
        edtPassword->setText(u"pw"_s);
        QTest::keyClick(edtPassword, Qt::Key_Enter);
        QCOMPARE(dlg.statusText(), u"등록되지 않은 관리자"_s);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    QCOMPARE(cmbUser->count(), 2); // typed names are not added to the list
    QVERIFY(!m_dm->LogInInfo().FLogIn);
    // The level of a session without a login, the one with the fewest rights.
    QCOMPARE(m_dm->LogInInfo().FLevel, 3);

    // The same dialog still works after the refusals. No new-password runner is needed, since this
    // operator was added with a password of its own.
    cmbUser->setCurrentText(u"Park"_s);
    edtPassword->setText(u"pw"_s);
    QTest::keyClick(edtPassword, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->LogInInfo().FUserName, u"Park"_s);
    QCOMPARE(m_dm->LogInInfo().FLevel, 2);
}

void LoginScreens::exitAndEscape()
{
    {
        TFrmLogIn dlg(*m_dm);
        QTest::mouseClick(child<QPushButton>(&dlg, u"btnExit"_s), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // The button and Escape both end without a login; only this flag tells the caller which of
        // the two it was.
        QVERIFY(dlg.exitRequested());
    }
    {
        TFrmLogIn dlg(*m_dm);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.exitRequested());
    }
    QVERIFY(!m_dm->LogInInfo().FLogIn);
}

void LoginScreens::keysMoveBetweenControls()
{
    TFrmLogIn dlg(*m_dm);
    dlg.show();
    // hasFocus() is true only in the active window, so the checks below would fail if they ran
    // before the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *cmbUser = child<QComboBox>(&dlg, u"cmbUser"_s);
    auto *edtPassword = child<QLineEdit>(&dlg, u"edtPassword"_s);

    cmbUser->setFocus();
    // Enter in the name moves on and does not try to log in, which the empty status line at the
    // end confirms.
    QTest::keyClick(cmbUser, Qt::Key_Return);
    QVERIFY(edtPassword->hasFocus());
    QVERIFY(dlg.isVisible());
    QTest::keyClick(edtPassword, Qt::Key_Up);
    QVERIFY(cmbUser->hasFocus());
    edtPassword->setFocus();
    QTest::keyClick(edtPassword, Qt::Key_Down);
    QVERIFY(child<QPushButton>(&dlg, u"btnLogIn"_s)->hasFocus());
    QVERIFY(dlg.statusText().isEmpty());
}

void LoginScreens::updateCheckRunsOnceWhenShown()
{
    TFrmLogIn dlg(*m_dm);
    int checks = 0;
    // The QVERIFY leaves only the lambda. If the dialog were not visible yet, checks would stay 0
    // and the comparison after show() would fail.
    dlg.setUpdateCheck([&] {
        QVERIFY(dlg.isVisible());
        ++checks;
    });
    // Runs whatever is already queued, to show that neither building the dialog nor setting the
    // check starts it.
    QCoreApplication::processEvents();
    QCOMPARE(checks, 0);
    dlg.show();
    // Keeps the event loop running until the count is right, because the check may come only after
    // show() has returned.
    QTRY_COMPARE(checks, 1);
    dlg.hide();
    dlg.show();
    // Leaves time for a second check to turn up, which a comparison right after show() could miss.
    QTest::qWait(20);
    QCOMPARE(checks, 1);
}

void LoginScreens::databaseErrorsKeepTheDialogOpen()
{
    TFrmLogIn dlg(*m_dm);
    dlg.show();
    // Closed after the dialog has read the names, so it is the login that meets the error.
    m_dm->Database().close();
    auto *edtPassword = child<QLineEdit>(&dlg, u"edtPassword"_s);
    edtPassword->setText(u"first"_s);
    QTest::keyClick(edtPassword, Qt::Key_Return);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!m_dm->LogInInfo().FLogIn);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].text, u"데이터베이스에 연결되어 있지 않습니다."_s);

    // Opening without a database: the message, and an empty list.
    TFrmLogIn second(*m_dm);
    // The second message comes from building the dialog, which reads the names; it need not be
    // shown for that.
    QCOMPARE(child<QComboBox>(&second, u"cmbUser"_s)->count(), 0);
    QCOMPARE(m_asker.messages.size(), size_t(2));
}

void LoginScreens::missingInitialPasswordIsShown()
{
    // An install file without the entry for the initial password. start() then builds a new module
    // on it, in place of the one that init() opened with the full file.
    m_desk->writeInstall(u"[Database]\nEmbeddedUser=SYSDBA\nEmbeddedPassword=embedded\n"_s);
    start();
    TFrmLogIn dlg(*m_dm);
    QCOMPARE(child<QComboBox>(&dlg, u"cmbUser"_s)->count(), 0);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    // The message has to name the section and the key, so that the reader knows what to fill in.
    QVERIFY2(lastText(m_asker).contains(u"[Operator] InitialPassword"_s), qPrintable(lastText(m_asker)));
}

void LoginScreens::initialPasswordIsReplacedBeforeTheLoginGoesThrough()
{
    // Given up: no login, the initial password stays.
    {
        TFrmLogIn dlg(*m_dm);
        dlg.setNewPasswordRunner([](TFrmNewPassword &dialog) {
            QTest::mouseClick(child<QPushButton>(&dialog, u"btnCancel"_s), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        });
        child<QLineEdit>(&dlg, u"edtPassword"_s)->setText(u"first"_s);
        click(&dlg, u"btnLogIn"_s);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.statusText(), u"새 암호를 정해야 로그인할 수 있습니다."_s);
        QVERIFY(!m_dm->LogInInfo().FLogIn);
        // Giving up must leave the stored password alone, or the master could not log in next
        // time.
        QCOMPARE(login(u"마스터"_s, u"first"_s), LoginResult::Outcome::Ok);
    }

    // What the dialog refuses, in turn, before a good one.
    const QList<QStringList> typed = {
        {QString(), QString()},
        {u"abc1"_s, u"abc2"_s},
        {u"first"_s, u"first"_s},
        {u"new-pw"_s, u"new-pw"_s},
    };
    // One message for each of the first three pairs, in the same order: nothing typed, two
    // different passwords, the initial password again. The fourth pair is accepted without a
    // message.
    const QStringList refused = {u"새 암호를 입력하세요."_s, u"암호가 일치하지 않습니다."_s,
                                 u"처음 암호는 쓸 수 없습니다. 다른 암호를 입력하세요."_s};
    TFrmLogIn dlg(*m_dm);
    dlg.setNewPasswordRunner(newPassword(typed));
    child<QLineEdit>(&dlg, u"edtPassword"_s)->setText(u"first"_s);
    click(&dlg, u"btnLogIn"_s);

    // Holds the messages since init(), so the comparison also shows that the cancelled attempt
    // above raised none.
    QStringList told;
    for (const auto &m : m_asker.messages)
        told << m.text;
    QCOMPARE(told, refused);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(m_dm->LogInInfo().FLogIn);
    QCOMPARE(login(u"마스터"_s, u"first"_s), LoginResult::Outcome::WrongPassword);
    const LoginResult now = Operators(m_dm->Database(), m_dm->install(), 1000).login(u"마스터"_s, u"new-pw"_s);
    QCOMPARE(now.outcome, LoginResult::Outcome::Ok);
    // The mark is gone with the old password, so the next login does not ask for a new one again.
    QVERIFY(!now.initialPassword);
}

void LoginScreens::wrongPasswordsWaitLongerAndAreLogged()
{
    seedOperators();
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(u"startup.log"_s);
    const QByteArray oldLog = qgetenv("POMI_STARTUP_LOG");
    // Puts the variable back on every way out, as a failing QCOMPARE returns from the middle of
    // the test.
    auto restore = qScopeGuard([&] { qputenv("POMI_STARTUP_LOG", oldLog); });
    qputenv("POMI_STARTUP_LOG", logFile.toUtf8());

    // A throttle of its own, so failures in other tests do not count here. It is declared before
    // the dialog that uses it and so outlives it.
    LoginThrottle throttle;
    TFrmLogIn dlg(*m_dm);
    dlg.setThrottle(throttle);
    dlg.setNewPasswordRunner([](TFrmNewPassword &) -> bool { qFatal("no new password is asked for"); });
    child<QComboBox>(&dlg, u"cmbUser"_s)->setCurrentText(u"홍길동"_s);
    const QDateTime start = m_clock.now();
    const QString wrong = u"비밀번호가 틀립니다."_s;
    auto wait = [](int s) { return u"비밀번호를 여러 번 틀렸습니다. %1초 후에 다시 하세요."_s.arg(s); };
    // The third failure starts a wait of 1 second, and each further one doubles it up to 30.
    // Failures at 0, 0 and 0 block until 1000, the one at 1000 until 3000 (2 s), at 3000 until
    // 7000 (4 s), at 7000 until 15000 (8 s), at 15000 until 31000 (16 s), at 31000 until 61000 and
    // at 61000 until 91000 (30 s each). Tries during a wait are turned away even with the right
    // password and do not lengthen it. The rest is rounded up: at 999 one millisecond is left and
    // 1 second is shown.
    const struct
    {
        int atMs; // after the start
        QString password;
        QString status;
    } tries[] = {
        {0, u"guess-1"_s, wrong},        {0, u"guess-2"_s, wrong},      {0, u"guess-3"_s, wrong},
        {0, u"hong"_s, wait(1)},         {999, u"hong"_s, wait(1)},     {1000, u"guess-4"_s, wrong},
        {2500, u"guess-5"_s, wait(1)},   {3000, u"guess-6"_s, wrong},   {6000, u"guess-7"_s, wait(1)},
        {7000, u"guess-8"_s, wrong},     {7000, u"guess-9"_s, wait(8)}, {15000, u"guess-10"_s, wrong},
        {31000, u"guess-11"_s, wrong},   {61000, u"guess-12"_s, wrong}, {61000, u"hong"_s, wait(30)},
    };
    int checked = 0;
    for (const auto &t : tries) {
        m_clock.set(start.addMSecs(t.atMs));
        child<QLineEdit>(&dlg, u"edtPassword"_s)->setText(t.password);
        click(&dlg, u"btnLogIn"_s);
        QCOMPARE(dlg.statusText(), t.status);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // Counts the tries whose password was really looked at, 9 of the 15. The log must have
        // just as many lines for this name.
        checked += t.status == wrong ? 1 : 0;
    }
    // Another name is not held up by these.
    child<QComboBox>(&dlg, u"cmbUser"_s)->setCurrentText(u"김철수"_s);
    child<QLineEdit>(&dlg, u"edtPassword"_s)->setText(u"guess"_s);
    click(&dlg, u"btnLogIn"_s);
    QCOMPARE(dlg.statusText(), wrong);

    // Exactly 30 seconds after the last failure at 61000, the first moment at which the right
    // password is accepted.
    m_clock.set(start.addMSecs(91000));
    child<QComboBox>(&dlg, u"cmbUser"_s)->setCurrentText(u"홍길동"_s);
    child<QLineEdit>(&dlg, u"edtPassword"_s)->setText(u"hong"_s);
    click(&dlg, u"btnLogIn"_s);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(throttle.secondsToWait(u"홍길동"_s, m_clock.now()), 0);

    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    // The text stops within the minute, so it matches the failures of both minutes, from 09:00:00
    // to 09:01:01.
    QCOMPARE(written.count(u"login-failed name=홍길동 at=2026-12-16 09:0"_s), checked);
    QVERIFY2(written.contains(u"login-failed name=홍길동 at=2026-12-16 09:00:00\n"_s), qPrintable(written));
    QVERIFY2(written.contains(u"login-failed name=김철수 at=2026-12-16 09:01:01\n"_s), qPrintable(written));
    // The wrong passwords all begin with "guess", so one search shows that what was typed does not
    // get into the log.
    QVERIFY2(!written.contains(u"guess"_s), qPrintable(written));
    // init() does not reset the clock, so the next test would otherwise start at the later time.
    m_clock.set(start);
}

// --- Operators screen -----------------------------------------------------------

void LoginScreens::levelTwoEditsOnlyItsOwnPassword()
{
    seedOperators();
    logInAs(u"홍길동"_s, 2);
    auto screen = userList();
    QCOMPARE(screen->windowTitle(), u"관리자  관리"_s);
    QCOMPARE(screen->grid()->rowCount(), 3);

    // Presses the real button and expects exactly one message. The runner set by userList() is
    // still in place, so opening the edit dialog in spite of the refusal would end the run.
    const auto expectRefused = [&](const char *button) {
        m_asker.messages.clear();
        QTest::mouseClick(child<QPushButton>(screen.get(), QString::fromLatin1(button)), Qt::LeftButton);
        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].title, u"알림"_s);
        QCOMPARE(m_asker.messages[0].text, u"권한이 없습니다."_s);
        QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    };
    expectRefused("btnAdd");
    QVERIFY(selectRow(*screen, u"김철수"_s));
    expectRefused("btnEdit");
    expectRefused("btnDelete");
    QVERIFY(selectRow(*screen, u"홍길동"_s));
    // Even its own row cannot be deleted by level 2. The row stays selected for the edits below.
    expectRefused("btnDelete");
    QCOMPARE(screen->grid()->rowCount(), 3);

    // Its own row: a new password, but the level stays (even if the disabled
    // list were changed behind its back).
    InputSeen seen;
    // The null name keeps the field as it is, so only the password changes.
    screen->setInputRunner(fill(QString(), u"새암호"_s, u"새암호"_s, &seen));
    m_asker.messages.clear();
    screen->btnEditClick();
    QVERIFY(m_asker.messages.empty());
    QCOMPARE(seen.name, u"홍길동"_s);
    QVERIFY(seen.nameEnabled);
    QCOMPARE(seen.level, u"2"_s);
    QVERIFY(!seen.levelEnabled);
    QCOMPARE(login(u"홍길동"_s, u"hong"_s), LoginResult::Outcome::WrongPassword);
    QCOMPARE(login(u"홍길동"_s, u"새암호"_s), LoginResult::Outcome::Ok);
    QCOMPARE(Operators(m_dm->Database(), m_dm->install()).login(u"홍길동"_s, u"새암호"_s).level, 2);

    // Changes the list in code, which works although it is disabled, and reports the dialog as
    // accepted. The stored level must still be 2, so the disabled list cannot be the only thing
    // that keeps it.
    screen->setInputRunner([](TFrmUserListInput &input) {
        child<QComboBox>(&input, u"cmbGrade"_s)->setCurrentText(u"1"_s);
        return true;
    });
    screen->btnEditClick();
    QCOMPARE(Operators(m_dm->Database(), m_dm->install()).login(u"홍길동"_s, u"새암호"_s).level, 2);
}

void LoginScreens::renamingToAnotherOperatorsNameIsRefused()
{
    seedOperators();
    logInAs(u"홍길동"_s, 2);
    auto screen = userList();
    QVERIFY(selectRow(*screen, u"홍길동"_s));
    // The master and an operator of the same level: neither name may be taken over.
    for (const QString &taken : {u"마스터"_s, u"김철수"_s}) {
        m_asker.messages.clear();
        screen->setInputRunner(fill(taken, u"새암호"_s, u"새암호"_s));
        screen->btnEditClick();
        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].title, u"에러 발생!"_s);
        QCOMPARE(m_asker.messages[0].text, u"이미 등록된 관리자 이름입니다."_s);
    }
    // Nothing changed: the master still logs in, so does the operator under its own name.
    QCOMPARE(screen->grid()->rowCount(), 3);
    QCOMPARE(login(u"마스터"_s, u"first"_s), LoginResult::Outcome::Ok);
    QCOMPARE(login(u"김철수"_s, u"kim"_s), LoginResult::Outcome::Ok);
    // The refused edit carried a new password as well. That the old one still works shows that
    // nothing of the edit was stored.
    QCOMPARE(login(u"홍길동"_s, u"hong"_s), LoginResult::Outcome::Ok);

    // The master adding a second "김철수" is refused the same way.
    logInAs(u"마스터"_s, 1);
    m_asker.messages.clear();
    screen->setInputRunner(fill(u"김철수"_s, u"pw"_s, u"pw"_s));
    screen->btnAddClick();
    QCOMPARE(lastText(m_asker), u"이미 등록된 관리자 이름입니다."_s);
    QCOMPARE(screen->grid()->rowCount(), 3);
}

void LoginScreens::masterCannotBeDeletedOthersAfterAQuestion()
{
    seedOperators();
    logInAs(u"마스터"_s, 1);
    auto screen = userList();

    QVERIFY(selectRow(*screen, u"마스터"_s));
    screen->btnDeleteClick();
    QCOMPARE(lastText(m_asker), u"\"마스터\" 계정은 삭제할 수 없습니다."_s);
    QCOMPARE(screen->grid()->rowCount(), 3);

    // Its name and level are locked in the edit dialog.
    InputSeen seen;
    // fill() leaves disabled fields alone, so neither the other name nor level 2 gets into the
    // dialog. The empty passwords keep the old one, and the master must come out unchanged.
    screen->setInputRunner(fill(u"다른이름"_s, QString(), QString(), &seen, u"2"_s));
    screen->btnEditClick();
    QVERIFY(!seen.nameEnabled);
    QVERIFY(!seen.levelEnabled);
    QVERIFY(selectRow(*screen, u"마스터"_s));
    QCOMPARE(login(u"마스터"_s, u"first"_s), LoginResult::Outcome::Ok);
    QCOMPARE(Operators(m_dm->Database(), m_dm->install()).login(u"마스터"_s, u"first"_s).level, 1);

    QVERIFY(selectRow(*screen, u"김철수"_s));
    // Prepares the reply to the next question, so it has to come before the click.
    m_asker.answer(false);
    screen->btnDeleteClick();
    QCOMPARE(m_asker.messages.back().icon, Asker::Icon::Question);
    QCOMPARE(lastText(m_asker), u"김철수를 삭제합니다.\r\n\r\n정말로 삭제할까요?"_s);
    QVERIFY(m_asker.messages.back().enterSaysNo); // Enter keeps the operator
    QCOMPARE(screen->grid()->rowCount(), 3);

    m_asker.answer(true);
    // After the "no" the same row is still the current one, so this click asks about the same
    // operator.
    screen->btnDeleteClick();
    QCOMPARE(screen->grid()->rowCount(), 2);
    QVERIFY(!selectRow(*screen, u"김철수"_s));
    // Not WrongPassword: the row itself is gone.
    QCOMPARE(login(u"김철수"_s, u"kim"_s), LoginResult::Outcome::NoSuchOperator);
}

void LoginScreens::addNeedsAPassword()
{
    seedOperators();
    logInAs(u"마스터"_s, 1);
    auto screen = userList();

    InputSeen seen;
    // Without a password nothing is added, and no message appears either, as the check at the end
    // of the test shows.
    screen->setInputRunner(fill(u"박영희"_s, QString(), QString(), &seen));
    screen->btnAddClick();
    QVERIFY(seen.name.isEmpty());
    // A new operator is offered as level 2, so giving level 1 takes a deliberate choice.
    QCOMPARE(seen.level, u"2"_s);
    QVERIFY(seen.nameEnabled && seen.levelEnabled);
    QCOMPARE(screen->grid()->rowCount(), 3);

    // Everything is filled in properly here, so only the cancel can be why nothing is added.
    screen->setInputRunner([](TFrmUserListInput &input) {
        child<QLineEdit>(&input, u"edtName"_s)->setText(u"박영희"_s);
        child<QLineEdit>(&input, u"edtPwd"_s)->setText(u"pw"_s);
        child<QLineEdit>(&input, u"edtPwdConfirm"_s)->setText(u"pw"_s);
        QTest::mouseClick(child<QPushButton>(&input, u"btnCancel"_s), Qt::LeftButton);
        return input.result() == QDialog::Accepted;
    });
    screen->btnAddClick();
    QCOMPARE(screen->grid()->rowCount(), 3);
    QCOMPARE(login(u"박영희"_s, u"pw"_s), LoginResult::Outcome::NoSuchOperator);

    screen->setInputRunner(fill(u"박영희"_s, u"pw"_s, u"pw"_s, nullptr, u"1"_s));
    screen->btnAddClick();
    QCOMPARE(screen->grid()->rowCount(), 4);
    // The new operator becomes the current row, wherever the list puts it.
    const int row = screen->grid()->currentRow();
    QCOMPARE(screen->grid()->value(row, u"USERNAME"_s).toString(), u"박영희"_s);
    QCOMPARE(screen->grid()->displayText(row, u"USERGRADE"_s), u"1"_s);
    QCOMPARE(login(u"박영희"_s, u"pw"_s), LoginResult::Outcome::Ok);
    QVERIFY(m_asker.messages.empty());
}

void LoginScreens::editWithEmptyPasswordsKeepsTheOldOne()
{
    seedOperators();
    logInAs(u"마스터"_s, 1);
    auto screen = userList();

    QVERIFY(selectRow(*screen, u"김철수"_s));
    // Renames and raises the level in one step with both passwords empty, which means "leave the
    // password" and not "set an empty one".
    screen->setInputRunner(fill(u"김영수"_s, QString(), QString(), nullptr, u"1"_s));
    screen->btnEditClick();
    // The selection follows the operator to its new name after the list is read again.
    QCOMPARE(screen->grid()->value(screen->grid()->currentRow(), u"USERNAME"_s).toString(), u"김영수"_s);
    // The old password under the new name, with the new level: all three belong to the same row.
    const LoginResult r = Operators(m_dm->Database(), m_dm->install()).login(u"김영수"_s, u"kim"_s);
    QCOMPARE(r.outcome, LoginResult::Outcome::Ok);
    QCOMPARE(r.level, 1);

    // "취소" changes nothing.
    screen->setInputRunner([](TFrmUserListInput &input) {
        child<QLineEdit>(&input, u"edtName"_s)->setText(u"버림"_s);
        QTest::mouseClick(child<QPushButton>(&input, u"btnCancel"_s), Qt::LeftButton);
        return input.result() == QDialog::Accepted;
    });
    screen->btnEditClick();
    QVERIFY(selectRow(*screen, u"김영수"_s));
    QVERIFY(!selectRow(*screen, u"버림"_s));
}

void LoginScreens::passwordMismatchKeepsTheInputOpen()
{
    seedOperators();
    logInAs(u"마스터"_s, 1);
    auto screen = userList();
    QVERIFY(selectRow(*screen, u"홍길동"_s));

    // Counts the presses of "적용". Had the first one been accepted in spite of the mismatch, the
    // runner would return early and the count would be 1.
    int applies = 0;
    screen->setInputRunner([&](TFrmUserListInput &input) {
        auto *edtPwd = child<QLineEdit>(&input, u"edtPwd"_s);
        auto *edtPwdConfirm = child<QLineEdit>(&input, u"edtPwdConfirm"_s);
        auto *btnOk = child<QPushButton>(&input, u"btnOk"_s);
        edtPwd->setText(u"하나"_s);
        edtPwdConfirm->setText(u"둘"_s);
        QTest::mouseClick(btnOk, Qt::LeftButton);
        ++applies;
        if (input.result() == QDialog::Accepted)
            return true;
        // Corrects only the second field. The first must still hold what was typed, or the two
        // would differ again.
        edtPwdConfirm->setText(u"하나"_s);
        QTest::mouseClick(btnOk, Qt::LeftButton);
        ++applies;
        return input.result() == QDialog::Accepted;
    });
    screen->btnEditClick();
    QCOMPARE(applies, 2);
    // One message for two presses, so the corrected one raised none.
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_asker.messages[0].text, u"암호를 다시 확인 하세요.\r\n입력한 암호가 서로 다릅니다.\r\n"_s);
    QCOMPARE(login(u"홍길동"_s, u"하나"_s), LoginResult::Outcome::Ok);
}

void LoginScreens::inputEnterMovesToTheNextField()
{
    // Needs only the asker and no operators screen, as nothing is saved here.
    TFrmUserListInput input(m_asker);
    QCOMPARE(input.windowTitle(), u"관리자 [등록 / 수정]"_s);
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    auto *edtName = child<QLineEdit>(&input, u"edtName"_s);
    auto *cmbGrade = child<QComboBox>(&input, u"cmbGrade"_s);
    auto *edtPwd = child<QLineEdit>(&input, u"edtPwd"_s);
    auto *edtPwdConfirm = child<QLineEdit>(&input, u"edtPwdConfirm"_s);
    QCOMPARE(edtPwd->echoMode(), QLineEdit::Password);
    QCOMPARE(edtPwdConfirm->echoMode(), QLineEdit::Password);

    QVERIFY(edtName->hasFocus());
    QTest::keyClick(edtName, Qt::Key_Return);
    QVERIFY(cmbGrade->hasFocus());
    QTest::keyClick(cmbGrade, Qt::Key_Return);
    QVERIFY(edtPwd->hasFocus());
    QTest::keyClick(edtPwd, Qt::Key_Return);
    QVERIFY(edtPwdConfirm->hasFocus());
    // The arrow keys go from the password straight to the name and back, leaving out the level,
    // which only Enter visits.
    QTest::keyClick(edtPwdConfirm, Qt::Key_Up);
    QVERIFY(edtPwd->hasFocus());
    QTest::keyClick(edtPwd, Qt::Key_Up);
    QVERIFY(edtName->hasFocus());
    QTest::keyClick(edtName, Qt::Key_Down);
    QVERIFY(edtPwd->hasFocus());
    QTest::keyClick(edtPwd, Qt::Key_Down);
    QVERIFY(edtPwdConfirm->hasFocus());
    QTest::keyClick(edtPwdConfirm, Qt::Key_Return);
    QVERIFY(child<QPushButton>(&input, u"btnOk"_s)->hasFocus());
    QVERIFY(input.isVisible()); // Enter in a field never applies

    // For the master the first field is the password.
    input.setRow(u"마스터"_s, 1);
    // Name and level are locked for the master, so the focus starts at the password and Up has no
    // field to go to.
    QVERIFY(edtPwd->hasFocus());
    QTest::keyClick(edtPwd, Qt::Key_Up);
    QVERIFY(edtPwd->hasFocus());
}

void LoginScreens::listErrorIsShown()
{
    seedOperators();
    logInAs(u"마스터"_s, 1);
    auto screen = userList();
    // Closed after the screen has read its list, so the refresh is the first to meet the error.
    m_dm->Database().close();
    screen->btnRefreshClick();
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].title, u"에러 발생!"_s);
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);

    // The edit dialog opens even without a database, hence the runner. The error comes when the
    // new operator is to be stored.
    screen->setInputRunner(fill(u"박영희"_s, u"pw"_s, u"pw"_s));
    screen->btnAddClick();
    QCOMPARE(m_asker.messages.size(), size_t(2));
    QCOMPARE(m_asker.messages[1].title, u"에러 발생!"_s);
}

// Sets up the QApplication that the widgets need. The include after it is required because a class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(LoginScreens)
#include "test_login_screens.moc"
