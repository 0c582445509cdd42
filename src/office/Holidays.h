#pragma once

// The days the schedule calendar marks: public holidays and memorial days of
// the fixed table (solar and lunar), the substitute holidays the law adds when
// a holiday falls on a weekend or on another holiday, the lunar date shown on
// some days, and the number of week rows a month is drawn with.

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <span>

// One entry of the fixed table: month and day (lunar when Lunar is set), the
// name shown (empty for the unnamed days around the lunar holidays) and
// whether the day is a public holiday, drawn red.
struct TLegalHoliday
{
    int M = 0;
    int D = 0;
    QString Name;
    bool Lunar = false;
    bool Red = false;
};

// The 23 entries of the table. The lunar 12.30 stands for the day before the
// lunar new year, whatever the length of the twelfth month.
std::span<const TLegalHoliday> legalHolidays();

// What a day of the calendar carries: the names in table order (substitute
// holidays last) and whether it is drawn red.
struct HolidayMarks
{
    QStringList names;
    bool red = false;
};

// The marked days of a solar year: the table's entries (lunar ones converted
// through the lunar calendar; none outside its years) and the substitute
// holidays, named "대체공휴일" and red.
QMap<QDate, HolidayMarks> holidaysOf(int year);

// The substitute holidays of a solar year, in date order.
QList<QDate> substituteHolidaysOf(int year);

// The lunar date shown on lunar days 1, 5, 10, 15, 20 and 25: month "." day,
// "윤" before day 1 of a leap month ("윤4.1", "8.15"); empty on other days and
// outside the lunar calendar.
QString lunarCaption(const QDate &day);

// The text beside a day's number: every holiday name preceded by a blank, then
// the lunar caption, also preceded by a blank (" 광복절 7.15").
QString dayNote(const QDate &day, const QMap<QDate, HolidayMarks> &holidays);

// The week rows the month is drawn with: 6 when its days need six weeks
// (starting Sunday), otherwise 5 (a February that fills four weeks too).
int calendarRows(int year, int month);
