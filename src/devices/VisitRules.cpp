/*
 * Decides whether a program sale may be used at a given moment and builds its grid row.
 * decideBeforeCount makes the checks that need no database. Only NeedsCount calls for the uses
 * within countWindow, which then go to rowWithCount; the other verdicts go to rowForVerdict.
 * decideVisit joins both steps when the count is already known.
 */
#include "devices/VisitRules.h"

#include "store/DateText.h"

using namespace Qt::StringLiterals;

namespace {

// Times compare as four-digit "hhmm" texts, minutes only.
QString hhmm(const QTime &time, const QTime &whenNull)
{
    return (time.isValid() ? time : whenNull).toString(u"hhmm"_s);
}

} // namespace

// The first check that fails gives the verdict: a paused sale on a wrong weekday reports the
// pause.
VisitVerdict decideBeforeCount(const VisitProgram &program, const QDateTime &now)
{
    const QDate today = now.date();
    // An invalid pause start sorts before every date: a sale marked paused
    // without a start counts as paused.
    if (program.paused && program.pauseStart <= today)
        return VisitVerdict::Paused;
    if (!program.weeks.contains(WeekdayLetter(today)))
        return VisitVerdict::WrongWeekday;
    // Seconds are dropped, so the end minute still counts: with an end of 18:00, an entry at
    // 18:00:59 gives "1800" and passes, one at 18:01 does not.
    const QString at = now.time().toString(u"hhmm"_s);
    if (at < hhmm(program.startTime, QTime(0, 0)) || at > hhmm(program.endTime, QTime(23, 59)))
        return VisitVerdict::WrongTime;
    // No limit only for the per-day period; 0 allowed uses otherwise allow none.
    if (program.cntFlag == 0 && program.cnt == 0)
        return VisitVerdict::Unlimited;
    return VisitVerdict::NeedsCount;
}

std::pair<QDate, QDate> countWindow(const VisitProgram &program, const QDate &today)
{
    switch (program.cntFlag) {
    case 1: {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back two days (1 -
        // 3), a Sunday six.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case 2: {
        const QDate first(today.year(), today.month(), 1);
        // Stepping back from the first of the next month fits every month length, February in leap
        // years included.
        return {first, first.addMonths(1).addDays(-1)};
    }
    case 3:
        return {program.startDate, program.endDate};
    default:
        return {today, today};
    }
}

VisitRow rowForVerdict(VisitVerdict verdict, const VisitProgram &program)
{
    VisitRow row;
    switch (verdict) {
    case VisitVerdict::Paused:
        row.mark = u"보류"_s;
        row.uses = u"~"_s + program.pauseEnd.toString(kDateFormat);
        break;
    case VisitVerdict::WrongWeekday:
        row.mark = u"불가"_s;
        row.uses = u"요일 제한됨"_s;
        break;
    case VisitVerdict::WrongTime:
        row.mark = u"불가"_s;
        row.uses = u"시간 제한됨"_s;
        break;
    case VisitVerdict::Unlimited:
        row.ticked = true;
        row.uses = u"제한없음"_s;
        break;
    // Nothing can be shown before the uses are counted, so the row stays empty.
    case VisitVerdict::NeedsCount:
        break;
    }
    return row;
}

VisitRow rowWithCount(const VisitProgram &program, int usedSoFar)
{
    VisitRow row;
    row.uses = QString::number(usedSoFar) + u" / "_s + QString::number(program.cnt);
    // For a whole-period sale with cnt 10, 9 earlier uses tick the row and set lastUse, since this
    // entry is the tenth; 10 earlier uses refuse it.
    if (usedSoFar < program.cnt) {
        row.ticked = true;
        row.lastUse = program.cntFlag == 3 && usedSoFar == program.cnt - 1;
    } else {
        row.mark = u"불가"_s;
    }
    return row;
}

VisitRow decideVisit(const VisitProgram &program, const QDateTime &now, int usedSoFar)
{
    const VisitVerdict verdict = decideBeforeCount(program, now);
    return verdict == VisitVerdict::NeedsCount ? rowWithCount(program, usedSoFar) : rowForVerdict(verdict, program);
}
