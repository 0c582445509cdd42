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

using namespace Qt::StringLiterals;

namespace {

// 7z's listing of the archive; stdin closed, so an archive that wants a
// password without being given one fails instead of waiting.
QString list7z(const QString &archive, const QString &password)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{u"l"_s, u"-slt"_s};
    // An empty password adds no switch, so 7z reads the archive as one without a password.
    if (!password.isEmpty())
        args << u"-p"_s + password;
    p.start(u"7z"_s, args << archive);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // The exit code goes last so that callers can test the listing and the result in one string
    // with endsWith.
    return QString::fromUtf8(p.readAll()) + u"exit %1"_s.arg(p.exitCode());
}

// Firebird keeps an index's selectivity here, 1 divided by the number of distinct keys, and does
// not update it as rows are inserted. MAX without GROUP BY returns a row in any case, so there is
// one to dereference.
double scheduleIndexStatistics(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT MAX(RDB$STATISTICS) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TB_SCHEDULE'"_s);
    return st.executeReturning()->at(0).toDouble();
}

} // namespace

// Each test builds its own desk and drives the dialog through its widgets' object names. A slot
// ending in _data supplies the rows for the test of the same name.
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
};

void LocalBackupScreenTest::backupLeavesArchiveAndVerdictAndReopens()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TDm &dm = *desk.dm;
    fb::runScript(dm.Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20261216', '백업');"
                                 "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20261217', '점검');"_s);
    // The indexes were built on an empty table, so the value is still 0 despite the two new rows.
    // This makes the 0.5 further down proof that the backup refreshed it.
    QCOMPARE(scheduleIndexStatistics(dm.Database()), 0.0);

    TFrmLocalBakup dlg(dm);
    // The default folder is "backup" in the program folder.
    QCOMPARE(QDir::fromNativeSeparators(text(&dlg, u"edtPath"_s)), QDir(desk.folder.bin()).filePath(u"backup"_s));
    click(&dlg, u"btnBackup"_s);

    // The expected name is fixed, so the test relies on the desk's clock giving this same second
    // in every run.
    const QString archive = QDir(desk.folder.bin()).filePath(u"backup/261216_090000.zip"_s);
    QVERIFY(QFileInfo::exists(archive));
    QFile verdict(archive + u".txt"_s);
    QVERIFY(verdict.open(QIODevice::ReadOnly));
    // Only the first line holds the verdict; trimmed drops its line ending.
    QCOMPARE(QString::fromUtf8(verdict.readLine()).trimmed(), u"백업 검증 완료"_s);
    QCOMPARE(child<QLabel>(&dlg, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    // Compared with each bar's own maximum, so the test holds whatever range the dialog gives the
    // bars.
    QCOMPARE(child<QProgressBar>(&dlg, u"pbCompress"_s)->value(), child<QProgressBar>(&dlg, u"pbCompress"_s)->maximum());
    QCOMPARE(child<QProgressBar>(&dlg, u"pbSave"_s)->value(), child<QProgressBar>(&dlg, u"pbSave"_s)->maximum());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(desk.asker.messages.empty());

    // Open again, with the index statistics of the grown table refreshed.
    QVERIFY(dm.Database().isOpen());
    // Two rows with different keys give 1 / 2 = 0.5.
    QCOMPARE(scheduleIndexStatistics(dm.Database()), 0.5);
    const BackupSettings stored = BackupSettings::read(dm.paths().iniFile(), dm.paths().programFolder(), QString());
    QCOMPARE(QDir::fromNativeSeparators(stored.path), QDir(desk.folder.bin()).filePath(u"backup"_s));
}

// sevenZipPassword is what 7z is given, not what is typed: both rows type the same password, but
// the second must end in an archive that needs none.
void LocalBackupScreenTest::passwordOnlyWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("sevenZipPassword");
    QTest::addColumn<QString>("encrypted");
    QTest::newRow("ticked") << true << u"desk-pw"_s << u"Encrypted = +"_s;
    QTest::newRow("typed, then unticked") << false << QString() << u"Encrypted = -"_s;
}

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
    // Ticked first in both rows, because the password field is disabled until then. The second
    // setChecked sets the state under test and changes nothing in the "ticked" row.
    child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(true);
    setText(&dlg, u"edtZipPassword"_s, u"desk-pw"_s);
    child<QCheckBox>(&dlg, u"chkZipPassword"_s)->setChecked(ticked);
    click(&dlg, u"btnBackup"_s);

    const QString listing = list7z(folder + u"/261216_090000.zip"_s, sevenZipPassword);
    // A zip's file names stay readable without the password, so a successful listing proves
    // nothing about encryption; the Encrypted line decides.
    QVERIFY2(listing.contains(encrypted + u'\n') && listing.endsWith(u"exit 0"_s), qPrintable(listing));
    QCOMPARE(child<QLabel>(&dlg, u"lblStatus"_s)->text(), u"백업 검증 완료"_s);
    // The typed password is never stored.
    QFile ini(desk.dm->paths().iniFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the file, so the password would be found under any key.
    QVERIFY(!ini.readAll().contains("desk-pw"));
}

void LocalBackupScreenTest::closingWithoutBackupStoresTheSettings()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    const QString folder = desk.folder.root.filePath(u"elsewhere"_s);
    {
        // The scope destroys the first dialog before the settings are read back and a second one
        // is opened.
        TFrmLocalBakup dlg(*desk.dm);
        // The box has to start unticked, or finding it ticked later would not show that the change
        // was stored.
        QVERIFY(!child<QCheckBox>(&dlg, u"chkFtp"_s)->isChecked());
        setText(&dlg, u"edtPath"_s, folder);
        child<QCheckBox>(&dlg, u"chkFtp"_s)->setChecked(true);
        // Cancelling still stores the settings, but makes neither the chosen folder nor the
        // default one, as checked below.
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
    // The button must follow the restored box as soon as the dialog is built, without a click on
    // the box.
    QVERIFY(child<QPushButton>(&again, u"btnFtpSetup"_s)->isEnabled());
}

void LocalBackupScreenTest::boxesEnableTheirFields()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TFrmLocalBakup dlg(*desk.dm);
    int accountDialogs = 0;
    // A counter stands in for the account dialog, so a click opens no window that would wait for
    // an answer.
    dlg.setFtpAccountDialog([&accountDialogs](QWidget *) { ++accountDialogs; });
    auto *zip = child<QCheckBox>(&dlg, u"chkZipPassword"_s);
    auto *ftp = child<QCheckBox>(&dlg, u"chkFtp"_s);
    auto *password = child<QLineEdit>(&dlg, u"edtZipPassword"_s);
    auto *account = child<QPushButton>(&dlg, u"btnFtpSetup"_s);

    QVERIFY(!password->isEnabled());
    QVERIFY(!account->isEnabled());
    // A click on the disabled button must not reach the account dialog, so the counter stays at 0.
    click(&dlg, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 0);

    zip->setChecked(true);
    ftp->setChecked(true);
    QVERIFY(password->isEnabled());
    QVERIFY(account->isEnabled());
    click(&dlg, u"btnFtpSetup"_s);
    QCOMPARE(accountDialogs, 1);

    // Unticking must disable the fields again, not just leave them as ticking had set them.
    zip->setChecked(false);
    ftp->setChecked(false);
    QVERIFY(!password->isEnabled());
    QVERIFY(!account->isEnabled());
}

void LocalBackupScreenTest::failureIsToldAndTheConnectionReopened_data()
{
    // Empty means that the archive folder itself is blocked by a file. The expected text is only
    // the start of the message, as details may follow it.
    QTest::addColumn<QString>("blocker"); // a file or folder in the way, under the archive folder
    QTest::addColumn<QString>("expected");
    // A file where the folder should be: the folder cannot be made.
    QTest::newRow("folder") << QString() << u"저장 폴더 만들기 오류.\r"_s;
    // A folder under the archive's name: the archive cannot be written.
    QTest::newRow("archive") << u"261216_090000.zip"_s << u"백업 파일을 만들 수 없습니다.\r\n"_s;
}

void LocalBackupScreenTest::failureIsToldAndTheConnectionReopened()
{
    QFETCH(QString, blocker);
    QFETCH(QString, expected);
    TestDesk desk;
    QVERIFY(desk.dm);
    const QString folder = desk.folder.root.filePath(u"archives"_s);
    if (blocker.isEmpty()) {
        // Opening for writing is enough to create the empty file that takes the folder's place.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        // The extra "inside" level makes the folder with the archive's name non-empty, so it can't
        // simply be removed or replaced by a file.
        QVERIFY(QDir().mkpath(folder + u'/' + blocker + u"/inside"_s));
    }

    TFrmLocalBakup dlg(*desk.dm);
    // Shown explicitly, since the click alone does not show the dialog and isVisible below would
    // then be false for the wrong reason.
    dlg.show();
    setText(&dlg, u"edtPath"_s, folder);
    click(&dlg, u"btnBackup"_s);

    // Exactly one message, and checked first: a failure here returns before messages[0] is read.
    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QCOMPARE(desk.asker.messages[0].title, u"데이터 백업"_s);
    QVERIFY2(desk.asker.messages[0].text.startsWith(expected), qPrintable(desk.asker.messages[0].text));
    QVERIFY(desk.dm->Database().isOpen());
    QVERIFY(dlg.isVisible()); // the operator may choose another folder
    // This tells most in the "archive" row, where the folder exists and a verdict could have been
    // written beside the blocked name.
    QVERIFY(!QFileInfo::exists(folder + u"/261216_090000.zip.txt"_s));
}

QTEST_MAIN(LocalBackupScreenTest)
#include "test_local_backup_screen.moc"
