#include "programs/ProgramRules.h"

using namespace Qt::StringLiterals;

QDate addCalendarMonths(const QDate &start, int months)
{
    if (!start.isValid())
        return {};
    // QDate::addMonths clamps to the last day of a shorter month already.
    return start.addMonths(months);
}

QDate programEndDate(const QDate &start, int months)
{
    const QDate end = addCalendarMonths(start, months);
    return end.isValid() ? end.addDays(-1) : QDate();
}

QDate pausedEndDate(const QDate &start, int months, int pauseDays)
{
    const QDate end = programEndDate(start, months);
    return end.isValid() ? end.addDays(pauseDays) : QDate();
}

int pauseDayCount(const QDate &pauseStart, const QDate &pauseEnd)
{
    if (!pauseStart.isValid() || !pauseEnd.isValid())
        return 0;
    return int(pauseStart.daysTo(pauseEnd));
}

QString countingPeriodName(int progCntFlag)
{
    switch (progCntFlag) {
    case 0:
        return u"일"_s;
    case 1:
        return u"주"_s;
    case 2:
        return u"월"_s;
    case 3:
        return u"기간"_s;
    default:
        return {};
    }
}
