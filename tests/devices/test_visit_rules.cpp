// The check-in decision for one program sale: pause, weekdays, time of day and
// the allowed uses, in that order, and the windows in which uses are counted.

#include "devices/VisitRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 2026-12-16 is a Wednesday.
const QDate kWednesday(2026, 12, 16);

// A sale that passes every check on Wednesday noon: Monday to Friday, 9:00 to 18:00, not paused
// and without a limit. The tests change single fields of it, so a refusal can be traced to that
// change.
VisitProgram weekdayProgram()
{
    VisitProgram p;
    p.startDate = QDate(2026, 12, 1);
    p.endDate = QDate(2026, 12, 31);
    p.startTime = QTime(9, 0);
    p.endTime = QTime(18, 0);
    // One letter for each allowed weekday, here Monday to Friday. An empty text allows no day at
    // all.
    p.weeks = u"월화수목금"_s;
    p.cnt = 0;
    p.cntFlag = 0;
    return p;
}

// Expected row for an allowed program: ticked, with no mark, and the uses text beside it.
VisitRow ticked(const QString &uses, bool lastUse = false)
{
    return VisitRow{true, QString(), uses, lastUse};
}

// Expected row for a refused program. The mark stands in place of the tick, and the uses text
// gives the reason or the count.
VisitRow refused(const QString &mark, const QString &uses)
{
    return VisitRow{false, mark, uses, false};
}

struct Case
{
    const char *name;
    VisitProgram program;
    QDateTime now;
    // Uses already made in the counting window. The number is handed in, so the decision needs no
    // database.
    int used;
    VisitRow expected;
};

// Takes the program by value, so the shared base stays unchanged from one case to the next.
VisitProgram with(VisitProgram p, auto change)
{
    change(p);
    return p;
}

} // namespace

TEST(VisitRules, DecidesInOrder)
{
    const QDateTime noon(kWednesday, QTime(12, 0));
    const VisitProgram base = weekdayProgram();
    // cntFlag sets the window: 0 day, 1 week, 2 month, 3 whole period. The inner lambda must copy
    // flag and cnt, since both parameters are gone by the time with() calls it.
    const auto limit = [](int flag, int cnt) {
        return [=](VisitProgram &p) {
            p.cntFlag = flag;
            p.cnt = cnt;
        };
    };
    // A count of 0 means no limit per day but no use at all in the other windows. A use is allowed
    // while used is below cnt: 2 of 3 passes, 3 of 3 does not. Only the whole period knows a last
    // use, at 9 of 10. Times are compared by the minute with both ends included, so 18:00:59
    // passes and 18:01 does not.
    const std::vector<Case> cases = {
        {"per day, 0 means no limit", base, noon, 5, ticked(u"제한없음"_s)},
        {"per week, 0 allows none", with(base, limit(1, 0)), noon, 0, refused(u"불가"_s, u"0 / 0"_s)},
        {"per month, 0 allows none", with(base, limit(2, 0)), noon, 0, refused(u"불가"_s, u"0 / 0"_s)},
        {"whole period, 0 allows none", with(base, limit(3, 0)), noon, 0, refused(u"불가"_s, u"0 / 0"_s)},
        {"weekly 3 with 2 uses", with(base, limit(1, 3)), noon, 2, ticked(u"2 / 3"_s)},
        {"weekly 3 with 3 uses", with(base, limit(1, 3)), noon, 3, refused(u"불가"_s, u"3 / 3"_s)},
        {"daily 1 used already", with(base, limit(0, 1)), noon, 1, refused(u"불가"_s, u"1 / 1"_s)},
        {"whole period 10 with 9 uses takes the last", with(base, limit(3, 10)), noon, 9, ticked(u"9 / 10"_s, true)},
        {"whole period 10 with 8 uses", with(base, limit(3, 10)), noon, 8, ticked(u"8 / 10"_s)},
        {"monthly 10 with 9 uses is not a last use", with(base, limit(2, 10)), noon, 9, ticked(u"9 / 10"_s)},
        {"Saturday on weekdays only", base, QDateTime(QDate(2026, 12, 19), QTime(12, 0)), 0,
         refused(u"불가"_s, u"요일 제한됨"_s)},
        {"no weekdays at all", with(base, [](VisitProgram &p) { p.weeks.clear(); }), noon, 0,
         refused(u"불가"_s, u"요일 제한됨"_s)},
        {"at the end minute", base, QDateTime(kWednesday, QTime(18, 0, 59)), 0, ticked(u"제한없음"_s)},
        {"a minute after the end", base, QDateTime(kWednesday, QTime(18, 1)), 0, refused(u"불가"_s, u"시간 제한됨"_s)},
        {"a minute before the start", base, QDateTime(kWednesday, QTime(8, 59, 59)), 0,
         refused(u"불가"_s, u"시간 제한됨"_s)},
        {"at the start", base, QDateTime(kWednesday, QTime(9, 0)), 0, ticked(u"제한없음"_s)},
        {"no times: the whole day", with(base, [](VisitProgram &p) { p.startTime = p.endTime = QTime(); }),
         QDateTime(kWednesday, QTime(23, 59, 30)), 0, ticked(u"제한없음"_s)},
        {"paused from today, although all else passes",
         with(base, [](VisitProgram &p) {
             // The first day of the pause already counts as paused, and the row shows the last day
             // of the pause instead of the uses.
             p.paused = true;
             p.pauseStart = kWednesday;
             p.pauseEnd = QDate(2027, 1, 5);
         }),
         noon, 0, refused(u"보류"_s, u"~2027-01-05"_s)},
        {"paused from tomorrow is still usable",
         with(base, [](VisitProgram &p) {
             // The paused flag alone refuses nothing: the pause begins on 17 December and today is
             // the 16th.
             p.paused = true;
             p.pauseStart = kWednesday.addDays(1);
             p.pauseEnd = QDate(2027, 1, 5);
         }),
         noon, 0, ticked(u"제한없음"_s)},
        {"the pause wins over the weekday",
         with(base, [](VisitProgram &p) {
             // Saturday at 7:00 fails the weekday and the time as well, so the pause mark shows
             // which check comes first.
             p.paused = true;
             p.pauseStart = QDate(2026, 12, 1);
             p.pauseEnd = QDate(2026, 12, 20);
         }),
         QDateTime(QDate(2026, 12, 19), QTime(7, 0)), 0, refused(u"보류"_s, u"~2026-12-20"_s)},
        {"the weekday wins over the time", base, QDateTime(QDate(2026, 12, 20), QTime(7, 0)), 0,
         refused(u"불가"_s, u"요일 제한됨"_s)},
        {"the time wins over the count", with(base, limit(1, 3)), QDateTime(kWednesday, QTime(19, 0)), 3,
         refused(u"불가"_s, u"시간 제한됨"_s)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decideVisit(c.program, c.now, c.used), c.expected) << c.name;
}

// decideBeforeCount() tells whether the uses have to be counted at all. A daily program with cnt 0
// is settled without them.
TEST(VisitRules, OnlyCountedVerdictsNeedTheUses)
{
    const QDateTime noon(kWednesday, QTime(12, 0));
    VisitProgram p = weekdayProgram();
    EXPECT_EQ(decideBeforeCount(p, noon), VisitVerdict::Unlimited);
    p.cnt = 3;
    EXPECT_EQ(decideBeforeCount(p, noon), VisitVerdict::NeedsCount);
    // A weekly limit of 0 can only be refused, yet it still asks for the count, because its row
    // shows used and allowed uses, as in "0 / 0".
    p.cnt = 0;
    p.cntFlag = 1;
    EXPECT_EQ(decideBeforeCount(p, noon), VisitVerdict::NeedsCount);
}

TEST(VisitRules, CountWindows)
{
    // The sale runs in March 2026, but some days below lie in other months: day, week and month
    // windows follow today and are not cut to the sale. Only flag 3 takes the dates of the sale.
    // Both ends belong to the window.
    VisitProgram p = weekdayProgram();
    p.startDate = QDate(2026, 3, 1);
    p.endDate = QDate(2026, 3, 31);
    struct Window
    {
        int flag;
        QDate today;
        QDate from;
        QDate to;
    };
    const std::vector<Window> windows = {
        {0, QDate(2026, 3, 15), QDate(2026, 3, 15), QDate(2026, 3, 15)},
        // Monday to Sunday, from a Sunday and from a Monday.
        {1, QDate(2026, 3, 15), QDate(2026, 3, 9), QDate(2026, 3, 15)},
        {1, QDate(2026, 3, 16), QDate(2026, 3, 16), QDate(2026, 3, 22)},
        // A week across the turn of the year.
        {1, QDate(2026, 12, 31), QDate(2026, 12, 28), QDate(2027, 1, 3)},
        {2, QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {2, QDate(2026, 12, 31), QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {3, QDate(2026, 3, 15), QDate(2026, 3, 1), QDate(2026, 3, 31)},
    };
    for (const Window &w : windows) {
        p.cntFlag = w.flag;
        EXPECT_EQ(countWindow(p, w.today), std::make_pair(w.from, w.to))
            << "flag " << w.flag << " on " << w.today.toString(Qt::ISODate).toStdString();
    }
}
