// The lunar calendar: the year table, conversion of every day of its range in
// both directions, the operator's messages, and this year's date of a
// birthday or anniversary.

#include "store/Clock.h"
#include "store/uSolarLunar.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Solar date of lunar new year, 1881 to 2050, from the published calendar.
const QStringList kNewYears = {
    u"1881-01-30"_s, u"1882-02-18"_s, u"1883-02-08"_s, u"1884-01-28"_s, u"1885-02-15"_s, u"1886-02-04"_s,
    u"1887-01-24"_s, u"1888-02-12"_s, u"1889-01-31"_s, u"1890-01-21"_s, u"1891-02-09"_s, u"1892-01-30"_s,
    u"1893-02-17"_s, u"1894-02-06"_s, u"1895-01-26"_s, u"1896-02-13"_s, u"1897-02-02"_s, u"1898-01-22"_s,
    u"1899-02-10"_s, u"1900-01-31"_s, u"1901-02-19"_s, u"1902-02-08"_s, u"1903-01-29"_s, u"1904-02-16"_s,
    u"1905-02-04"_s, u"1906-01-25"_s, u"1907-02-13"_s, u"1908-02-02"_s, u"1909-01-22"_s, u"1910-02-10"_s,
    u"1911-01-30"_s, u"1912-02-18"_s, u"1913-02-06"_s, u"1914-01-26"_s, u"1915-02-14"_s, u"1916-02-04"_s,
    u"1917-01-23"_s, u"1918-02-11"_s, u"1919-02-01"_s, u"1920-02-20"_s, u"1921-02-08"_s, u"1922-01-28"_s,
    u"1923-02-16"_s, u"1924-02-05"_s, u"1925-01-24"_s, u"1926-02-13"_s, u"1927-02-02"_s, u"1928-01-23"_s,
    u"1929-02-10"_s, u"1930-01-30"_s, u"1931-02-17"_s, u"1932-02-06"_s, u"1933-01-26"_s, u"1934-02-14"_s,
    u"1935-02-04"_s, u"1936-01-24"_s, u"1937-02-11"_s, u"1938-01-31"_s, u"1939-02-19"_s, u"1940-02-08"_s,
    u"1941-01-27"_s, u"1942-02-15"_s, u"1943-02-05"_s, u"1944-01-26"_s, u"1945-02-13"_s, u"1946-02-02"_s,
    u"1947-01-22"_s, u"1948-02-10"_s, u"1949-01-29"_s, u"1950-02-17"_s, u"1951-02-06"_s, u"1952-01-27"_s,
    u"1953-02-14"_s, u"1954-02-04"_s, u"1955-01-24"_s, u"1956-02-12"_s, u"1957-01-31"_s, u"1958-02-19"_s,
    u"1959-02-08"_s, u"1960-01-28"_s, u"1961-02-15"_s, u"1962-02-05"_s, u"1963-01-25"_s, u"1964-02-13"_s,
    u"1965-02-02"_s, u"1966-01-22"_s, u"1967-02-09"_s, u"1968-01-30"_s, u"1969-02-17"_s, u"1970-02-06"_s,
    u"1971-01-27"_s, u"1972-02-15"_s, u"1973-02-03"_s, u"1974-01-23"_s, u"1975-02-11"_s, u"1976-01-31"_s,
    u"1977-02-18"_s, u"1978-02-07"_s, u"1979-01-28"_s, u"1980-02-16"_s, u"1981-02-05"_s, u"1982-01-25"_s,
    u"1983-02-13"_s, u"1984-02-02"_s, u"1985-02-20"_s, u"1986-02-09"_s, u"1987-01-29"_s, u"1988-02-18"_s,
    u"1989-02-06"_s, u"1990-01-27"_s, u"1991-02-15"_s, u"1992-02-04"_s, u"1993-01-23"_s, u"1994-02-10"_s,
    u"1995-01-31"_s, u"1996-02-19"_s, u"1997-02-08"_s, u"1998-01-28"_s, u"1999-02-16"_s, u"2000-02-05"_s,
    u"2001-01-24"_s, u"2002-02-12"_s, u"2003-02-01"_s, u"2004-01-22"_s, u"2005-02-09"_s, u"2006-01-29"_s,
    u"2007-02-18"_s, u"2008-02-07"_s, u"2009-01-26"_s, u"2010-02-14"_s, u"2011-02-03"_s, u"2012-01-23"_s,
    u"2013-02-10"_s, u"2014-01-31"_s, u"2015-02-19"_s, u"2016-02-08"_s, u"2017-01-28"_s, u"2018-02-16"_s,
    u"2019-02-05"_s, u"2020-01-25"_s, u"2021-02-12"_s, u"2022-02-01"_s, u"2023-01-22"_s, u"2024-02-10"_s,
    u"2025-01-29"_s, u"2026-02-17"_s, u"2027-02-07"_s, u"2028-01-27"_s, u"2029-02-13"_s, u"2030-02-03"_s,
    u"2031-01-23"_s, u"2032-02-11"_s, u"2033-01-31"_s, u"2034-02-19"_s, u"2035-02-08"_s, u"2036-01-28"_s,
    u"2037-02-15"_s, u"2038-02-04"_s, u"2039-01-24"_s, u"2040-02-12"_s, u"2041-02-01"_s, u"2042-01-22"_s,
    u"2043-02-10"_s, u"2044-01-30"_s, u"2045-02-17"_s, u"2046-02-06"_s, u"2047-01-26"_s, u"2048-02-14"_s,
    u"2049-02-02"_s, u"2050-01-23"_s,
};

// SHA-1 of the published calendar for every solar day from 1881-01-30 to
// 2051-02-10, one line per day: "yyyy-MM-dd>yyyy-MM-dd", then "i" for a day of
// a leap month and "+" for a day of a 30-day month, then a line feed.
constexpr char kCalendarSha1[] = "1f00344258798ab29f1ab97b9cd64b5838b5c621";

// Gives the form used in kNewYears and in the hashed lines. An invalid date gives an empty string.
QString iso(const QDate &d)
{
    return d.toString(u"yyyy-MM-dd"_s);
}

// Pads the numbers by hand instead of going through QDate, because a lunar date need not exist in
// the solar calendar: a 30th day of month 2 is possible. The leap flag is not in the text, so
// 2014-09-15 reads the same for the regular and the leap month, and callers have to check the flag
// separately.
QString lunarText(const LunarDay &l)
{
    return u"%1-%2-%3"_s.arg(l.year, 4, 10, QChar(u'0')).arg(l.month, 2, 10, QChar(u'0')).arg(l.day, 2, 10, QChar(u'0'));
}

// A clock that stands still at ten in the morning of the given day, so results that depend on
// today stay the same on every run.
FixedClock clockAt(const QDate &day)
{
    return FixedClock(QDateTime(day, QTime(10, 0)));
}

} // namespace

// Checks the table at known years first, then checks for every year that the year length agrees
// with its months.
TEST(LunarTable, PublishedCodesAndYearLengthsAgree)
{
    const std::vector<std::pair<int, QString>> samples = {
        {1881, u"5H57A"_s}, {1882, u"3 55B"_s}, {1966, u"4D726"_s}, {2014, u"5J55D"_s},
        {2015, u"2 4BA"_s}, {2016, u"3 A5B"_s}, {2017, u"5F557"_s}, {2050, u"5d8B6"_s},
    };
    for (const auto &[year, code] : samples)
        EXPECT_EQ(TSolarLunar::yearCode(year), code) << year;

    // "5J55D": a 29-day leap month after month 9; "5d8B6": a 30-day one after month 3.
    EXPECT_EQ(TSolarLunar::leapMonthOf(2014), 9);
    EXPECT_EQ(TSolarLunar::monthLength(2014, 9, true), 29);
    EXPECT_EQ(TSolarLunar::leapMonthOf(2050), 3);
    EXPECT_EQ(TSolarLunar::monthLength(2050, 3, true), 30);
    EXPECT_EQ(TSolarLunar::leapMonthOf(2015), 0);
    // 2015 has no leap month, so the length asked for is 0 and not an error. The sum below relies
    // on this.
    EXPECT_EQ(TSolarLunar::monthLength(2015, 9, true), 0);
    // The years just outside the table, 1880 and 2051, give an empty code.
    EXPECT_EQ(TSolarLunar::yearCode(1880), QString());
    EXPECT_EQ(TSolarLunar::yearCode(2051), QString());

    for (int year = TSolarLunar::kFirstYear; year <= TSolarLunar::kLastYear; ++year) {
        int sum = 0;
        // The leap length is added for every month without asking which one is leap, since a month
        // without a leap twin adds 0. For 2014 only month 9 adds a second length, 29.
        for (int m = 1; m <= 12; ++m)
            sum += TSolarLunar::monthLength(year, m, false) + TSolarLunar::monthLength(year, m, true);
        EXPECT_EQ(TSolarLunar::yearLength(year), sum) << year << " " << TSolarLunar::yearCode(year).toStdString();
    }
}

// Walks the solar range a day at a time and checks each day in three ways: its text goes into one
// hash over the whole calendar, new year days are compared with kNewYears, and the lunar date is
// converted back. The hash proves every day but cannot say which one is wrong; the other two
// checks help to find it.
TEST(LunarConversion, EveryDayMatchesThePublishedCalendarBothWays)
{
    // One entry for each lunar year from 1881 to 2050: 2050 - 1881 + 1 = 170.
    ASSERT_EQ(kNewYears.size(), 170);
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    int newYearIndex = 0;
    int roundTripFailures = 0;
    for (QDate d = TSolarLunar::firstSolarDate(); d <= TSolarLunar::lastSolarDate(); d = d.addDays(1)) {
        const auto lunar = TSolarLunar::toLunar(d);
        // Stops the test here, because the lines below dereference the result.
        ASSERT_TRUE(lunar) << iso(d).toStdString();
        // The text must match the hashed format byte for byte. 2014-11-07 lies in a 29-day leap
        // month and gives "2014-11-07>2014-09-15i"; 2014-10-23 ends a regular 30-day month and
        // gives "2014-10-23>2014-09-30+". Each line ends in a line feed.
        sha1.addData(QString(iso(d) + u'>' + lunarText(*lunar) + (lunar->leap ? u"i"_s : QString())
                             + (lunar->largeMonth ? u"+"_s : QString()) + u'\n')
                         .toUtf8());
        // The leap flag is tested so that the first day of a leap first month would not count as a
        // second new year.
        if (lunar->month == 1 && lunar->day == 1 && !lunar->leap) {
            // Guards the index into kNewYears, should the conversion yield too many new years.
            ASSERT_LT(newYearIndex, kNewYears.size());
            // The list has no gaps, so the position gives the year: index 133 is 1881 + 133 =
            // 2014.
            EXPECT_EQ(lunar->year, TSolarLunar::kFirstYear + newYearIndex);
            EXPECT_EQ(iso(d), kNewYears[newYearIndex]) << "new year of " << lunar->year;
            ++newYearIndex;
        }
        // The leap flag has to go back in with the date. Without it 2014-11-07, which is 9-15 of
        // the leap month, would return as 2014-10-08.
        const auto back = TSolarLunar::toSolar(lunar->year, lunar->month, lunar->day, lunar->leap);
        if (!back || *back != d) {
            // Counts every failure but reports just the first five, so that a broken table does
            // not flood the output.
            if (++roundTripFailures <= 5)
                ADD_FAILURE() << "round trip of " << iso(d).toStdString() << " via "
                              << lunarText(*lunar).toStdString() << (lunar->leap ? " (leap)" : "");
        }
    }
    // The checks inside the loop run only on new year days that were found, so this count catches
    // any that are missing.
    EXPECT_EQ(newYearIndex, 170);
    EXPECT_EQ(roundTripFailures, 0);
    EXPECT_EQ(sha1.result().toHex().toStdString(), kCalendarSha1);
}

// Tests both ends of the solar range with the day just outside each, and the messages for dates
// that cannot be converted.
TEST(LunarConversion, SolarRangeAndInvalidDates)
{
    const QString range = u"양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다."_s;
    const QString invalid = u"입력된 날자가 올바르지 않습니다."_s;
    struct Case
    {
        QDate solar;
        QString lunar;  // expected lunar date, or empty
        QString error;  // expected message, or empty
        bool leap = false;
    };
    // QDate(2015, 2, 29) does not exist and is therefore an invalid QDate, like QDate(). Both must
    // give the message for a wrong date, not the one for the range.
    const std::vector<Case> cases = {
        {QDate(1881, 1, 30), u"1881-01-01"_s, {}},
        {QDate(1881, 1, 29), {}, range},
        {QDate(2051, 2, 10), u"2050-12-29"_s, {}},
        {QDate(2051, 2, 11), {}, range},
        {QDate(1966, 1, 21), u"1965-12-30"_s, {}}, // the last day counted from 1881
        {QDate(1966, 1, 22), u"1966-01-01"_s, {}},
        {QDate(2014, 11, 7), u"2014-09-15"_s, {}, true},
        {QDate(2015, 2, 29), {}, invalid},
        {QDate(), {}, invalid},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that each case starts with an empty message and a successful
        // one must leave it empty.
        QString error;
        const auto lunar = TSolarLunar::toLunar(c.solar, &error);
        SCOPED_TRACE(iso(c.solar).toStdString());
        EXPECT_EQ(error, c.error);
        // A failed conversion is turned into an empty string, so one comparison covers both
        // outcomes.
        EXPECT_EQ(lunar ? lunarText(*lunar) : QString(), c.lunar);
        EXPECT_EQ(lunar && lunar->leap, c.leap);
    }
}

// The opposite direction, where a date can also fail because the year lacks that leap month or the
// month is too short.
TEST(LunarConversion, LunarRangeLeapMonthsAndMonthEnds)
{
    struct Case
    {
        int year, month, day;
        bool leap;
        QString solar; // expected solar date, or empty
        QString error; // expected message, or empty
    };
    // The two 2014-9-15 entries differ in the flag alone. The regular ninth month has 30 days and
    // the leap month follows it, so the solar dates are 30 days apart: 2014-10-08 and 2014-11-07.
    // The leap month has 29 days, which is why day 30 is accepted only without the flag.
    const std::vector<Case> cases = {
        {1881, 1, 1, false, u"1881-01-30"_s, {}},
        {2050, 12, 29, false, u"2051-02-10"_s, {}},
        {1880, 12, 1, false, {}, u"음력의 입력범위는 1881년 ~ 2050년 입니다."_s},
        {2051, 1, 1, false, {}, u"음력의 입력범위는 1881년 ~ 2050년 입니다."_s},
        {2014, 9, 15, true, u"2014-11-07"_s, {}},
        {2014, 9, 15, false, u"2014-10-08"_s, {}},
        {2015, 9, 15, true, {}, u"2015-9월은 윤달이 없습니다"_s},
        {2014, 8, 15, true, {}, u"2014-8월은 윤달이 없습니다"_s},
        {2015, 1, 30, false, {}, u"2015-1월은 29일 까지 입니다."_s},
        {2014, 9, 30, true, {}, u"2014-9월은 29일 까지 입니다."_s}, // the leap month is shorter
        {2014, 9, 30, false, u"2014-10-23"_s, {}},
        {2050, 3, 30, true, u"2050-05-20"_s, {}},
        {2015, 13, 1, false, {}, u"입력된 날자가 올바르지 않습니다."_s},
        {2015, 1, 0, false, {}, u"입력된 날자가 올바르지 않습니다."_s},
    };
    for (const Case &c : cases) {
        QString error;
        const auto solar = TSolarLunar::toSolar(c.year, c.month, c.day, c.leap, &error);
        // Names the case in a failure, with the leap flag, since two cases can share the same
        // year, month and day.
        SCOPED_TRACE(u"%1-%2-%3%4"_s.arg(c.year).arg(c.month).arg(c.day).arg(c.leap ? u" leap"_s : QString())
                         .toStdString());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(solar ? iso(*solar) : QString(), c.solar);
    }
}

// Setting the solar text updates the lunar date, weekday and both month flags, and reports the
// change through OnChange.
TEST(SolarLunarConverter, StartsTodayAndConvertsFromSolarText)
{
    const FixedClock clock = clockAt(QDate(2026, 12, 16));
    TSolarLunar sl(clock);
    EXPECT_EQ(sl.SolarDate(), u"2026-12-16"_s);
    EXPECT_EQ(sl.LunarDate(), u"2026-11-08"_s);
    EXPECT_EQ(sl.WeekDayStr(), u"수요일"_s);

    int changes = 0;
    // Attached after construction, so the counter covers just the setter calls below. Each
    // successful call must report once, although several values change together.
    sl.OnChange = [&changes] { ++changes; };
    sl.setSolarDate(u"2014-11-07"_s);
    EXPECT_EQ(sl.LunarDate(), u"2014-09-15"_s);
    EXPECT_TRUE(sl.IntercalaryMoon());
    EXPECT_FALSE(sl.LargeMonthBool());
    EXPECT_EQ(sl.WeekDayStr(), u"금요일"_s);
    EXPECT_EQ(changes, 1);

    // The last day of the regular ninth month, a day before the leap month starts. The leap flag
    // left by the previous date has to be cleared and the large month flag set.
    sl.setSolarDate(u"2014-10-23"_s);
    EXPECT_EQ(sl.LunarDate(), u"2014-09-30"_s);
    EXPECT_FALSE(sl.IntercalaryMoon());
    EXPECT_TRUE(sl.LargeMonthBool());
    EXPECT_EQ(changes, 2);

    // Not ten characters: the lunar date is emptied, nothing else happens.
    sl.setSolarDate(u"2014-1-23"_s);
    EXPECT_EQ(sl.LunarDate(), QString());
    EXPECT_TRUE(sl.LargeMonthBool());
    EXPECT_EQ(changes, 2);
}

// On the lunar side the leap flag is an input: it decides which of two months with the same number
// is meant.
TEST(SolarLunarConverter, LunarTextUsesTheLeapFlag)
{
    const FixedClock clock = clockAt(QDate(2026, 12, 16));
    TSolarLunar sl(clock);
    int changes = 0;
    sl.OnChange = [&changes] { ++changes; };

    sl.setLunarDate(u"2014-09-15"_s);
    EXPECT_EQ(sl.SolarDate(), u"2014-10-08"_s);
    EXPECT_FALSE(sl.IntercalaryMoon());

    // Changing the flag converts the lunar date already held once more, so the solar date moves
    // from 2014-10-08 to 2014-11-07 and a second change is reported.
    sl.setIntercalaryMoon(true);
    EXPECT_EQ(sl.SolarDate(), u"2014-11-07"_s);
    EXPECT_EQ(sl.LunarDate(), u"2014-09-15"_s);
    EXPECT_TRUE(sl.IntercalaryMoon());
    EXPECT_EQ(changes, 2);

    // The flag stays set for the next lunar date; 2015 has no leap ninth month.
    sl.setLunarDate(u"2015-09-15"_s);
    EXPECT_EQ(sl.SolarDate(), QString());
    EXPECT_EQ(sl.LunarDate(), u"2015-09-15"_s);
    // A failed conversion empties the solar date and keeps the lunar text, but does not report a
    // change.
    EXPECT_EQ(changes, 2);

    // Nine characters instead of ten: the solar date stays empty.
    sl.setLunarDate(u"2015-9-15"_s);
    EXPECT_EQ(sl.SolarDate(), QString());
}

// Runs one converter through a chain of inputs. The order matters, because the lunar date and the
// leap flag carry over from call to call. Nine setter calls give eight messages, as switching the
// flag off succeeds.
TEST(SolarLunarConverter, ShowsEveryConversionErrorInAnErrorBox)
{
    const FixedClock clock = clockAt(QDate(2026, 12, 16));
    RecordingAsker asker;
    TSolarLunar sl(clock, &asker);
    ASSERT_TRUE(asker.messages.empty());

    sl.setSolarDate(u"1881-01-29"_s);
    sl.setSolarDate(u"2051-02-11"_s);
    sl.setSolarDate(u"2015-02-29"_s);
    // Ten characters long, so it is not passed over like a shorter text but reported as a wrong
    // date.
    sl.setSolarDate(u"abcd-ef-gh"_s);
    sl.setLunarDate(u"2051-01-01"_s);
    sl.setIntercalaryMoon(true);
    sl.setLunarDate(u"2015-09-15"_s);
    sl.setIntercalaryMoon(false); // 2015-09-15 converts without the flag
    EXPECT_FALSE(sl.SolarDate().isEmpty());
    sl.setLunarDate(u"2015-01-30"_s);
    EXPECT_EQ(sl.SolarDate(), QString());

    const QStringList expected = {
        u"양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다."_s,
        u"양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다."_s,
        u"입력된 날자가 올바르지 않습니다."_s,
        u"입력된 날자가 올바르지 않습니다."_s,
        u"음력의 입력범위는 1881년 ~ 2050년 입니다."_s,
        u"음력의 입력범위는 1881년 ~ 2050년 입니다."_s, // the flag re-converts 2051-01-01
        u"2015-9월은 윤달이 없습니다"_s,
        u"2015-1월은 29일 까지 입니다."_s,
    };
    QStringList texts;
    for (const auto &m : asker.messages) {
        EXPECT_EQ(m.icon, Asker::Icon::Error);
        EXPECT_EQ(m.title, u"오류"_s);
        texts << m.text;
    }
    EXPECT_EQ(texts, expected);
}

// Checks which solar date a stored birthday or anniversary gets for a given today, including those
// that have none.
TEST(ThisYearDate, SolarAndLunarAnniversaries)
{
    struct Case
    {
        QString stored;
        bool lunar;
        // Set for each case, because a leap year and a day beyond the lunar table need a different
        // today.
        QDate today;
        QDate expected; // invalid: no date this year
        const char *why;
    };
    const QDate today(2026, 12, 16);
    // For lunar dates the current lunar year is tried first, then the one before. Lunar 12-20 of
    // 2026 falls in 2027, so that of lunar 2025 is used, 2026-02-07. The fallback may also lie in
    // the previous solar year, as 2025-11-19 does. In 2050 the regular third month counts: 3-15 is
    // 2050-04-06, while in the leap month it would be 2050-05-05.
    const std::vector<Case> cases = {
        {u"1980-07-04"_s, false, today, QDate(2026, 7, 4), "solar: same month and day"},
        {u"1996-02-29"_s, false, today, QDate(), "29 February in a common year"},
        {u"1996-02-29"_s, false, QDate(2028, 1, 5), QDate(2028, 2, 29), "29 February in a leap year"},
        {u"1990-03-15"_s, true, today, QDate(2026, 5, 1), "lunar 3-15 of this lunar year"},
        {u"1970-12-20"_s, true, today, QDate(2026, 2, 7), "lunar 12-20 of 2026 is in 2027: last lunar year's"},
        {u"1970-01-01"_s, true, today, QDate(2026, 2, 17), "lunar new year"},
        {u"1985-09-30"_s, true, today, QDate(2025, 11, 19), "9-30: 29 days in lunar 2026, 30 in 2025"},
        {u"1985-04-30"_s, true, today, QDate(), "4-30: 29 days in lunar 2026 and 2025"},
        {u"1990-03-15"_s, true, QDate(2051, 3, 1), QDate(2050, 4, 6), "beyond the table: last lunar year"},
        {u"1990-03"_s, false, today, QDate(), "not a date"},
    };
    // Two null QDate values compare equal, so the cases without a date need no separate check.
    for (const Case &c : cases)
        EXPECT_EQ(ThisYearDate(c.stored, c.lunar, c.today), c.expected) << c.why;
}
