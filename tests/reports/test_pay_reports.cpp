// The sales report against a real embedded database: the report's edge cases
// (an empty period, a program sold in one month and refunded in the next, a
// payment on account, two lockers given back on one day, a leap February),
// and the three reports reconciled with each other and with the documents
// summed by plain statements on a fixture spanning two months.

#include "reports/PayReports.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo by argument-dependent lookup, so these printers stand at global scope
// beside the row types. Inside the unnamed namespace below, that lookup would miss them and a
// failed comparison would not print readable amounts.
void PrintTo(const PayPeriodRow &r, std::ostream *os)
{
    *os << int(r.kind) << " " << r.category.toStdString() << "/" << r.item.toStdString() << " sale "
        << r.sale.wholeUnits() << " cash " << r.cash.wholeUnits() << " card " << r.card.wholeUnits() << " other "
        << r.other.wholeUnits() << " deposit " << r.deposit.wholeUnits() << " points " << r.points.wholeUnits()
        << " unpaid " << r.unpaid.wholeUnits() << " refund " << r.refund.wholeUnits() << " count " << r.count;
}

// The order sale, cash, card, other, points, unpaid is the one the tests use in their PayAmounts
// braces and in amounts(), so a printed value can be held against an initialiser position by
// position.
void PrintTo(const PayAmounts &a, std::ostream *os)
{
    *os << "{" << a.sale.wholeUnits() << ", " << a.cash.wholeUnits() << ", " << a.card.wholeUnits() << ", "
        << a.other.wholeUnits() << ", " << a.points.wholeUnits() << ", " << a.unpaid.wholeUnits() << "}";
}

// The three nested amounts go through the PayAmounts overload, which must therefore stay declared
// above. The deposit and the two refunds are printed apart because they are fields of the row
// itself.
void PrintTo(const PayCalendarRow &r, std::ostream *os)
{
    *os << "#" << r.number << " program ";
    PrintTo(r.program, os);
    *os << " goods ";
    PrintTo(r.goods, os);
    *os << " locker ";
    PrintTo(r.locker, os);
    *os << " deposit " << r.lockerDeposit.wholeUnits() << " refunds " << r.programRefund.wholeUnits() << "/"
        << r.lockerRefund.wholeUnits();
}

namespace {

// Builds an expected detail row. The kind stays at its default, and so do card, other and points,
// which the edge fixture never fills. The five amounts share one type, so two swapped arguments
// would still compile: the order is sale, cash, deposit, unpaid, refund.
PayPeriodRow item(const QString &category, const QString &name, qint64 sale, qint64 cash, qint64 deposit,
                  qint64 unpaid, qint64 refund, int count)
{
    PayPeriodRow r;
    r.category = category;
    r.item = name;
    r.sale = won(sale);
    r.cash = won(cash);
    r.deposit = won(deposit);
    r.unpaid = won(unpaid);
    r.refund = won(refund);
    r.count = count;
    return r;
}

// Turns a detail row into the summary the report should show for it, working on a copy so the same
// row can serve several cases. The amounts pass through unchanged, so this is right only where the
// group, or for Total the whole report, has a single detail row. With more, the caller must add
// the amounts up first.
PayPeriodRow summary(PayPeriodRow r, PayPeriodRow::Kind kind)
{
    r.kind = kind;
    if (kind == PayPeriodRow::Kind::GroupSum) {
        r.item.clear();
    } else {
        r.category.clear();
        r.item = u"합계"_s;
        // The total row carries no count: February's group summary says 2 rentals, but its total
        // says 0.
        r.count = 0;
    }
    return r;
}

// The period report's edge cases: "요가" sold on 3 March 2016 and refunded on 10 April; a
// payment on account of 20,000 in cash on 15 March; two rentals of one locker
// kind with the same figures, made on 2 February and both given back on 20
// April at different times, the later at 23:59:59; a third given back at the
// first instant of May.
class PayReportEdges : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // Each rental takes 15,000 in cash, made up of 10,000 deposit and 5,000 rent. The third
        // rental starts one second before 2016, so neither its start nor its return falls in a
        // period tested below; it shows up only as 7,000 returned in May of the yearly calendar.
        // The code rows come with the sales because the expected rows carry their names.
        fb::runScript(db, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME) VALUES (2, '요가');"
                          "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (1, '대형');"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSSALEPAY, "
                          "PGSCASHPAY, PGREFUNDDATE, PGREFUNDPAY) VALUES (1, '환불', '2016-03-03 10:00:00', 2, "
                          "100000, 100000, '2016-04-10', 70000);"
                          "INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SMIPAY) "
                          "VALUES (1, '입금', '2016-03-15 11:00:00', 0, 20000, -20000);"
                          "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT, "
                          "LSPAY, LSCASHPAY) VALUES (1, '2016-02-02 09:00:00', 1, '2016-04-20 09:00:00', 10000, "
                          "5000, 15000);"
                          "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT, "
                          "LSPAY, LSCASHPAY) VALUES (2, '2016-02-02 09:00:00', 1, '2016-04-20 23:59:59', 10000, "
                          "5000, 15000);"
                          "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT) "
                          "VALUES (3, '2015-12-31 23:59:59', 1, '2016-05-01 00:00:00', 7000);"_s);
    }
};

// Each case compares the complete list of displayed rows, so a surplus row, a lost summary or a
// changed order fails as surely as a wrong amount.
TEST_F(PayReportEdges, PeriodReportShowsRefundsOnTheirDayAndPaymentsOnAccount)
{
    const QString lockers = PayReports::lockerCategory();
    const QString goods = PayReports::goodsCategory();
    const QString programs = PayReports::programCategory();
    using K = PayPeriodRow::Kind;
    // Money paid on account is not a sale: the sale stays 0, the cash is 20,000, and unpaid goes
    // down by the same 20,000. It still counts as one document.
    const PayPeriodRow payment = item(goods, u"입금"_s, 0, 20000, 0, -20000, 0, 1);
    // A refund row has count 0 and no sale or cash, since the sale belongs to March and only the
    // 70,000 paid back belongs to April.
    const PayPeriodRow yogaRefund = item(programs, u"요가"_s, 0, 0, 0, 0, 70000, 0);
    // Returned deposits appear in the refund column, 2 x 10,000, and giving a locker back does not
    // count as a new rental.
    const PayPeriodRow lockerReturns = item(lockers, u"대형"_s, 0, 0, 0, 0, 20000, 0);
    // Twice the same figures: rent 2 x 5,000, cash 2 x 15,000, deposit 2 x 10,000, count 2. A
    // query that dropped duplicate rows would show half of each.
    const PayPeriodRow lockerRentals = item(lockers, u"대형"_s, 10000, 30000, 20000, 0, 0, 2);
    const PayPeriodRow nothing = summary(PayPeriodRow(), K::Total);

    // April has two groups, so its total is written out as 20,000 + 70,000 = 90,000 instead of
    // being derived from one row; lockers are expected before programs. March must have no program
    // group at all, because its only program sale was refunded later.
    const struct
    {
        const char *name;
        // Both ends are inclusive. The one-day case has from equal to to and must still find the
        // return at 23:59:59, which a comparison with midnight of the last day would lose.
        QDate from, to;
        std::vector<PayPeriodRow> rows;
    } cases[] = {
        {"empty period: only the total, all zeros", {2016, 1, 1}, {2016, 1, 31}, {nothing}},
        {"March: the refunded sale is no sale; the payment on account",
         {2016, 3, 1},
         {2016, 3, 31},
         {payment, summary(payment, K::GroupSum), summary(payment, K::Total)}},
        {"April: the refund and both returned deposits",
         {2016, 4, 1},
         {2016, 4, 30},
         {lockerReturns, summary(lockerReturns, K::GroupSum), yogaRefund, summary(yogaRefund, K::GroupSum),
          summary(item({}, {}, 0, 0, 0, 0, 90000, 0), K::Total)}},
        {"February: both equal rentals counted", {2016, 2, 1}, {2016, 2, 29},
         {lockerRentals, summary(lockerRentals, K::GroupSum), summary(lockerRentals, K::Total)}},
        {"one day: 00:00:00 up to 23:59:59", {2016, 4, 20}, {2016, 4, 20},
         {lockerReturns, summary(lockerReturns, K::GroupSum), summary(lockerReturns, K::Total)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PayReports::periodDisplayRows(PayReports(db).periodReport(c.from, c.to)), c.rows) << c.name;
}

// dailyReport() takes a day and reports its whole month, so the calls below pass a day from the
// middle, the end and the start of a month on purpose.
TEST_F(PayReportEdges, CalendarReportsListEveryDayAndMonthWithTheirSums)
{
    const PayReports reports(db);

    // 15 February 2016: the leap month's 29 days, numbered, the rentals on 02.
    const std::vector<PayCalendarRow> february = reports.dailyReport({2016, 2, 15});
    // ASSERT, not EXPECT: the lines after it index the vector, and a short one would be read out
    // of bounds. The same holds for the other size checks. Index 0 is day 1, so day d is at d - 1.
    ASSERT_EQ(february.size(), 29u);
    for (int d = 1; d <= 29; ++d)
        EXPECT_EQ(february[size_t(d - 1)].number, d);
    // Fields not set here stay zero, so comparing the whole row also proves that nothing from
    // programs or goods landed on this day. The rent of 10,000 and the deposit of 20,000 are kept
    // apart in the row and only meet in total().
    PayCalendarRow rentals;
    rentals.number = 2;
    rentals.locker.sale = won(10000);
    rentals.locker.cash = won(30000);
    rentals.lockerDeposit = won(20000);
    EXPECT_EQ(february[1], rentals);
    EXPECT_EQ(rentals.total().sale, won(30000)); // "매출+보증": rent and deposit

    // March: the refunded sale still counts on day 03; the payment on 15.
    const std::vector<PayCalendarRow> march = reports.dailyReport({2016, 3, 31});
    ASSERT_EQ(march.size(), 31u);
    // The calendar books a sale on its own day whatever became of it later, while the period
    // report above leaves the same sale out of March. The two reports differ here by design of
    // these expectations, so changing one rule must not drag the other along.
    EXPECT_EQ(march[2].program, (PayAmounts{won(100000), won(100000), {}, {}, {}, {}}));
    EXPECT_EQ(march[14].goods, (PayAmounts{{}, won(20000), {}, {}, {}, won(-20000)}));

    // April: the program refund on 10, both deposits on 20.
    const std::vector<PayCalendarRow> april = reports.dailyReport({2016, 4, 1});
    ASSERT_EQ(april.size(), 30u);
    EXPECT_EQ(april[9].programRefund, won(70000));
    EXPECT_EQ(april[19].lockerRefund, won(20000));
    EXPECT_EQ(april[19].totalRefund(), won(20000));
    const PayCalendarRow aprilTotal = PayReports::calendarTotal(april);
    // A sum over days belongs to no day, so its number is 0. The reconciliation test has to set
    // the month before it compares such a sum with a monthly row.
    EXPECT_EQ(aprilTotal.number, 0);
    EXPECT_EQ(aprilTotal.totalRefund(), won(90000));

    // An empty month is a full calendar of zeros; the year has 12 months.
    const std::vector<PayCalendarRow> january = reports.dailyReport({2016, 1, 10});
    ASSERT_EQ(january.size(), 31u);
    // This also guards the lower bound: the locker rented on 31 December at 23:59:59 would show up
    // here if the month began a second too early.
    EXPECT_EQ(PayReports::calendarTotal(january), PayCalendarRow());
    const std::vector<PayCalendarRow> months = reports.monthlyReport(2016);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[0].number, 1);
    EXPECT_EQ(months[11].number, 12);
    EXPECT_EQ(months[3].programRefund, won(70000));
    EXPECT_EQ(months[3].lockerRefund, won(20000));
    // The locker returned at 00:00:00 on 1 May belongs to May alone; April, checked just above,
    // must stay at 20,000.
    EXPECT_EQ(months[4].lockerRefund, won(7000));
    EXPECT_EQ(months[2].program.sale, won(100000));
}

// Documents spread over 28 February to early May 2016 at odd times, with
// refunds and returns landing in other months than their sales.
class PayReportReconciliation : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        QString script = u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME) VALUES (1, '헬스');"
                         "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME) VALUES (2, '수영');"
                         "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (1, '소형');"
                         "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (2, '대형');"_s;
        const QDateTime base(QDate(2016, 2, 28), QTime(0, 0));
        // In a Qt date format two single quotes stand for one literal quote, so the result is
        // already a quoted SQL literal, such as '2016-02-28 17:13:07' for i = 1.
        const auto ts = [](const QDateTime &t) { return t.toString(u"''yyyy-MM-dd HH:mm:ss''"_s); };
        for (int i = 0; i < 90; ++i) {
            // A step of 17:13:07 shifts the time of day with each document, so they fall at varied
            // hours and some of the later offsets cross midnight. The last program sale, i = 89,
            // is on 1 May at 20:27:23.
            const QDateTime at = base.addSecs(qint64(i) * (17 * 3600 + 13 * 60 + 7));
            const int pay = 1000 * (i % 13 + 1);
            const int cash = pay / 2, card = pay / 4, etc = pay / 8, point = pay / 16;
            // Unpaid takes whatever integer division leaves over, so the five parts always add up
            // to pay. For pay = 1000 they are 500, 250, 125, 62 and 63.
            const int unpaid = pay - cash - card - etc - point;
            // Every fifth program sale refunded some days later; every
            // seventh had its refund cancelled (date kept, nothing paid).
            const QString kind = i % 5 == 0 ? u"'환불'"_s : i % 11 == 0 ? u"NULL"_s : u"'정상'"_s;
            // Three mixes matter: i = 5 is refunded with a date and an amount, i = 7 has a date
            // but a refund of 0, and i = 11 has a NULL kind and no date.
            const bool dated = i % 5 == 0 || i % 7 == 0;
            // The refund comes 0 to 39 days after the sale, which carries some into a later month:
            // i = 35 is sold on 24 March and refunded on 28 April.
            const QString refundDate = dated ? u"'"_s + at.date().addDays(i % 40).toString(Qt::ISODate) + u"'"_s
                                             : u"NULL"_s;
            // Each arg() call fills the lowest-numbered marker left, so the calls must stay in the
            // order of the columns. The call with two strings fills %2 and %3 at once.
            script += u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSSALEPAY, "
                      "PGSCASHPAY, PGSCARDPAY, PGSETCPAY, PGSUSEPOINT, PGSMIPAY, PGREFUNDDATE, PGREFUNDPAY) "
                      "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12);"_s.arg(i + 1)
                          .arg(kind, ts(at))
                          .arg(i % 2 + 1)
                          .arg(pay)
                          .arg(cash)
                          .arg(card)
                          .arg(etc)
                          .arg(point)
                          .arg(unpaid)
                          .arg(refundDate)
                          .arg(i % 5 == 0 ? pay / 3 : 0);
            // Goods: every third row a payment on account.
            const QDateTime soldAt = at.addSecs(5 * 3600);
            // For i = 3 pay is 4000, so the payment on account books 2000 cash, 1000 card and
            // -3000 unpaid with no sale.
            if (i % 3 == 0)
                script += u"INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SCARDPAY, "
                          "SMIPAY) VALUES (%1, '입금', %2, 0, %3, %4, %5);"_s.arg(i + 1)
                              .arg(ts(soldAt))
                              .arg(cash)
                              .arg(card)
                              .arg(-(cash + card));
            else
                script += u"INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SCARDPAY, "
                          "SETCPAY, SUSEPOINT, SMIPAY) VALUES (%1, '판매', %2, %3, %4, %5, %6, %7, %8);"_s.arg(i + 1)
                              .arg(ts(soldAt))
                              .arg(pay)
                              .arg(cash)
                              .arg(card)
                              .arg(etc)
                              .arg(point)
                              .arg(unpaid);
            // Lockers: a finished rental given back some days later, and a
            // rental in TB_LOCKERUSED, current for even i (the others are
            // free lockers whose figures must not count).
            const QDateTime rentedAt = at.addSecs(9 * 3600);
            // The return is 0 to 44 days and three hours after the rental. The deposit, 5000 + i,
            // differs in each row, so swapping one rental for another changes the sum even where
            // the pay is equal.
            script += u"INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT, LSPAY, "
                      "LSCASHPAY, LSCARDPAY, LSETCPAY, LSUSEPOINT, LSMIPAY) "
                      "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11);"_s.arg(i + 1)
                          .arg(ts(rentedAt))
                          .arg(i % 2 + 1)
                          .arg(ts(rentedAt.addSecs(qint64(i % 45) * 86400 + 3 * 3600)))
                          .arg(5000 + i)
                          .arg(pay)
                          .arg(cash)
                          .arg(card)
                          .arg(etc)
                          .arg(point)
                          .arg(unpaid);
            // %1 stands twice, as id and as locker number, and one arg() fills both. The rent is
            // twice pay while the paid parts stay the same, so unpaid is larger here: pay = 1000
            // gives a rent of 2000 and 1063 unpaid.
            script += u"INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCODE, LKNUMBER, LKDATETIME, LKDEPOSIT, LKRENTPAY, "
                      "LKCASHPAY, LKCARDPAY, LKETCPAY, LKUSEPOINT, LKMIPAY, LKUSED) "
                      "VALUES (%1, %2, %1, %3, %4, %5, %6, %7, %8, %9, %10, %11);"_s.arg(i + 1)
                          .arg(i % 2 + 1)
                          .arg(ts(rentedAt.addSecs(7200)))
                          .arg(3000)
                          .arg(pay * 2)
                          .arg(cash)
                          .arg(card)
                          .arg(etc)
                          .arg(point)
                          .arg(pay * 2 - cash - card - etc - point)
                          .arg(i % 2 == 0 ? 1 : 0);
        }
        fb::runScript(db, script);
    }

    // One row of sums read with the report's own rule for calendar days
    // (the date part between both bounds), as plain statements over the
    // documents: :A and :B are the bounds.
    std::vector<fb::Value> sums(const QString &sql, QDate a, QDate b) const
    {
        // Callers index the result without checking its size. That holds because each statement
        // passed in is an aggregate without GROUP BY, which gives exactly one row even when no
        // document matches. A new statement must keep to this and must use both :A and :B.
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        st.set(u"A"_s, a).set(u"B"_s, b);
        auto row = st.executeReturning();
        tr.commit();
        return row ? *row : std::vector<fb::Value>{};
    }

    // The SELECT list must name sale, cash, card, other, points and unpaid in this order. Further
    // columns are ignored, which lets one query add a COUNT(*) as the seventh. Over no rows SUM is
    // NULL, and the comparisons for months without documents count on toMoney() making that zero.
    static PayAmounts amounts(const std::vector<fb::Value> &v)
    {
        return {v[0].toMoney(), v[1].toMoney(), v[2].toMoney(), v[3].toMoney(), v[4].toMoney(), v[5].toMoney()};
    }

    // Builds the row a calendar report should show for the days a to b, which may be one and the
    // same day. The number stays unset, so callers fill in the day or month before comparing.
    PayCalendarRow calendarBySql(QDate a, QDate b) const
    {
        PayCalendarRow r;
        // No condition on PGSGJONG: refunded sales count here on the day they were sold. The cast
        // to DATE keeps the last day whole, since a timestamp at 10:00 on day B is later than B
        // taken as midnight.
        r.program = amounts(sums(u"SELECT SUM(PGSSALEPAY), SUM(PGSCASHPAY), SUM(PGSCARDPAY), SUM(PGSETCPAY), "
                                 "SUM(PGSUSEPOINT), SUM(PGSMIPAY) FROM TB_PROGSALES "
                                 "WHERE CAST(PGSDATETIME AS DATE) BETWEEN :A AND :B"_s,
                                 a, b));
        r.goods = amounts(sums(u"SELECT SUM(SSALEPAY), SUM(SCASHPAY), SUM(SCARDPAY), SUM(SETCPAY), SUM(SUSEPOINT), "
                               "SUM(SMIPAY) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) BETWEEN :A AND :B"_s,
                               a, b));
        // A rental is either current in one table or finished in the other, so both are read and
        // added. LKUSED = 1 leaves out the rows for odd i, which hold full figures and would
        // inflate the sums.
        const PayAmounts current = amounts(sums(
            u"SELECT SUM(LKRENTPAY), SUM(LKCASHPAY), SUM(LKCARDPAY), SUM(LKETCPAY), SUM(LKUSEPOINT), SUM(LKMIPAY) "
            "FROM TB_LOCKERUSED WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) BETWEEN :A AND :B"_s,
            a, b));
        const PayAmounts finished = amounts(
            sums(u"SELECT SUM(LSPAY), SUM(LSCASHPAY), SUM(LSCARDPAY), SUM(LSETCPAY), SUM(LSUSEPOINT), SUM(LSMIPAY) "
                 "FROM TB_LOCKERSALES WHERE CAST(LSDATETIME AS DATE) BETWEEN :A AND :B"_s,
                 a, b));
        r.locker = current;
        r.locker += finished;
        r.lockerDeposit =
            sums(u"SELECT SUM(LKDEPOSIT) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) "
                 "BETWEEN :A AND :B"_s,
                 a, b)[0]
                .toMoney()
            + sums(u"SELECT SUM(LSDEPOSIT) FROM TB_LOCKERSALES WHERE CAST(LSDATETIME AS DATE) BETWEEN :A AND :B"_s,
                   a, b)[0]
                  .toMoney();
        // Refunds go by the refund date, not the sale date. Sales whose refund was cancelled may
        // match too, but they add 0.
        r.programRefund =
            sums(u"SELECT SUM(PGREFUNDPAY) FROM TB_PROGSALES WHERE PGREFUNDDATE BETWEEN :A AND :B"_s, a, b)[0]
                .toMoney();
        // The same deposit can be counted twice on purpose: as taken on the rental date in
        // lockerDeposit, and as given back on the return date here.
        r.lockerRefund = sums(u"SELECT SUM(LSDEPOSIT) FROM TB_LOCKERSALES "
                              "WHERE CAST(LSREDATETIME AS DATE) BETWEEN :A AND :B"_s,
                              a, b)[0]
                             .toMoney();
        return r;
    }
};

// Checks each month three ways: the monthly row against the sum of its daily rows, and against the
// SQL sums. The period report then has to agree with the same documents.
TEST_F(PayReportReconciliation, MonthsAreTheirDaysAndEveryReportMatchesTheDocuments)
{
    const PayReports reports(db);
    const std::vector<PayCalendarRow> months = reports.monthlyReport(2016);
    ASSERT_EQ(months.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
        const QDate first(2016, m, 1);
        PayCalendarRow days = PayReports::calendarTotal(reports.dailyReport(first));
        days.number = m;
        EXPECT_EQ(months[size_t(m - 1)], days) << "month " << m;
        // The last day of the month is the day before the first of the next: for February 2016, 1
        // March less one day gives the 29th.
        PayCalendarRow bySql = calendarBySql(first, first.addMonths(1).addDays(-1));
        bySql.number = m;
        EXPECT_EQ(months[size_t(m - 1)], bySql) << "month " << m;
    }
    // The fixture does reach into four months and the refunds into a fifth.
    EXPECT_NE(months[1].program.sale, Money());
    EXPECT_NE(months[4].program.sale, Money());
    EXPECT_NE(months[3].programRefund, Money());
    EXPECT_NE(months[4].lockerRefund, Money());
    const std::vector<PayCalendarRow> march = reports.dailyReport({2016, 3, 1});
    // The first and last day test the edges of the month, the 17th a day inside it.
    for (const int day : {1, 17, 31}) {
        PayCalendarRow bySql = calendarBySql({2016, 3, day}, {2016, 3, day});
        bySql.number = day;
        EXPECT_EQ(march[size_t(day - 1)], bySql) << "day " << day;
    }

    // The period report over 29 February to 30 April, group by group.
    const QDate a(2016, 2, 29), b(2016, 4, 30);
    const std::vector<PayPeriodRow> rows = PayReports::periodDisplayRows(reports.periodReport(a, b));
    // Returns a copy of the first summary of the category. If there is none, the failure is
    // recorded and a blank row returned, so the test goes on to the other groups. A second summary
    // would go unseen here but is caught by the row count at the end.
    const auto groupSum = [&](const QString &category) {
        for (const PayPeriodRow &r : rows)
            if (r.kind == PayPeriodRow::Kind::GroupSum && r.category == category)
                return r;
        ADD_FAILURE() << "no summary of " << category.toStdString();
        return PayPeriodRow();
    };
    // The item name stays empty, as in the group rows. The count comes as a database value so that
    // a COUNT(*) cell can be handed over as it is.
    const auto expected = [](const QString &category, const PayAmounts &p, Money deposit, Money refund,
                             const fb::Value &count) {
        PayPeriodRow r;
        r.kind = PayPeriodRow::Kind::GroupSum;
        r.category = category;
        r.sale = p.sale;
        r.cash = p.cash;
        r.card = p.card;
        r.other = p.other;
        r.points = p.points;
        r.unpaid = p.unpaid;
        r.deposit = deposit;
        r.refund = refund;
        r.count = count.toInt();
        return r;
    };

    const PayCalendarRow docs = calendarBySql(a, b);
    const qint64 rentals =
        sums(u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) BETWEEN :A AND :B"_s,
             a, b)[0]
            .toInt64()
        + sums(u"SELECT COUNT(*) FROM TB_LOCKERSALES WHERE CAST(LSDATETIME AS DATE) BETWEEN :A AND :B"_s, a, b)[0]
              .toInt64();
    EXPECT_EQ(groupSum(PayReports::lockerCategory()),
              expected(PayReports::lockerCategory(), docs.locker, docs.lockerDeposit, docs.lockerRefund,
                       fb::Value(rentals)));
    EXPECT_EQ(groupSum(PayReports::goodsCategory()),
              expected(PayReports::goodsCategory(), docs.goods, {}, {},
                       sums(u"SELECT COUNT(*) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) BETWEEN :A AND :B"_s, a,
                            b)[0]));
    // docs.program cannot serve here, because it includes the refunded sales that the period
    // report leaves out. COALESCE is needed since NULL <> '환불' is not true in SQL, and the rows
    // with a NULL kind, such as i = 11, would otherwise be lost.
    const std::vector<fb::Value> sold =
        sums(u"SELECT SUM(PGSSALEPAY), SUM(PGSCASHPAY), SUM(PGSCARDPAY), SUM(PGSETCPAY), SUM(PGSUSEPOINT), "
             "SUM(PGSMIPAY), COUNT(*) FROM TB_PROGSALES WHERE CAST(PGSDATETIME AS DATE) BETWEEN :A AND :B "
             "AND COALESCE(PGSGJONG, '') <> '환불'"_s,
             a, b);
    const Money refunds = sums(u"SELECT SUM(PGREFUNDPAY) FROM TB_PROGSALES WHERE PGSGJONG = '환불' "
                               "AND PGREFUNDDATE BETWEEN :A AND :B"_s,
                               a, b)[0]
                              .toMoney();
    EXPECT_EQ(groupSum(PayReports::programCategory()),
              expected(PayReports::programCategory(), amounts(sold), {}, refunds, sold[6]));

    // The total row: every item, the count left out.
    PayPeriodRow total = expected({}, docs.locker, docs.lockerDeposit, docs.lockerRefund + refunds, fb::Value(0));
    total.kind = PayPeriodRow::Kind::Total;
    total.item = u"합계"_s;
    // Uses the filtered program sums, not docs.program, so that the total agrees with the program
    // group above it.
    PayAmounts goodsAndPrograms = docs.goods;
    goodsAndPrograms += amounts(sold);
    total.sale += goodsAndPrograms.sale;
    total.cash += goodsAndPrograms.cash;
    total.card += goodsAndPrograms.card;
    total.other += goodsAndPrograms.other;
    total.points += goodsAndPrograms.points;
    total.unpaid += goodsAndPrograms.unpaid;
    // The total must be the last row, and it is compared whole, including its label and its count
    // of 0.
    EXPECT_EQ(rows.back(), total);
    // Two programs, two locker kinds, both sale kinds; each group summed once.
    EXPECT_EQ(rows.size(), 2u + 1u + 2u + 1u + 2u + 1u + 1u);
}

} // namespace
