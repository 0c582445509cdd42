#pragma once

// The Korean lunisolar calendar: conversion between solar and lunar dates for
// the lunar years 1881 to 2050, and this year's solar date of a birthday or
// anniversary kept by either calendar.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class Asker;
class Clock;

// One day of the lunar calendar.
struct LunarDay
{
    int year = 0;
    int month = 0;
    int day = 0;
    // The day lies in the leap month that follows `month`.
    bool leap = false;
    // The month (the leap month itself, when leap) has 30 days.
    bool largeMonth = false;

    friend bool operator==(const LunarDay &, const LunarDay &) = default;
};

// The converter of the member record and the schedule. Setting one date
// computes the other; a failed conversion leaves the other date empty and,
// when an asker was given, shows why in an error box titled "오류".
//
//   TSolarLunar sl(clock);              // starts at today's solar date
//   sl.setSolarDate(u"2014-11-07"_s);   // LunarDate() == "2014-09-15", IntercalaryMoon()
class TSolarLunar
{
public:
    static constexpr int kFirstYear = 1881;
    static constexpr int kLastYear = 2050;

    // The solar range of the table: lunar 1881-01-01 to the last day of lunar 2050.
    static QDate firstSolarDate() { return QDate(1881, 1, 30); }
    static QDate lastSolarDate() { return QDate(2051, 2, 10); }

    // Conversions without state. On failure nothing is returned and, when
    // error is given, it receives the text the operator would be shown.
    static std::optional<LunarDay> toLunar(const QDate &solar, QString *error = nullptr);
    static std::optional<QDate> toSolar(int year, int month, int day, bool leap, QString *error = nullptr);

    // The five-character code of a lunar year ("5J55D"); empty outside the table.
    static QString yearCode(int year);
    // Days of the lunar year by its code; 0 outside the table.
    static int yearLength(int year);
    // The month that the year's leap month follows, or 0 when it has none.
    static int leapMonthOf(int year);
    // Days of a lunar month (29 or 30); 0 when there is no such month.
    static int monthLength(int year, int month, bool leap);

    explicit TSolarLunar(const Clock &clock, Asker *asker = nullptr);

    // Dates are written yyyy-MM-dd with the date separator ("-").
    QString SolarDate() const { return m_solarDate; }
    void setSolarDate(const QString &text);
    QString LunarDate() const { return m_lunarDate; }
    void setLunarDate(const QString &text);
    bool IntercalaryMoon() const { return m_intercalaryMoon; }
    // Also re-converts the current LunarDate with the new flag.
    void setIntercalaryMoon(bool leap);
    bool LargeMonthBool() const { return m_largeMonthBool; }
    // "일요일" ... "토요일" of the solar date.
    QString WeekDayStr() const { return m_weekDayStr; }

    // Called after every successful conversion from a solar date.
    std::function<void()> OnChange;

private:
    void fail(const QString &message) const;

    Asker *m_asker;
    QString m_solarDate;
    QString m_lunarDate;
    bool m_intercalaryMoon = false;
    bool m_largeMonthBool = false;
    QString m_weekDayStr;
};

// This year's solar date of a birthday or anniversary stored as dateText
// (yyyy-MM-dd; only its month and day count). Solar: the same month and day in
// today's year, none for 29 February in a common year. Lunar: that lunar month
// and day of today's lunar year, or of the year before when it does not exist
// or falls into the next solar year. An invalid QDate when no date comes out.
QDate ThisYearDate(const QString &dateText, bool lunar, const QDate &today);
