#pragma once
// The check-in decision for one program sale: may it be used now, and what
// the visit screen's row shows. Pure rules; the uses counted so far come from
// the database (devices/VisitStore.h).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <utility>

// The columns of one program sale valid today, as the visit screen reads them.
struct VisitProgram
{
    int salesId = 0;      // PROGSALESIDNO
    int progCode = 0;     // PGSPROGCODE
    QString programName;  // PROGRAMNAME
    QDate startDate;      // PGSTARTDATE
    QDate endDate;        // PGENDDATE
    QTime startTime;      // PGSTARTTIME (null: taken as 00:00)
    QTime endTime;        // PGENDTIME (null: taken as 23:59)
    bool paused = false;  // PGPAUSESTATE = 1
    QDate pauseStart;     // PGPAUSESTART
    QDate pauseEnd;       // PGPAUESEEND
    QString weeks;        // PROGWEEKS
    int cnt = 0;          // PROGCNT
    int cntFlag = 0;      // PROGCNTFLAG: 0 day, 1 week, 2 month, 3 whole period
};

// What the rules decide before counting.
enum class VisitVerdict {
    Paused,       // "보류", "~" + pause end
    WrongWeekday, // "불가", "요일 제한됨"
    WrongTime,    // "불가", "시간 제한됨"
    Unlimited,    // ticked, "제한없음"
    NeedsCount,   // count the uses in countWindow() and call decideWithCount()
};

VisitVerdict decideBeforeCount(const VisitProgram &program, const QDateTime &now);

// The dates whose uses count: today; Monday..Sunday of this week; the
// calendar month; or the sale's own period.
std::pair<QDate, QDate> countWindow(const VisitProgram &program, const QDate &today);

// One row of the visit grid.
struct VisitRow
{
    bool ticked = false;   // column 0 holds a ticked box
    QString mark;          // column 0 when not ticked: "보류" or "불가"
    QString uses;          // column 4
    bool lastUse = false;  // column 7: this entry takes the last use of a whole-period program
    friend bool operator==(const VisitRow &, const VisitRow &) = default;
};

// The row of a program whose verdict is not NeedsCount.
VisitRow rowForVerdict(VisitVerdict verdict, const VisitProgram &program);

// The row of a counted program: "n / m", ticked when n < m.
VisitRow rowWithCount(const VisitProgram &program, int usedSoFar);

// Both steps for a program whose uses are known (tests, the benchmark).
VisitRow decideVisit(const VisitProgram &program, const QDateTime &now, int usedSoFar);
