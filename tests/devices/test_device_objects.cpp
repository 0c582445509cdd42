// The card reader and caller-ID objects over a fake serial line and a real
// database: settings, line settings, look-ups, warnings and events.

#include "devices/DeviceFrames.h"
#include "devices/LineKeeper.h"
#include "devices/uCid.h"
#include "devices/uReader.h"
#include "store/uDm.h"
#include "support/FakeSerialTransport.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives TReaderInfo and TCidInfo over fake serial lines against a fresh standalone database with
// three members. A test writes pomispt.conf, builds a device object from it, feeds bytes into its
// transport and checks the Qt signals, the asker's messages and the log. The configuration and
// failOpen have to be set before the object is built, because the port is opened during
// construction. The factory from fakes() hands each transport over to its caller but keeps a raw
// pointer in lines, in order of creation, so a test can go on feeding, failing or inspecting the
// line.
class Devices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk.makeStandalone();
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
        ASSERT_TRUE(dm->DataModuleCreate());
        // The rows overlap on purpose. Member 2 is dormant, member 3 has an empty card number, and
        // member 3's office number equals member 1's home number. So an empty read must not find
        // member 3, and a call from 02-123-4567 has two candidates.
        fb::runScript(dm->Database(),
                      u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CARDNO, HP, HOMETEL, OFFICETEL, DORMANCY) "
                      "VALUES (1, '1234567', '010-1234-5678', '02-123-4567', '', 0);"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CARDNO, HP, HOMETEL, OFFICETEL, DORMANCY) "
                      "VALUES (2, '7654321', '010-9999-0000', '', '031-555-1212', 1);"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CARDNO, HP, HOMETEL, OFFICETEL, DORMANCY) "
                      "VALUES (3, '', '', '', '02-123-4567', 0)"_s);
    }

    // The lambda reads failOpen when the device object calls it, not when fakes() is called, so a
    // test can still set the error up to the moment it builds the device.
    TransportFactory fakes()
    {
        return [this] {
            auto t = std::make_unique<FakeSerialTransport>();
            t->failWith = failOpen;
            // Noted before ownership moves to the caller. The pointer dangles once that owner
            // destroys the transport, so a test may use an entry only while its device object
            // lives.
            lines.push_back(t.get());
            return t;
        };
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 30))};
    std::unique_ptr<TDm> dm;
    std::vector<FakeSerialTransport *> lines;
    // Error text given to each new transport. Empty lets the port open.
    QString failOpen;
    QStringList log;
    DeviceLog logger = [this](const QString &line) { log << line; };
};

// One OnReadDataEvent as it was emitted; id 0 means that no member holds the card.
struct Read
{
    QString card;
    int id;
};

} // namespace

TEST_F(Devices, CardReaderCutsLooksUpAndWarnsOfDormantMembers)
{
    // LEFT counts from 1 and is applied after the track's marks are removed: "%;0012345678?"
    // becomes "0012345678", and seven characters from the third give "1234567".
    desk.writeConf(u"[APP]\nTYPE=1\n[READER]\nMODEL=JST1320\nCOMPORT=/dev/ttyUSB0\nLEFT=3\nLENGTH=7\n"_s);
    TReaderInfo reader(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->openedPort, u"/dev/ttyUSB0"_s);
    EXPECT_EQ(lines[0]->openedLine.baudRate, 9600);
    EXPECT_TRUE(lines[0]->openedLine.rts);
    EXPECT_FALSE(lines[0]->openedLine.dtr);
    EXPECT_EQ(reader.FCardNoLength(), 7);

    std::vector<Read> reads;
    QObject::connect(&reader, &TReaderInfo::OnReadDataEvent,
                     [&](const QString &card, int id) { reads.push_back({card, id}); });
    lines[0]->feed("%;00123");      // a magnetic track, in pieces
    lines[0]->feed("45678?\r");
    lines[0]->feed("\n");            // nothing more
    lines[0]->feed(";007654321?\r"); // a dormant member's card
    lines[0]->feed("\r");            // an empty frame finds nobody, not a member without a card
    // Five feeds make three reads: the line feed after a carriage return adds none, while a
    // carriage return on its own closes an empty frame and is reported with id 0.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].card, u"1234567"_s);
    EXPECT_EQ(reads[0].id, 1);
    EXPECT_EQ(reads[1].card, u"7654321"_s);
    EXPECT_EQ(reads[1].id, 2);
    EXPECT_EQ(reads[2].card, QString());
    EXPECT_EQ(reads[2].id, 0);
    // Only the dormant member's card brings a message; neither the active member's card nor the
    // empty read does.
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"카드번호 고객 찾기 알림"_s);
    EXPECT_EQ(asker.messages[0].text, u"휴면 고객 카드번호입니다. "_s);
    // The log holds the whole number before LEFT and LENGTH cut it, which helps when those
    // settings have to be worked out for a new card.
    EXPECT_TRUE(log.contains(u"REV : 0012345678"_s)) << log.join(u" | "_s).toStdString();
}

TEST_F(Devices, EveryFrameIsOneReadAndNoiseLeftOpenGoesAfterASilence)
{
    desk.writeConf(u"[READER]\nMODEL=JST1320\nCOMPORT=/dev/ttyUSB0\nLEFT=1\nLENGTH=7\n"_s);
    TReaderInfo reader(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    ASSERT_EQ(lines.size(), 1u);
    std::vector<Read> reads;
    QObject::connect(&reader, &TReaderInfo::OnReadDataEvent,
                     [&](const QString &card, int id) { reads.push_back({card, id}); });

    // Two cards that reach the port together are two reads.
    lines[0]->feed("1234567\r\n7654321\r\n");
    // The line feed between the cards must not count as an empty read, or there would be three.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].card, u"7654321"_s);

    // An unfinished frame, then the line falls silent: it is dropped, and the
    // next card is read as itself, not as "88001234567".
    lines[0]->feed("8800");
    QEventLoop wait;
    // The frame timer needs a running event loop. The extra 200 ms let it fire before the loop
    // ends.
    QTimer::singleShot(kCardFrameSilenceMs + 200, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_TRUE(log.contains(u"버린 데이터 : 8800"_s)) << log.join(u" | "_s).toStdString();
    lines[0]->feed("1234567\r");
    ASSERT_EQ(reads.size(), 3u);
    // Had "8800" stayed in the buffer, the cut to seven characters would have given "8800123",
    // which is nobody's card.
    EXPECT_EQ(reads[2].card, u"1234567"_s);
    EXPECT_EQ(reads[2].id, 1);

    // Within one frame the bytes come closer than the silence: nothing is lost.
    lines[0]->feed("76543");
    // A tenth of the silence, so the pause between "76543" and "21" must not drop the first half.
    QTimer::singleShot(kCardFrameSilenceMs / 10, &wait, &QEventLoop::quit);
    wait.exec();
    lines[0]->feed("21\r");
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[3].card, u"7654321"_s);
}

TEST_F(Devices, ADeviceThatGoesAwayIsToldOnceAndReadAgainWhenItIsBack)
{
    desk.writeConf(u"[READER]\nMODEL=JST1320\nCOMPORT=/dev/ttyUSB0\nLEFT=1\nLENGTH=7\n"
                   "[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyUSB1\n"_s);
    TReaderInfo reader(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    TCidInfo cid(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    // The reader is built first, so lines[0] is its port and lines[1] the caller-ID unit's.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(reader.line() && cid.line());
    std::vector<Read> reads;
    QObject::connect(&reader, &TReaderInfo::OnReadDataEvent,
                     [&](const QString &card, int id) { reads.push_back({card, id}); });
    QStringList changes;
    QObject::connect(&reader, &TReaderInfo::lineChanged,
                     [&](bool working) { changes << (working ? u"reader back"_s : u"reader lost"_s); });
    QObject::connect(&cid, &TCidInfo::lineChanged,
                     [&](bool working) { changes << (working ? u"cid back"_s : u"cid lost"_s); });
    // Short retry intervals keep the reconnects well within the limit of waitFor.
    reader.line()->setRetryInterval(20);
    cid.line()->setRetryInterval(20);
    // Runs the event loop in steps of 10 ms, at most 200 times, so about two seconds, and then
    // asks the condition once more. Retries run on timers and would not happen without a running
    // loop.
    const auto waitFor = [](const std::function<bool()> &done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            QEventLoop wait;
            QTimer::singleShot(10, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return done();
    };

    // Unplugged, with half a card on the line: told once, then tried again
    // and again while the port is missing.
    lines[0]->feed("12345");
    // Set before the line goes away, so that the retries fail too. Otherwise the first retry would
    // bring the port back at once.
    lines[0]->failWith = u"No such file or directory"_s;
    lines[0]->goAway(u"Input/output error"_s);
    // A second error on a line already lost must not raise a second message or signal.
    lines[0]->goAway(u"Input/output error"_s);
    // Waiting for several opens before counting the messages shows that failed retries stay quiet.
    ASSERT_TRUE(waitFor([&] { return lines[0]->opens() >= 4; }));
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"리더기 연결 끊김"_s);
    EXPECT_TRUE(asker.messages[0].text.contains(u"/dev/ttyUSB0"_s)) << asker.messages[0].text.toStdString();
    EXPECT_EQ(changes, QStringList{u"reader lost"_s});
    EXPECT_TRUE(log.contains(u"버린 데이터 : 12345"_s)) << log.join(u" | "_s).toStdString();

    // Plugged in again: read again, and the half card before is not part of the next.
    lines[0]->failWith.clear();
    ASSERT_TRUE(waitFor([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (QStringList{u"reader lost"_s, u"reader back"_s}));
    EXPECT_EQ(lines[0]->openedPort, u"/dev/ttyUSB0"_s);
    // The rest of the card cut off earlier: joined to the lost "12345" it would read as "1234567",
    // member 1's card. On its own it is shorter than LENGTH and is reported as it is.
    lines[0]->feed("67\r");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].card, u"67"_s);

    // The caller-ID unit the same way, with a message of its own.
    lines[1]->goAway(u"Input/output error"_s);
    // failWith is empty for this port, so the first retry succeeds and the loss and the return
    // arrive together, as the third and fourth change.
    ASSERT_TRUE(waitFor([&] { return changes.size() == 4; }));
    EXPECT_EQ(changes.mid(2), (QStringList{u"cid lost"_s, u"cid back"_s}));
    // One message for each loss; a line that comes back is signalled but not told.
    ASSERT_EQ(asker.messages.size(), 2u);
    EXPECT_EQ(asker.messages[1].title, u"CID 연결 끊김"_s);
}

TEST_F(Devices, ReaderModelsWithoutPortsAndPortsThatFail)
{
    desk.writeConf(u"[READER]\nMODEL=TP3800\nCOMPORT=/dev/ttyS3\n"_s);
    {
        TReaderInfo reader(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
        EXPECT_TRUE(lines.empty()); // nothing opened for this model
        EXPECT_EQ(reader.FModel(), u"TP3800"_s);
        EXPECT_EQ(reader.FComport(), u"/dev/ttyS3"_s);
    }
    // Without a configuration file the model is NONE, the card length 7, and no transport is made.
    TReaderInfo none(*dm, desk.bin() + u"/missing.conf"_s, logger, fakes());
    EXPECT_EQ(none.FModel(), u"NONE"_s);
    EXPECT_EQ(none.FCardNoLength(), 7);
    EXPECT_TRUE(lines.empty());

    desk.writeConf(u"[READER]\nMODEL=JST1320\nCOMPORT=/dev/ttyS3\n"_s);
    failOpen = u"No such file or directory"_s;
    TReaderInfo failing(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    EXPECT_FALSE(failing.portOpen());
    // The only message so far, so neither the TP3800 model nor the missing file above raised one.
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"리더기 포트 열기 오류 "_s);
    EXPECT_EQ(asker.messages[0].text, failOpen);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Error);
}

TEST_F(Devices, CardLookupErrorIsShownAndFindsNobody)
{
    desk.writeConf(u"[READER]\nMODEL=KBTYPE\n"_s);
    TReaderInfo reader(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    // The search copy's trigger and the dormant list's index hold the column too.
    fb::runScript(dm->Database(), u"DROP TRIGGER TR_CUSTOMER_SEARCHROW; DROP INDEX IX_CUSTOMER_DORMANCY"_s);
    fb::runScript(dm->Database(), u"ALTER TABLE TB_CUSTOMER DROP DORMANCY"_s);
    // The look-up reads DORMANCY, so without the column its query fails. The result is 0 as for an
    // unknown card, and only the message tells the two apart.
    EXPECT_EQ(reader.FindCustomerbyCard(u"1234567"_s), 0);
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"카드번호 고객 찾기 에러"_s);
}

TEST_F(Devices, SeeidCallsAreNormalisedAndMatched)
{
    desk.writeConf(u"[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyS1\n"_s);
    TCidInfo cid(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->openedLine.baudRate, 9600);
    EXPECT_TRUE(cid.State());

    struct Call
    {
        QDateTime time;
        QString tel;
        int id;
    };
    std::vector<Call> calls;
    QObject::connect(&cid, &TCidInfo::OnCidDataEvent,
                     [&](const QDateTime &t, const QString &tel, int id) { calls.push_back({t, tel, id}); });
    lines[0]->feed("Time:2026-12-16 10:15:00\r\nNumber:0101234");
    // The number was split after "0101234"; it has to be joined across the two feeds before it is
    // formatted and looked up.
    lines[0]->feed("5678\r\nEnd\r\n");
    lines[0]->feed("Time:garbage\r\nNumber:02)123-4567\r\nEnd\r\n");  // home, then office
    lines[0]->feed("Time:2026-12-16 10:20:00\r\nNumber:0315551212\r\nEnd\r\n"); // office of a dormant member
    lines[0]->feed("Time:2026-12-16 10:21:00\r\nEnd\r\n");                // no number: ignored
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].tel, u"010-1234-5678"_s);
    EXPECT_EQ(calls[0].id, 1);
    EXPECT_EQ(calls[0].time, QDateTime(QDate(2026, 12, 16), QTime(10, 15)));
    EXPECT_EQ(calls[1].tel, u"02-123-4567"_s);
    // 02-123-4567 is member 1's home number and member 3's office number, and the home number
    // wins.
    EXPECT_EQ(calls[1].id, 1);
    EXPECT_EQ(calls[1].time, clock.now()); // an unreadable time: now
    EXPECT_EQ(calls[2].tel, u"031-555-1212"_s);
    EXPECT_EQ(calls[2].id, 2);
    // Only the call from dormant member 2 brings a message.
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].text, u"휴면회원 전화번호 입니다."_s);

    // A mobile number is matched against the mobile column only.
    EXPECT_EQ(cid.FindCustomerbyTel(u"02-123-4567"_s), 1);
    fb::runScript(dm->Database(), u"UPDATE TB_CUSTOMER SET HOMETEL = '010-9999-0000' WHERE CUSTOMERIDNO = 3"_s);
    // The number is now member 3's home number as well as member 2's mobile number; the mobile
    // owner is found.
    EXPECT_EQ(cid.FindCustomerbyTel(u"010-9999-0000"_s), 2);
}

TEST_F(Devices, CtiWithheldNumbersAndPortFailures)
{
    desk.writeConf(u"[CID]\nMODEL=CTIXXX\nCOMPORT=/dev/ttyS2\n"_s);
    {
        TCidInfo cid(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
        EXPECT_EQ(lines.back()->openedLine.baudRate, 19200);
        QStringList tels;
        QList<int> ids;
        QObject::connect(&cid, &TCidInfo::OnCidDataEvent, [&](const QDateTime &, const QString &tel, int id) {
            tels << tel;
            ids << id;
        });
        // Three frames between \x02 and \x03. The first has P in place of a number and is reported
        // as withheld with id 0, the second is a call from member 1, and the third raises no
        // event. The x after \x02 is not a hex digit, so it ends the escape.
        lines.back()->feed("\x02xIP     \x03\x02xI01012345678\x03\x02xQ123\x03");
        EXPECT_EQ(tels, (QStringList{u"발신금지"_s, u"010-1234-5678"_s}));
        EXPECT_EQ(ids, (QList<int>{0, 1}));
    }
    failOpen = u"Permission denied"_s;
    TCidInfo failing(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    EXPECT_FALSE(failing.State());
    EXPECT_EQ(asker.messages.back().title, u"CID 포트 열기 오류 "_s);

    desk.writeConf(u"[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyS2\n"_s);
    TCidInfo seeid(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    // The title of the open error depends on the model: "CID" for CTIXXX above, "SeeID" here.
    EXPECT_EQ(asker.messages.back().title, u"SeeID 포트 열기 오류 "_s);

    desk.writeConf(u"[CID]\nMODEL=SEEID\nCOMPORT=NONE\n"_s);
    // Earlier units left their entries in lines, so the check counts from here.
    const auto opened = lines.size();
    TCidInfo noPort(*dm, desk.bin() + u"/pomispt.conf"_s, logger, fakes());
    EXPECT_FALSE(noPort.State());
    EXPECT_EQ(lines.size(), opened + 1); // the unit exists, its port stays closed
    EXPECT_TRUE(lines.back()->openedPort.isEmpty());
}
