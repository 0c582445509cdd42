// The business information screen, the about box and the download dialog,
// driven offscreen with a recording asker.

#include "shell/ui/uAbout.h"
#include "shell/ui/uUrlDownLoad.h"
#include "shell/ui/uUserInfo.h"
#include "store/uDm.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using HttpServer = TestHttpServer;

// Drives the dialogs through their named child widgets, then checks the dialog result, the
// messages kept by the recording asker, and what reached the database or the disk. One TDm and one
// database serve all tests, and init clears just the messages, so rows, files and triggers left by
// one test are there for the next and the order of the slots matters. File contents are compared
// as bytes; a file that cannot be opened reads as "<missing>", so it differs from the expected
// contents instead of looking empty. Downloads go to a local HTTP server.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first, as QFile::open makes none. QVERIFY returns from this helper
// alone, so after a failure the calling test is marked failed but runs on. The content is flushed
// when f goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A misspelled name ends the run with that name in the output, rather than with a null pointer at
// the click.
QPushButton *button(QWidget &form, const QString &name)
{
    auto *b = form.findChild<QPushButton *>(name);
    if (!b)
        qFatal("no button %s", qPrintable(name));
    return b;
}

} // namespace

class BusinessScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void userInfoCreatesTheRowEvenWhenCancelled();
    void userInfoAppliesAndEnterMovesOn();
    void userInfoSaveErrorKeepsTheScreenOpen();
    void logoIsStoredAs800x150();
    void unreadablePictureKeepsTheOldLogo();

    void aboutShowsSellerAndHistory();

    void downloadSavesAndCloses();
    void downloadFailureTellsAndWritesNothing_data();
    void downloadFailureTellsAndWritesNothing();
    void closeDoesNotDownload();
    void makerAddressComesFromInstallConf();

private:
    // NUM is column 0 and SANGHO column 1. The query has no ORDER BY, so rely on positions only
    // while the table holds a single row.
    std::vector<std::vector<fb::Value>> userInfoRows();

    // Declared ahead of m_dm on purpose: members are destroyed in reverse order, so TDm goes
    // before the folder, asker and clock it was given.
    DeskFolder m_desk;
    RecordingAsker m_asker;
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    std::unique_ptr<TDm> m_dm;
    QTemporaryDir m_files;
};

// Runs once for the whole class. The install file has to be complete before TDm is built on its
// folder, since the about box later shows the seller and maker values written here.
void BusinessScreensTest::initTestCase()
{
    m_desk.makeStandalone();
    m_desk.writeInstall(DeskFolder::defaultInstall()
                        + u"[Seller]\nName=포미 소프트\nTel=02-555-0100\n"
                          "Email=help@pomi.example\nHome=www.pomi.example\n"
                          "[Maker]\nBlogUrl=https://blog.pomi.example/\n"_s);
    m_dm = std::make_unique<TDm>(AppPaths(m_desk.bin()), m_asker, m_clock);
    QVERIFY(m_dm->DataModuleCreate());
    m_dm->LogInInfo().FLevel = 1; // the business information is kept at level 1
}

void BusinessScreensTest::init()
{
    m_asker.messages.clear();
}

std::vector<std::vector<fb::Value>> BusinessScreensTest::userInfoRows()
{
    fb::Transaction tr(m_dm->Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT NUM, SANGHO FROM TB_USERINFO"_s);
    fb::ResultSet rs = st.query();
    std::vector<std::vector<fb::Value>> rows;
    while (rs.next())
        rows.push_back(rs.row());
    return rows;
}

// Starts from an empty table. Cancelling drops the typed name but not the row: row 1 remains with
// an empty SANGHO.
void BusinessScreensTest::userInfoCreatesTheRowEvenWhenCancelled()
{
    fb::runScript(m_dm->Database(), u"DELETE FROM TB_USERINFO"_s);
    TFrmUserInfo form(*m_dm);
    form.findChild<QLineEdit *>(u"SANGHO"_s)->setText(u"저장 안 함"_s);
    button(form, u"btnCancel"_s)->click();

    QCOMPARE(form.result(), int(QDialog::Rejected));
    const auto rows = userInfoRows();
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0][0].toInt(), 1);
    QVERIFY(rows[0][1].toText().isEmpty());
}

void BusinessScreensTest::userInfoAppliesAndEnterMovesOn()
{
    TFrmUserInfo form(*m_dm);
    form.show();
    // Keyboard focus needs an active window; without this wait the focusWidget check below could
    // fail by timing alone.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *sangho = form.findChild<QLineEdit *>(u"SANGHO"_s);
    sangho->setFocus();
    sangho->setText(u"포미 휘트니스 O'Neil"_s);
    QTest::keyClick(sangho, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit *>(u"SANO"_s));
    QVERIFY(form.isVisible()); // Enter pressed no button

    form.findChild<QLineEdit *>(u"JUSO2"_s)->setText(u"2층 \"A\""_s);
    form.findChild<QPlainTextEdit *>(u"NOTICE"_s)->setPlainText(u"감사합니다.\n또 오세요."_s);
    button(form, u"btnApply"_s)->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(m_asker.messages.empty());

    // Called after the save, so the comparisons look at what TDm takes over then and not at the
    // values it held from start-up.
    m_dm->GetUserInfo();
    QCOMPARE(m_dm->UserInfo().FSangho, u"포미 휘트니스 O'Neil"_s);
    QCOMPARE(m_dm->UserInfo().FJuso2, u"2층 \"A\""_s);
    QCOMPARE(m_dm->UserInfo().FNotice, u"감사합니다.\n또 오세요."_s);

    // The next opening shows what was stored.
    TFrmUserInfo again(*m_dm);
    QCOMPARE(again.findChild<QLineEdit *>(u"SANGHO"_s)->text(), u"포미 휘트니스 O'Neil"_s);
}

// The input field cuts text to the column width, so an over-long name cannot provoke a save error
// here. A trigger that raises an exception does it instead.
void BusinessScreensTest::userInfoSaveErrorKeepsTheScreenOpen()
{
    TFrmUserInfo form(*m_dm);
    form.show();
    const QString before = userInfoRows().at(0).at(1).toText();
    // The field takes no more than its column holds.
    form.findChild<QLineEdit *>(u"SANGHO"_s)->setText(QString(61, u'가'));
    QCOMPARE(form.findChild<QLineEdit *>(u"SANGHO"_s)->text(), QString(60, u'가'));
    // The database refuses the row.
    fb::runScript(m_dm->Database(), u"CREATE EXCEPTION E_REFUSED '거부'"_s);
    {
        // One statement: the script runner would split the trigger's body at its ";".
        fb::Transaction tr(m_dm->Database());
        // Covers both UPDATE and INSERT, so the save is refused whichever way it writes. The
        // trigger is not dropped afterwards: later tests may open the form, because the row
        // exists, but a test that saves business information must run before this one.
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_USERINFO BEFORE UPDATE OR INSERT AS BEGIN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    // Only 10 characters, well inside the 60 allowed; despite the variable's name it is the
    // trigger that refuses it.
    const QString tooLong = u"저장되지 않을 상호"_s;
    form.findChild<QLineEdit *>(u"SANGHO"_s)->setText(tooLong);
    button(form, u"btnApply"_s)->click();

    QVERIFY(form.isVisible());
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].title, u"사업자 정보"_s);
    QVERIFY(!m_asker.messages[0].text.isEmpty());
    QCOMPARE(form.findChild<QLineEdit *>(u"SANGHO"_s)->text(), tooLong);
    // The typed text stays on the screen while the row keeps its old name, so the user can try
    // again without retyping.
    QCOMPARE(userInfoRows().at(0).at(1).toText(), before);
    form.reject();
}

void BusinessScreensTest::logoIsStoredAs800x150()
{
    const QString logo = m_desk.bin() + u"/image/logo.bmp"_s;
    // With the folder gone, the first pass also shows that storing a logo creates it again.
    QDir(m_desk.bin() + u"/image"_s).removeRecursively();

    // The sizes cover enlarging from a single pixel, exact halving (1600x300 to 800x150) and a
    // tall picture whose proportions are not kept.
    for (const QSize size : {QSize(1, 1), QSize(1600, 300), QSize(37, 420)}) {
        m_asker.messages.clear();
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        const QString source = m_files.filePath(u"logo_%1x%2.jpg"_s.arg(size.width()).arg(size.height()));
        QVERIFY(picture.save(source, "JPEG"));

        TFrmUserInfo form(*m_dm);
        form.setImageChooser([source] { return source; });
        button(form, u"btnLogo"_s)->click();

        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Information);
        QCOMPARE(m_asker.messages[0].title, u"알림"_s);
        QCOMPARE(m_asker.messages[0].text, u"지정되었습니다."_s);

        const QByteArray bmp = readAll(logo);
        // Also protects the next line: the text "<missing>" is shorter than 28 bytes, and this
        // check stops the test before it is read past its end.
        QVERIFY(bmp.startsWith("BM"));
        // Offset 28 is the 14-byte file header plus 14 bytes into the info header, stored
        // little-endian as the BMP format requires.
        QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24)); // bits per pixel
        const QImage stored(logo);
        QCOMPARE(stored.size(), QSize(800, 150));
        // Stretched over the whole bitmap, no margins.
        for (const QPoint at : {QPoint(0, 0), QPoint(799, 149), QPoint(400, 75)}) {
            const QRgb pixel = stored.pixel(at);
            // JPEG is lossy, so the colour is tested by range: the 200 of red must stay above 150
            // and green below 60. A white or black margin would fail at the corner points.
            QVERIFY2(qRed(pixel) > 150 && qGreen(pixel) < 60, qPrintable(source));
        }
        QVERIFY(!form.findChild<QLabel *>(u"imgLogo"_s)->pixmap().isNull());
    }
}

// The old logo is compared byte for byte, so even writing the same picture again in another form
// would count as a change.
void BusinessScreensTest::unreadablePictureKeepsTheOldLogo()
{
    const QString logo = m_desk.bin() + u"/image/logo.bmp"_s;
    QImage old(800, 150, QImage::Format_RGB888);
    old.fill(Qt::blue);
    // QImage::save creates no folders; the image folder is there because the preceding logo test
    // had it made again.
    QVERIFY(old.save(logo, "BMP"));
    const QByteArray before = readAll(logo);

    const QString broken = m_files.filePath(u"broken.jpg"_s);
    // The first two bytes are those of a JPEG file, so the file looks right by name and start and
    // fails only when it is decoded. The space also ends the hex escape.
    writeFile(broken, "\xFF\xD8 this is no picture");
    TFrmUserInfo form(*m_dm);
    form.setImageChooser([broken] { return broken; });
    button(form, u"btnLogo"_s)->click();
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(readAll(logo), before);

    // Cancelling the file choice does nothing at all.
    m_asker.messages.clear();
    form.setImageChooser([] { return QString(); });
    button(form, u"btnLogo"_s)->click();
    QVERIFY(m_asker.messages.empty());
    QCOMPARE(readAll(logo), before);
}

void BusinessScreensTest::aboutShowsSellerAndHistory()
{
    const QString history = m_desk.bin() + u"/pomispt.txt"_s;
    // Without the history file the box has to show its substitute text, so a file from elsewhere
    // must not remain.
    QFile::remove(history);
    {
        TFrmAbout about(*m_dm);
        QCOMPARE(about.windowTitle(), u"프로그램 정보"_s);
        QCOMPARE(about.findChild<QPlainTextEdit *>(u"memHistory"_s)->toPlainText(),
                 u"변경 정보를 표시할 수 없습니다."_s);
        QCOMPARE(about.findChild<QLabel *>(u"lblProduct"_s)->text(), u"포미고객관리(Zelta Sports)"_s);
        QCOMPARE(about.findChild<QLabel *>(u"lblVersion"_s)->text(), GetVersionText());
        QCOMPARE(about.findChild<QLabel *>(u"lblSaler"_s)->text(), u"포미 소프트"_s);
        QCOMPARE(about.findChild<QLabel *>(u"lblTel"_s)->text(), u"02-555-0100"_s);
        QVERIFY(about.findChild<QLabel *>(u"lblEmail"_s)->text().contains(u"href=\"mailto:help@pomi.example\""_s));
        QVERIFY(about.findChild<QLabel *>(u"lblBlog"_s)->text().contains(u"href=\"https://blog.pomi.example/\""_s));
        QVERIFY(about.findChild<QLabel *>(u"lblHomepage"_s)->text().contains(u"(www.pomi.example)"_s));

        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QLabel *>(u"imgPicture"_s), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow and would swallow the 2026. The box is built anew after writing; the text it
    // shows has no mark, LF line ends and no final line break.
    writeFile(history, "\xEF\xBB\xBF" "2026-03-01 1.0.0\r\n- 사물함 화면 수정\r\n");
    TFrmAbout about(*m_dm);
    QCOMPARE(about.findChild<QPlainTextEdit *>(u"memHistory"_s)->toPlainText(),
             u"2026-03-01 1.0.0\n- 사물함 화면 수정"_s);
}

void BusinessScreensTest::downloadSavesAndCloses()
{
    HttpServer server;
    QByteArray data;
    // A period of 251 does not divide the usual power-of-two block sizes, so a block lost, doubled
    // or swapped in transfer changes the data.
    for (int i = 0; i < 200000; ++i)
        data.append(char(i % 251));
    server.publish("/help/pomispt.chm", data);
    const QString target = m_files.filePath(u"pomispt.chm"_s);
    writeFile(target, "old manual");

    TFrmUrlDownLoad dlg(*m_dm);
    dlg.wwwURL = server.url(u"/help/pomispt.chm"_s);
    dlg.TargetFileName = target;
    dlg.dspExplain->setText(u"포미 고객관리 도움말 파일를 다운로드 합니다."_s);
    dlg.show();
    button(dlg, u"btnDownload"_s)->click();
    // The transfer needs the event loop, which turns here; the dialog closes itself at the end,
    // and the 20 seconds are just an upper bound.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 20000);

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(m_asker.messages.empty());
    QCOMPARE(readAll(target), data);
    auto *bar = dlg.findChild<QProgressBar *>(u"pbProgress"_s);
    // The bar counts bytes: its maximum is the 200000 of the file, and it must end there.
    QCOMPARE(bar->maximum(), int(data.size()));
    QCOMPARE(bar->value(), bar->maximum());
}

// The first path is not published by the server. The second is, but its row sets the program file
// flag, so it is refused although it could be fetched. Both must end in the same warning and leave
// the target as it was.
void BusinessScreensTest::downloadFailureTellsAndWritesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("programFile");
    QTest::newRow("missing file") << u"/upfile/none.exe"_s << false;
    QTest::newRow("program file, no key in install.conf") << u"/upfile/PomiUtil.exe"_s << true;
}

void BusinessScreensTest::downloadFailureTellsAndWritesNothing()
{
    QFETCH(QString, path);
    QFETCH(bool, programFile);
    HttpServer server;
    server.publish("/upfile/PomiUtil.exe", "program bytes");
    const QString target = m_files.filePath(u"PomiUtil.exe"_s);
    writeFile(target, "old utility");

    TFrmUrlDownLoad dlg(*m_dm);
    dlg.wwwURL = server.url(path);
    dlg.TargetFileName = target;
    // The address, target and program file flag must all be set before the button is clicked, as
    // the click starts the download.
    dlg.setProgramFile(programFile);
    dlg.show();
    button(dlg, u"btnDownload"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 20000);

    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_asker.messages[0].title, u"오류"_s);
    QCOMPARE(m_asker.messages[0].text, u"서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."_s);
    QCOMPARE(readAll(target), QByteArray("old utility"));
}

void BusinessScreensTest::closeDoesNotDownload()
{
    HttpServer server;
    server.publish("/upfile/PomiUtil.exe", "program bytes");
    const QString target = m_files.filePath(u"closed.exe"_s);

    TFrmUrlDownLoad dlg(*m_dm);
    QCOMPARE(dlg.windowTitle(), u"파일 내려 받기"_s);
    dlg.wwwURL = server.url(u"/upfile/PomiUtil.exe"_s);
    dlg.TargetFileName = target;
    dlg.show();
    button(dlg, u"btnClose"_s)->click();
    QVERIFY(!dlg.isVisible());
    // A request started by mistake would reach the server only once the event loop turns, so the
    // count of 0 means something only after this wait.
    QTest::qWait(100);
    QCOMPARE(server.requests, 0);
    QVERIFY(!QFile::exists(target));
    QVERIFY(m_asker.messages.empty());
}

// Uses TDm objects over a folder of their own, since the shared one already has an install file.
// The first finds no setting: the call returns false, gives one message and leaves wwwURL empty.
void BusinessScreensTest::makerAddressComesFromInstallConf()
{
    QTemporaryDir folder;
    {
        TDm dm(AppPaths(folder.path()), m_asker, m_clock);
        TFrmUrlDownLoad dlg(dm);
        QVERIFY(!dlg.setMakerPath(u"upfile/PomiUtil.exe"_s));
        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].text,
                 MissingSetting(dm.install().path(), u"Maker"_s, u"DownloadUrl"_s).text());
        QVERIFY(dlg.wwwURL.isEmpty());
    }

    // Written before the second TDm is built. The address has no slash at its end and the path
    // none at its start, so the expected URL shows that one is put between them.
    writeFile(folder.filePath(u"install.conf"_s), "[Maker]\nDownloadUrl=https://down.pomi.example/pomi\n");
    TDm dm(AppPaths(folder.path()), m_asker, m_clock);
    TFrmUrlDownLoad dlg(dm);
    QVERIFY(dlg.setMakerPath(u"help/pomispt.chm"_s));
    QCOMPARE(dlg.wwwURL, u"https://down.pomi.example/pomi/help/pomispt.chm"_s);
}

QTEST_MAIN(BusinessScreensTest)
#include "test_business_screens.moc"
