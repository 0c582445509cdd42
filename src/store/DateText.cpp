/*
 * Converts between dates and their text, weekday letter and age; unreadable input gives an empty
 * or zero result.
 */
#include "store/DateText.h"

namespace {

constexpr char16_t kWeekdayLetters[] = u"일월화수목금토";

QDate readDate(const QString &text)
{
    QString compact = text;
    compact.remove(u' ');
    return QDate::fromString(compact, kDateFormat);
}

} // namespace

QDateTime toSeconds(const QDateTime &at)
{
    const QTime t = at.time();
    return QDateTime(at.date(), QTime(t.hour(), t.minute(), t.second()));
}

QString WeekdayLetter(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday becomes 1 and Saturday 7.
    return date.isValid() ? WeekdayLetter(date.dayOfWeek() % 7 + 1) : QString();
}

QString WeekdayLetter(int sundayFirstIndex)
{
    if (sundayFirstIndex < 1 || sundayFirstIndex > 7)
        return {};
    return QString(QChar(kWeekdayLetters[sundayFirstIndex - 1]));
}

bool IsDateText(const QString &text)
{
    QString compact = text;
    compact.remove(u' ');
    return compact.size() > 9 && QDate::fromString(compact, kDateFormat).isValid();
}

int AgeOf(const QDate &birth, const QDate &today)
{
    // 365 days after birth is still 0 whole years and gives 1; 366 days give 2.
    return static_cast<int>(birth.daysTo(today) / 365.25) + 1;
}

int AgeOfText(const QString &text, const QDate &today)
{
    const QDate birth = readDate(text);
    // Checked first because daysTo() gives 0 for an invalid date, which would read as age 1.
    return birth.isValid() ? AgeOf(birth, today) : 0;
}
