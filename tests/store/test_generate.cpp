// The made-up centre of "pomiadmin generate", written into real embedded databases.

#include "Generate.h"

#include "goods/GoodsStock.h"
#include "store/CheckDigits.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills databases with generated members, sales, lockers and purchases, then lets SQL judge
// whether the documents agree with each other. Options go through Generated, which creates a
// database and runs the generator on it; scalar() then fetches one number per check, often a count
// of offending rows that must be 0. The fixed date keeps the output independent of the day the
// tests run, which both the comparison by seed and the checks on the reference date need.
const QDate kToday(2026, 3, 18);

// Sets only size, seed and date; the other options keep their defaults.
GenerateOptions options(int members, quint32 seed)
{
    GenerateOptions o;
    o.members = members;
    o.seed = seed;
    o.today = kToday;
    return o;
}

// Returns the first column of the first row, or -1 without a row, so an empty result can't pass
// for an expected count of 0.
qint64 scalar(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    fb::ResultSet rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// A digest of every row of the tables the generator fills, in key order.
QByteArray fingerprint(const fb::Attachment &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each query sorts by an id column, since SQL promises no row order without ORDER BY and the
    // digest depends on order.
    const QStringList queries = {
        u"SELECT * FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"_s,
        u"SELECT * FROM TB_PROGSALES ORDER BY PROGSALESIDNO"_s,
        u"SELECT * FROM TB_PROGUSED ORDER BY PROGUSEDIDNO"_s,
        u"SELECT * FROM TB_LOCKERUSED ORDER BY LKUSEDIDNO"_s,
        u"SELECT * FROM TB_LOCKERSALES ORDER BY LKSALESIDNO"_s,
        u"SELECT * FROM TB_SALES ORDER BY SALESIDNO"_s,
        u"SELECT * FROM TB_SALES_DETAIL ORDER BY SDIDNO"_s,
        u"SELECT * FROM TB_COMPANY ORDER BY COMPANYIDNO"_s,
        u"SELECT * FROM TB_BUY ORDER BY BUYIDNO"_s,
        u"SELECT * FROM TB_BUY_DETAIL ORDER BY BDIDNO"_s,
    };
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    for (const QString &sql : queries) {
        fb::Statement st(tr, sql);
        fb::ResultSet rs = st.query();
        while (rs.next()) {
            // The bar after each value keeps column borders in the digest: without it "1" and "23"
            // would hash the same as "12" and "3".
            for (qsizetype i = 0; i < rs.columnNames().size(); ++i)
                hash.addData((rs.value(int(i)).toText() + u'|').toUtf8());
        }
    }
    return hash.result();
}

// The base class is constructed first, so the database exists when the constructor body generates
// into it. The result stays beside the database so that tests can compare the reported counts with
// the stored rows.
struct Generated : TestDatabase
{
    GenerateResult result;

    explicit Generated(const GenerateOptions &o)
    {
        result = generateCentre(db, o);
    }
};

} // namespace

TEST(Generate, CountsScaleWithTheMembersAndMatchTheRows)
{
    // Two sizes show that the counts follow the members: 50 must give 150 program sales and 50
    // goods sales, 120 must give 360 and 120.
    for (const int members : {50, 120}) {
        SCOPED_TRACE(members);
        Generated g(options(members, 7));
        const GeneratedCounts &c = g.result.counts;
        EXPECT_EQ(c.members, members);
        EXPECT_EQ(c.programSales, 3 * members);
        EXPECT_EQ(c.goodsSales, members);
        // About thirty check-ins per member, fewer where limits and periods cut them.
        EXPECT_GT(c.visits, 10 * members);
        // For 50 members the visits must lie between 500 and 2,000, both ends excluded.
        EXPECT_LT(c.visits, 40 * members);
        EXPECT_GT(c.lockerRentals, 0);

        // Pairs a query with the count the generator reported. Rentals are split over two tables:
        // those still held are in TB_LOCKERUSED with LKUSED = 1, the others in TB_LOCKERSALES,
        // hence the subtraction. TB_SALES holds goods sales and payments together, told apart by
        // SGJONG. GEN_ID with step 0 reads a generator without moving it, so a difference of 0
        // from the highest id means that the next id is free.
        const struct
        {
            QString sql;
            qint64 expected;
        } tables[] = {
            {u"SELECT COUNT(*) FROM TB_CUSTOMER"_s, c.members},
            {u"SELECT COUNT(*) FROM TB_PROGSALES"_s, c.programSales},
            {u"SELECT COUNT(*) FROM TB_PROGUSED"_s, c.visits},
            {u"SELECT COUNT(*) FROM TB_LOCKERSALES"_s, c.lockerRentals - c.lockersHeld},
            {u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1"_s, c.lockersHeld},
            {u"SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '판매'"_s, c.goodsSales},
            {u"SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '입금'"_s, c.payments},
            {u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s, c.goodsLines},
            // Generators stand at the highest ids, so the next document follows on.
            {u"SELECT GEN_ID(GEN_TB_PROGUSED_IDNO, 0) - MAX(PROGUSEDIDNO) FROM TB_PROGUSED"_s, 0},
            {u"SELECT GEN_ID(GEN_TB_SALES_DETAIL_IDNO, 0) - MAX(SDIDNO) FROM TB_SALES_DETAIL"_s, 0},
            {u"SELECT GEN_ID(GEN_TB_CUSTOMER_IDNO, 0) - MAX(CUSTOMERIDNO) FROM TB_CUSTOMER"_s, 0},
            {u"SELECT GEN_ID(GEN_CARDNO_IDNO, 0) FROM RDB$DATABASE"_s, members},
        };
        // The SQL is printed on failure, because the two numbers alone would not tell which check
        // failed.
        for (const auto &t : tables)
            EXPECT_EQ(scalar(g.db, t.sql), t.expected) << t.sql.toStdString();
    }
}

// The first two centres share all options and must match row for row. The third differs only in
// its seed and proves that the seed is really used.
TEST(Generate, SameSeedSameDataOtherSeedOtherData)
{
    Generated a(options(50, 11));
    Generated b(options(50, 11));
    Generated c(options(50, 12));
    EXPECT_EQ(fingerprint(a.db), fingerprint(b.db));
    EXPECT_NE(fingerprint(a.db), fingerprint(c.db));
}

TEST(Generate, MemberTotalsAreTheSumsOfTheirDocuments)
{
    Generated g(options(60, 3));
    // Program sales less refunds, goods sales, rents; unpaid parts less
    // payments; points earned less points spent; counters and the last order.
    const QString mismatches = uR"(
        SELECT COUNT(*) FROM TB_CUSTOMER C WHERE
          TOTAMOUNT <>
              COALESCE((SELECT SUM(PGSSALEPAY - IIF(PGSGJONG = '환불', PGREFUNDPAY, 0)) FROM TB_PROGSALES
                        WHERE PGSCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(SSALEPAY) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(LSPAY) FROM TB_LOCKERSALES WHERE LSCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(LKRENTPAY) FROM TB_LOCKERUSED WHERE LKCUSTIDNO = C.CUSTOMERIDNO), 0)
       OR MISUPAY <>
              COALESCE((SELECT SUM(PGSMIPAY) FROM TB_PROGSALES WHERE PGSCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(SMIPAY) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(LSMIPAY) FROM TB_LOCKERSALES WHERE LSCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(LKMIPAY) FROM TB_LOCKERUSED WHERE LKCUSTIDNO = C.CUSTOMERIDNO), 0)
       OR BONUSPOINT <>
              COALESCE((SELECT SUM(PGSBONUSPOINT - PGSUSEPOINT) FROM TB_PROGSALES
                        WHERE PGSCUSTIDNO = C.CUSTOMERIDNO), 0)
            + COALESCE((SELECT SUM(SBONUSPOINT - SUSEPOINT) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO), 0)
            - COALESCE((SELECT SUM(LSUSEPOINT) FROM TB_LOCKERSALES WHERE LSCUSTIDNO = C.CUSTOMERIDNO), 0)
            - COALESCE((SELECT SUM(LKUSEPOINT) FROM TB_LOCKERUSED WHERE LKCUSTIDNO = C.CUSTOMERIDNO), 0)
       OR ISSUEDCNT <> (SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSCUSTIDNO = C.CUSTOMERIDNO)
       OR ORDCNT <> (SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO AND SGJONG = '판매')
       OR LASTORDER IS DISTINCT FROM (SELECT MAX(D) FROM (
              SELECT CAST(PGSDATETIME AS DATE) D FROM TB_PROGSALES WHERE PGSCUSTIDNO = C.CUSTOMERIDNO
              UNION ALL
              SELECT CAST(SDATETIME AS DATE) FROM TB_SALES WHERE SCUSTIDNO = C.CUSTOMERIDNO)))"_s;
    // Counts members with at least one wrong total. SUM over no rows is NULL, and comparing with
    // NULL is never true, so COALESCE to 0 keeps such errors visible. IS DISTINCT FROM treats two
    // NULLs as equal, which lets a member without orders pass while a date on one side only is
    // counted. A program sale of 100,000 with 40,000 refunded adds 60,000. The TB_SALES money sums
    // take payment rows too; only ORDCNT is limited to sales.
    EXPECT_EQ(scalar(g.db, mismatches), 0);
    // The sums are not trivially zero: there are receivables, points and refunds to add up.
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE BONUSPOINT <> 0"_s), 0);
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_SALES WHERE SMIPAY <> 0"_s), 0);
    // Refunds must occur, or the subtraction of PGREFUNDPAY above would never be exercised.
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSGJONG = '환불'"_s), 0);

    // Every sale carries a code of its own day, its lines add up to it, and the
    // day's counter stands at its last serial.
    EXPECT_EQ(scalar(g.db, uR"(SELECT COUNT(*) FROM TB_SALES S WHERE CHAR_LENGTH(SALECODE) <> 14
            OR SUBSTRING(SALECODE FROM 1 FOR 8) <> LPAD(EXTRACT(YEAR FROM SDATETIME), 4, '0')
               || LPAD(EXTRACT(MONTH FROM SDATETIME), 2, '0') || LPAD(EXTRACT(DAY FROM SDATETIME), 2, '0')
            OR SSALEPAY <> COALESCE((SELECT SUM(SDSALEPAY) FROM TB_SALES_DETAIL WHERE SDCODE = S.SALECODE), 0)
            OR SITEMS <> (SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = S.SALECODE))"_s),
              0);
    // SQTY is compared with all TB_SALES rows of its day, so payments use up serials just as sales
    // do.
    EXPECT_EQ(scalar(g.db, uR"(SELECT COUNT(*) FROM TB_SALESCODE WHERE SQTY <>
            (SELECT COUNT(*) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) = SYMDCODE))"_s),
              0);
}

TEST(Generate, SampleMembersHoldSeveralProgramsOnTheReferenceDate)
{
    Generated g(options(50, 5));
    // This has to stop the test on a mismatch, because the next line reads the first sample.
    ASSERT_EQ(g.result.samples.size(), kSampleMembers);
    EXPECT_EQ(g.result.samples.first().cardNo, u"9000001"_s);
    for (const SampleMember &m : g.result.samples) {
        fb::Transaction tr(g.db, fb::TxOptions::readOnlyCommitted());
        // The join also checks that card number and member id belong together. Both ends of the
        // period count as valid days, and refunded programs are left out. The name :d stands twice
        // in the text but is set once.
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_PROGSALES JOIN TB_CUSTOMER ON PGSCUSTIDNO = CUSTOMERIDNO "
                             "WHERE PGSCUSTIDNO = :c AND CARDNO = :card AND PGSTARTDATE <= :d AND PGENDDATE >= :d "
                             "AND PGSGJONG <> '환불'"_s);
        st.set(u"c"_s, m.custId).set(u"card"_s, m.cardNo).set(u"d"_s, kToday);
        fb::ResultSet rs = st.query();
        ASSERT_TRUE(rs.next());
        EXPECT_GE(rs.value(0).toInt(), 4) << m.custId;
    }
}

// The columns the member search looks in are filled as at a real centre: a
// workplace for about half the members, an office telephone, a car and a
// wedding day for fewer, the day of the wedding in the reference year as well.
TEST(Generate, MembersHaveWorkplacesTelephonesCarsAndWeddingDays)
{
    const int members = 400;
    Generated g(options(members, 3));
    const struct
    {
        QString sql;
        int least, most;
    } shares[] = {
        {u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE OFFICENAME IS NOT NULL"_s, 35, 65},
        {u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE OFFICETEL LIKE '0%-%-%'"_s, 8, 30},
        {u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE CHAR_LENGTH(CARNUMBER) BETWEEN 7 AND 8"_s, 15, 35},
        {u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE MARRYDAY IS NOT NULL AND MARRYDAY <= DATE '2026-03-18'"
         u" AND EXTRACT(YEAR FROM YMARRYDAY) = 2026 AND EXTRACT(MONTH FROM YMARRYDAY) = EXTRACT(MONTH FROM MARRYDAY)"_s,
         15, 40},
    };
    for (const auto &t : shares) {
        const qint64 percent = scalar(g.db, t.sql) * 100 / members;
        EXPECT_GE(percent, t.least) << t.sql.toStdString();
        EXPECT_LE(percent, t.most) << t.sql.toStdString();
    }
}

// A centre large enough that the goods sell more than their opening stock,
// so only the purchases keep the stock up.
TEST(Generate, PurchasesAddUpAndKeepTheStock)
{
    Generated g(options(2500, 9));
    const GeneratedCounts &c = g.result.counts;
    EXPECT_EQ(c.suppliers, 12);
    // The product is 1,152, a lower bound and not an exact count.
    EXPECT_GT(c.purchases, 12 * 2 * 12 * 4);
    // More lines than purchases means that at least one purchase has several lines.
    EXPECT_GT(c.purchaseLines, c.purchases);
    EXPECT_GT(c.supplierPayments, 0);

    // Each query gives a single number: a count to match, 0 for no offending rows, or a
    // SIGN(COUNT(*)) that turns any positive count into 1 to say that such rows exist. TB_BUY
    // holds purchases with BITEMS above 0 and supplier payments with no items. In the large check
    // a line without a matching goods item gets a NULL price from the LEFT JOIN, which IS DISTINCT
    // FROM reports. A code starts with eight date digits, and the digits from the ninth on are its
    // serial: 20260318000012 would be serial 12 of 18 March 2026.
    const struct
    {
        QString sql;
        qint64 expected;
    } checks[] = {
        {u"SELECT COUNT(*) FROM TB_COMPANY"_s, c.suppliers},
        {u"SELECT COUNT(*) FROM TB_BUY WHERE BITEMS > 0"_s, c.purchases},
        {u"SELECT COUNT(*) FROM TB_BUY WHERE BITEMS = 0 AND BUYPAY = 0 AND BOUTPAY > 0"_s, c.supplierPayments},
        {u"SELECT COUNT(*) FROM TB_BUY_DETAIL"_s, c.purchaseLines},
        // Every purchase is the sum of its lines, numbered from 1, of its
        // supplier, with 1 to 6 lines of goods at their purchase price, and
        // never paid beyond its amount.
        {uR"(SELECT COUNT(*) FROM TB_BUY B WHERE B.BUYPAY <> COALESCE((SELECT SUM(BDBUYPAY) FROM TB_BUY_DETAIL
                 WHERE BDCODE = B.BCODE), 0)
             OR B.BITEMS <> (SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = B.BCODE)
             OR B.BITEMS <> COALESCE((SELECT MAX(BDINDX) FROM TB_BUY_DETAIL WHERE BDCODE = B.BCODE), 0)
             OR B.BITEMS > 6 OR B.BOUTPAY < 0 OR (B.BITEMS > 0 AND B.BOUTPAY > B.BUYPAY)
             OR B.BYOIL IS NULL OR B.BDAMDANG IS NULL
             OR EXISTS (SELECT 1 FROM TB_BUY_DETAIL D LEFT JOIN TB_GOODSCODE G ON G.GDIDNO = D.BDGDCODE
                 WHERE D.BDCODE = B.BCODE AND (D.BDCOMPIDNO <> B.BCOMPIDNO OR G.GDINPAY IS DISTINCT FROM D.BDANGA
                 OR D.BDBUYPAY <> D.BDANGA * D.BDQTY OR D.BDQTY <= 0)))"_s,
         0},
        // Buy codes are unique, of their own day, and the day's counter stands at its last serial.
        {u"SELECT COUNT(*) - COUNT(DISTINCT BCODE) FROM TB_BUY"_s, 0},
        {uR"(SELECT COUNT(*) FROM TB_BUY WHERE CHAR_LENGTH(BCODE) <> 14
             OR SUBSTRING(BCODE FROM 1 FOR 8) <> LPAD(EXTRACT(YEAR FROM BDATE), 4, '0')
                || LPAD(EXTRACT(MONTH FROM BDATE), 2, '0') || LPAD(EXTRACT(DAY FROM BDATE), 2, '0')
             OR CAST(SUBSTRING(BCODE FROM 9) AS INTEGER) > (SELECT BQTY FROM TB_BUYCODE
                 WHERE BYMDCODE = CAST(BDATE AS DATE)))"_s,
         0},
        {uR"(SELECT COUNT(*) FROM TB_BUYCODE WHERE BQTY <>
             (SELECT COUNT(*) FROM TB_BUY WHERE CAST(BDATE AS DATE) = BYMDCODE))"_s,
         0},
        // Some purchases are paid in part or not at all.
        {u"SELECT SIGN(COUNT(*)) FROM TB_BUY WHERE BITEMS > 0 AND BOUTPAY < BUYPAY"_s, 1},
        {u"SELECT GEN_ID(GEN_TB_COMPANY_IDNO, 0) - MAX(COMPANYIDNO) FROM TB_COMPANY"_s, 0},
        {u"SELECT GEN_ID(GEN_TB_BUY_IDNO, 0) - MAX(BUYIDNO) FROM TB_BUY"_s, 0},
        {u"SELECT GEN_ID(GEN_TB_BUY_DETAIL_IDNO, 0) - MAX(BDIDNO) FROM TB_BUY_DETAIL"_s, 0},
        // The sales alone would empty the shelves of some goods.
        {uR"(SELECT SIGN(COUNT(*)) FROM TB_GOODSCODE G WHERE G.GDINITQTY <
             (SELECT SUM(SDQTY) FROM TB_SALES_DETAIL WHERE SDGDCODE = G.GDIDNO))"_s,
         1},
    };
    for (const auto &t : checks)
        EXPECT_EQ(scalar(g.db, t.sql), t.expected) << t.sql.toStdString();

    {
        fb::Transaction tr(g.db, fb::TxOptions::readOnlyCommitted());
        // The supplier's name is read only to label a failure.
        fb::Statement st(tr, u"SELECT SANO, SANGHO FROM TB_COMPANY"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            EXPECT_TRUE(IsValidBusinessNo(rs.value(0).toText())) << rs.value(1).toText().toStdString();
    }
    // The stock of every goods item is at or above zero on the reference day,
    const GridRows stock = GoodsStock(g.db).asOf(kToday);
    // One row per goods code is required first; otherwise the loop could pass over a list that
    // lacks some goods.
    ASSERT_EQ(stock.rows.size(), qsizetype(c.goodsCodes));
    for (int row = 0; row < stock.rows.size(); ++row)
        EXPECT_GE(stock.value(row, u"JQTY"_s).toLongLong(), 0) << "goods " << stock.value(row, u"GDIDNO"_s).toInt();
    // and at the end of every day before it.
    EXPECT_EQ(scalar(g.db, uR"(WITH MOVES AS (
            SELECT D.BDGDCODE AS GOODS, CAST(B.BDATE AS DATE) AS ON_DAY, D.BDQTY AS QTY
                FROM TB_BUY B JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE
            UNION ALL SELECT D.SDGDCODE, CAST(S.SDATETIME AS DATE), -D.SDQTY
                FROM TB_SALES S JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE),
          DAYS AS (SELECT GOODS, ON_DAY, SUM(QTY) AS QTY FROM MOVES GROUP BY GOODS, ON_DAY),
          RUNNING AS (SELECT GOODS, SUM(QTY) OVER (PARTITION BY GOODS ORDER BY ON_DAY) AS QTY FROM DAYS)
        SELECT COUNT(*) FROM RUNNING R JOIN TB_GOODSCODE G ON G.GDIDNO = R.GOODS WHERE G.GDINITQTY + R.QTY < 0)"_s),
              0);
}

// The second run uses the same options that just succeeded, so the refusal can only come from the
// members already stored.
TEST(Generate, RefusesADatabaseThatHasMembers)
{
    Generated g(options(10, 1));
    EXPECT_THROW(generateCentre(g.db, options(10, 1)), fb::Error);
}
