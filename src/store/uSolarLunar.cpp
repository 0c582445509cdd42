/*
 * Converts dates between the solar and the Korean lunisolar calendar by counting days from a fixed
 * epoch through a table of year and month lengths. The static functions do the arithmetic and
 * return an error text; the object keeps a solar and a lunar date in step, with both setters
 * ending in setSolarDate on success. ThisYearDate uses the same conversion to place a yearly date
 * in the current year.
 */
#include "store/uSolarLunar.h"

#include "store/Asker.h"
#include "store/Clock.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The published month lengths of the Korean lunisolar calendar, one code per
// lunar year from 1881 to 2050:
//  1. the length of the year: 1 = 353, 2 = 354, 3 = 355, 4 = 383, 5 = 384, 6 = 385 days;
//  2. a blank, or the leap month as the letter 'A' + n for a leap month after
//     month n, upper case for 29 days and lower case for 30;
//  3. three hex digits: bit 11 for month 1 down to bit 0 for month 12, set for 30 days.
constexpr std::array<const char *, 170> kYearCodes = {
    "5H57A", "3 55B", "2 25D", "5F95B", "2 92B", "2 A95", "5ED95", "2 B4A", "3 B55", "5C6D5", // 1881
    "3 55B", "5G277", "2 257", "2 52B", "4FAAA", "3 E95", "2 6AA", "5DBAA", "3 AB5", "5I4BD", // 1891
    "2 4AE", "3 A57", "4F54D", "2 D26", "3 D95", "5e655", "2 56A", "3 9AD", "5C55D", "2 4AE", // 1901
    "5GA5B", "2 A4D", "2 D25", "5FDA9", "3 B55", "2 56A", "5CADA", "3 95D", "5H4BB", "2 49B", // 1911
    "2 A4B", "5FB4B", "2 6A9", "2 AD4", "6EBB5", "2 2B6", "3 95B", "5C537", "2 497", "4G656", // 1921
    "2 E4A", "3 EA5", "5f6A9", "3 5B5", "2 2B6", "5d8AE", "2 92E", "5hC8D", "2 C95", "2 D4A", // 1931
    "5gD8A", "3 B69", "3 56D", "5e25B", "2 25D", "2 92D", "5CD2B", "2 A95", "5HD55", "2 B4A", // 1941
    "3 B55", "5f555", "3 4DB", "2 25B", "5d857", "2 52B", "5IA9B", "2 695", "2 6AA", "5GAEA", // 1951
    "3 AB5", "2 4B6", "5EAAE", "3 A57", "2 527", "4D726", "3 D95", "5H6B5", "2 56A", "3 9AD", // 1961
    "5F4DD", "2 4AE", "2 A4E", "5ED4D", "2 D25", "5ID59", "2 B54", "3 D6A", "5g95A", "3 95B", // 1971
    "2 49B", "5EA9B", "2 A4B", "5KB27", "2 6A5", "2 6D4", "6GB75", "2 2B6", "3 95B", "5F4B7", // 1981
    "2 497", "2 64B", "4D74A", "3 EA5", "5I6D9", "3 5AD", "2 2B6", "5F96E", "2 92E", "2 C96", // 1991
    "5EE95", "2 D4A", "3 DA5", "5C755", "2 56C", "6HABB", "2 25D", "2 92D", "5FCAB", "2 A95", // 2001
    "2 B4A", "5dB4A", "3 B55", "5J55D", "2 4BA", "3 A5B", "5F557", "2 52B", "2 A95", "5EB95", // 2011
    "2 6AA", "3 AD5", "5C6B5", "2 4B6", "5GA6E", "3 A57", "2 527", "4F6A6", "3 D93", "2 5AA", // 2021
    "5DB6A", "3 96D", "5L4AF", "2 4AE", "2 A4D", "5gD0D", "2 D25", "2 D52", "5FDD4", "3 B6A", // 2031
    "3 96D", "5C55B", "2 49B", "5HA57", "2 A4B", "2 B25", "5fB25", "2 6D4", "3 ADA", "5d8B6", // 2041
};

// Indexed directly by the first character of a year code; entry 0 is only a filler.
constexpr std::array<int, 7> kYearLengths = {0, 353, 354, 355, 383, 384, 385};

// The days before lunar 1881-01-01 and lunar 1966-01-01; conversions count
// from the later one where they can.
const QDate kEpoch1881(1881, 1, 29);
const QDate kEpoch1966(1966, 1, 21);
// Must be the lunar year that begins on the day after kEpoch1966, or every later date shifts.
constexpr int kSecondEpochYear = 1966;

const QString kErrorTitle = u"오류"_s;
const QString kInvalidDate = u"입력된 날자가 올바르지 않습니다."_s;
const QString kSolarRange = u"양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다."_s;
const QString kLunarRange = u"음력의 입력범위는 1881년 ~ 2050년 입니다."_s;

const char *codeOf(int year)
{
    // The range check for all table lookups: the length and leap month functions turn the null
    // into 0.
    if (year < TSolarLunar::kFirstYear || year > TSolarLunar::kLastYear)
        return nullptr;
    return kYearCodes[std::size_t(year - TSolarLunar::kFirstYear)];
}

// One month of a lunar year in calendar order.
struct MonthSlot
{
    int month;
    bool leap;
    int length;
};

// The months of a year in their order, the leap month right after its month.
int monthsOf(int year, std::array<MonthSlot, 13> &order)
{
    // 0 in a year without a leap month, which no m equals, so the result is 12 slots, otherwise
    // 13.
    const int leapAfter = TSolarLunar::leapMonthOf(year);
    int count = 0;
    for (int m = 1; m <= 12; ++m) {
        order[std::size_t(count++)] = {m, false, TSolarLunar::monthLength(year, m, false)};
        if (m == leapAfter)
            order[std::size_t(count++)] = {m, true, TSolarLunar::monthLength(year, m, true)};
    }
    return count;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString formatDate(int year, int month, int day)
{
    return u"%1-%2-%3"_s.arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0'));
}

struct YearMonthDay
{
    int year;
    int month;
    int day;
};

// Characters 1-4, 6-7 and 9-10 of a ten-character date; anything unreadable
// gives 0, which no date has.
std::optional<YearMonthDay> readDateText(const QString &text)
{
    if (text.size() != 10)
        return std::nullopt;
    return YearMonthDay{text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()};
}

} // namespace

QString TSolarLunar::yearCode(int year)
{
    const char *code = codeOf(year);
    return code ? QString::fromLatin1(code) : QString();
}

int TSolarLunar::yearLength(int year)
{
    const char *code = codeOf(year);
    if (!code)
        return 0;
    const int kind = code[0] - '0';
    return kind >= 1 && kind <= 6 ? kYearLengths[std::size_t(kind)] : 0;
}

int TSolarLunar::leapMonthOf(int year)
{
    const char *code = codeOf(year);
    if (!code || code[1] == ' ')
        return 0;
    // The letter's distance from 'A' or 'a' is the month: 'H' in "5H57A" gives 7, so 1881 has a
    // leap month after month 7.
    return code[1] >= 'a' ? code[1] - 'a' : code[1] - 'A';
}

int TSolarLunar::monthLength(int year, int month, bool leap)
{
    const char *code = codeOf(year);
    if (!code || month < 1 || month > 12)
        return 0;
    if (leap) {
        // A leap month the year does not have is 0 days long.
        if (leapMonthOf(year) != month)
            return 0;
        return code[1] >= 'a' ? 30 : 29;
    }
    int mask = 0;
    for (const char *c = code + 2; c != code + 5; ++c)
        mask = mask * 16 + (*c <= '9' ? *c - '0' : *c - 'A' + 10);
    // Month 1 is the highest of the twelve bits. For 57A, bit 11 is clear and bit 10 set, so month
    // 1 has 29 days and month 2 has 30.
    return mask & (1 << (12 - month)) ? 30 : 29;
}

std::optional<LunarDay> TSolarLunar::toLunar(const QDate &solar, QString *error)
{
    if (!solar.isValid()) {
        setError(error, kInvalidDate);
        return std::nullopt;
    }
    if (solar < firstSolarDate() || solar > lastSolarDate()) {
        setError(error, kSolarRange);
        return std::nullopt;
    }
    // The epoch day itself still belongs to lunar 1965, so it is counted from 1881; from the later
    // epoch its offset would be 0.
    const bool late = solar > kEpoch1966;
    int year = late ? kSecondEpochYear : kFirstYear;
    qint64 offset = (late ? kEpoch1966 : kEpoch1881).daysTo(solar);
    // The offset is 1 on the first day of a year, so an offset equal to the year's length is its
    // last day and must not move on. Solar 1967-02-09 is 384 days after the 1966 epoch; less the
    // 383 days of 1966 that leaves 1, lunar 1967-01-01.
    while (offset > yearLength(year) && year < kLastYear) {
        offset -= yearLength(year);
        ++year;
    }
    std::array<MonthSlot, 13> order{};
    const int count = monthsOf(year, order);
    int i = 0;
    // Solar 1966-04-21 has offset 90; taking off months of 29, 30 and 30 days leaves 1, the first
    // day of leap month 3. Stopping at count - 1 keeps the index on a filled slot.
    while (i < count - 1 && offset > order[std::size_t(i)].length) {
        offset -= order[std::size_t(i)].length;
        ++i;
    }
    const MonthSlot &slot = order[std::size_t(i)];
    return LunarDay{year, slot.month, int(offset), slot.leap, slot.length == 30};
}

std::optional<QDate> TSolarLunar::toSolar(int year, int month, int day, bool leap, QString *error)
{
    if (year < kFirstYear || year > kLastYear) {
        setError(error, kLunarRange);
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1) {
        setError(error, kInvalidDate);
        return std::nullopt;
    }
    // Checked before the length is asked for, since a missing leap month would have length 0 and
    // get the wrong message.
    if (leap && leapMonthOf(year) != month) {
        setError(error, u"%1-%2월은 윤달이 없습니다"_s.arg(year).arg(month));
        return std::nullopt;
    }
    const int length = monthLength(year, month, leap);
    if (day > length) {
        setError(error, u"%1-%2월은 %3일 까지 입니다."_s.arg(year).arg(month).arg(length));
        return std::nullopt;
    }
    const bool late = year >= kSecondEpochYear;
    qint64 days = 0;
    // Whole years before the wanted one; the months before the wanted month are added below.
    for (int y = late ? kSecondEpochYear : kFirstYear; y < year; ++y)
        days += yearLength(y);
    std::array<MonthSlot, 13> order{};
    const int count = monthsOf(year, order);
    for (int i = 0; i < count; ++i) {
        const MonthSlot &slot = order[std::size_t(i)];
        // Both parts must match: for leap month 3 of 1966 the ordinary month 3 is passed and
        // counted, giving 29 + 30 + 30 = 89 days.
        if (slot.month == month && slot.leap == leap)
            break;
        days += slot.length;
    }
    // The epoch is the day before day 1, so the day is added without subtracting one: 89 + 1 days
    // after 1966-01-21 is 1966-04-21.
    return (late ? kEpoch1966 : kEpoch1881).addDays(days + day);
}

TSolarLunar::TSolarLunar(const Clock &clock, Asker *asker) : m_asker(asker)
{
    setSolarDate(clock.today().toString(u"yyyy-MM-dd"_s));
}

void TSolarLunar::fail(const QString &message) const
{
    // Without an Asker a refused date shows only in the other date being cleared.
    if (m_asker)
        m_asker->error(kErrorTitle, message);
}

void TSolarLunar::setSolarDate(const QString &text)
{
    m_solarDate = text;
    const auto ymd = readDateText(text);
    // A text that is not ten characters long clears the lunar date without a message; a complete
    // but impossible date is reported below.
    if (!ymd) {
        m_lunarDate.clear();
        return;
    }
    const QDate solar(ymd->year, ymd->month, ymd->day);
    QString error;
    const auto lunar = toLunar(solar, &error);
    if (!lunar) {
        m_lunarDate.clear();
        fail(error);
        return;
    }
    m_lunarDate = formatDate(lunar->year, lunar->month, lunar->day);
    // The leap flag follows the converted date and replaces what setIntercalaryMoon had set.
    m_intercalaryMoon = lunar->leap;
    m_largeMonthBool = lunar->largeMonth;
    static const std::array<QString, 7> kWeekDays = {u"일요일"_s, u"월요일"_s, u"화요일"_s, u"수요일"_s,
                                                     u"목요일"_s, u"금요일"_s, u"토요일"_s};
    // Qt numbers Monday 1 to Sunday 7; the remainder brings Sunday to index 0.
    m_weekDayStr = kWeekDays[std::size_t(solar.dayOfWeek() % 7)];
    // Called after all fields are updated, so a listener sees matching dates; the refused paths
    // return before it.
    if (OnChange)
        OnChange();
}

void TSolarLunar::setLunarDate(const QString &text)
{
    m_lunarDate = text;
    const auto ymd = readDateText(text);
    if (!ymd) {
        m_solarDate.clear();
        return;
    }
    QString error;
    // The text cannot say whether its month is the leap one, so the current flag decides.
    const auto solar = toSolar(ymd->year, ymd->month, ymd->day, m_intercalaryMoon, &error);
    if (!solar) {
        m_solarDate.clear();
        fail(error);
        return;
    }
    // Fills in the month size and weekday, rewrites the lunar text in its normal form and calls
    // OnChange once.
    setSolarDate(solar->toString(u"yyyy-MM-dd"_s));
}

void TSolarLunar::setIntercalaryMoon(bool leap)
{
    m_intercalaryMoon = leap;
    // The same lunar text now names another month, so the solar date is worked out again.
    setLunarDate(m_lunarDate);
}

QDate ThisYearDate(const QString &dateText, bool lunar, const QDate &today)
{
    if (dateText.size() < 6)
        return {};
    // The year is dropped: "1970-05-08" leaves "-05-08", with the month at position 1 and the day
    // at 4.
    const QString monthDay = dateText.right(6);
    bool monthOk = false;
    bool dayOk = false;
    const int month = monthDay.mid(1, 2).toInt(&monthOk);
    const int day = monthDay.mid(4, 2).toInt(&dayOk);
    if (!monthOk || !dayOk)
        return {};
    const int year = today.year();
    // February 29 gives an invalid date in a year without one.
    if (!lunar)
        return QDate(year, month, day);
    const auto thisYear = TSolarLunar::toSolar(year, month, day, false);
    // A late lunar date can fall in the next solar year. Lunar 12-15 of 2024 is 2025-01-14, so for
    // 2024 the one of lunar 2023 is taken, 2024-01-25.
    if (thisYear && thisYear->year() == year)
        return *thisYear;
    return TSolarLunar::toSolar(year - 1, month, day, false).value_or(QDate());
}
