/*
 * Reads the centre's income for a period and turns it into rows in two shapes: one row per item,
 * or one row per day or month. Each report runs its statements one after another in a single
 * read-only transaction; forEachRow binds the period and hands every result row to a lambda that
 * fills the row structs. The statements do the grouping and the lambdas read columns by position,
 * so a SELECT list and its lambda must change together. Group sums and totals are worked out
 * afterwards in memory from the returned rows, without another read.
 */
#include "reports/PayReports.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Serves both ends of a period: the first day gives the included start, and the day after the last
// gives the excluded end.
QDateTime startOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// Runs a statement over a half-open period: SFROM/EUNTIL are time stamps (the
// first day's 00:00 and the day after the last), DFROM/DUNTIL the same days as
// dates for the DATE columns.
void forEachRow(fb::Transaction &tr, const QString &sql, const QDate &from, const QDate &untilExclusive,
                const std::function<void(const fb::ResultSet &)> &take)
{
    fb::Statement st(tr, sql);
    // Only parameters named in the text are set, so a statement may use time stamps, dates or
    // both. kPeriodPrograms uses both, as its sales go by PGSDATETIME and its refunds by
    // PGREFUNDDATE. Just the start name is looked for, so a statement with :SFROM must also have
    // :EUNTIL, and one with :DFROM also :DUNTIL.
    if (sql.contains(u":SFROM"_s))
        st.set(u"SFROM"_s, startOf(from)).set(u"EUNTIL"_s, startOf(untilExclusive));
    if (sql.contains(u":DFROM"_s))
        st.set(u"DFROM"_s, from).set(u"DUNTIL"_s, untilExclusive);
    fb::ResultSet rs = st.query();
    while (rs.next())
        take(rs);
}

Money money(const fb::ResultSet &rs, int column)
{
    return rs.value(column).toMoney();
}

// Columns 1..6 of a row as sale, cash, card, other, points used, unpaid.
PayAmounts amountsAt(const fb::ResultSet &rs, int first)
{
    // Filled by position, so the six SELECT columns must stand in the member order of PayAmounts.
    // With first = 2, sale is column 2 and unpaid is column 7.
    return {money(rs, first), money(rs, first + 1), money(rs, first + 2),
            money(rs, first + 3), money(rs, first + 4), money(rs, first + 5)};
}

// The period report's lockers: rentals made in the period (current and
// finished) and deposits returned in the period, every row added. The rows are
// summed per code first and only the sums meet the names: a third of the
// reads of joining every row.
const QString kPeriodLockers =
    u"SELECT G.CODE, K.LOCKERNAME, G.SALE, G.CASH, G.CARD, G.ETC, G.DEPOSIT, G.POINTS, G.MIPAY, G.REFUND, G.CNT "
    "FROM (SELECT X.CODE, SUM(X.SALE) AS SALE, SUM(X.CASH) AS CASH, SUM(X.CARD) AS CARD, SUM(X.ETC) AS ETC, "
    "SUM(X.DEPOSIT) AS DEPOSIT, SUM(X.POINTS) AS POINTS, SUM(X.MIPAY) AS MIPAY, SUM(X.REFUND) AS REFUND, "
    "SUM(X.CNT) AS CNT FROM ("
    "SELECT LKCODE AS CODE, LKRENTPAY AS SALE, LKCASHPAY AS CASH, LKCARDPAY AS CARD, LKETCPAY AS ETC, "
    "LKDEPOSIT AS DEPOSIT, LKUSEPOINT AS POINTS, LKMIPAY AS MIPAY, CAST(0 AS NUMERIC(18, 4)) AS REFUND, 1 AS CNT "
    "FROM TB_LOCKERUSED WHERE LKUSED = 1 AND LKDATETIME >= :SFROM AND LKDATETIME < :EUNTIL "
    "UNION ALL SELECT LSCODE, LSPAY, LSCASHPAY, LSCARDPAY, LSETCPAY, LSDEPOSIT, LSUSEPOINT, LSMIPAY, 0, 1 "
    "FROM TB_LOCKERSALES WHERE LSDATETIME >= :SFROM AND LSDATETIME < :EUNTIL "
    "UNION ALL SELECT LSCODE, 0, 0, 0, 0, 0, 0, 0, LSDEPOSIT, 0 "
    "FROM TB_LOCKERSALES WHERE LSREDATETIME >= :SFROM AND LSREDATETIME < :EUNTIL"
    ") X GROUP BY X.CODE) G LEFT JOIN TB_LOCKERCODE K ON K.LKCODEIDNO = G.CODE ORDER BY G.CODE"_s;

// Column 0 is the kind, 1 to 6 the amounts in amountsAt order and 7 the count. There is no ORDER
// BY, since periodReport sorts these rows itself.
const QString kPeriodGoods =
    u"SELECT SGJONG, SUM(SSALEPAY), SUM(SCASHPAY), SUM(SCARDPAY), SUM(SETCPAY), SUM(SUSEPOINT), SUM(SMIPAY), "
    "COUNT(*) FROM TB_SALES WHERE SDATETIME >= :SFROM AND SDATETIME < :EUNTIL GROUP BY SGJONG"_s;

// The period report's programs: the sales of the period that are not refunded
// and the refunds of the period, summed per program before the names join.
const QString kPeriodPrograms =
    u"SELECT G.CODE, P.PROGRAMNAME, G.SALE, G.CASH, G.CARD, G.ETC, G.POINTS, G.MIPAY, G.REFUND, G.CNT "
    "FROM (SELECT X.CODE, SUM(X.SALE) AS SALE, SUM(X.CASH) AS CASH, SUM(X.CARD) AS CARD, SUM(X.ETC) AS ETC, "
    "SUM(X.POINTS) AS POINTS, SUM(X.MIPAY) AS MIPAY, SUM(X.REFUND) AS REFUND, SUM(X.CNT) AS CNT FROM ("
    "SELECT PGSPROGCODE AS CODE, PGSSALEPAY AS SALE, PGSCASHPAY AS CASH, PGSCARDPAY AS CARD, PGSETCPAY AS ETC, "
    "PGSUSEPOINT AS POINTS, PGSMIPAY AS MIPAY, CAST(0 AS NUMERIC(18, 4)) AS REFUND, 1 AS CNT "
    "FROM TB_PROGSALES WHERE PGSDATETIME >= :SFROM AND PGSDATETIME < :EUNTIL "
    "AND PGSGJONG IS DISTINCT FROM '환불' "
    "UNION ALL SELECT PGSPROGCODE, 0, 0, 0, 0, 0, 0, PGREFUNDPAY, 0 "
    "FROM TB_PROGSALES WHERE PGREFUNDDATE >= :DFROM AND PGREFUNDDATE < :DUNTIL AND PGSGJONG = '환불'"
    ") X GROUP BY X.CODE) G LEFT JOIN TB_PROGRAMCODE P ON P.PGCODEIDNO = G.CODE ORDER BY G.CODE"_s;

// The calendar reports: %1 is DAY or MONTH, the bucket of a row.
const QString kCalendarPrograms =
    u"SELECT EXTRACT(%1 FROM PGSDATETIME), SUM(PGSSALEPAY), SUM(PGSCASHPAY), SUM(PGSCARDPAY), SUM(PGSETCPAY), "
    "SUM(PGSUSEPOINT), SUM(PGSMIPAY) FROM TB_PROGSALES WHERE PGSDATETIME >= :SFROM AND PGSDATETIME < :EUNTIL "
    "GROUP BY 1"_s;

// A refund cancelled later keeps its PGREFUNDDATE with PGREFUNDPAY 0; only
// the refunded sales are read.
const QString kCalendarProgramRefunds =
    u"SELECT EXTRACT(%1 FROM PGREFUNDDATE), SUM(PGREFUNDPAY) FROM TB_PROGSALES "
    "WHERE PGREFUNDDATE >= :DFROM AND PGREFUNDDATE < :DUNTIL AND PGSGJONG = '환불' GROUP BY 1"_s;

// SGJONG is not looked at, so sales and payments on account go into the same sums.
const QString kCalendarGoods =
    u"SELECT EXTRACT(%1 FROM SDATETIME), SUM(SSALEPAY), SUM(SCASHPAY), SUM(SCARDPAY), SUM(SETCPAY), "
    "SUM(SUSEPOINT), SUM(SMIPAY) FROM TB_SALES WHERE SDATETIME >= :SFROM AND SDATETIME < :EUNTIL GROUP BY 1"_s;

// The two tables are joined before grouping, so a day with rentals in both still gives one row.
// calendar() relies on that, because it assigns a bucket's amounts and a second row would
// overwrite the first. The deposit comes last to leave columns 1 to 6 in amountsAt order.
const QString kCalendarLockers =
    u"SELECT B, SUM(RENT), SUM(CASH), SUM(CARD), SUM(ETC), SUM(POINTS), SUM(MIPAY), SUM(DEPOSIT) FROM ("
    "SELECT EXTRACT(%1 FROM LKDATETIME) AS B, LKRENTPAY AS RENT, LKCASHPAY AS CASH, LKCARDPAY AS CARD, "
    "LKETCPAY AS ETC, LKUSEPOINT AS POINTS, LKMIPAY AS MIPAY, LKDEPOSIT AS DEPOSIT FROM TB_LOCKERUSED "
    "WHERE LKUSED = 1 AND LKDATETIME >= :SFROM AND LKDATETIME < :EUNTIL "
    "UNION ALL SELECT EXTRACT(%1 FROM LSDATETIME), LSPAY, LSCASHPAY, LSCARDPAY, LSETCPAY, LSUSEPOINT, LSMIPAY, "
    "LSDEPOSIT FROM TB_LOCKERSALES WHERE LSDATETIME >= :SFROM AND LSDATETIME < :EUNTIL) GROUP BY B"_s;

// Counts a deposit in the day or month it went back, which may differ from that of the rental.
// Rows without an LSREDATETIME fail the comparison and drop out.
const QString kCalendarLockerRefunds =
    u"SELECT EXTRACT(%1 FROM LSREDATETIME), SUM(LSDEPOSIT) FROM TB_LOCKERSALES "
    "WHERE LSREDATETIME >= :SFROM AND LSREDATETIME < :EUNTIL GROUP BY 1"_s;

// "판매" before "입금", any other kind after them by name.
int goodsKindRank(const QString &kind)
{
    if (kind == u"판매"_s)
        return 0;
    if (kind == u"입금"_s)
        return 1;
    // The remaining kinds share one rank, so the sort in periodReport falls back on their names.
    return 2;
}

} // namespace

// Adds member by member. A new member of PayAmounts needs its line here, or every total built on
// this operator leaves it out.
PayAmounts &PayAmounts::operator+=(const PayAmounts &o)
{
    sale += o.sale;
    cash += o.cash;
    card += o.card;
    other += o.other;
    points += o.points;
    unpaid += o.unpaid;
    return *this;
}

// Adds the three groups, then puts the deposit into sale alone. With program sales of 100, goods
// of 50, rent of 20 and a deposit of 30, sale is 200, while cash, card and the rest hold only the
// groups' own columns. Refunds are not subtracted; totalRefund() gives them separately.
PayAmounts PayCalendarRow::total() const
{
    PayAmounts t = program;
    t += goods;
    t += locker;
    t.sale += lockerDeposit;
    return t;
}

// Sums everything except number, so the row on the left keeps its own day or month.
PayCalendarRow &PayCalendarRow::operator+=(const PayCalendarRow &o)
{
    program += o.program;
    goods += o.goods;
    locker += o.locker;
    lockerDeposit += o.lockerDeposit;
    programRefund += o.programRefund;
    lockerRefund += o.lockerRefund;
    return *this;
}

// Only a reference is kept, so the attachment must outlive this object.
PayReports::PayReports(const fb::Attachment &db) : m_db(db) {}

std::vector<PayPeriodRow> PayReports::periodReport(QDate from, QDate to) const
{
    // Turns the included last day into an excluded end: for 31 March the range stops at 1 April
    // 00:00, and a sale at 23:59 on the 31st still counts.
    const QDate until = to.addDays(1);
    std::vector<PayPeriodRow> out;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());

    // The deposit stands between the other payments and the points in this statement, so amountsAt
    // does not fit and the columns are read one by one. A code without a row in TB_LOCKERCODE
    // still gives a row, through the LEFT JOIN.
    forEachRow(tr, kPeriodLockers, from, until, [&](const fb::ResultSet &rs) {
        PayPeriodRow r;
        r.category = lockerCategory();
        r.item = rs.value(1).toText();
        r.sale = money(rs, 2);
        r.cash = money(rs, 3);
        r.card = money(rs, 4);
        r.other = money(rs, 5);
        r.deposit = money(rs, 6);
        r.points = money(rs, 7);
        r.unpaid = money(rs, 8);
        // A locker kind with nothing but returned deposits in the period appears with this refund,
        // zero amounts and count 0.
        r.refund = money(rs, 9);
        r.count = rs.value(10).toInt();
        out.push_back(r);
    });

    // Collected apart so that the sort touches the goods rows only and the locker rows already in
    // out keep their code order.
    std::vector<PayPeriodRow> goods;
    forEachRow(tr, kPeriodGoods, from, until, [&](const fb::ResultSet &rs) {
        PayPeriodRow r;
        r.category = goodsCategory();
        r.item = rs.value(0).toText();
        const PayAmounts a = amountsAt(rs, 1);
        r.sale = a.sale;
        r.cash = a.cash;
        r.card = a.card;
        r.other = a.other;
        r.points = a.points;
        r.unpaid = a.unpaid;
        r.count = rs.value(7).toInt();
        goods.push_back(r);
    });
    std::sort(goods.begin(), goods.end(), [](const PayPeriodRow &a, const PayPeriodRow &b) {
        const int ra = goodsKindRank(a.item), rb = goodsKindRank(b.item);
        return ra != rb ? ra < rb : a.item < b.item;
    });
    out.insert(out.end(), goods.begin(), goods.end());

    forEachRow(tr, kPeriodPrograms, from, until, [&](const fb::ResultSet &rs) {
        PayPeriodRow r;
        r.category = programCategory();
        r.item = rs.value(1).toText();
        // Columns 0 and 1 are the code and the name, so the amounts start at 2 and end at 7,
        // followed by the refund and the count.
        const PayAmounts a = amountsAt(rs, 2);
        r.sale = a.sale;
        r.cash = a.cash;
        r.card = a.card;
        r.other = a.other;
        r.points = a.points;
        r.unpaid = a.unpaid;
        r.refund = money(rs, 8);
        r.count = rs.value(9).toInt();
        out.push_back(r);
    });

    tr.commit();
    return out;
}

std::vector<PayCalendarRow> PayReports::dailyReport(QDate anyDayOfMonth) const
{
    // Any day of February 2024 gives the range from 2024-02-01 up to 2024-03-01 and 29 rows.
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    return calendar(first, first.addMonths(1), false, first.daysInMonth());
}

std::vector<PayCalendarRow> PayReports::monthlyReport(int year) const
{
    const QDate first(year, 1, 1);
    return calendar(first, first.addYears(1), true, 12);
}

// Common part of the daily and monthly reports. All rows exist, numbered and empty, before a
// statement runs, so a day without income needs no result row. The range must not exceed one month
// (or one year with perMonth), because a bucket number does not tell which month or year it came
// from. Each statement fills columns of its own.
std::vector<PayCalendarRow> PayReports::calendar(QDate first, QDate untilExclusive, bool perMonth, int rows) const
{
    std::vector<PayCalendarRow> out(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        out[size_t(i)].number = i + 1;
    const QString bucket = perMonth ? u"MONTH"_s : u"DAY"_s;

    // The row of a day or month; the ranges keep every bucket within 1..rows.
    const auto rowOf = [&](const fb::ResultSet &rs) -> PayCalendarRow * {
        // Bucket 15 is out[14]. A number outside 1..rows gives null and run() skips that result
        // row, so the index stays within the vector.
        const int n = rs.value(0).toInt();
        return n >= 1 && n <= rows ? &out[size_t(n - 1)] : nullptr;
    };
    const auto run = [&](fb::Transaction &tr, const QString &sql,
                         const std::function<void(PayCalendarRow &, const fb::ResultSet &)> &take) {
        // arg() replaces every %1 in the text, which kCalendarLockers needs as it extracts the
        // bucket in both halves of its union.
        forEachRow(tr, sql.arg(bucket), first, untilExclusive, [&](const fb::ResultSet &rs) {
            if (PayCalendarRow *row = rowOf(rs))
                take(*row, rs);
        });
    };

    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // Assigning is enough here and below, as GROUP BY returns each bucket once per statement.
    run(tr, kCalendarPrograms, [](PayCalendarRow &r, const fb::ResultSet &rs) { r.program = amountsAt(rs, 1); });
    run(tr, kCalendarProgramRefunds,
        [](PayCalendarRow &r, const fb::ResultSet &rs) { r.programRefund = money(rs, 1); });
    run(tr, kCalendarGoods, [](PayCalendarRow &r, const fb::ResultSet &rs) { r.goods = amountsAt(rs, 1); });
    run(tr, kCalendarLockers, [](PayCalendarRow &r, const fb::ResultSet &rs) {
        r.locker = amountsAt(rs, 1);
        r.lockerDeposit = money(rs, 7);
    });
    run(tr, kCalendarLockerRefunds,
        [](PayCalendarRow &r, const fb::ResultSet &rs) { r.lockerRefund = money(rs, 1); });
    tr.commit();
    return out;
}

// Walks the items once per category, so the groups come out in fixed order whatever the order of
// the input, while items keep their order within a group. Rows of kind GroupSum or Total in the
// input are skipped and so are not summed twice. Empty input gives just the total row.
std::vector<PayPeriodRow> PayReports::periodDisplayRows(const std::vector<PayPeriodRow> &items)
{
    std::vector<PayPeriodRow> out;
    PayPeriodRow total;
    total.kind = PayPeriodRow::Kind::Total;
    total.item = u"합계"_s;
    // Leaves count out: the group sum adds it separately below, and the total row must keep 0.
    const auto add = [](PayPeriodRow &to, const PayPeriodRow &r) {
        to.sale += r.sale;
        to.cash += r.cash;
        to.card += r.card;
        to.other += r.other;
        to.deposit += r.deposit;
        to.points += r.points;
        to.unpaid += r.unpaid;
        to.refund += r.refund;
    };
    for (const QString &category : {lockerCategory(), goodsCategory(), programCategory()}) {
        PayPeriodRow sum;
        sum.kind = PayPeriodRow::Kind::GroupSum;
        sum.category = category;
        bool any = false;
        for (const PayPeriodRow &r : items) {
            if (r.kind != PayPeriodRow::Kind::Item || r.category != category)
                continue;
            out.push_back(r);
            add(sum, r);
            sum.count += r.count;
            // The total is fed from the items, not from the group sums. Items of 100 and 50 give a
            // group sum of 150 and a total of 150; adding the sum as well would make it 300.
            add(total, r);
            any = true;
        }
        // Asks whether there were items, not whether the sum is zero, so a group whose amounts are
        // all zero still gets its sum row.
        if (any)
            out.push_back(sum);
    }
    out.push_back(total);
    return out;
}

PayCalendarRow PayReports::calendarTotal(const std::vector<PayCalendarRow> &rows)
{
    PayCalendarRow total;
    for (const PayCalendarRow &r : rows)
        total += r;
    total.number = 0;
    return total;
}
