// "데이터 백업" on a real standalone desk, driven offscreen: the archive with
// its verdict, the connection after it, the stored settings and the boxes.

#include "backup/BackupSettings.h"
#include "backup/ui/uLocalBakup.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// 7z's listing of the archive; stdin closed, so an archive that wants a
// password without being given one fails instead of waiting.
QString list7z(const QString &archive, const QString &password)
{
    // Both output channels are merged so that an error told by 7z shows up in the returned text,
    // and the exit code is appended last. Callers can therefore test the end of the string for
    // "exit 0" and print the whole listing when it fails.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{u"l"_s, u"-slt"_s};
    // The password is joined to the switch without a space, as 7z wants it. With an empty password
    // no switch is passed at all, so the plain archive is listed as someone without a password
    // would list it.
    if (!password.isEmpty())
        args << u"-p"_s + password;
    p.start(u"7z"_s, args << archive);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAll()) + u"exit %1"_s.arg(p.exitCode());
}

// Reads the highest selectivity stored for the table's indices. Firebird keeps it as 1 divided by
// the number of distinct keys and does not update it on insert, so it tells whether the statistics
// were recalculated after rows were added.
double scheduleIndexStatistics(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT MAX(RDB$STATISTICS) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TB_SCHEDULE'"_s);
    // MAX without GROUP BY gives exactly one row even when no index matches, so the result can be
    // dereferenced without a check.
    return st.executeReturning()->at(0).toDouble();
}

} // namespace

// Qt Test runs the private slots in turn; a slot ending in _data supplies the rows for the slot of
// the same name. Each test builds its own TestDesk, so settings, folders and recorded messages do
// not leak between tests. The expected names with 261216_090000 rest on the desk's clock standing
// at 2026-12-16 09:00:00.
class LocalBackupScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void backupLeavesArchiveAndVerdictAndReopens();
    void passwordOnlyWhenTicked_data();
    void passwordOnlyWhenTicked();
    void closingWithoutBackupStoresTheSettings();
    void boxesEnableTheirFields();
    void failureIsToldAndTheConnectionReopened_data();
    void failureIsToldAndTheConnectionReopened();
    void passwordTypedTwiceMustAgree();
    void zipPasswordTickIsKept();
    void databaseInUseIsNotCopied();
    void tornArchiveIsNamedFailedAndNotSent_data();
    void tornArchiveIsNamedFailedAndNotSent();
    void createdFolderIsNotWorldReadable();
};

// Follows one successful run from the click to its traces: the files on disk, the labels and bars,
// the dialog result, the reopened connection and the stored path.
void LocalBackupScreenTest::backupLeavesArchiveAndVerdictAndReopens()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TDm &dm = *desk.dm;
    fb::runScript(dm.Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20261216', '백업');"
                                 "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20261217', '점검');"_s);
    // The baseline matters: the two inserts alone leave the statistics at 0, so the 0.5 checked
    // after the backup can only come from a recalculation during the run.
    QCOMPARE(scheduleIndexStatistics(dm.Database()), 0.0);

    TFrmLocalBakup dlg(dm);
    // The default folder is "backup" in the program folder.
    QCOMPARE(QDir::fromNativeSeparators(text(&dlg, u"edtPath"_s)), QDir(desk.folder.bin()).filePath(u"backup"_s));
    click(&dlg, u"btnBackup"_s);

    const QString archive = QDir(desk.folder.bin()).filePath(u"backup/261216_090000.zip"_s);
    QVERIFY(QFileInfo::exists(archive));
    QFile verdict(archive + u".txt"_s);
    QVERIFY(verdict.open(QIODevice::ReadOnly));
    // Only the first line of the verdict file is compared, as that line carries the result; the
    // status label has to show the same words.
    QCOMPARE(QString::fromUtf8(verdict.readLine()).trimmed(), u"백업 검증 완료"_s);
    QCOMPARE(child<QLabel>(&dlg, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    // Each bar is compared with its own maximum and not with a fixed number, so the test holds
    // whatever range the dialog gives them.
    QCOMPARE(child<QProgressBar>(&dlg, u"pbCompress"_s)->value(), child<QProgressBar>(&dlg, u"pbCompress"_s)->maximum());
    QCOMPARE(child<QProgressBar>(&dlg, u"pbSave"_s)->value(), child<QProgressBar>(&dlg, u"pbSave"_s)->maximum());
    // A successful run closes the dialog as accepted, without a message box. The failure tests
    // below expect the opposite: one message and a dialog that stays open.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(desk.asker.messages.empty());

    // Open again, with the index statistics of the grown table refreshed.
    QVERIFY(dm.Database().isOpen());
    // Two rows with two distinct keys give 1 / 2 = 0.5. A value still at 0 would mean that the
    // connection came back without refreshed statistics.
    QCOMPARE(scheduleIndexStatistics(dm.Database()), 0.5);
    // The settings are read back from the ini file, not from the dialog, which shows that a
    // finished backup stores them too and not only a cancelled dialog.
    const BackupSettings stored = BackupSettings::read(dm.paths().iniFile(), dm.paths().programFolder(), QString());
    QCOMPARE(QDir::fromNativeSeparators(stored.path), QDir(desk.folder.bin()).filePath(u"backup"_s));
}

void LocalBackupScreenTest::passwordOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("sevenZipPassword");
    QTest::addColumn<QString>("encrypted");
    QTest::newRow("ticked") << true << u"desk-pw"_s << u"Encrypted = +"_s;
    QTest::newRow("typed, then unticked") << false << QString() << u"Encrypted = -"_s;
}

// The password is typed while the box is ticked in both rows, and only then is the box set to its
// final state. So the second row proves that the box decides, not the text left in the fields.
void LocalBackupScreenTest::passwordOnlyWhenTicked()
{
    QFETCH(bool, ticked);
    QFETCH(QString, sevenZipPassword);
    QFETCH(QString, encrypted);
    TestDesk desk;
    QVERIFY(desk.dm);
    TFrmLocalBakup dlg(*desk.dm);
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    setText(&dlg, u"edtPath"_s, folder);
    child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(true);
    setText(&dlg, u"edtZipPassword"_s, u"desk-pw"_s);
    setText(&dlg, u"edtZipPasswordConfirm"_s, u"desk-pw"_s);
    // For the "ticked" row this changes nothing. For the other row it switches encryption off
    // after both password fields were filled.
    child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(ticked);
    click(&dlg, u"btnBackup"_s);

    const QString listing = list7z(folder + u"/261216_090000.zip"_s, sevenZipPassword);
    // The names in a zip can be listed without the password, so exit code 0 alone would not tell
    // the two rows apart; the Encrypted line does. The listing is printed on failure because it
    // holds the reason.
    QVERIFY2(listing.contains(encrypted + u'\n') && listing.endsWith(u"exit 0"_s), qPrintable(listing));
    QCOMPARE(child<QLabel>(&dlg, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    // The typed password is never stored.
    QFile ini(desk.dm->paths().iniFile());
    // The raw bytes of the ini file are searched, so the password would be found under any key or
    // section, in both rows.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("desk-pw"));
}

// Cancelling stores the choices but must leave no other trace: neither the typed folder nor the
// default one may be created until a backup really runs.
void LocalBackupScreenTest::closingWithoutBackupStoresTheSettings()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    const QString folder = desk.folder.root.filePath(u"elsewhere"_s);
    {
        TFrmLocalBakup dlg(*desk.dm);
        QVERIFY(!child<QCheckBox>(&dlg, u"chkFtp"_s)->isChecked());
        setText(&dlg, u"edtPath"_s, folder);
        child<QCheckBox>(&dlg, u"chkFtp"_s)->setChecked(true);
        // The dialog is rejected and then destroyed at the end of the block, before the file is
        // read, so nothing from the first dialog can stand in for what was stored.
        dlg.reject();
    }
    const BackupSettings stored =
        BackupSettings::read(desk.dm->paths().iniFile(), desk.dm->paths().programFolder(), QString());
    QCOMPARE(QDir::fromNativeSeparators(stored.path), folder);
    QVERIFY(stored.ftp);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(QDir(desk.folder.bin()).filePath(u"backup"_s)));

    // The next dialog starts from what was stored.
    TFrmLocalBakup again(*desk.dm);
    QCOMPARE(QDir::fromNativeSeparators(text(&again, u"edtPath"_s)), folder);
    QVERIFY(child<QCheckBox>(&again, u"chkFtp"_s)->isChecked());
    // The account button must follow the restored tick at once. If the enabling hung only on a
    // user's click, the box would be ticked here with the button still grey.
    QVERIFY(child<QPushButton>(&again, u"btnFtpSetup"_s)->isEnabled());
}

// Walks the two boxes through off, on and off again, because fields that are enabled on a tick
// must also be disabled when the tick is taken away.
void LocalBackupScreenTest::boxesEnableTheirFields()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TFrmLocalBakup dlg(*desk.dm);
    int accountDialogs = 0;
    // The account dialog is replaced by a counter, so a click can be observed without a modal
    // window that would block the test.
    dlg.setFtpAccountDialog([&accountDialogs](QWidget *) { ++accountDialogs; });
    auto *zip = child<QCheckBox>(&dlg, u"chkZipPassword"_s);
    auto *ftp = child<QCheckBox>(&dlg, u"chkFtp"_s);
    auto *password = child<QLineEdit>(&dlg, u"edtZipPassword"_s);
    auto *account = child<QPushButton>(&dlg, u"btnFtpSetup"_s);

    QVERIFY(!password->isEnabled());
    QVERIFY(!account->isEnabled());
    // A click on a disabled button must have no effect, hence the count of 0. The same click after
    // the tick raises it to 1, which proves that the counter is really connected.
    click(&dlg, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 0);

    zip->setChecked(true);
    ftp->setChecked(true);
    QVERIFY(password->isEnabled());
    QVERIFY(account->isEnabled());
    click(&dlg, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 1);

    zip->setChecked(false);
    ftp->setChecked(false);
    QVERIFY(!password->isEnabled());
    QVERIFY(!account->isEnabled());
}

void LocalBackupScreenTest::failureIsToldAndTheConnectionReopened_data()
{
    QTest::addColumn<QString>("blocker"); // a file or folder in the way, under the archive folder
    QTest::addColumn<QString>("expected");
    // A file where the folder should be: the folder cannot be made.
    QTest::newRow("folder") << QString() << u"저장 폴더 만들기 오류.\r"_s;
    // A folder under the archive's name: the archive cannot be written.
    QTest::newRow("archive") << u"261216_090000.zip"_s << u"백업 파일을 만들 수 없습니다.\r\n"_s;
}

// Blocks the backup at two different stages and expects the same outcome: one message, an open
// database and a dialog that can be used again.
void LocalBackupScreenTest::failureIsToldAndTheConnectionReopened()
{
    QFETCH(QString, blocker);
    QFETCH(QString, expected);
    TestDesk desk;
    QVERIFY(desk.dm);
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    // An empty blocker puts a plain file at the folder's path. Otherwise a folder takes the
    // archive's exact name, with a subfolder inside so that it is not empty and cannot be removed
    // by a simple rmdir.
    if (blocker.isEmpty()) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(folder + u'/' + blocker + u"/inside"_s));
    }

    TFrmLocalBakup dlg(*desk.dm);
    // The dialog has to be shown first, because the later visibility check would fail on one that
    // was never on screen.
    dlg.show();
    setText(&dlg, u"edtPath"_s, folder);
    click(&dlg, u"btnBackup"_s);

    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QCOMPARE(desk.asker.messages[0].title, u"데이터 백업"_s);
    QVERIFY2(desk.asker.messages[0].text.startsWith(expected), qPrintable(desk.asker.messages[0].text));
    QVERIFY(desk.dm->Database().isOpen());
    QVERIFY(dlg.isVisible()); // the operator may choose another folder
    // A verdict beside an archive that was never written would mislead whoever looks into the
    // folder later.
    QVERIFY(!QFileInfo::exists(folder + u"/261216_090000.zip.txt"_s));
}

// The two entries are compared before anything else happens: no folder is made and the database is
// open afterwards, so a typing slip costs nothing but a second try.
void LocalBackupScreenTest::passwordTypedTwiceMustAgree()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TFrmLocalBakup dlg(*desk.dm);
    dlg.show();
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    setText(&dlg, u"edtPath"_s, folder);
    child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(true);
    QVERIFY(child<QLineEdit>(&dlg, u"edtZipPasswordConfirm"_s)->isEnabled());
    QCOMPARE(child<QLineEdit>(&dlg, u"edtZipPasswordConfirm"_s)->echoMode(), QLineEdit::Password);
    setText(&dlg, u"edtZipPassword"_s, u"desk-pw"_s);
    // The entries differ in the last letter only, "desk-pw" against "desk-pv", so a check of the
    // length or of the first characters would not be enough.
    setText(&dlg, u"edtZipPasswordConfirm"_s, u"desk-pv"_s);
    click(&dlg, u"btnBackup"_s);

    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QCOMPARE(desk.asker.messages[0].text, u"암호가 일치하지 않습니다."_s);
    QVERIFY(dlg.isVisible());
    QVERIFY(!QFileInfo::exists(folder)); // nothing made
    QVERIFY(desk.dm->Database().isOpen());
}

// The tick and the password are treated differently on purpose: the tick goes to the ini file and
// comes back, the password must not survive the dialog.
void LocalBackupScreenTest::zipPasswordTickIsKept()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    {
        TFrmLocalBakup dlg(*desk.dm);
        QVERIFY(!child<QCheckBox>(&dlg, u"chkZipPassword"_s)->isChecked());
        child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(true);
        setText(&dlg, u"edtZipPassword"_s, u"desk-pw"_s);
        dlg.reject();
    }
    // The backup on the next closing is encrypted again; the password is asked anew.
    TFrmLocalBakup again(*desk.dm);
    QVERIFY(child<QCheckBox>(&again, u"chkZipPassword"_s)->isChecked());
    QVERIFY(child<QLineEdit>(&again, u"edtZipPassword"_s)->isEnabled());
    // The password field is enabled but empty in the new dialog, so the operator has to type the
    // password before the next encrypted backup.
    QCOMPARE(text(&again, u"edtZipPassword"_s), QString());
    QFile ini(desk.dm->paths().iniFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("desk-pw"));
}

// Another program with the database open (a second attachment): the file is
// not copied while it may change under the copy.
void LocalBackupScreenTest::databaseInUseIsNotCopied()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    // The second attachment is opened straight on the database file, beside the desk's own. The
    // message is expected to count one connection, so the desk's own must not be included in the
    // number.
    fb::Attachment other = fb::Attachment::open(embeddedParams(desk.dm->paths().standaloneDatabase()));
    TFrmLocalBakup dlg(*desk.dm);
    dlg.show();
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    setText(&dlg, u"edtPath"_s, folder);
    click(&dlg, u"btnBackup"_s);

    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QVERIFY2(desk.asker.messages[0].text.startsWith(u"다른 프로그램이 데이터베이스를 사용하고 있습니다(연결 1개)."_s),
             qPrintable(desk.asker.messages[0].text));
    QVERIFY(dlg.isVisible());
    // The folder itself may already exist at this point; what must not be there is a file, whether
    // an archive, a partial one or a verdict.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    QVERIFY(desk.dm->Database().isOpen());

    // Once it is gone the backup runs.
    other.close();
    // The recorded messages are cleared so that the emptiness check covers only the second
    // attempt. That attempt uses the same dialog, which shows that a refusal leaves it usable.
    desk.asker.messages.clear();
    click(&dlg, u"btnBackup"_s);
    QVERIFY(desk.asker.messages.empty());
    QVERIFY(QFileInfo::exists(folder + u"/261216_090000.zip"_s));
}

// A program that opens the database after the desk let it go and writes
// while the archive is made: the check fails, the archive is kept under a
// failed name and never sent, although the FTP box is ticked.
void LocalBackupScreenTest::tornArchiveIsNamedFailedAndNotSent_data()
{
    QTest::addColumn<QString>("change"); // what the other program does to the file
    QTest::addColumn<QString>("verdict"); // the start of the warning
    // One row exists before the backup and the hook adds another, so the count goes from 1 to 2
    // and the warning names the table after the changed file.
    QTest::newRow("a row added") << u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (7, '20261216', '추가')"_s
                                 << u"백업 검증 실패: 백업하는 동안 다른 프로그램이 데이터베이스 파일을 바꾸었습니다, "
                                    "TB_SCHEDULE: 1 → 2"_s;
    // The rows still add up: only the file itself tells.
    QTest::newRow("a row changed") << u"UPDATE TB_SCHEDULE SET SDMEMO = '바뀜' WHERE SDIDNO = 1"_s
                                   << u"백업 검증 실패: 백업하는 동안 다른 프로그램이 데이터베이스 파일을 바꾸었습니다\r\n"_s;
}

// The account is prepared before the dialog is built because the tick is read from the ini file at
// construction. The hook then plays the other program, and the click runs the whole backup with
// both in place.
void LocalBackupScreenTest::tornArchiveIsNamedFailedAndNotSent()
{
    QFETCH(QString, change);
    QFETCH(QString, verdict);
    TestDesk desk;
    QVERIFY(desk.dm);
    fb::runScript(desk.dm->Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20261216', '백업')"_s);
    {
        // The block closes the file, and so flushes it, before the dialog reads its settings.
        QFile ini(desk.dm->paths().iniFile());
        QVERIFY(ini.open(QIODevice::Append));
        // An account whose server is not there: a copy attempted would be told as an error.
        ini.write("\n[BACKUP]\nFTPB=1\nHOST=127.0.0.1\nPORT=1\nUID=centre\nUPW=x\n");
    }
    TFrmLocalBakup dlg(*desk.dm);
    QVERIFY(child<QCheckBox>(&dlg, u"chkFtp"_s)->isChecked());
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    setText(&dlg, u"edtPath"_s, folder);
    // The hook runs after the desk released the database and before the archive is made, the
    // moment in which a foreign write can slip in. The desk is captured by reference and must
    // outlive the dialog; the statement is copied.
    dlg.setBeforeArchive([&desk, change] {
        // The file's time has a resolution of milliseconds.
        QTest::qWait(20);
        fb::Attachment other = fb::Attachment::open(embeddedParams(desk.dm->paths().standaloneDatabase()));
        fb::runScript(other, change);
        // The attachment is closed before the archive is made, so the change is already in the
        // file and no open connection gives the other program away.
        other.close();
    });
    click(&dlg, u"btnBackup"_s);

    const QString failed = folder + u"/261216_090000_FAILED.zip"_s;
    // Nobody may take the archive for a good one by its name, so the plain name must be gone and
    // not merely accompanied by the failed one. The verdict follows the archive to its new name.
    QVERIFY(!QFileInfo::exists(folder + u"/261216_090000.zip"_s));
    QVERIFY(QFileInfo::exists(failed));
    QFile verdictFile(failed + u".txt"_s);
    QVERIFY(verdictFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(verdictFile.readLine()).trimmed(), u"백업 검증 실패"_s);
    // Exactly one message also speaks for the FTP rule: an attempted upload to the unreachable
    // server would have added an error of its own.
    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QCOMPARE(desk.asker.messages[0].icon, Asker::Icon::Warning);
    QVERIFY2(desk.asker.messages[0].text.startsWith(verdict), qPrintable(desk.asker.messages[0].text));
    QVERIFY(desk.asker.messages[0].text.endsWith(u"검증에 실패한 백업은 FTP 서버로 보내지 않습니다."_s));
    QCOMPARE(child<QLabel>(&dlg, u"lblUpload"_s)->text(), u"업로드 진행"_s);
    QVERIFY(desk.dm->Database().isOpen());
}

void LocalBackupScreenTest::createdFolderIsNotWorldReadable()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    // Under mask 022 a new folder would normally get 0777 & ~022 = 0755 and a file 0644, both
    // readable by others. The mask is put back before the comparisons, because a failing
    // comparison leaves the function at once and would keep it for later tests.
    const mode_t previous = ::umask(022);
    TFrmLocalBakup dlg(*desk.dm);
    const QString folder = desk.folder.root.filePath(u"new/archives"_s);
    setText(&dlg, u"edtPath"_s, folder);
    click(&dlg, u"btnBackup"_s);
    ::umask(previous);

    // Two levels were missing, "new" and "archives" below it, and both must get the narrow mode,
    // not just the last one.
    QCOMPARE(fileMode(desk.folder.root.filePath(u"new"_s)), 0750u);
    QCOMPARE(fileMode(folder), 0750u);
    QCOMPARE(fileMode(folder + u"/261216_090000.zip"_s), 0640u);
    QCOMPARE(fileMode(folder + u"/261216_090000.zip.txt"_s), 0640u);
}

// Supplies main with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(LocalBackupScreenTest)
#include "test_local_backup_screen.moc"
