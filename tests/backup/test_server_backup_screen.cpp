// "데이터 백업 하기" driven offscreen: which boxes the server PC and a desk PC
// may use, the folder messages, and real backups of the test server's
// database through its backup service and with gbak on this PC.

#include "backup/BackupSettings.h"
#include "backup/ui/uBackup.h"
#include "store/IniFile.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the backup form through its widgets and checks what the user would see and what lands on
// disk. The tests that need no backup use a standalone desk and feed it a server address from a
// small conf file. The others share one desk connected to the test server and click through a
// whole backup: write, check by restore, verdict file, reconnect. Hooks set on the form before
// show() replace the address lookup, the folder chooser, the account dialog and the moment after
// the backup. The shared desk, its asker and its fixed clock outlive each test, so recorded
// messages are cleared first and file names are known in advance.
const QString kKeyPhrase = u"0123456789ABCDEF0123456789ABCDEF"_s;

// Gives a marker instead of an empty string when the file cannot be opened, so a missing file and
// an empty one stay distinct.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u"<missing>"_s;
}

// QTemporaryDir makes its folder for the owner alone, which would keep out a server running as
// another user. This opens it to read, write and enter for all.
void openToEveryone(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Joins the recorded messages as "title: text" lines, so that a check expecting no messages can
// print the ones that came.
QString told(const RecordingAsker &asker)
{
    QStringList texts;
    for (const auto &m : asker.messages)
        texts << m.title + u": "_s + m.text;
    return texts.join(u'\n');
}

// The selectivity stored for the schedule's date index (a FLOAT) and the one
// its rows give.
std::pair<double, double> scheduleDateStatistics(const fb::Attachment &db)
{
    // Both figures are read in one read-only transaction. The stored one does not follow inserts
    // and deletes: Firebird recomputes it when the statistics are set or the index is rebuilt.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement stored(tr, u"SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_SCHEDULE_SDDATE'"_s);
    fb::Statement rows(tr, u"SELECT COUNT(DISTINCT SDDATE) FROM TB_SCHEDULE"_s);
    const double distinct = double(rows.executeReturning()->at(0).toInt64());
    // Selectivity is one over the number of distinct dates: 4 dates give 0.25, and a fifth makes
    // it 0.2 while the stored value stays. An empty table gives 0 instead of a division by zero.
    // The index row must exist, as the result is dereferenced directly.
    return {stored.executeReturning()->at(0).toDouble(), distinct > 0 ? 1.0 / distinct : 0.0};
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot's _data function
// first to get its rows. Both desks are made on first need, so a slot can also be run alone.
class ServerBackupScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesFollowTheServerPc_data();
    void boxesFollowTheServerPc();
    void labelAndAccountButtonFollowTheirBoxes();
    void emptyFolderIsRefused_data();
    void emptyFolderIsRefused();

    void serviceBackupIsCheckedAndTheDeskReconnects();
    void serviceFailureIsLoggedAndTheDeskReconnects();
    void failedBackupIsRenamedAndNotSent();
    void backupOnThisPcIsChecked();

private:
    // A desk in shared mode on the test server; false without one.
    bool startSharedDesk();

    std::unique_ptr<TestDesk> m_standalone;
    DeskFolder m_folder;
    RecordingAsker m_asker;
    // This moment ends up in the backup names: 261216_093015 through the service, 261216_0930 on
    // this PC. Changing it means changing the expected names in the tests.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15))};
    // Declared last so that it is destroyed first, while the folder, asker and clock it was built
    // with still exist.
    std::unique_ptr<TDm> m_shared;
};

// Returns the desk already running, or writes an install and a conf for the test server and starts
// one. A false result makes the calling tests skip.
bool ServerBackupScreenTest::startSharedDesk()
{
    if (m_shared)
        return true;
    const auto server = serverParams();
    if (!server)
        return false;
    openServerDatabase(); // made on first use
    m_folder.writeInstall(DeskFolder::defaultInstall());
    // The connection string is cut at its first slash and then at the colon: "host/3050:name"
    // gives IP "host" and PORT "3050". Slashes in a path after the colon do no harm, since the
    // second cut keeps only what stands before the colon. The password is written encrypted with
    // kKeyPhrase.
    m_folder.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
        server->database.section(u'/', 0, 0), server->database.section(u'/', 1).section(u':', 0, 0), server->user,
        EncryptSetting(server->password, kKeyPhrase)));
    m_shared = std::make_unique<TDm>(AppPaths(m_folder.bin()), m_asker, m_clock);
    if (!m_shared->DataModuleCreate()) {
        // Dropped so that the next call tries again instead of taking a half-started desk for a
        // running one. The warning tells this case from a missing server, since the callers skip
        // for both.
        m_shared.reset();
        qWarning("the shared desk did not start");
        return false;
    }
    return true;
}

void ServerBackupScreenTest::boxesFollowTheServerPc_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("thisPc");
    QTest::addColumn<bool>("localEnabled");
    QTest::addColumn<bool>("ftpEnabled");
    QTest::addColumn<QString>("chosenInto");

    QTest::newRow("server PC") << u"192.0.2.10"_s << u"192.0.2.10"_s << false << true << u"edtServerPath"_s;
    QTest::newRow("desk PC") << u"192.0.2.10"_s << u"192.0.2.20"_s << true << false << u"edtLocalPath"_s;
    // With no address found for this PC it is treated like a desk PC, not like the server.
    QTest::newRow("address unknown") << u"192.0.2.10"_s << QString() << true << false << u"edtLocalPath"_s;
    // A loopback server enables both boxes even though the looked-up address differs, and the
    // chosen folder goes to the server's field.
    QTest::newRow("server on 127.0.0.1") << u"127.0.0.1"_s << u"192.0.2.20"_s << true << true
                                         << u"edtServerPath"_s;
}

void ServerBackupScreenTest::boxesFollowTheServerPc()
{
    QFETCH(QString, server);
    QFETCH(QString, thisPc);
    QFETCH(bool, localEnabled);
    QFETCH(bool, ftpEnabled);
    QFETCH(QString, chosenInto);

    if (!m_standalone)
        m_standalone = std::make_unique<TestDesk>();
    QVERIFY(m_standalone->dm);
    TDm &dm = *m_standalone->dm;
    // The server address as a shared desk reads it.
    const QString conf = m_standalone->folder.root.filePath(u"server.conf"_s);
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(u"[DBMS]\nIP=%1\nPORT=3050\nID=SYSDBA\n"_s.arg(server).toUtf8());
    f.close();
    // The standalone desk is kept between rows and tests, so each one loads its own conf here to
    // replace the server address left by the one before.
    dm.DbInfo().GetDatabaseInfo(conf, kKeyPhrase);
    IniFile ini = IniFile::fromFile(dm.paths().iniFile());
    ini.writeString(u"BACKUPPATH"_s, u"1"_s, u"/srv/backup"_s);
    ini.writeString(u"BACKUPPATH"_s, u"2"_s, u"/home/desk/backup"_s);
    // Saved before the form is made, because the form fills its two path fields from this file:
    // key 1 is the server's folder, key 2 this PC's.
    QVERIFY(ini.save(dm.paths().iniFile()));

    TFrmBackup form(dm);
    form.setLocalAddressLookup([thisPc] { return thisPc; });
    form.setFolderChooser([](const QString &) { return u"/chosen"_s; });
    form.show();
    QCOMPARE(text(&form, u"edtServerPath"_s), u"/srv/backup"_s);
    QCOMPARE(text(&form, u"edtLocalPath"_s), u"/home/desk/backup"_s);
    auto *local = child<QCheckBox>(&form, u"chkLocal"_s);
    QVERIFY(!local->isChecked());
    QCOMPARE(local->isEnabled(), localEnabled);
    QCOMPARE(child<QCheckBox>(&form, u"chkFtp"_s)->isEnabled(), ftpEnabled);

    click(&form, u"btnPath"_s);
    QCOMPARE(text(&form, chosenInto), QDir::toNativeSeparators(u"/chosen"_s));
    // The field that was not chosen must keep its path, so a chooser result written into both
    // fields would fail here.
    const QString other = chosenInto == u"edtServerPath"_s ? u"edtLocalPath"_s : u"edtServerPath"_s;
    QVERIFY(text(&form, other) != QDir::toNativeSeparators(u"/chosen"_s));
}

void ServerBackupScreenTest::labelAndAccountButtonFollowTheirBoxes()
{
    if (!m_standalone)
        m_standalone = std::make_unique<TestDesk>();
    QVERIFY(m_standalone->dm);
    const QString conf = m_standalone->folder.root.filePath(u"loop.conf"_s);
    QFile f(conf);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[DBMS]\nIP=127.0.0.1\n");
    f.close();
    // With a loopback server both boxes can be ticked, as in the last row of
    // boxesFollowTheServerPc_data, so no address lookup has to be set.
    m_standalone->dm->DbInfo().GetDatabaseInfo(conf, kKeyPhrase);

    int accountDialogs = 0;
    TFrmBackup form(*m_standalone->dm);
    // Counts the calls in place of a real dialog. The count must stay 0 while the button is
    // disabled and become 1 after the box is ticked.
    form.setFtpAccountDialog([&](QWidget *) { ++accountDialogs; });
    form.show();
    auto *label = child<QLabel>(&form, u"lblPath"_s);
    auto *local = child<QCheckBox>(&form, u"chkLocal"_s);
    QCOMPARE(label->text(), u"서버컴 백업 경로"_s);
    local->click();
    QCOMPARE(label->text(), u"백업 저장 경로"_s);
    local->click();
    QCOMPARE(label->text(), u"서버컴 백업 경로"_s);

    auto *account = child<QPushButton>(&form, u"btnFtpSetup"_s);
    QVERIFY(!account->isEnabled());
    click(&form, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 0);
    child<QCheckBox>(&form, u"chkFtp"_s)->click();
    QVERIFY(account->isEnabled());
    click(&form, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 1);
}

void ServerBackupScreenTest::emptyFolderIsRefused_data()
{
    QTest::addColumn<bool>("onThisPc");
    QTest::addColumn<QString>("message");
    QTest::newRow("through the service") << false << u"서버 컴퓨터의 저장할 위치를 입력하세요."_s;
    QTest::newRow("on this PC") << true << u"저장할 경로를 입력하세요."_s;
}

void ServerBackupScreenTest::emptyFolderIsRefused()
{
    QFETCH(bool, onThisPc);
    QFETCH(QString, message);
    // A fresh desk for each row, so that the single message counted below can only come from this
    // click.
    auto desk = std::make_unique<TestDesk>();
    QVERIFY(desk->dm);
    TFrmBackup form(*desk->dm);
    form.setLocalAddressLookup([] { return u"192.0.2.20"_s; });
    form.show();
    if (onThisPc)
        child<QCheckBox>(&form, u"chkLocal"_s)->click();
    // Blanks alone must count as no folder for the service, while the local field is tried truly
    // empty. Both are set in each row, so the message shows which field the ticked box made the
    // form look at.
    setText(&form, u"edtServerPath"_s, u"  "_s);
    setText(&form, u"edtLocalPath"_s, QString());
    click(&form, u"btnBackup"_s);

    QCOMPARE(desk->asker.messages.size(), size_t(1));
    QCOMPARE(desk->asker.messages[0].text, message);
    // The refusal has to come before any work starts: the database is still connected, the button
    // usable and the log empty.
    QVERIFY(desk->dm->Database().isOpen());
    QVERIFY(child<QPushButton>(&form, u"btnBackup"_s)->isEnabled());
    QVERIFY(child<QPlainTextEdit>(&form, u"memLog"_s)->toPlainText().isEmpty());
}

void ServerBackupScreenTest::serviceBackupIsCheckedAndTheDeskReconnects()
{
    if (!startSharedDesk())
        QSKIP("no test server (run through scripts/test.sh)");
    m_asker.messages.clear();
    // New dates in the schedule, until the selectivity stored for its date
    // index is out of date: only a refresh of the statistics brings it back.
    fb::runScript(m_shared->Database(), u"DELETE FROM TB_SCHEDULE WHERE SDIDNO BETWEEN 990001 AND 990099"_s);
    auto before = scheduleDateStatistics(m_shared->Database());
    // Each row adds a new date, as the one arg fills both places: id 990001 gets date 29990001. At
    // least two rows go in, then more until the stored and real selectivity differ by 1e-6 or
    // more. The last id possible is 990098, inside the range the DELETE clears.
    for (int id = 990001; id < 990099 && (id < 990003 || qAbs(before.first - before.second) < 1e-6); ++id) {
        fb::runScript(m_shared->Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) "
                                            "VALUES (%1, '29%1', 'x')"_s.arg(id));
        before = scheduleDateStatistics(m_shared->Database());
    }
    // Without this gap the comparison after the backup would pass even if the statistics were
    // never refreshed.
    QVERIFY(qAbs(before.first - before.second) > 1e-6);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    openToEveryone(folder.path()); // the server writes the backup as its own user
    TFrmBackup form(*m_shared);
    form.setLocalAddressLookup([] { return u"192.0.2.20"_s; });
    form.show();
    setText(&form, u"edtServerPath"_s, folder.path());
    click(&form, u"btnBackup"_s);

    const QString fbk = folder.filePath(u"PomiSports_261216_093015.fbk"_s);
    const QStringList log = child<QPlainTextEdit>(&form, u"memLog"_s)->toPlainText().split(u'\n');
    QVERIFY2(m_asker.messages.empty(), qPrintable(told(m_asker)));
    QVERIFY2(log.size() > 20, qPrintable(log.join(u'\n')));
    QVERIFY2(log.join(u'\n').contains(u"TB_SCHEDULE"_s), qPrintable(log.join(u'\n')));
    QVERIFY2(log.contains(u"백업 완료 -----------------------------"_s), qPrintable(log.join(u'\n')));
    QCOMPARE(log.last(), u"백업 검증 완료"_s);
    QCOMPARE(child<QLabel>(&form, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    QVERIFY(QFileInfo(fbk).size() > 0);
    QVERIFY(readAll(fbk + u".txt"_s).contains(u"백업 검증 완료"_s));
    // The check restores the backup into this database beside it, which must be gone afterwards.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"PomiSports_261216_093015.check.fdb"_s)));

    // Reconnected, with fresh index statistics; the button stays disabled.
    QVERIFY(m_shared->Database().isOpen());
    const auto after = scheduleDateStatistics(m_shared->Database());
    // The stored value is a FLOAT, so it is compared with a tolerance: one third kept as a float
    // is off by about 1e-8, well below 1e-6.
    QVERIFY2(qAbs(after.first - after.second) < 1e-6, qPrintable(u"%1 %2"_s.arg(after.first).arg(after.second)));
    QVERIFY(!child<QPushButton>(&form, u"btnBackup"_s)->isEnabled());
    QCOMPARE(IniFile::fromFile(m_shared->paths().iniFile()).readString(u"BACKUPPATH"_s, u"1"_s), folder.path());
    // A failed check returns before this line is reached, which is why the same DELETE also stands
    // at the start of the test.
    fb::runScript(m_shared->Database(), u"DELETE FROM TB_SCHEDULE WHERE SDIDNO BETWEEN 990001 AND 990099"_s);
}

void ServerBackupScreenTest::serviceFailureIsLoggedAndTheDeskReconnects()
{
    if (!startSharedDesk())
        QSKIP("no test server (run through scripts/test.sh)");
    m_asker.messages.clear();
    // A file where the folder should be: no backup can be written into it.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(u"plain"_s);
    QFile f(notAFolder);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    TFrmBackup form(*m_shared);
    form.setLocalAddressLookup([] { return u"192.0.2.20"_s; });
    form.show();
    setText(&form, u"edtServerPath"_s, notAFolder);
    click(&form, u"btnBackup"_s);

    // The engine's error ends the log; its further lines start with "-".
    const QStringList log = child<QPlainTextEdit>(&form, u"memLog"_s)->toPlainText().split(u'\n');
    // Steps back over the "-" lines to the one that opens the error. With "Error : a", "-b", "-c"
    // at the end it moves back two lines. Splitting an empty log still gives one empty string, so
    // index 0 is valid.
    qsizetype error = log.size() - 1;
    while (error > 0 && log[error].startsWith(u'-'))
        --error;
    // "Error : " is 8 characters long, so a longer line proves that the engine's text follows it.
    QVERIFY2(log[error].startsWith(u"Error : "_s) && log[error].size() > 8, qPrintable(log.join(u'\n')));
    QVERIFY(!log.contains(u"백업 완료 -----------------------------"_s));
    QVERIFY(m_shared->Database().isOpen());
    QVERIFY(!child<QPushButton>(&form, u"btnBackup"_s)->isEnabled());
    QVERIFY(child<QLabel>(&form, u"lblStatus"_s)->text().isEmpty());
    // The failure is told in the log alone; no message box may come up as well.
    QVERIFY(m_asker.messages.empty());
}

void ServerBackupScreenTest::backupOnThisPcIsChecked()
{
    if (!startSharedDesk())
        QSKIP("no test server (run through scripts/test.sh)");
    m_asker.messages.clear();
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"new/backup"_s); // made by the backup

    TFrmBackup form(*m_shared);
    form.setLocalAddressLookup([] { return u"192.0.2.20"_s; });
    form.show();
    child<QCheckBox>(&form, u"chkLocal"_s)->click();
    setText(&form, u"edtLocalPath"_s, folder);
    click(&form, u"btnBackup"_s);

    // The name on this PC stops at the minute, unlike the service's, which has seconds.
    const QString fbk = folder + u"/PomiSports_261216_0930.fbk"_s;
    const QString log = child<QPlainTextEdit>(&form, u"memLog"_s)->toPlainText();
    QVERIFY2(m_asker.messages.empty(), qPrintable(told(m_asker)));
    QVERIFY2(log.contains(u"TB_SCHEDULE"_s), qPrintable(log));
    QVERIFY2(log.endsWith(u"백업 검증 완료"_s), qPrintable(log));
    QCOMPARE(child<QLabel>(&form, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    QVERIFY(QFileInfo(fbk).size() > 0);
    QVERIFY(readAll(fbk + u".txt"_s).contains(u"백업 검증 완료"_s));
    // Only the service backup holds the button.
    QVERIFY(child<QPushButton>(&form, u"btnBackup"_s)->isEnabled());
    QVERIFY(m_shared->Database().isOpen());
    QCOMPARE(IniFile::fromFile(m_shared->paths().iniFile()).readString(u"BACKUPPATH"_s, u"2"_s), folder);
}

// A backup cut short before its check, with "FTP서버 백업" ticked: the check
// fails, the file is kept under a failed name and no copy is attempted (the
// account is empty, so an attempt would be told as an error).
void ServerBackupScreenTest::failedBackupIsRenamedAndNotSent()
{
    if (!startSharedDesk())
        QSKIP("no test server (run through scripts/test.sh)");
    m_asker.messages.clear();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    openToEveryone(folder.path());
    TFrmBackup form(*m_shared);
    form.setLocalAddressLookup([] { return u"192.0.2.20"_s; });
    // Runs between the writing of the backup and its check, and halves the file so that the
    // restore must fail. A QVERIFY in here returns from the lambda only: the failure is recorded,
    // but the test body goes on.
    form.setAfterBackup([](const QString &file) {
        QFile f(file);
        QVERIFY(f.resize(f.size() / 2));
    });
    form.show();
    setText(&form, u"edtServerPath"_s, folder.path());
    // The looked-up address is a desk's, so this box is usable only if the test server is
    // configured by its loopback address.
    QVERIFY(child<QCheckBox>(&form, u"chkFtp"_s)->isEnabled());
    child<QCheckBox>(&form, u"chkFtp"_s)->setChecked(true);
    click(&form, u"btnBackup"_s);

    const QString failed = folder.filePath(u"PomiSports_261216_093015_FAILED.fbk"_s);
    const QString log = child<QPlainTextEdit>(&form, u"memLog"_s)->toPlainText();
    QVERIFY2(m_asker.messages.empty(), qPrintable(told(m_asker)));
    // The line breaks on both sides make sure the verdict is a line of its own with details
    // following it.
    QVERIFY2(log.contains(u"\n백업 검증 실패\n"_s), qPrintable(log));
    QVERIFY2(log.endsWith(u"검증에 실패한 백업은 FTP 서버로 보내지 않습니다."_s), qPrintable(log));
    // The backup is renamed, not copied: the plain name must be gone, and the verdict file carries
    // the failed name too.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"PomiSports_261216_093015.fbk"_s)));
    QVERIFY(QFileInfo::exists(failed));
    QVERIFY(readAll(failed + u".txt"_s).contains(u"백업 검증 실패"_s));
    QVERIFY(m_shared->Database().isOpen());
}

// Makes the QApplication the widgets need and runs the slots. The moc include after it is required
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(ServerBackupScreenTest)
#include "test_server_backup_screen.moc"
