#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

// The program's one spelling of dates and times, on screen and in statements.
inline constexpr QStringView kDateFormat = u"yyyy-MM-dd";
inline constexpr QStringView kTimeFormat = u"hh:mm:ss";
inline constexpr QStringView kDateTimeFormat = u"yyyy-MM-dd hh:mm:ss";
// The date part of sales and buy codes.
inline constexpr QStringView kCodeDateFormat = u"yyyyMMdd";

// The moment without its milliseconds: a document's time stamp as it is
// written, to the second.
QDateTime toSeconds(const QDateTime &at);

// The one-letter Korean weekday stored beside every document date, Sunday
// first: "일", "월", "화", "수", "목", "금", "토". Empty for an invalid date.
QString WeekdayLetter(const QDate &date);
// The same by number, 1 = Sunday ... 7 = Saturday (Clock::weekday()); empty outside 1..7.
QString WeekdayLetter(int sundayFirstIndex);

// True when the text, with its spaces removed, is longer than nine characters
// and reads as a real date in kDateFormat ("2024-02-30" does not).
bool IsDateText(const QString &text);

// Age counted the Korean way: whole 365.25-day years from birth to today,
// truncated toward zero, plus one. A birth date in the future truncates
// toward zero as well (up to a year ahead still gives 1).
int AgeOf(const QDate &birth, const QDate &today);
// AgeOf of a date written in kDateFormat (spaces ignored). A text that is not
// such a date gives 0, which no real age can be.
int AgeOfText(const QString &text, const QDate &today);
