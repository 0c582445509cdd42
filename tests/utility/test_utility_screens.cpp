// The utility's window (its modes, the file choice, the alias, the program
// download and its own update) and the login's update question, against a
// local HTTP server playing the maker, with injected starters and a
// recording asker.

#include "UpdateFixture.h"

#include "shell/UpdateInfo.h"
#include "shell/ui/uLogIn.h"
#include "shell/ui/uNewPassword.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"
#include "utility/ui/uMainForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One call of the starter; the working folder is not recorded here.
struct Started
{
    QString program;
    QStringList args;
};

// A utility window on a program folder, with what it would start, open, ask
// for and whether it closed.
struct Utility
{
    // The callbacks capture this, so the object has to stay where it was built; the tests use it
    // as a local variable. The asker is declared before the form, so it still exists while the
    // form is destroyed.
    Utility(const MakerServer &server, const QString &argument) : folder(server)
    {
        form = std::make_unique<TMainForm>(argument, folder.bin(), asker);
        form->setStarter([this](const QString &program, const QStringList &args, const QString &) {
            started.push_back({program, args});
            return true;
        });
        form->setOpener([this](const QString &file) {
            opened.append(file);
            return true;
        });
        // Stands in for the file dialog: it notes the folder the dialog would open in and returns
        // the path the test has set.
        form->setFileChooser([this](const QString &, const QString &startFolder, const QString &) {
            chooserFolders.append(startFolder);
            return chosen;
        });
        // Counts instead of ending the test program, so a test can go on using the window after it
        // asked to close.
        form->setQuitter([this] { ++quits; });
    }

    ProgramFolder folder;
    RecordingAsker asker;
    std::unique_ptr<TMainForm> form;
    std::vector<Started> started;
    QStringList opened;
    // The chooser's next answer; empty means that the user cancelled.
    QString chosen;
    QStringList chooserFolders;
    int quits = 0;
};

QString label(QObject *form, const QString &name)
{
    return child<QLabel>(form, name)->text();
}

bool enabled(QObject *form, const QString &name)
{
    return child<QPushButton>(form, name)->isEnabled();
}

} // namespace

// Qt Test runs each private slot as a test of its own, in the order declared here.
class UtilityScreens : public QObject
{
    Q_OBJECT

private slots:
    void modesOfTheCommandLine();
    void choosingAFileRefusesTheUtilityItself();
    void aliasRegisteredInTheServersFile();
    void downloadReplacesAndStartsOrTellsTheFailure();
    void ownUpdateAskedReplacedAndRestarted();
    void loginAsksAboutANewerProgramWithoutWaitingForIt();
};

void UtilityScreens::modesOfTheCommandLine()
{
    MakerServer server;
    const struct
    {
        // A leading colon selects the alias mode, a plain name the download mode. No argument and
        // /+afterupgrade both give the idle window, with both buttons disabled until a file is
        // chosen.
        QString argument;
        QString title;
        QString file;
        bool download;
        bool alias;
    } cases[] = {
        {u""_s, u""_s, u"선택 :"_s, false, false},
        {u":pomispt"_s, u"db :pomispt"_s, u"선택 :"_s, false, true},
        {u"/+afterupgrade"_s, u""_s, u"선택 :"_s, false, false},
        {u"pomispt"_s, u""_s, u"파일 :pomispt"_s, true, false},
    };
    for (const auto &c : cases) {
        Utility u(server, c.argument);
        // Keeps the bytes alive for the pointer below, which the failure messages use.
        const QByteArray what = c.argument.toUtf8();
        const char *const where = what.constData();
        QVERIFY2(u.form->windowTitle() == c.title, where);
        QVERIFY2(label(u.form.get(), u"lblFile"_s) == c.file, where);
        QVERIFY2(enabled(u.form.get(), u"btnDownload"_s) == c.download, where);
        QVERIFY2(enabled(u.form.get(), u"btnAlias"_s) == c.alias, where);
        QCOMPARE(label(u.form.get(), u"lblCaption"_s), u"포미 유틸리티 ["_s + GetVersionText() + u']');
        QCOMPARE(u.form->Path, u.folder.bin() + u'/');
    }

    Utility update(server, u"pomispt"_s);
    QCOMPARE(update.form->Execfile, u"pomispt"_s);
    // The argument is a bare name; the window completes it to a target in the program folder and
    // to an address under /upfile/ on the server.
    QCOMPARE(update.form->dFileName, update.folder.path(u"pomispt"_s));
    QCOMPARE(update.form->SerFileName, server.http.url(u"/upfile/pomispt"_s));
    // Colons are dropped wherever they stand, not just the leading one: "::pomi:spt" gives
    // "pomispt".
    Utility alias(server, u"::pomi:spt"_s);
    QCOMPARE(alias.form->DBAlias, u"pomispt"_s);
}

void UtilityScreens::choosingAFileRefusesTheUtilityItself()
{
    MakerServer server;
    Utility u(server, {});
    // Neither letter case nor the .exe ending gets the utility past the refusal.
    for (const QString &self : {u"PomiUtil"_s, u"pomiutil.exe"_s}) {
        u.chosen = u.folder.path(self);
        click(u.form.get(), u"btnSelect"_s);
        QCOMPARE(u.asker.messages.back().title, u"선택 오류"_s);
        QCOMPARE(u.asker.messages.back().text, u"유틸 자신은 다운로드 할 수 없습니다."_s);
        // A refused choice leaves the window as it was, with no file shown and nothing to
        // download.
        QVERIFY(!enabled(u.form.get(), u"btnDownload"_s));
        QCOMPARE(label(u.form.get(), u"lblFile"_s), u"선택 :"_s);
    }
    QCOMPARE(u.chooserFolders.front(), u.form->Path);

    QDir(u.folder.root.path()).mkpath(u"other"_s);
    // The folder exists but the file does not: the choice is taken by its path, and a program that
    // is not there yet can be chosen.
    u.chosen = u.folder.root.filePath(u"other/pomispt"_s);
    click(u.form.get(), u"btnSelect"_s);
    QCOMPARE(label(u.form.get(), u"lblFile"_s), u"파일 :pomispt"_s);
    QVERIFY(enabled(u.form.get(), u"btnDownload"_s));
    // The download target is the chosen path itself, outside the program folder in this case.
    QCOMPARE(u.form->dFileName, u.chosen);
    // Two messages from the two refusals; the accepted choice added none.
    QCOMPARE(u.asker.messages.size(), size_t(2));
}

void UtilityScreens::aliasRegisteredInTheServersFile()
{
    MakerServer server;
    Utility u(server, u":pomispt"_s);
    QDir(u.folder.root.path()).mkpath(u"data"_s);
    const QString conf = u.folder.root.filePath(u"databases.conf"_s);
    // Points the window at a file of the test's own instead of the server's real list of aliases.
    u.form->setAliasFile(conf);
    u.chosen = u.folder.root.filePath(u"data/data_pomispt.fdb"_s);

    // No server on this PC: nothing is written, the utility closes.
    click(u.form.get(), u"btnAlias"_s);
    // The dialog opens in the data folder beside the program folder, and the click asked just
    // once.
    QCOMPARE(u.chooserFolders, QStringList{QDir(u.folder.root.filePath(u"data"_s)).absolutePath()});
    QVERIFY(!QFile::exists(conf));
    QCOMPARE(u.quits, 1);

    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The alias stands here twice, in different letter case, around a foreign entry.
    f.write("pomispt = /old/a.fdb\r\nemployee = /db/employee.fdb\r\nPOMISPT = /old/b.fdb\r\n");
    f.close();
    click(u.form.get(), u"btnAlias"_s);
    // Both old entries are gone whatever their case, the foreign line keeps its CRLF end, and the
    // new entry is added last. A database must not be left registered twice under one alias.
    QCOMPARE(fileContent(conf), "employee = /db/employee.fdb\r\npomispt = " + u.chosen.toUtf8() + "\n");
    QCOMPARE(u.form->DataBaseFileName, u.chosen);
    QCOMPARE(u.quits, 2);

    // A cancelled choice changes nothing and keeps the window.
    u.chosen.clear();
    click(u.form.get(), u"btnAlias"_s);
    QCOMPARE(u.quits, 2);
    QVERIFY(u.asker.messages.empty());
}

void UtilityScreens::downloadReplacesAndStartsOrTellsTheFailure()
{
    MakerServer server;
    Utility u(server, u"pomispt"_s);
    u.folder.writeFile(u"pomispt"_s, "old program");

    // Nothing published: the message, nothing started, no history asked for.
    click(u.form.get(), u"btnDownload"_s);
    // The click returns while the download is still running, so the test processes events until
    // the message appears.
    QTRY_COMPARE_WITH_TIMEOUT(u.asker.messages.size(), size_t(1), 20000);
    QCOMPARE(u.asker.messages[0].title, u"오류"_s);
    QCOMPARE(u.asker.messages[0].text, u"서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."_s);
    QVERIFY(u.started.empty());
    QCOMPARE(fileContent(u.folder.path(u"pomispt"_s)), QByteArray("old program"));
    for (const QByteArray &head : server.http.requestHeads)
        QVERIFY2(!head.contains("/update/"), head.constData());
    // The button is usable again after a failure, which the second attempt below depends on.
    QVERIFY(enabled(u.form.get(), u"btnDownload"_s));

    server.publishProgram(u"pomispt"_s, "new program");
    server.publishHistory(u"pomispt.txt"_s, "history\n");
    click(u.form.get(), u"btnDownload"_s);
    // The checks that follow do not wait again: the files, both labels and the opened history must
    // be in place by the time the start is seen.
    QTRY_COMPARE_WITH_TIMEOUT(u.started.size(), size_t(1), 20000);
    QCOMPARE(u.started[0].program, u.folder.path(u"pomispt"_s));
    QCOMPARE(fileContent(u.folder.path(u"pomispt"_s)), QByteArray("new program"));
    QCOMPARE(fileContent(u.folder.path(u"backup/pomispt"_s)), QByteArray("old program"));
    QCOMPARE(label(u.form.get(), u"lblStatus"_s), u"완료"_s);
    QCOMPARE(label(u.form.get(), u"lblFile"_s), u"pomispt.txt"_s);
    QCOMPARE(u.opened.size(), 1);
    // Still the one message of the failed attempt; success is shown in the labels and not in a
    // message box.
    QCOMPARE(u.asker.messages.size(), size_t(1));
    // Removes the history that the download saved, so that it does not stay behind after the test.
    QFile::remove(u.opened[0]);
}

void UtilityScreens::ownUpdateAskedReplacedAndRestarted()
{
    MakerServer server;
    // One above the utility's own version, so the question is due whatever that number is. No
    // history is published for the utility, and the update below still goes through.
    server.publishInfo(u"pomiutil.inf"_s, kUtilityVersion + 1, "유틸리티 새 버전");
    server.publishProgram(u"PomiUtil"_s, "utility 3");

    {
        Utility no(server, {});
        // Scripted before the check starts, because the asker answers Yes when it has no script.
        no.asker.answer(false);
        no.form->checkOwnUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(no.asker.messages.size(), size_t(1), 20000);
        QCOMPARE(no.asker.messages[0].title, u"출시 안내"_s);
        // The published notice is the text of the question.
        QCOMPARE(no.asker.messages[0].text, u"유틸리티 새 버전"_s);
        QCOMPARE(label(no.form.get(), u"lblFile"_s), u"중지됨.."_s);
        // Gives an update started in spite of the No some time to show itself.
        QTest::qWait(50);
        QVERIFY(no.started.empty());
    }

    // No answer is scripted, so the asker's default Yes accepts the update.
    Utility yes(server, {});
    yes.folder.writeFile(u"PomiUtil"_s, "utility 2");
    yes.form->checkOwnUpdate();
    // Closing is the sign that the update is through: the replaced utility has to end once the new
    // one was started.
    QTRY_COMPARE_WITH_TIMEOUT(yes.quits, 1, 20000);
    QCOMPARE(fileContent(yes.folder.path(u"PomiUtil"_s)), QByteArray("utility 3"));
    QCOMPARE(fileContent(yes.folder.path(u"backup/PomiUtil"_s)), QByteArray("utility 2"));
    QCOMPARE(yes.started.size(), size_t(1));
    QCOMPARE(yes.started[0].program, yes.folder.path(u"PomiUtil"_s));
    QCOMPARE(yes.started[0].args, QStringList{u"/+afterupgrade"_s});

    // The same version as its own: nothing is asked.
    server.publishInfo(u"pomiutil.inf"_s, kUtilityVersion);
    Utility current(server, {});
    current.form->checkOwnUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(server.http.requests > 0 && current.asker.messages.empty(), 2000);
    // A question that must not come cannot be waited for, so events are processed for a while
    // before looking again.
    QTest::qWait(200);
    QVERIFY(current.asker.messages.empty());
}

void UtilityScreens::loginAsksAboutANewerProgramWithoutWaitingForIt()
{
    MakerServer server;
    server.publishInfo(u"pomispt.inf"_s, kDeskProgramVersion + 1);
    // The delay leaves time to log in, or to look at the open dialog, before the answer arrives.
    server.http.files["/update/pomispt.inf"].delayMs = 300;
    DeskFolder desk;
    desk.makeStandalone();
    // Written after makeStandalone(), which writes an install.conf of its own and would otherwise
    // replace the server's lines.
    desk.writeInstall(DeskFolder::defaultInstall() + server.installLines());
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    TDm dm(AppPaths(desk.bin()), asker, clock);
    QVERIFY(dm.DataModuleCreate());

    // Declared before both dialogs, since the starter they are given refers to it.
    std::vector<Started> started;
    const auto starter = [&started](const QString &program, const QStringList &args, const QString &) {
        started.push_back({program, args});
        return true;
    };

    // Logging in while the server has not answered yet: nothing waits, nothing is asked later.
    {
        TFrmLogIn login(dm);
        login.setProgramStarter(starter);
        // The initial password is replaced before the login goes through.
        login.setNewPasswordRunner([](TFrmNewPassword &dialog) {
            edit(&dialog, u"edtNewPassword"_s)->setText(u"master-1"_s);
            edit(&dialog, u"edtNewPasswordConfirm"_s)->setText(u"master-1"_s);
            click(&dialog, u"btnOk"_s);
            return dialog.result() == QDialog::Accepted;
        });
        login.show();
        QCoreApplication::processEvents();
        edit(&login, u"edtPassword"_s)->setText(u"first"_s);
        click(&login, u"btnLogIn"_s);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(dm.LogInInfo().FLogIn);
        // Twice the server's delay of 300 ms: a question from the check begun by this dialog would
        // have come by now.
        QTest::qWait(600);
        QVERIFY(asker.messages.empty());
    }

    // Waiting in the dialog: the question comes after it is shown, Yes starts the utility and ends the program.
    TFrmLogIn login(dm);
    login.setProgramStarter(starter);
    login.show();
    QCoreApplication::processEvents();
    // Still within the server's delay: the dialog is visible before the answer is there, so
    // showing it did not wait for the network.
    QVERIFY(asker.messages.empty());
    QVERIFY(login.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(asker.messages.size(), size_t(1), 20000);
    QCOMPARE(asker.messages[0].title, u"출시 안내"_s);
    QCOMPARE(started.size(), size_t(1));
    // The login starts the utility and not the new program itself. The argument "pomispt" puts the
    // utility into its download mode with that file already chosen.
    QCOMPARE(started[0].program, desk.bin() + u"/PomiUtil"_s);
    QCOMPARE(started[0].args, QStringList{u"pomispt"_s});
    // Tells the login's caller to end the program, so that its file can be replaced by the
    // utility.
    QVERIFY(login.exitRequested());
    QVERIFY(!login.isVisible());
}

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(UtilityScreens)
#include "test_utility_screens.moc"
