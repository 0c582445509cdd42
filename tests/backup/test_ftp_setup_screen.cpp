// "FTP 서버 계정 설정" driven offscreen: what it shows from pomispt.ini, the
// maker's server box, and what "적용" and "취소" leave in the file.

#include "backup/BackupSettings.h"
#include "backup/ui/uFtpSetup.h"
#include "store/AppPaths.h"
#include "store/IniFile.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// This has to be the phrase the dialog itself works with: the tests encrypt with it what the
// dialog reads, and decrypt with it what the dialog stored.
const QString kKeyPhrase = u"0123456789ABCDEF0123456789ABCDEF"_s;
// init() writes this host into the install settings, and the tests expect it in HOST once the
// maker's box is clicked.
const QString kMakerHost = u"backup.maker.example"_s;

// A file that cannot be opened gives the same empty result as an empty file, so the callers use
// this only where the ini file must exist.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test function, and each data row, gets a new desk folder, asker, clock and TDm from init(),
// then builds its own dialog on that TDm. The ini file is the only thing passed between a test and
// the dialog: the test writes it before the dialog opens and reads it after a button closes it.
class FtpSetupScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStoredAccount_data();
    void showsTheStoredAccount();
    void makerServerBoxFillsAndLocks();
    void applyStoresTheAccount_data();
    void applyStoresTheAccount();
    void cancelChangesNothing();
    void unusablePortKeepsTheDialogOpen();

private:
    void writeIni(const QString &content) const;

    std::unique_ptr<DeskFolder> m_folder;
    std::unique_ptr<RecordingAsker> m_asker;
    std::unique_ptr<FixedClock> m_clock;
    // Declared after the objects it is built from, so it is also destroyed before them.
    std::unique_ptr<TDm> m_dm;
    // Only the path: the file does not exist until writeIni() or an applied dialog creates it.
    QString m_ini;
};

void FtpSetupScreenTest::init()
{
    m_folder = std::make_unique<DeskFolder>();
    // The install settings are written before TDm is created, so they are there whenever it reads
    // them. The port 2100 differs from the 21 the tests expect in the dialog, which shows that the
    // port box is not filled from here.
    m_folder->writeInstall(DeskFolder::defaultInstall() + u"[Maker]\nBackupFtpHost="_s + kMakerHost +
                           u"\nBackupFtpPort=2100\nBackupFtpUser=maker\nBackupFtpPassword=makerpw\n"_s);
    m_asker = std::make_unique<RecordingAsker>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    m_dm = std::make_unique<TDm>(AppPaths(m_folder->bin()), *m_asker, *m_clock);
    m_ini = m_dm->paths().iniFile();
}

void FtpSetupScreenTest::cleanup()
{
    // TDm works on the folder, so it goes first. The asker and the clock are simply replaced by
    // the next init().
    m_dm.reset();
    m_folder.reset();
}

// Replaces the whole file, and the QFile closes it on return, so the dialog opened next sees
// everything. A failing QVERIFY leaves only this helper: the test is marked failed but its
// remaining lines still run.
void FtpSetupScreenTest::writeIni(const QString &content) const
{
    QFile f(m_ini);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.toUtf8());
}

void FtpSetupScreenTest::showsTheStoredAccount_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("maker");

    const QString upw = EncryptSetting(u"secret"_s, kKeyPhrase);
    // An empty text means that no file is written at all, so this row shows the defaults: no host,
    // no user and port 21.
    QTest::newRow("no file") << QString() << QString() << QString() << u"21"_s << false;
    QTest::newRow("own server") << u"[BACKUP]\nHOST=ftp.centre.example\nUID=centre\nUPW=%1\nPORT=2121\nZELTA=0\n"_s.arg(upw)
                                << u"ftp.centre.example"_s << u"centre"_s << u"2121"_s << false;
    // The stored host stays on show although the box is ticked. Only a click on the box puts the
    // maker's host there; loading the settings does not.
    QTest::newRow("maker's server") << u"[BACKUP]\nHOST=old.example\nUID=centre\nUPW=%1\nPORT=21\nZELTA=1\n"_s.arg(upw)
                                    << u"old.example"_s << u"centre"_s << u"21"_s << true;
}

void FtpSetupScreenTest::showsTheStoredAccount()
{
    QFETCH(QString, ini);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, port);
    QFETCH(bool, maker);
    if (!ini.isEmpty())
        writeIni(ini);

    TFrmFtpSetup dlg(*m_dm);
    QCOMPARE(dlg.windowTitle(), u"FTP 서버 계정 설정"_s);
    QCOMPARE(text(&dlg, u"HOST"_s), host);
    QCOMPARE(text(&dlg, u"UID"_s), user);
    // Two of the rows do store a password, yet the box stays empty, so the operator cannot tell
    // from it whether one exists.
    QCOMPARE(text(&dlg, u"UPW"_s), QString());
    QCOMPARE(edit(&dlg, u"UPW"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(text(&dlg, u"PORT"_s), port);
    auto *zelta = child<QCheckBox>(&dlg, u"ZELTA"_s);
    QCOMPARE(zelta->text(), u"포미 서버  사용"_s);
    QCOMPARE(zelta->isChecked(), maker);
    // The ticked box locks these three fields already when the dialog opens, not just after a
    // click.
    for (const QString &field : {u"UID"_s, u"UPW"_s, u"PORT"_s})
        QCOMPARE(edit(&dlg, field)->isEnabled(), !maker);
    QVERIFY(edit(&dlg, u"HOST"_s)->isEnabled());
    QCOMPARE(child<QLabel>(&dlg, u"lblNote"_s)->text(),
             u"포미서버 이용시\n업로드는 무료이나\n데이터의 복원은\n유료서비스입니다."_s);
    QCOMPARE(child<QLabel>(&dlg, u"lblNote"_s)->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void FtpSetupScreenTest::makerServerBoxFillsAndLocks()
{
    // There is no ZELTA entry, so the box starts unticked and the first click ticks it.
    writeIni(u"[BACKUP]\nHOST=ftp.centre.example\nUID=centre\nPORT=2121\n"_s);
    TFrmFtpSetup dlg(*m_dm);
    auto *zelta = child<QCheckBox>(&dlg, u"ZELTA"_s);
    // Typed before the box is clicked, to show further down that ticking and unticking do not wipe
    // it.
    setText(&dlg, u"UPW"_s, u"typed"_s);

    zelta->click();
    QCOMPARE(text(&dlg, u"HOST"_s), kMakerHost);
    // The port goes from 2121 to 21, not to the 2100 of the install settings.
    QCOMPARE(text(&dlg, u"PORT"_s), u"21"_s);
    for (const QString &field : {u"UID"_s, u"UPW"_s, u"PORT"_s})
        QVERIFY2(!edit(&dlg, field)->isEnabled(), qPrintable(field));

    zelta->click();
    for (const QString &field : {u"UID"_s, u"UPW"_s, u"PORT"_s})
        QVERIFY2(edit(&dlg, field)->isEnabled(), qPrintable(field));
    // Unticking unlocks the fields but does not undo the fill: HOST keeps the maker's host and
    // does not return to ftp.centre.example. The user and the password were never overwritten.
    QCOMPARE(text(&dlg, u"HOST"_s), kMakerHost);
    QCOMPARE(text(&dlg, u"UID"_s), u"centre"_s);
    QCOMPARE(text(&dlg, u"UPW"_s), u"typed"_s);
}

void FtpSetupScreenTest::applyStoresTheAccount_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("maker");
    QTest::addColumn<QString>("stored"); // the password afterwards
    // Separators and Hangul together check that the password survives encryption and the ini file
    // as Unicode text.
    QTest::newRow("password") << u"n3w:p@ss/한글"_s << false << u"n3w:p@ss/한글"_s;
    // The box is never filled with the stored password: left empty, it keeps it.
    QTest::newRow("empty password box") << QString() << false << u"old"_s;
    // The password box is locked in this row, so nothing can be typed, and the stored password has
    // to outlive the switch to the maker's server.
    QTest::newRow("maker's server") << QString() << true << u"old"_s;
}

void FtpSetupScreenTest::applyStoresTheAccount()
{
    QFETCH(QString, password);
    QFETCH(bool, maker);
    QFETCH(QString, stored);
    // PATH, FTPB and the BACKUPPATH section have no field in this dialog. They are here to show
    // that applying an account leaves them alone.
    writeIni(u"[BACKUP]\nPATH=/srv/backup\nFTPB=1\nUPW=%1\n[BACKUPPATH]\n1=D:\\fb\n"_s.arg(
        EncryptSetting(u"old"_s, kKeyPhrase)));

    TFrmFtpSetup dlg(*m_dm);
    setText(&dlg, u"HOST"_s, u"ftp.centre.example"_s);
    setText(&dlg, u"UID"_s, u"centre"_s);
    setText(&dlg, u"UPW"_s, password);
    setText(&dlg, u"PORT"_s, u"2121"_s);
    setText(&dlg, u"CAFILE"_s, u"/etc/pomi/centre-ca.pem"_s);
    // The box is clicked after the fields are typed because the click overwrites two of them: the
    // host becomes the maker's and 2121 becomes 21. In the other order the typed values would win.
    if (maker)
        child<QCheckBox>(&dlg, u"ZELTA"_s)->click();
    // The CA file is locked along with the maker's server, yet its text is still stored, as the
    // check of caFile below shows.
    QCOMPARE(edit(&dlg, u"CAFILE"_s)->isEnabled(), !maker);
    click(&dlg, u"btnApply"_s);

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(m_asker->messages.empty());
    const IniFile ini = IniFile::fromFile(m_ini);
    const QString upw = ini.readString(u"BACKUP"_s, u"UPW"_s);
    QVERIFY(!upw.isEmpty());
    // The raw ini value is decrypted here, so the stored form is checked apart from what
    // BackupSettings::read() makes of it.
    QCOMPARE(DecryptSetting(upw, kKeyPhrase), stored);
    // The empty password is left out because contains() finds an empty array in any content.
    if (!password.isEmpty())
        QVERIFY(!readAll(m_ini).contains(password.toUtf8()));

    const BackupSettings s = BackupSettings::read(m_ini, m_folder->bin(), kKeyPhrase);
    QCOMPARE(s.host, maker ? kMakerHost : u"ftp.centre.example"_s);
    QCOMPARE(s.user, u"centre"_s);
    QCOMPARE(s.password, stored);
    QCOMPARE(s.port, maker ? 21 : 2121);
    QCOMPARE(s.makerServer, maker);
    QCOMPARE(s.caFile, u"/etc/pomi/centre-ca.pem"_s);
    // The other backup settings stay.
    QCOMPARE(s.path, u"/srv/backup"_s);
    QVERIFY(s.ftp);
    QCOMPARE(s.serverFolder, u"D:\\fb"_s);
    // The caller takes the new values from the dialog.
    QCOMPARE(dlg.account().host, s.host);
    QCOMPARE(dlg.account().password, stored);
    QCOMPARE(dlg.account().port, s.port);
    QCOMPARE(dlg.account().makerServer, maker);
}

void FtpSetupScreenTest::cancelChangesNothing()
{
    writeIni(u"[BACKUP]\nHOST=ftp.centre.example\nUID=centre\nUPW=%1\nPORT=2121\nZELTA=0\n"_s.arg(
        EncryptSetting(u"secret"_s, kKeyPhrase)));
    // The file is compared byte by byte, so even rewriting the same settings in another order
    // would count as a change.
    const QByteArray before = readAll(m_ini);

    TFrmFtpSetup dlg(*m_dm);
    setText(&dlg, u"HOST"_s, u"other.example"_s);
    setText(&dlg, u"UPW"_s, QString());
    // Ticking the box changes HOST and PORT as well, so several fields differ from the file when
    // the dialog is cancelled.
    child<QCheckBox>(&dlg, u"ZELTA"_s)->click();
    click(&dlg, u"btnCancel"_s);

    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(readAll(m_ini), before);
}

void FtpSetupScreenTest::unusablePortKeepsTheDialogOpen()
{
    TFrmFtpSetup dlg(*m_dm);
    // isVisible() is false for a dialog that was never shown, so without this line the check after
    // the click could not pass.
    dlg.show();
    setText(&dlg, u"HOST"_s, u"ftp.centre.example"_s);
    // One port is no number at all and the other is a number outside the valid range; both have to
    // be refused with the same message.
    for (const QString &port : {QString(), u"0"_s}) {
        // Cleared for each port, so the single message counted below belongs to this click.
        m_asker->messages.clear();
        setText(&dlg, u"PORT"_s, port);
        click(&dlg, u"btnApply"_s);
        QVERIFY(dlg.isVisible());
        QCOMPARE(m_asker->messages.size(), size_t(1));
        QCOMPARE(m_asker->messages[0].text, u"포트번호를 확인하세요."_s);
        // This test writes no ini file of its own, so its absence proves that the refused dialog
        // stored nothing.
        QVERIFY(!QFile::exists(m_ini));
    }
}

// Supplies main() with an application object. The class is declared in a .cpp file, so the moc
// output has to be included below it or its slots would not link.
QTEST_MAIN(FtpSetupScreenTest)
#include "test_ftp_setup_screen.moc"
