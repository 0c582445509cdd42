#pragma once

// The statements of the sales report: what the centre took in over a period,
// by item, per day of a month and per month of a year, across the three kinds
// of income (programs, goods sales with payments on account, lockers).
//
// Both period dates are included: a time stamp counts for a day when its date
// part is that day. Every selection is a half-open range of time stamps (from
// the first day's 00:00 up to, not including, the day after the last), so the
// date indexes find the rows; the calendar reports sum per day or month in the
// statement, one pass per source.
//
// A refunded program sale never counts as a sale in the period report; its
// refund counts on PGREFUNDDATE. The calendar reports count every program sale
// of the day, refunded ones included, as the sale was taken in that day.

#include "store/FbClient.h"
#include "store/Money.h"

#include <QDate>
#include <QString>

#include <vector>

// One row of the period report.
struct PayPeriodRow
{
    enum class Kind {
        Item,     // a locker kind, a sale kind or a program
        GroupSum, // the sums of one category's items (item empty)
        Total     // "합계": every item summed; count stays 0, it is not totalled
    };

    Kind kind = Kind::Item;
    QString category; // "사물함", "상품판매/입금", "프로그램"; empty in the total row
    QString item;     // locker name, "판매" / "입금", program name; "합계" in the total row
    Money sale;
    Money cash;
    Money card;
    Money other;
    Money deposit; // locker deposits taken
    Money points;  // points used
    Money unpaid;
    Money refund; // program refunds, returned locker deposits
    int count = 0;

    bool operator==(const PayPeriodRow &) const = default;
};

// Sale, the three payment kinds, points used and unpaid of one source.
struct PayAmounts
{
    Money sale;
    Money cash;
    Money card;
    Money other;
    Money points;
    Money unpaid;

    PayAmounts &operator+=(const PayAmounts &o);
    bool operator==(const PayAmounts &) const = default;
};

// One row of the daily or monthly report.
struct PayCalendarRow
{
    int number = 0; // day of the month (1..31) or month (1..12); 0 in the total row
    PayAmounts program; // every program sale of the day, refunded ones included
    PayAmounts goods;   // every TB_SALES row: sales and payments on account
    PayAmounts locker;  // rentals made that day, current and finished; sale = rent
    Money lockerDeposit;
    Money programRefund; // PGREFUNDPAY by PGREFUNDDATE
    Money lockerRefund;  // LSDEPOSIT by LSREDATETIME

    // "합계": sale = program sale + goods sale + locker rent + locker deposit
    // ("매출+보증"), the other columns the sums of the three groups' columns.
    PayAmounts total() const;
    Money totalRefund() const { return programRefund + lockerRefund; }

    PayCalendarRow &operator+=(const PayCalendarRow &o);
    bool operator==(const PayCalendarRow &) const = default;
};

class PayReports
{
public:
    static QString lockerCategory() { return QStringLiteral("사물함"); }
    static QString goodsCategory() { return QStringLiteral("상품판매/입금"); }
    static QString programCategory() { return QStringLiteral("프로그램"); }

    explicit PayReports(const fb::Attachment &db);

    // The item rows of the period report (kind Item only): lockers by locker
    // code, then the sale kinds ("판매" before "입금"), then programs by program
    // code. Items with nothing in the period are not listed. Throws fb::Error.
    std::vector<PayPeriodRow> periodReport(QDate from, QDate to) const;

    // Every day of anyDayOfMonth's month, in order, zeros included.
    std::vector<PayCalendarRow> dailyReport(QDate anyDayOfMonth) const;

    // The twelve months of the year, in order, zeros included.
    std::vector<PayCalendarRow> monthlyReport(int year) const;

    // The rows the period report shows: per category, in the order of the
    // items, the category's items followed by its GroupSum row (a category
    // without items shows neither), then the "합계" row of all items.
    static std::vector<PayPeriodRow> periodDisplayRows(const std::vector<PayPeriodRow> &items);

    // The "합계" row of a calendar report: every column summed, number 0.
    static PayCalendarRow calendarTotal(const std::vector<PayCalendarRow> &rows);

private:
    std::vector<PayCalendarRow> calendar(QDate first, QDate untilExclusive, bool perMonth, int rows) const;

    const fb::Attachment &m_db;
};
