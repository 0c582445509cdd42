// The purchase and sales report against a real embedded database: each
// selection's rows and sums over a small centre with documents on both edges
// of the period (the last second of the last day inside, the first second
// after it and the last second before the first day outside), unregistered
// lines of a purchase and of a sale, the goods bought and sold per item with
// the estimated profit, and the delete of a walk-in sale.

#include "goods/GoodsSales.h"
#include "reports/GoodsReports.h"
#include "store/FbError.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"
#include "support/EmbeddedDbTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDate kFrom(2015, 3, 1);
const QDate kTo(2015, 3, 31);

// A cell as whole units: amounts and counts alike; nullopt for an empty cell.
std::optional<qint64> units(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().wholeUnits();
    return v.toLongLong();
}

qint64 columnSum(const GridTable &t, const QString &field)
{
    qint64 sum = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        sum += units(t.value(r, field)).value_or(0);
    return sum;
}

QStringList texts(const GridTable &t, const QString &field)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, field).toString();
    return out;
}

std::vector<qint64> ids(const GridTable &t, const QString &field)
{
    std::vector<qint64> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(t.value(r, field).toLongLong());
    return out;
}

TLogInInfo level(int l)
{
    TLogInInfo op;
    op.FUserName = u"desk"_s;
    op.FLevel = l;
    return op;
}

class GoodsReportsDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // Goods 1 is bought at 1,200 and sold at 2,000; goods 2 only moves
        // outside the period. Member 1 buys and pays on account; the rest are
        // walk-in sales.
        fb::runScript(
            db,
            u"INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDOUTPAY1) "
            "VALUES (1, '생수', '500ml', 1200, 2000);"
            "INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDOUTPAY1) "
            "VALUES (2, '수건', '대', 3000, 4000);"
            "INSERT INTO TB_COMPANY (COMPANYIDNO, SANGHO, TEL) VALUES (1, '가나상사', '02-111-2222');"
            "INSERT INTO TB_COMPANY (COMPANYIDNO, SANGHO) VALUES (2, '다라유통');"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (1, '김철수', '010-1111-2222', 0);"
            // Purchases: the first second of the period, its last second, and one
            // second before and after it.
            "INSERT INTO TB_BUY (BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BITEMS) "
            "VALUES (1, 'B1', 1, '2015-03-01 00:00:00', '일', 12500, 12500, 2);"
            "INSERT INTO TB_BUY (BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BITEMS) "
            "VALUES (2, 'B2', 1, '2015-03-31 23:59:59', '화', 6300, 5000, 2);"
            "INSERT INTO TB_BUY (BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BITEMS) "
            "VALUES (3, 'B3', 1, '2015-02-28 23:59:59', '토', 3000, 3000, 1);"
            "INSERT INTO TB_BUY (BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BITEMS) "
            "VALUES (4, 'B4', 1, '2015-04-01 00:00:00', '수', 6000, 6000, 1);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (1, 'B1', 1, 1200, 10, 12000, NULL, 1, 1);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (2, 'B1', 0, 100, 5, 500, '포장지', 1, 2);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (3, 'B2', 1, 1200, 5, 6000, NULL, 1, 1);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (4, 'B2', 0, 300, 1, 300, NULL, 1, 2);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (5, 'B3', 2, 3000, 1, 3000, NULL, 1, 1);"
            "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, BDCOMPIDNO, BDINDX) "
            "VALUES (6, 'B4', 2, 3000, 2, 6000, NULL, 1, 1);"
            // Sales: the member's sale, the member's payment on account, a walk-in
            // sale in the last second of the period, walk-in sales just outside.
            "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SITEMS) VALUES (1, 'S1', 1, '판매', '2015-03-05 10:00:00', '목', 4000, 4000, 1);"
            "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SITEMS) VALUES (2, 'P1', 1, '입금', '2015-03-10 12:00:00', '화', 0, 5000, 0);"
            "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SITEMS) VALUES (3, 'S2', 0, '판매', '2015-03-31 23:59:59', '화', 2500, 2500, 2);"
            "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SITEMS) VALUES (4, 'S3', 0, '판매', '2015-02-28 23:59:59', '토', 4000, 4000, 1);"
            "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
            "SITEMS) VALUES (5, 'S4', 0, '판매', '2015-04-01 00:00:00', '수', 4000, 4000, 1);"
            "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
            "SDINDX) VALUES (1, 'S1', 1, 2000, 2, 4000, NULL, 1, 1);"
            "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
            "SDINDX) VALUES (2, 'S2', 1, 2000, 1, 2000, NULL, 0, 1);"
            "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
            "SDINDX) VALUES (3, 'S2', 0, 500, 1, 500, '아이스크림', 0, 2);"
            "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
            "SDINDX) VALUES (4, 'S3', 2, 4000, 1, 4000, NULL, 0, 1);"
            "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
            "SDINDX) VALUES (5, 'S4', 2, 4000, 1, 4000, NULL, 0, 1);"_s);
    }

    GridTable select(int selection, QDate from = kFrom, QDate to = kTo) const
    {
        return GoodsReports(db).select(selection, from, to);
    }

    qint64 count(const QString &sql) const
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        fb::ResultSet rs = st.query();
        return rs.next() ? rs.value(0).toInt64() : -1;
    }
};

TEST_F(GoodsReportsDb, SelectionsListThePeriodsRowsWithTheirSums)
{
    const struct
    {
        int selection;
        QString idField;
        std::vector<qint64> ids;
        std::vector<std::pair<QString, qint64>> sums;
    } cases[] = {
        // Every supplier, whatever the period.
        {GoodsReports::Suppliers, u"COMPANYIDNO"_s, {1, 2}, {}},
        // Both edges of the period inside, one second beyond each outside.
        {GoodsReports::Purchases, u"BUYIDNO"_s, {1, 2}, {{u"BUYPAY"_s, 18800}, {u"BOUTPAY"_s, 17500}}},
        {GoodsReports::PurchaseLines, u"BDIDNO"_s, {1, 2, 3, 4}, {{u"BDBUYPAY"_s, 18800}, {u"BDQTY"_s, 21}}},
        // Sales and the payment on account, in time order.
        {GoodsReports::Sales, u"SALESIDNO"_s, {1, 2, 3}, {{u"SSALEPAY"_s, 6500}, {u"SCASHPAY"_s, 11500}}},
        {GoodsReports::SaleLines, u"SDIDNO"_s, {1, 2, 3}, {{u"SDSALEPAY"_s, 6500}, {u"SDQTY"_s, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selection);
        const GridTable t = select(c.selection);
        EXPECT_EQ(ids(t, c.idField), c.ids);
        for (const auto &[field, sum] : c.sums)
            EXPECT_EQ(columnSum(t, field), sum) << field.toStdString();
    }
    EXPECT_EQ(select(99).columnCount(), 0);
}

TEST_F(GoodsReportsDb, LinesShowTheGoodsOrTheTypedNameAndTheirDocumentsPartners)
{
    const GridTable buys = select(GoodsReports::PurchaseLines);
    // An unregistered line keeps the name typed; without one it reads "미등록".
    EXPECT_EQ(texts(buys, u"GOODSNAME"_s), (QStringList{u"생수"_s, u"포장지"_s, u"생수"_s, u"미등록"_s}));
    EXPECT_EQ(texts(buys, u"GDSPEC"_s), (QStringList{u"500ml"_s, QString(), u"500ml"_s, QString()}));
    EXPECT_EQ(texts(buys, u"SANGHO"_s).first(), u"가나상사"_s);
    EXPECT_EQ(buys.value(3, u"BDATE"_s).toDateTime(), QDateTime(kTo, QTime(23, 59, 59)));

    const GridTable sales = select(GoodsReports::Sales);
    EXPECT_EQ(texts(sales, u"SGJONG"_s), (QStringList{u"판매"_s, u"입금"_s, u"판매"_s}));
    EXPECT_EQ(texts(sales, u"CUSTNAME"_s), (QStringList{u"김철수"_s, u"김철수"_s, QString()}));

    const GridTable lines = select(GoodsReports::SaleLines);
    EXPECT_EQ(texts(lines, u"GOODSNAME"_s), (QStringList{u"생수"_s, u"생수"_s, u"아이스크림"_s}));
    EXPECT_EQ(texts(lines, u"HP"_s), (QStringList{u"010-1111-2222"_s, QString(), QString()}));
    EXPECT_EQ(lines.value(2, u"SDATETIME"_s).toDateTime(), QDateTime(kTo, QTime(23, 59, 59)));
}

TEST_F(GoodsReportsDb, PerGoodsSumsBoughtAndSoldWithTheEstimatedProfit)
{
    const GridTable t = select(GoodsReports::PerGoods);
    EXPECT_EQ(t.columns(), (QStringList{u"GDIDNO"_s, u"GOODSNAME"_s, u"GDSPEC"_s, u"GDINPAY"_s, u"BQTY"_s,
                                        u"BUYPAY"_s, u"OQTY"_s, u"SALEPAY"_s, u"NETPAY"_s}));
    ASSERT_EQ(t.rowCount(), 3);
    using Row = std::vector<std::optional<qint64>>;
    const auto row = [&t](int r) {
        Row out;
        for (const QString &f : {u"GDIDNO"_s, u"BQTY"_s, u"BUYPAY"_s, u"OQTY"_s, u"SALEPAY"_s, u"NETPAY"_s})
            out.push_back(units(t.value(r, f)));
        return out;
    };
    // 3 units sold at 2,000 of an item bought at 1,200: 6,000 - 3,600.
    EXPECT_EQ(row(0), (Row{1, 15, 18000, 3, 6000, 2400}));
    // Bought and sold only outside the period: zeros, not empty cells.
    EXPECT_EQ(row(1), (Row{2, 0, 0, 0, 0, 0}));
    // The lines with goods code 0 of both kinds; no profit is estimated.
    EXPECT_EQ(row(2), (Row{0, 6, 800, 1, 500, 0}));
    EXPECT_EQ(t.value(2, u"GOODSNAME"_s).toString(), u"미등록상품"_s);

    // A period without documents: every item at zero, the unregistered row empty.
    const GridTable quiet = select(GoodsReports::PerGoods, QDate(2014, 1, 1), QDate(2014, 1, 31));
    ASSERT_EQ(quiet.rowCount(), 3);
    EXPECT_EQ(units(quiet.value(0, u"NETPAY"_s)), 0);
    EXPECT_EQ(units(quiet.value(1, u"OQTY"_s)), 0);
    for (const QString &f : {u"BQTY"_s, u"BUYPAY"_s, u"OQTY"_s, u"SALEPAY"_s})
        EXPECT_FALSE(units(quiet.value(2, f)).has_value()) << f.toStdString();
}

TEST_F(GoodsReportsDb, DeleteWalkInSaleRemovesTheSaleAndItsLinesOnly)
{
    GoodsSales(db).removeWalkIn(u"S2"_s, level(1));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES WHERE SALECODE = 'S2'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = 'S2'"_s), 0);
    // Everything else stays.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES"_s), 4);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 3);
    // Gone already: said so, nothing else changes.
    EXPECT_THROW(GoodsSales(db).removeWalkIn(u"S2"_s, level(1)), fb::Error);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES"_s), 4);
}

TEST_F(GoodsReportsDb, DeleteWalkInSaleRefusesMembersDocumentsAndOperatorsBelowLevel1)
{
    // A member's sale and a payment on account are refused and stay whole.
    for (const QString &code : {u"S1"_s, u"P1"_s}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_THROW(GoodsSales(db).removeWalkIn(code, level(1)), fb::Error);
    }
    EXPECT_THROW(GoodsSales(db).removeWalkIn(u"S2"_s, level(2)), NoRightError);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES"_s), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 5);
}

} // namespace
