// The sales report on a generated centre: a year of every kind of document.
// The monthly report agrees with the daily reports of its months, and the
// period report of the year with the documents summed here from the tables.

#include "Generate.h"

#include "reports/PayReports.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The reference date lies late in the year, so every kind of document falls
// into that calendar year: current rentals are a few weeks old, finished ones
// and refunds are spread over the years before.
const QDate kToday(2026, 12, 28);
const int kYear = 2026;

using Columns = std::vector<std::pair<const char *, qint64>>;

// The columns of a calendar row in the order the report shows them, raw.
Columns columnsOf(const PayCalendarRow &r)
{
    Columns c;
    const auto amounts = [&c](const char *const names[6], const PayAmounts &a) {
        const Money values[6] = {a.sale, a.cash, a.card, a.other, a.points, a.unpaid};
        for (int i = 0; i < 6; ++i)
            c.emplace_back(names[i], values[i].raw());
    };
    static const char *const program[6] = {"program sale", "program cash", "program card", "program other",
                                           "program points", "program unpaid"};
    static const char *const goods[6] = {"goods sale", "goods cash", "goods card", "goods other", "goods points",
                                         "goods unpaid"};
    static const char *const locker[6] = {"locker rent", "locker cash", "locker card", "locker other",
                                          "locker points", "locker unpaid"};
    amounts(program, r.program);
    amounts(goods, r.goods);
    amounts(locker, r.locker);
    c.emplace_back("locker deposit", r.lockerDeposit.raw());
    c.emplace_back("program refund", r.programRefund.raw());
    c.emplace_back("locker refund", r.lockerRefund.raw());
    return c;
}

// One item of the period report as the test sums it.
struct Item
{
    Money sale, cash, card, other, deposit, points, unpaid, refund;
    int count = 0;
};

Columns columnsOf(const Item &r)
{
    return {{"sale", r.sale.raw()},     {"cash", r.cash.raw()},       {"card", r.card.raw()},
            {"other", r.other.raw()},   {"deposit", r.deposit.raw()}, {"points", r.points.raw()},
            {"unpaid", r.unpaid.raw()}, {"refund", r.refund.raw()},   {"count", r.count}};
}

Item itemOf(const PayPeriodRow &r)
{
    return {r.sale, r.cash, r.card, r.other, r.deposit, r.points, r.unpaid, r.refund, r.count};
}

void expectSameColumns(const Columns &actual, const Columns &expected, const std::string &where)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].second, expected[i].second) << where << ", " << actual[i].first;
}

using Key = std::pair<QString, QString>; // category, item

class PayReportReconcile : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_centre = new TestDatabase;
        GenerateOptions o;
        o.members = 3000;
        o.seed = 21;
        o.today = kToday;
        generateCentre(s_centre->db, o);
    }
    static void TearDownTestSuite()
    {
        delete s_centre;
        s_centre = nullptr;
    }

    static const fb::Attachment &db() { return s_centre->db; }

    // Runs a summing statement over the year (:F and :T, the first and the
    // last day, both included) and hands each row to take.
    static void eachRow(const QString &sql, const std::function<void(const fb::ResultSet &)> &take)
    {
        fb::Transaction tr(db(), fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        st.set(u"F"_s, QDate(kYear, 1, 1)).set(u"T"_s, QDate(kYear, 12, 31));
        fb::ResultSet rs = st.query();
        while (rs.next())
            take(rs);
    }

    static TestDatabase *s_centre;
};

TestDatabase *PayReportReconcile::s_centre = nullptr;

TEST_F(PayReportReconcile, EachMonthOfTheMonthlyReportIsTheTotalOfItsDailyReport)
{
    const PayReports reports(db());
    const std::vector<PayCalendarRow> months = reports.monthlyReport(kYear);
    ASSERT_EQ(months.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
        const std::vector<PayCalendarRow> days = reports.dailyReport(QDate(kYear, m, 15));
        ASSERT_EQ(days.size(), size_t(QDate(kYear, m, 1).daysInMonth()));
        const PayCalendarRow total = PayReports::calendarTotal(days);
        const PayCalendarRow &month = months[size_t(m - 1)];
        EXPECT_EQ(month.number, m);
        expectSameColumns(columnsOf(month), columnsOf(total), "month " + std::to_string(m));
        // Every month has program and goods income to compare (lockers are
        // rented a few times a year each, so not in every month).
        EXPECT_GT(month.program.sale, Money()) << m;
        EXPECT_GT(month.goods.sale, Money()) << m;
    }

    // The year's totals are the documents of the year, summed here by calendar
    // day: every program sale (refunded ones too), every TB_SALES row, the
    // current and the finished rentals made in the year, refunds by their days.
    PayCalendarRow year;
    eachRow(uR"(SELECT SUM(PGSSALEPAY), SUM(PGSCASHPAY), SUM(PGSCARDPAY), SUM(PGSETCPAY), SUM(PGSUSEPOINT),
            SUM(PGSMIPAY) FROM TB_PROGSALES WHERE CAST(PGSDATETIME AS DATE) BETWEEN :F AND :T)"_s,
            [&](const fb::ResultSet &rs) {
                year.program = {rs.value(0).toMoney(), rs.value(1).toMoney(), rs.value(2).toMoney(),
                                rs.value(3).toMoney(), rs.value(4).toMoney(), rs.value(5).toMoney()};
            });
    eachRow(uR"(SELECT SUM(SSALEPAY), SUM(SCASHPAY), SUM(SCARDPAY), SUM(SETCPAY), SUM(SUSEPOINT), SUM(SMIPAY)
            FROM TB_SALES WHERE CAST(SDATETIME AS DATE) BETWEEN :F AND :T)"_s,
            [&](const fb::ResultSet &rs) {
                year.goods = {rs.value(0).toMoney(), rs.value(1).toMoney(), rs.value(2).toMoney(),
                              rs.value(3).toMoney(), rs.value(4).toMoney(), rs.value(5).toMoney()};
            });
    const auto addRentals = [&](const fb::ResultSet &rs) {
        year.locker += PayAmounts{rs.value(0).toMoney(), rs.value(1).toMoney(), rs.value(2).toMoney(),
                                  rs.value(3).toMoney(), rs.value(4).toMoney(), rs.value(5).toMoney()};
        year.lockerDeposit += rs.value(6).toMoney();
    };
    eachRow(uR"(SELECT SUM(LKRENTPAY), SUM(LKCASHPAY), SUM(LKCARDPAY), SUM(LKETCPAY), SUM(LKUSEPOINT),
            SUM(LKMIPAY), SUM(LKDEPOSIT) FROM TB_LOCKERUSED
            WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) BETWEEN :F AND :T)"_s,
            addRentals);
    eachRow(uR"(SELECT SUM(LSPAY), SUM(LSCASHPAY), SUM(LSCARDPAY), SUM(LSETCPAY), SUM(LSUSEPOINT), SUM(LSMIPAY),
            SUM(LSDEPOSIT) FROM TB_LOCKERSALES WHERE CAST(LSDATETIME AS DATE) BETWEEN :F AND :T)"_s,
            addRentals);
    eachRow(uR"(SELECT SUM(PGREFUNDPAY) FROM TB_PROGSALES
            WHERE PGSGJONG = '환불' AND PGREFUNDDATE BETWEEN :F AND :T)"_s,
            [&](const fb::ResultSet &rs) { year.programRefund = rs.value(0).toMoney(); });
    eachRow(u"SELECT SUM(LSDEPOSIT) FROM TB_LOCKERSALES WHERE CAST(LSREDATETIME AS DATE) BETWEEN :F AND :T"_s,
            [&](const fb::ResultSet &rs) { year.lockerRefund = rs.value(0).toMoney(); });
    expectSameColumns(columnsOf(PayReports::calendarTotal(months)), columnsOf(year), "year");
}

TEST_F(PayReportReconcile, ThePeriodReportOfTheYearIsTheSumOfItsDocuments)
{
    std::map<Key, Item> expected;
    const auto intoItem = [&](const QString &category, int itemColumn, bool withDeposit, bool counted) {
        return [&expected, category, itemColumn, withDeposit, counted](const fb::ResultSet &rs) {
            Item &i = expected[{category, rs.value(itemColumn).toText()}];
            i.sale += rs.value(1).toMoney();
            i.cash += rs.value(2).toMoney();
            i.card += rs.value(3).toMoney();
            i.other += rs.value(4).toMoney();
            i.points += rs.value(5).toMoney();
            i.unpaid += rs.value(6).toMoney();
            if (withDeposit)
                i.deposit += rs.value(7).toMoney();
            if (counted)
                i.count += rs.value(8).toInt();
        };
    };
    const QString lockers = PayReports::lockerCategory();
    const QString goods = PayReports::goodsCategory();
    const QString programs = PayReports::programCategory();

    // Lockers by locker kind: rentals made in the year, held now or given back.
    eachRow(uR"(SELECT K.LOCKERNAME, SUM(U.LKRENTPAY), SUM(U.LKCASHPAY), SUM(U.LKCARDPAY), SUM(U.LKETCPAY),
            SUM(U.LKUSEPOINT), SUM(U.LKMIPAY), SUM(U.LKDEPOSIT), COUNT(*)
            FROM TB_LOCKERUSED U JOIN TB_LOCKERCODE K ON K.LKCODEIDNO = U.LKCODE
            WHERE U.LKUSED = 1 AND CAST(U.LKDATETIME AS DATE) BETWEEN :F AND :T GROUP BY K.LOCKERNAME)"_s,
            intoItem(lockers, 0, true, true));
    eachRow(uR"(SELECT K.LOCKERNAME, SUM(S.LSPAY), SUM(S.LSCASHPAY), SUM(S.LSCARDPAY), SUM(S.LSETCPAY),
            SUM(S.LSUSEPOINT), SUM(S.LSMIPAY), SUM(S.LSDEPOSIT), COUNT(*)
            FROM TB_LOCKERSALES S JOIN TB_LOCKERCODE K ON K.LKCODEIDNO = S.LSCODE
            WHERE CAST(S.LSDATETIME AS DATE) BETWEEN :F AND :T GROUP BY K.LOCKERNAME)"_s,
            intoItem(lockers, 0, true, true));
    // Deposits given back in the year, whenever the rental was made.
    eachRow(uR"(SELECT K.LOCKERNAME, SUM(S.LSDEPOSIT) FROM TB_LOCKERSALES S
            JOIN TB_LOCKERCODE K ON K.LKCODEIDNO = S.LSCODE
            WHERE CAST(S.LSREDATETIME AS DATE) BETWEEN :F AND :T GROUP BY K.LOCKERNAME)"_s,
            [&](const fb::ResultSet &rs) {
                expected[{lockers, rs.value(0).toText()}].refund += rs.value(1).toMoney();
            });

    // Goods sales and payments on account by kind.
    eachRow(uR"(SELECT SGJONG, SUM(SSALEPAY), SUM(SCASHPAY), SUM(SCARDPAY), SUM(SETCPAY), SUM(SUSEPOINT),
            SUM(SMIPAY), 0, COUNT(*) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) BETWEEN :F AND :T GROUP BY SGJONG)"_s,
            intoItem(goods, 0, false, true));

    // Programs: the sales of the year that were not refunded, and the refunds
    // made in the year, whenever the program was sold.
    eachRow(uR"(SELECT P.PROGRAMNAME, SUM(S.PGSSALEPAY), SUM(S.PGSCASHPAY), SUM(S.PGSCARDPAY), SUM(S.PGSETCPAY),
            SUM(S.PGSUSEPOINT), SUM(S.PGSMIPAY), 0, COUNT(*)
            FROM TB_PROGSALES S JOIN TB_PROGRAMCODE P ON P.PGCODEIDNO = S.PGSPROGCODE
            WHERE S.PGSGJONG <> '환불' AND CAST(S.PGSDATETIME AS DATE) BETWEEN :F AND :T GROUP BY P.PROGRAMNAME)"_s,
            intoItem(programs, 0, false, true));
    eachRow(uR"(SELECT P.PROGRAMNAME, SUM(S.PGREFUNDPAY) FROM TB_PROGSALES S
            JOIN TB_PROGRAMCODE P ON P.PGCODEIDNO = S.PGSPROGCODE
            WHERE S.PGSGJONG = '환불' AND S.PGREFUNDDATE BETWEEN :F AND :T GROUP BY P.PROGRAMNAME)"_s,
            [&](const fb::ResultSet &rs) {
                expected[{programs, rs.value(0).toText()}].refund += rs.value(1).toMoney();
            });

    // The year holds every kind of document the report reads.
    const auto sumOf = [&](const QString &category, Money Item::*column) {
        Money sum;
        for (const auto &[key, item] : expected) {
            if (key.first == category)
                sum += item.*column;
        }
        return sum;
    };
    ASSERT_GT(sumOf(lockers, &Item::sale), Money());
    ASSERT_GT(sumOf(lockers, &Item::refund), Money());
    ASSERT_GT(sumOf(programs, &Item::sale), Money());
    ASSERT_GT(sumOf(programs, &Item::refund), Money());
    ASSERT_TRUE(expected.count({goods, u"판매"_s}));
    ASSERT_TRUE(expected.count({goods, u"입금"_s}));
    eachRow(u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) BETWEEN :F AND :T"_s,
            [](const fb::ResultSet &rs) { ASSERT_GT(rs.value(0).toInt(), 0) << "no current rental made in the year"; });

    const std::vector<PayPeriodRow> rows = PayReports(db()).periodReport(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    std::map<Key, Item> reported;
    for (const PayPeriodRow &r : rows) {
        EXPECT_EQ(r.kind, PayPeriodRow::Kind::Item);
        EXPECT_TRUE(reported.emplace(Key{r.category, r.item}, itemOf(r)).second)
            << "listed twice: " << r.category.toStdString() << " " << r.item.toStdString();
    }
    for (const auto &[key, item] : expected) {
        const std::string where = key.first.toStdString() + " / " + key.second.toStdString();
        const auto found = reported.find(key);
        if (found == reported.end()) {
            ADD_FAILURE() << "not in the report: " << where;
            continue;
        }
        expectSameColumns(columnsOf(found->second), columnsOf(item), where);
    }
    for (const auto &[key, item] : reported)
        EXPECT_TRUE(expected.count(key)) << "not among the documents: " << key.first.toStdString() << " / "
                                         << key.second.toStdString();

    // The "합계" row is the sum of every item, the count left out.
    Item total;
    for (const auto &[key, item] : expected) {
        total.sale += item.sale;
        total.cash += item.cash;
        total.card += item.card;
        total.other += item.other;
        total.deposit += item.deposit;
        total.points += item.points;
        total.unpaid += item.unpaid;
        total.refund += item.refund;
    }
    const std::vector<PayPeriodRow> shown = PayReports::periodDisplayRows(rows);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.back().kind, PayPeriodRow::Kind::Total);
    expectSameColumns(columnsOf(itemOf(shown.back())), columnsOf(total), "합계");
}

} // namespace
