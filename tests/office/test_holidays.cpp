// The days the schedule calendar marks: the substitute holidays against the
// published ones, the lunar holidays moving from year to year, the text beside
// a day's number and the week rows of a month.

#include "office/Holidays.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

// Every substitute holiday given for these years, as published (election
// days and one-off holidays such as 2023-10-02 or 2024-10-01 are not
// substitutes). A year's list must match exactly, so a missed day and a day
// given too many both fail.
TEST(Holidays, substituteHolidaysAreThePublishedOnes)
{
    const struct
    {
        int year;
        QList<QDate> days;
    } years[] = {
        {2012, {}}, // Seollal period with a Sunday, before substitutes existed
        {2013, {}}, // Seollal on a Sunday, likewise
        {2014, {day("2014-09-10")}},
        {2015, {day("2015-09-29")}},
        {2016, {day("2016-02-10")}},
        {2017, {day("2017-01-30"), day("2017-10-06")}}, // Chuseok's eve on 개천절
        {2018, {day("2018-05-07"), day("2018-09-26")}},
        {2019, {day("2019-05-06")}},
        {2020, {day("2020-01-27")}}, // 개천절 on a Saturday, before 2021: none
        {2021, {day("2021-08-16"), day("2021-10-04"), day("2021-10-11")}}, // Christmas on a Saturday: none yet
        {2022, {day("2022-09-12"), day("2022-10-10")}}, // 석가탄신일 on a Sunday, before 2023: none
        {2023, {day("2023-01-24"), day("2023-05-29")}},
        {2024, {day("2024-02-12"), day("2024-05-06")}}, // Chuseok Mon-Wed: 09-18 is no substitute
        {2025, {day("2025-03-03"), day("2025-05-06"), day("2025-10-08")}}, // two holidays on 05-05 give one day
        {2026, {day("2026-03-02"), day("2026-05-25"), day("2026-08-17"), day("2026-10-05")}}, // Chuseok ending on a
                                                                                                // Saturday: none
    };
    for (const auto &y : years)
        EXPECT_EQ(substituteHolidaysOf(y.year), y.days) << y.year;

    // On the calendar they are red and named; the days they stand in for keep their names.
    const auto marks = holidaysOf(2025);
    EXPECT_EQ(marks.value(day("2025-05-06")).names, QStringList{u"대체공휴일"_s});
    EXPECT_TRUE(marks.value(day("2025-05-06")).red);
    EXPECT_EQ(marks.value(day("2025-05-05")).names, (QStringList{u"어린이날"_s, u"석가탄신일"_s}));
    for (const char *notOne : {"2024-09-18", "2025-05-07", "2026-09-28", "2020-10-05", "2022-05-09"})
        EXPECT_FALSE(holidaysOf(day(notOne).year()).value(day(notOne)).names.contains(u"대체공휴일"_s)) << notOne;
}

// The lunar new year and the day before it move from year to year and are
// red; the day after is red with no name; a memorial day is marked but not red.
TEST(Holidays, lunarNewYearMovesAndIsRedWithItsUnnamedDays)
{
    const struct
    {
        QDate newYear;
    } years[] = {{day("2015-02-19")}, {day("2016-02-08")}, {day("2024-02-10")}};
    for (const auto &y : years) {
        const auto marks = holidaysOf(y.newYear.year());
        const HolidayMarks newYear = marks.value(y.newYear);
        EXPECT_EQ(newYear.names, QStringList{u"설날"_s}) << qPrintable(y.newYear.toString());
        EXPECT_TRUE(newYear.red);
        for (int offset : {-1, 1}) {
            const HolidayMarks beside = marks.value(y.newYear.addDays(offset));
            EXPECT_TRUE(beside.red) << qPrintable(y.newYear.toString()) << offset;
            EXPECT_TRUE(beside.names.isEmpty()) << qPrintable(y.newYear.toString()) << offset;
        }
        EXPECT_EQ(dayNote(y.newYear, marks), u" 설날 1.1"_s);
    }
    const auto marks2015 = holidaysOf(2015);
    EXPECT_EQ(marks2015.value(day("2015-04-05")).names, QStringList{u"식목일"_s});
    EXPECT_FALSE(marks2015.value(day("2015-04-05")).red);
}

// The lunar date shows on lunar days 1, 5, 10, 15, 20 and 25 only, "윤" before
// the first day of a leap month; beside a holiday it follows the name.
TEST(Holidays, lunarCaptionFollowsTheHolidayName)
{
    const struct
    {
        QDate day;
        QString caption;
    } cases[] = {
        {day("2020-05-23"), u"윤4.1"_s}, // 2020 has a leap fourth month
        {day("2020-05-24"), QString()},
        {day("2020-05-27"), u"4.5"_s},   // later days of the leap month carry no "윤"
        {day("2019-08-15"), u"7.15"_s},
        {day("2019-08-16"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lunarCaption(c.day), c.caption) << qPrintable(c.day.toString());

    // 광복절 of 2019 fell on lunar 7.15.
    EXPECT_EQ(dayNote(day("2019-08-15"), holidaysOf(2019)), u" 광복절 7.15"_s);
    EXPECT_EQ(dayNote(day("2020-05-27"), holidaysOf(2020)), u" 4.5"_s);
    EXPECT_EQ(dayNote(day("2020-05-24"), holidaysOf(2020)), QString());
}

TEST(Holidays, monthsTakeSixRowsOnlyWhenTheirDaysNeedThem)
{
    const struct
    {
        int year;
        int month;
        int rows;
    } cases[] = {
        {2015, 8, 6},  // 31 days from a Saturday
        {2015, 5, 6},  // 31 days from a Friday
        {2014, 11, 6}, // 30 days from a Saturday
        {2016, 4, 5},  // 30 days from a Friday
        {2016, 3, 5},  // 31 days from a Tuesday
        {2020, 2, 5},  // 29 days from a Saturday
        {2015, 2, 5},  // 28 days from a Sunday fill four weeks, sized as five
    };
    for (const auto &c : cases)
        EXPECT_EQ(calendarRows(c.year, c.month), c.rows) << c.year << '-' << c.month;
}
