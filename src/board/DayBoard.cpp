/*
 * Gathers the figures of one day into a single DayBoardFigures value. The visits per hour come
 * from a query of its own, the rest from the program, payment, member and locker reports. For the
 * averages read() first adds up the earlier weeks in the result's arrays and then divides by the
 * number of weeks. Nothing is kept from one call to the next; the attachment is held by reference
 * and has to outlive the DayBoard.
 */
#include "board/DayBoard.h"

#include "lockers/LockerReports.h"
#include "members/MemberReports.h"
#include "programs/ProgramReports.h"
#include "reports/PayReports.h"

#include <QDateTime>
#include <QTime>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QDateTime startOf(QDate day) { return QDateTime(day, QTime(0, 0)); }

// Takes a cell that holds a Money as it is. Other values are read as a 64-bit integer and passed
// to Money::fromUnits, so an empty cell counts as 0.
Money moneyOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return Money::fromUnits(value.toLongLong());
}

// The sales of one row of the daily report (or of its total) by kind.
SalesByKind salesOf(const PayCalendarRow &row)
{
    return {row.program.sale, row.goods.sale, row.locker.sale};
}

// Adds up the rows whose day number is at most lastDay: with 15, days 1 to 15. The order of the
// rows does not matter.
SalesByKind salesFromFirstUpTo(const std::vector<PayCalendarRow> &month, int lastDay)
{
    PayCalendarRow sum;
    for (const PayCalendarRow &row : month) {
        if (row.number <= lastDay)
            sum += row;
    }
    return salesOf(sum);
}

// The visits of the day per hour.
std::array<int, 24> hourlyVisits(fb::Transaction &tr, QDate day)
{
    std::array<int, 24> hours{};
    // The range runs from midnight up to, but without, the next midnight, so a visit at 23:59:59.9
    // counts and one at 00:00 belongs to the next day. Hours without visits return no row and keep
    // their 0.
    fb::Statement st(tr, u"SELECT EXTRACT(HOUR FROM PUDATETIME), SUM(VISITCNT) FROM TB_PROGUSED "
                         "WHERE PUDATETIME >= :SFROM AND PUDATETIME < :EUNTIL GROUP BY 1"_s);
    st.set(u"SFROM"_s, startOf(day)).set(u"EUNTIL"_s, startOf(day.addDays(1)));
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        const int hour = rs.value(0).toInt();
        if (hour >= 0 && hour < 24)
            hours[size_t(hour)] += rs.value(1).toInt();
    }
    return hours;
}

} // namespace

int DayBoardFigures::visitsToday() const { return std::accumulate(visitsByHour.begin(), visitsByHour.end(), 0); }

double DayBoardFigures::usualToday() const { return std::accumulate(usualByHour.begin(), usualByHour.end(), 0.0); }

DayBoard::DayBoard(const fb::Attachment &db) : m_db(db) {}

DayBoardFigures DayBoard::read(QDate today) const
{
    DayBoardFigures f;
    f.today = today;

    {
        // One read-only transaction serves all nine days, today and the eight before it, and ends
        // with this block, before the reports are read.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        f.visitsByHour = hourlyVisits(tr, today);
        for (int week = 1; week <= DayBoardFigures::kUsualWeeks; ++week) {
            // Steps of 7 days, from 7 to 56 back, stay on the same weekday. The divisor is fixed,
            // so a week without visits counts as 0: 40 visits at one hour over the eight weeks
            // give 5.0.
            const std::array<int, 24> earlier = hourlyVisits(tr, today.addDays(-7 * week));
            for (size_t h = 0; h < 24; ++h)
                f.usualByHour[h] += earlier[h];
        }
        for (double &h : f.usualByHour)
            h /= DayBoardFigures::kUsualWeeks;
        tr.commit();
    }

    // The week and the eight weeks before it, as the program report counts
    // the visits per day.
    const ProgramReports programs(m_db);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. On a Wednesday 1 - 3 goes back two days;
    // on a Monday nothing is added.
    f.monday = today.addDays(1 - today.dayOfWeek());
    const QDate usualFrom = f.monday.addDays(-7 * DayBoardFigures::kUsualWeeks);
    // One select covers nine weeks, from 56 days before Monday to this Sunday; the loop below
    // splits the rows at Monday.
    const GridTable days = programs.select(ProgramReports::VisitsPerDay, usualFrom, f.monday.addDays(6), today);
    const int dayColumn = days.columnOf(u"DAYS"_s);
    const int countColumn = days.columnOf(u"CNT"_s);
    for (int r = 0; r < days.rowCount(); ++r) {
        const QDate day = days.value(r, dayColumn).toDate();
        const int count = days.value(r, countColumn).toInt();
        const size_t weekday = size_t(day.dayOfWeek() - 1);
        if (day >= f.monday)
            f.weekVisits[weekday] += count;
        else
            f.usualWeek[weekday] += count;
    }
    for (double &d : f.usualWeek)
        d /= DayBoardFigures::kUsualWeeks;

    // The sales, as the daily sales report of each month shows them.
    const PayReports pay(m_db);
    const std::vector<PayCalendarRow> thisMonth = pay.dailyReport(today);
    // addMonths stops at the last day of a shorter month, so 31 March leads into February and does
    // not spill over into March.
    const QDate lastMonthDay = today.addMonths(-1);
    const std::vector<PayCalendarRow> lastMonth = pay.dailyReport(lastMonthDay);
    // Without a row for today, salesToday keeps its initial value.
    for (const PayCalendarRow &row : thisMonth) {
        if (row.number == today.day())
            f.salesToday = salesOf(row);
    }
    f.salesThisMonth = salesFromFirstUpTo(thisMonth, today.day());
    // 31 March against 28 February: last month up to its last day.
    f.salesLastMonthSoFar = salesFromFirstUpTo(lastMonth, std::min(today.day(), lastMonthDay.daysInMonth()));
    f.salesLastMonth = salesOf(PayReports::calendarTotal(lastMonth));

    f.endingMemberships = programs.select(ProgramReports::EndingInPeriod, today, f.endingUntil(), today);

    const GridTable owing = MemberReports(m_db).select(MemberReports::Owing, today, today);
    f.owingMembers = owing.rowCount();
    const int owed = owing.columnOf(u"MISUPAY"_s);
    for (int r = 0; r < owing.rowCount(); ++r)
        f.owingTotal += moneyOf(owing.value(r, owed));

    const LockerReports lockers(m_db);
    f.lockersEnding = lockers.select(LockerReports::EndingInPeriod, today, f.endingUntil()).rowCount();
    // The two periods do not overlap: lockersEnding starts today and this one stops yesterday. An
    // end before overdueSince() is not counted.
    f.lockersOverdue = lockers.select(LockerReports::EndingInPeriod, f.overdueSince(), today.addDays(-1)).rowCount();
    return f;
}
