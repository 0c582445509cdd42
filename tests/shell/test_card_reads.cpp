// What the desk does with card reads that come while a question is open, and
// with a card held at the reader.

#include "shell/CardReads.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Feeds card reads to CardReads by hand and compares the sequence of actions it asks for. Desk
// stands in for the screens: its actions append a line to done, and open holds the members whose
// visit screen is showing. Time moves only when a test sets the clock, counted from this moment,
// so the repeat window can be tested to the millisecond. A read with member 0 is a card that no
// member holds.
const QDateTime kNine(QDate(2026, 12, 16), QTime(9, 0));

// Records what the desk did; open visit screens are the members in `open`.
struct Desk
{
    explicit Desk(int repeatSeconds = 3) : reads(clock, repeatSeconds, actions()) {}

    FixedClock clock{kNine};
    QStringList done;
    QList<int> open;
    // Used for one question and then emptied; a test that needs reads during a later question must
    // set it again.
    std::function<void(const QString &)> duringQuestion; // reads that arrive while a question is open
    // Has to stay the last member: its initialiser uses the clock and actions(), whose lambdas
    // work on the members above.
    CardReads reads;

    // Raising reports false when no screen of that member is open, and CardReads then starts a new
    // visit.
    CardReads::Actions actions()
    {
        return CardReads::Actions{[this](int id) {
                                           done << u"visit %1"_s.arg(id);
                                           open << id;
                                       },
                                       [this](int id) {
                                           if (!open.contains(id))
                                               return false;
                                           done << u"raise %1"_s.arg(id);
                                           return true;
                                       },
                                       [this](const QString &card) {
                                           done << u"ask "_s + card;
                                           if (duringQuestion) {
                                               // Emptied before the call, because the reads inside
                                               // may lead to another question, which would
                                               // otherwise feed the same reads again without end.
                                               auto more = std::exchange(duringQuestion, nullptr);
                                               more(card);
                                           }
                                       },
                                       [this](const QString &line) { done << u"log "_s + line; }};
    }
};

} // namespace

TEST(CardReads, ReadsDuringAQuestionAreHandledInOrderAndNoneIsLost)
{
    Desk desk;
    // While "신규 고객 등록" is open for 0000001: another unknown card and a
    // member's card.
    desk.duringQuestion = [&desk](const QString &) {
        desk.reads.read(u"0000002"_s, 0);
        desk.reads.read(u"1234567"_s, 7);
    };
    desk.reads.read(u"0000001"_s, 0);
    // Comes after the first question has returned, so the waiting card 0000002 is asked about
    // before this member's visit.
    desk.reads.read(u"7654321"_s, 8);

    ASSERT_EQ(desk.done.size(), 5);
    EXPECT_EQ(desk.done[0], u"ask 0000001"_s);
    EXPECT_TRUE(desk.done[1].startsWith(u"log 미등록 카드 대기 : 0000002"_s)) << desk.done[1].toStdString();
    EXPECT_EQ(desk.done[2], u"visit 7"_s); // the member does not wait for the question
    EXPECT_EQ(desk.done[3], u"ask 0000002"_s);
    EXPECT_EQ(desk.done[4], u"visit 8"_s);
}

// The window of 3 seconds includes its end: a read after exactly 3000 ms raises the open screen,
// one after 4000 ms starts a visit. A closed screen leads to a new visit even within the window.
TEST(CardReads, ACardHeldAtTheReaderOpensOneVisitScreen)
{
    const struct
    {
        const char *name;
        int secondsLater;
        bool stillOpen;
        QString second;
    } cases[] = {
        {"0.4 s later, screen open: brought forward", 0, true, u"raise 7"_s},
        {"3 s later, screen open: brought forward", 3, true, u"raise 7"_s},
        {"4 s later, screen open: a new visit", 4, true, u"visit 7"_s},
        {"0.4 s later, screen closed by the entry: a new visit", 0, false, u"visit 7"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        desk.reads.read(u"1234567"_s, 7);
        if (!c.stillOpen)
            desk.open.clear();
        // A value of 0 stands for 400 ms, as the table holds whole seconds.
        desk.clock.set(kNine.addMSecs(c.secondsLater == 0 ? 400 : c.secondsLater * 1000));
        desk.reads.read(u"1234567"_s, 7);
        // At least two, not exactly two: a repeated read also writes a log line after the raise.
        ASSERT_GE(desk.done.size(), 2);
        EXPECT_EQ(desk.done[0], u"visit 7"_s);
        EXPECT_EQ(desk.done[1], c.second);
    }
}

TEST(CardReads, ACardNobodyHoldsLeftAtTheReaderIsAskedAboutOnce)
{
    Desk desk;
    desk.duringQuestion = [&desk](const QString &) {
        for (int i = 1; i <= 5; ++i) { // read every 0.4 s while the question is open
            desk.clock.set(kNine.addMSecs(400 * i));
            desk.reads.read(u"0000001"_s, 0);
        }
    };
    desk.reads.read(u"0000001"_s, 0);
    desk.clock.set(kNine.addMSecs(2400)); // still there after the answer
    desk.reads.read(u"0000001"_s, 0);
    EXPECT_EQ(desk.done.filter(u"ask"_s), QStringList{u"ask 0000001"_s});
    // Five reads during the question and one after it, at 2400 ms, make six.
    EXPECT_EQ(desk.done.filter(u"log 같은 카드 다시 읽음 : 0000001"_s).size(), 6);

    // Taken away and shown again later: a new question.
    desk.clock.set(kNine.addSecs(10));
    // 7.6 seconds after the last read, so well past the window of 3.
    desk.reads.read(u"0000001"_s, 0);
    EXPECT_EQ(desk.done.filter(u"ask"_s).size(), 2);
}

TEST(CardReads, AnEmptyCardNumberIsNoCardAndNoRepeatWindowMeansEveryReadIsAVisit)
{
    Desk desk;
    desk.reads.read(QString(), 0);
    EXPECT_EQ(desk.done, QStringList{u"log 빈 카드번호 : 읽지 않음"_s});

    // With 0 seconds even two reads at the same clock time, with the screen still open, are two
    // visits.
    Desk always(0);
    always.reads.read(u"1234567"_s, 7);
    always.reads.read(u"1234567"_s, 7);
    EXPECT_EQ(always.done, (QStringList{u"visit 7"_s, u"visit 7"_s}));
}

// The tenth read comes at 3600 ms, more than 3 seconds after the first, and still raises the
// screen. The window therefore runs from the latest read, not from the one that opened the visit.
// One visit and nine raises result, and member 8 is not held back by them.
TEST(CardReads, AHeldCardKeepsItsScreenAndOtherMembersGetTheirOwn)
{
    Desk desk;
    for (int i = 0; i < 10; ++i) { // read every 0.4 s for 4 s
        desk.clock.set(kNine.addMSecs(400 * i));
        desk.reads.read(u"1234567"_s, 7);
    }
    desk.reads.read(u"7654321"_s, 8);
    EXPECT_EQ(desk.done.filter(u"visit"_s), (QStringList{u"visit 7"_s, u"visit 8"_s}));
    EXPECT_EQ(desk.done.filter(u"raise 7"_s).size(), 9);
    EXPECT_EQ(desk.done.filter(u"log 같은 카드 다시 읽음 : 1234567"_s).size(), 9);
}
