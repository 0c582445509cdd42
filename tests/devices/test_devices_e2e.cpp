// The real serial path end to end: socat makes pseudo-terminal pairs, the
// reader and the caller-ID unit open one end through Qt's serial port, the
// test writes what a device would send into the other end, and the main
// window has to turn it into the right member, call-list row or notice.

#include "controls/ui/DataGrid.h"
#include "devices/LineKeeper.h"
#include "devices/uCid.h"
#include "devices/uReader.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A pair of connected pseudo-terminals: the device's end and ours.
class PtyPair
{
public:
    PtyPair(const QString &device, const QString &peer)
    {
        m_socat.start(u"socat"_s, {u"-d"_s, u"-d"_s, u"pty,raw,echo=0,link="_s + device,
                                    u"pty,raw,echo=0,link="_s + peer});
        for (int i = 0; i < 100 && !(QFileInfo::exists(device) && QFileInfo::exists(peer)); ++i)
            QTest::qWait(20);
        m_peer.setFileName(peer);
        m_peer.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~PtyPair()
    {
        m_peer.close();
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }
    bool ready() const { return m_peer.isOpen(); }
    void send(const QByteArray &bytes) { m_peer.write(bytes); }

private:
    QProcess m_socat;
    QFile m_peer;
};

class Stand : public QWidget
{
public:
    using QWidget::QWidget;
};

// A desk on a fresh standalone database holding member 1 (card 1234567) and
// member 2 (card 7654321), with the devices of `devices` in pomispt.conf, and
// its main window, whose visit requests are recorded instead of shown.
struct Desk
{
    Desk(Asker &asker, const QString &devices)
    {
        folder.makeStandalone();
        folder.writeConf(u"[APP]\nTYPE=1\n"_s + devices);
        dm = std::make_unique<TDm>(AppPaths(folder.bin()), asker, clock);
        if (!dm->DataModuleCreate())
            return;
        fb::runScript(dm->Database(), u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO, HP) "
                                      "VALUES (1, '홍길동', '1234567', '010-1234-5678');"
                                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO, HP) "
                                      "VALUES (2, '김영희', '7654321', '010-9876-5432')"_s);
        main = std::make_unique<TFrmMain>(*dm);
        main->navigator().wireVisit([this](int id, QWidget *) {
            visits << id;
            return nullptr;
        });
    }
    static QString reader(const QString &port)
    {
        return u"[READER]\nMODEL=JST1320\nCOMPORT=%1\nLEFT=1\nLENGTH=7\n"_s.arg(port);
    }

    DeskFolder folder;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TFrmMain> main; // null when the data module did not start
    QList<int> visits;
};

// Answers No to every question, but keeps it open for a while first, with
// the event loop running as under a real message box, so that the cards read
// meanwhile reach the desk while the question is still open.
class SlowAsker final : public Asker
{
public:
    void tell(Icon, const QString &title, const QString &text) override { told << title + u": "_s + text; }
    bool askYesNo(const QString &, const QString &text) override
    {
        asked << text;
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        QTest::qWait(600);
        return false;
    }
    bool askText(const QString &, const QString &, QString &) override { return false; }

    QStringList told;
    QStringList asked;
    std::function<void()> whileOpen;
};

} // namespace

class TestDevicesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"socat"_s).isEmpty())
            QSKIP("socat is not installed");
    }

    void cardsAndCallsThroughPseudoTerminals()
    {
        QTemporaryDir ptys;
        PtyPair reader(ptys.filePath(u"reader"_s), ptys.filePath(u"reader-peer"_s));
        PtyPair cid(ptys.filePath(u"cid"_s), ptys.filePath(u"cid-peer"_s));
        QVERIFY(reader.ready() && cid.ready());

        RecordingAsker asker;
        Desk desk(asker, Desk::reader(ptys.filePath(u"reader"_s)) + u"[CID]\nMODEL=SEEID\nCOMPORT=%1\n"_s.arg(
                                                                        ptys.filePath(u"cid"_s)));
        QVERIFY(desk.main);
        TFrmMain &main = *desk.main;
        const QList<int> &visits = desk.visits;
        QStringList newNames;
        TMyMenu &nav = main.navigator();
        TMyMenu::RecordScreens members;
        members.openExisting = [](int, QWidget *parent) { return new Stand(parent); };
        members.openNew = [&](const QString &name, const QString &, QWidget *parent) {
            newNames << name;
            return new Stand(parent);
        };
        nav.wireMembers(members);
        QStringList notices;
        main.hooks().showCallNotice = [&](const QString &, const QString &text) { notices << text; };
        QVERIFY(main.startUp(true));
        QVERIFY2(main.reader()->portOpen(), qPrintable(texts(asker)));
        QVERIFY(main.cid()->State());
        QVERIFY(!main.callListPanel()->isHidden());

        // A member's card opens the check-in.
        reader.send("12");
        reader.send("34567\r\n");
        QTRY_COMPARE(visits, QList<int>{1});

        // A card nobody holds: register it.
        asker.answer(true);
        asker.answerText(u"김신규"_s);
        reader.send("7777777\r");
        QTRY_COMPARE(newNames, QStringList{u"김신규"_s});
        QCOMPARE(main.mdiArea()->activeSubWindow()->windowTitle(), u"신규 등록 [7777777]"_s);

        // A member calls: the call is listed and the member's screen opens.
        cid.send("Time:2026-12-16 10:15:00\r\nNumber:01012345678\r\nEnd\r\n");
        QTRY_COMPARE(main.callList()->rowCount(), 1);
        QCOMPARE(main.callList()->value(0, u"TEL"_s).toString(), u"010-1234-5678"_s);
        QVERIFY(nav.findChild(MenuOp::ViewCustomer, 1));

        // An unknown number: the notice, and the call is listed all the same.
        cid.send("Time:2026-12-16 10:16:00\r\nNumber:0311112222\r\nEnd\r\n");
        QTRY_COMPARE(main.callList()->rowCount(), 2);
        QCOMPARE(notices, QStringList{u"미등록 전화번호 입니다.\r\rTEL : 031-111-2222"_s});
    }

    // The reader's adapter is pulled out and put back: the desk says so, opens
    // the same port again by itself and reads the next card.
    void readerThatGoesAwayReadsAgainWhenItIsBack()
    {
        QTemporaryDir ptys;
        const QString device = ptys.filePath(u"reader"_s);
        const QString peer = ptys.filePath(u"reader-peer"_s);
        auto reader = std::make_unique<PtyPair>(device, peer);
        QVERIFY(reader->ready());

        RecordingAsker asker;
        Desk desk(asker, Desk::reader(device));
        QVERIFY(desk.main);
        TFrmMain &main = *desk.main;
        const QList<int> &visits = desk.visits;
        QVERIFY(main.startUp(true));
        QVERIFY2(main.reader()->portOpen(), qPrintable(texts(asker)));
        main.reader()->line()->setRetryInterval(100);
        QList<bool> changes;
        connect(main.reader(), &TReaderInfo::lineChanged, this, [&](bool working) { changes << working; });

        reader->send("1234567\r");
        QTRY_COMPARE(visits, QList<int>{1});

        reader.reset(); // the pair goes: the program's end of it is gone
        QTRY_COMPARE(changes, QList<bool>{false});
        QCOMPARE(asker.messages.size(), 1);
        QCOMPARE(asker.messages[0].title, u"리더기 연결 끊김"_s);

        reader = std::make_unique<PtyPair>(device, peer);
        QVERIFY(reader->ready());
        QTRY_COMPARE_WITH_TIMEOUT(changes, (QList<bool>{false, true}), 10000);
        reader->send("1234567\r");
        QTRY_COMPARE(visits, (QList<int>{1, 1}));
        QCOMPARE(asker.messages.size(), 1);
    }

    // Cards read while "신규 고객 등록" is open for an unknown card: the member
    // among them gets the visit screen at once, the other unknown card is
    // asked about next, and nothing is lost or asked twice.
    void cardsReadWhileAQuestionIsOpenAreAllHandled()
    {
        QTemporaryDir ptys;
        PtyPair reader(ptys.filePath(u"reader"_s), ptys.filePath(u"reader-peer"_s));
        QVERIFY(reader.ready());
        SlowAsker asker;
        Desk desk(asker, Desk::reader(ptys.filePath(u"reader"_s)));
        QVERIFY(desk.main);
        TFrmMain &main = *desk.main;
        const QList<int> &visits = desk.visits;
        QVERIFY(main.startUp(true));
        QVERIFY(main.reader()->portOpen());

        QList<int> visitsDuringTheQuestion;
        asker.whileOpen = [&] {
            reader.send("0000002\r");
            reader.send("1234567\r");
            QTest::qWait(300);
            visitsDuringTheQuestion = visits;
        };
        reader.send("0000001\r");
        QTRY_COMPARE(asker.asked.size(), 2);
        QCOMPARE(visitsDuringTheQuestion, QList<int>{1});
        reader.send("7654321\r");
        QTRY_COMPARE(visits, (QList<int>{1, 2}));
        QTest::qWait(200);
        QCOMPARE(asker.asked.size(), 2); // no stale question came back
        QCOMPARE(visits, (QList<int>{1, 2}));
        QVERIFY2(asker.told.isEmpty(), qPrintable(asker.told.join(u'\n')));
    }

private:
    static QString texts(const RecordingAsker &asker)
    {
        QStringList all;
        for (const auto &m : asker.messages)
            all << m.title + u": "_s + m.text;
        return all.join(u'\n');
    }
};

QTEST_MAIN(TestDevicesEndToEnd)
#include "test_devices_e2e.moc"
