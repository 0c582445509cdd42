#pragma once

// The figures of the morning board ("오늘의 현황"): who came today, hour by
// hour, and this week, day by day, each against the average of the last
// eight same weekdays; what was taken in today and this month by kind against
// last month; the memberships that end within a week; the owing members; the
// lockers that end within a week or are past their end.
//
// Every figure is read through the report it links to, so that the board and
// the report never disagree: the visits per day of the program report, the
// daily sales report, the expiring memberships of the program report, the
// owing members of the member list and the expiring lockers of the locker
// report. Only the visits per hour have no report; they are read from the
// visits themselves and add up to the day's count of the program report.

#include "controls/GridTable.h"
#include "store/FbClient.h"
#include "store/Money.h"

#include <QDate>

#include <array>

// What was taken in, by kind: the program sales (refunded ones included, as
// the daily sales report counts them on the day they were sold), the goods
// sales with payments on account, and the locker rents (deposits are not
// income and stay out).
struct SalesByKind
{
    Money programs;
    Money goods;
    Money lockers;

    Money total() const { return programs + goods + lockers; }
    bool operator==(const SalesByKind &) const = default;
};

struct DayBoardFigures
{
    static constexpr int kUsualWeeks = 8;  // the same weekdays the average is taken over
    static constexpr int kEndingDays = 7;  // today and the six days after it

    QDate today;

    // Visits (the sum of VISITCNT) today per hour of the day, and the average
    // of the same hour over the last eight same weekdays.
    std::array<int, 24> visitsByHour{};
    std::array<double, 24> usualByHour{};
    int visitsToday() const;
    double usualToday() const;

    // This week, Monday first: the visits of each day (days to come: 0), and
    // the average of that weekday over the eight weeks before this one.
    QDate monday;
    std::array<int, 7> weekVisits{};
    std::array<double, 7> usualWeek{};

    SalesByKind salesToday;
    SalesByKind salesThisMonth;      // from the first of the month up to today
    SalesByKind salesLastMonthSoFar; // last month, from its first up to the same day
    SalesByKind salesLastMonth;      // the whole of last month

    // The normal memberships ending from today to endingUntil(), as the
    // program report's "기간 프로그램 만료 현황" lists them (with the
    // member's name, mobile number and DMSMS).
    GridTable endingMemberships;
    QDate endingUntil() const { return today.addDays(kEndingDays - 1); }

    // The members the member list shows as owing, and what they owe.
    int owingMembers = 0;
    Money owingTotal;

    // Rented lockers ending from today to endingUntil(), and those whose end
    // is before today.
    int lockersEnding = 0;
    int lockersOverdue = 0;
    // The first day of the overdue lockers' period in the locker report.
    QDate overdueSince() const { return today.addYears(-20); }
};

class DayBoard
{
public:
    explicit DayBoard(const fb::Attachment &db);

    // Throws fb::Error.
    DayBoardFigures read(QDate today) const;

private:
    const fb::Attachment &m_db;
};
