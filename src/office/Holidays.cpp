#include "office/Holidays.h"

#include "store/uSolarLunar.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const std::array<TLegalHoliday, 23> kHolidays{{
    {1, 1, u"신정"_s, false, true},
    {3, 1, u"3.1절"_s, false, true},
    {4, 5, u"식목일"_s, false, false},
    {5, 1, u"근로자의날"_s, false, false},
    {5, 5, u"어린이날"_s, false, true},
    {5, 8, u"어버이날"_s, false, false},
    {5, 15, u"스승의날"_s, false, false},
    {5, 19, u"성년의날"_s, false, false},
    {6, 6, u"현충일"_s, false, true},
    {6, 25, u"육이오"_s, false, false},
    {7, 17, u"제헌절"_s, false, false},
    {8, 15, u"광복절"_s, false, true},
    {10, 1, u"국군의날"_s, false, false},
    {10, 3, u"개천절"_s, false, true},
    {10, 9, u"한글날"_s, false, true},
    {12, 25, u"크리스마스"_s, false, true},
    {1, 1, u"설날"_s, true, true},
    {1, 2, QString(), true, true},
    {4, 8, u"석가탄신일"_s, true, true},
    {8, 14, QString(), true, true},
    {8, 15, u"추석"_s, true, true},
    {8, 16, QString(), true, true},
    {12, 30, QString(), true, true},
}};

const QString kSubstitute = u"대체공휴일"_s;

// When a table entry earns a substitute holiday.
enum class Period { None, Seollal, Chuseok };
struct SubstituteRule
{
    int since = 0;             // first year of the rule; 0: the entry never earns one
    bool saturdayToo = false;  // a Saturday counts as well as a Sunday
    Period period = Period::None; // the substitute follows the whole three-day period
};

// By the index of kHolidays. The Seollal and Chuseok periods (the day before,
// the day, the day after) earn one when a day of theirs is a Sunday or another
// holiday, Children's Day when it is a Saturday, a Sunday or another holiday
// (both since 2014); the national days since 2021 and Buddha's birthday and
// Christmas since 2023 in the same cases as Children's Day.
const std::array<SubstituteRule, 23> kRules{{
    {},                          // 신정
    {2021, true},                // 3.1절
    {}, {},                      // 식목일, 근로자의날
    {2014, true},                // 어린이날
    {}, {}, {}, {}, {}, {},      // 어버이날 ... 제헌절, 현충일 included
    {2021, true},                // 광복절
    {},                          // 국군의날
    {2021, true},                // 개천절
    {2021, true},                // 한글날
    {2023, true},                // 크리스마스
    {2014, false, Period::Seollal},
    {2014, false, Period::Seollal},
    {2023, true},                // 석가탄신일
    {2014, false, Period::Chuseok},
    {2014, false, Period::Chuseok},
    {2014, false, Period::Chuseok},
    {2014, false, Period::Seollal}, // the day before the lunar new year
}};

bool isWeekend(const QDate &d)
{
    return d.dayOfWeek() >= 6;
}

std::optional<QDate> solarOf(int year, const TLegalHoliday &h)
{
    if (!h.Lunar) {
        const QDate d(year, h.M, h.D);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    // The day before the lunar new year, whatever the twelfth month's length.
    if (h.M == 12 && h.D == 30) {
        const auto newYear = TSolarLunar::toSolar(year, 1, 1, false);
        return newYear ? std::optional<QDate>(newYear->addDays(-1)) : std::nullopt;
    }
    return TSolarLunar::toSolar(year, h.M, h.D, false);
}

// The table's entries of the year: the day of each entry by index (invalid
// when the entry has no day in this year).
std::array<QDate, 23> placeEntries(int year)
{
    std::array<QDate, 23> days;
    for (std::size_t i = 0; i < kHolidays.size(); ++i)
        days[i] = solarOf(year, kHolidays[i]).value_or(QDate());
    return days;
}

} // namespace

std::span<const TLegalHoliday> legalHolidays()
{
    return kHolidays;
}

QList<QDate> substituteHolidaysOf(int year)
{
    const std::array<QDate, 23> days = placeEntries(year);
    QMap<QDate, QList<std::size_t>> byDay;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].isValid() && kHolidays[i].Red)
            byDay[days[i]].append(i);

    const auto periodEnd = [&days](Period p) {
        return p == Period::Seollal ? days[17] : days[21];
    };

    // Each day that loses a holiday (a weekend day that counts, or two
    // holidays on one day) earns one substitute, placed after the day or
    // after its three-day period. Two holidays on one weekday earn one, not
    // two: in 2025 Children's Day and Buddha's birthday both fell on Monday
    // 5 May and the sixth alone was given.
    std::vector<QDate> anchors;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        const QDate &day = it.key();
        QDate anchor;
        for (std::size_t i : it.value()) {
            const SubstituteRule &rule = kRules[i];
            if (rule.since == 0 || year < rule.since)
                continue;
            const bool weekend = day.dayOfWeek() == 7 || (rule.saturdayToo && day.dayOfWeek() == 6);
            const bool overlap = it.value().size() > 1;
            if (!weekend && !overlap)
                continue;
            const QDate after = rule.period == Period::None ? day : periodEnd(rule.period);
            if (after.isValid() && (!anchor.isValid() || after > anchor))
                anchor = after;
        }
        if (anchor.isValid())
            anchors.push_back(anchor);
    }
    std::sort(anchors.begin(), anchors.end());

    // Each takes the first weekday after its anchor that is neither a
    // holiday nor already given, so two of them take consecutive free days.
    QList<QDate> given;
    for (const QDate &anchor : anchors) {
        QDate d = anchor.addDays(1);
        while (isWeekend(d) || byDay.contains(d) || given.contains(d))
            d = d.addDays(1);
        given.append(d);
    }
    std::sort(given.begin(), given.end());
    return given;
}

QMap<QDate, HolidayMarks> holidaysOf(int year)
{
    const std::array<QDate, 23> days = placeEntries(year);
    QMap<QDate, HolidayMarks> marks;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!days[i].isValid())
            continue;
        HolidayMarks &m = marks[days[i]];
        if (!kHolidays[i].Name.isEmpty())
            m.names.append(kHolidays[i].Name);
        m.red = m.red || kHolidays[i].Red;
    }
    for (const QDate &d : substituteHolidaysOf(year)) {
        HolidayMarks &m = marks[d];
        m.names.append(kSubstitute);
        m.red = true;
    }
    return marks;
}

QString lunarCaption(const QDate &day)
{
    const auto lunar = TSolarLunar::toLunar(day);
    if (!lunar)
        return {};
    static const QSet<int> kShown{1, 5, 10, 15, 20, 25};
    if (!kShown.contains(lunar->day))
        return {};
    const QString text = u"%1.%2"_s.arg(lunar->month).arg(lunar->day);
    return lunar->leap && lunar->day == 1 ? u"윤"_s + text : text;
}

QString dayNote(const QDate &day, const QMap<QDate, HolidayMarks> &holidays)
{
    QString note;
    const auto it = holidays.constFind(day);
    if (it != holidays.cend())
        for (const QString &name : it->names)
            note += u' ' + name;
    const QString lunar = lunarCaption(day);
    if (!lunar.isEmpty())
        note += u' ' + lunar;
    return note;
}

int calendarRows(int year, int month)
{
    const QDate first(year, month, 1);
    const int leading = first.dayOfWeek() % 7; // days of the first week before the 1st, weeks starting Sunday
    return leading + first.daysInMonth() > 35 ? 6 : 5;
}
