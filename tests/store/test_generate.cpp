// The made-up centre of "pomiadmin generate", written into real embedded databases.

#include "Generate.h"

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 3, 18);

GenerateOptions options(int members, quint32 seed)
{
    GenerateOptions o;
    o.members = members;
    o.seed = seed;
    o.today = kToday;
    return o;
}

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
    const QStringList queries = {
        u"SELECT * FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"_s,
        u"SELECT * FROM TB_PROGSALES ORDER BY PROGSALESIDNO"_s,
        u"SELECT * FROM TB_PROGUSED ORDER BY PROGUSEDIDNO"_s,
        u"SELECT * FROM TB_LOCKERUSED ORDER BY LKUSEDIDNO"_s,
        u"SELECT * FROM TB_LOCKERSALES ORDER BY LKSALESIDNO"_s,
        u"SELECT * FROM TB_SALES ORDER BY SALESIDNO"_s,
        u"SELECT * FROM TB_SALES_DETAIL ORDER BY SDIDNO"_s,
    };
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    for (const QString &sql : queries) {
        fb::Statement st(tr, sql);
        fb::ResultSet rs = st.query();
        while (rs.next()) {
            for (qsizetype i = 0; i < rs.columnNames().size(); ++i)
                hash.addData((rs.value(int(i)).toText() + u'|').toUtf8());
        }
    }
    return hash.result();
}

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
    for (const int members : {50, 120}) {
        SCOPED_TRACE(members);
        Generated g(options(members, 7));
        const GeneratedCounts &c = g.result.counts;
        EXPECT_EQ(c.members, members);
        EXPECT_EQ(c.programSales, 3 * members);
        EXPECT_EQ(c.goodsSales, members);
        // About thirty check-ins per member, fewer where limits and periods cut them.
        EXPECT_GT(c.visits, 10 * members);
        EXPECT_LT(c.visits, 40 * members);
        EXPECT_GT(c.lockerRentals, 0);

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
        for (const auto &t : tables)
            EXPECT_EQ(scalar(g.db, t.sql), t.expected) << t.sql.toStdString();
    }
}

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
    EXPECT_EQ(scalar(g.db, mismatches), 0);
    // The sums are not trivially zero: there are receivables, points and refunds to add up.
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE BONUSPOINT <> 0"_s), 0);
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_SALES WHERE SMIPAY <> 0"_s), 0);
    EXPECT_GT(scalar(g.db, u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSGJONG = '환불'"_s), 0);

    // Every sale carries a code of its own day, its lines add up to it, and the
    // day's counter stands at its last serial.
    EXPECT_EQ(scalar(g.db, uR"(SELECT COUNT(*) FROM TB_SALES S WHERE CHAR_LENGTH(SALECODE) <> 14
            OR SUBSTRING(SALECODE FROM 1 FOR 8) <> LPAD(EXTRACT(YEAR FROM SDATETIME), 4, '0')
               || LPAD(EXTRACT(MONTH FROM SDATETIME), 2, '0') || LPAD(EXTRACT(DAY FROM SDATETIME), 2, '0')
            OR SSALEPAY <> COALESCE((SELECT SUM(SDSALEPAY) FROM TB_SALES_DETAIL WHERE SDCODE = S.SALECODE), 0)
            OR SITEMS <> (SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = S.SALECODE))"_s),
              0);
    EXPECT_EQ(scalar(g.db, uR"(SELECT COUNT(*) FROM TB_SALESCODE WHERE SQTY <>
            (SELECT COUNT(*) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) = SYMDCODE))"_s),
              0);
}

TEST(Generate, SampleMembersHoldSeveralProgramsOnTheReferenceDate)
{
    Generated g(options(50, 5));
    ASSERT_EQ(g.result.samples.size(), kSampleMembers);
    EXPECT_EQ(g.result.samples.first().cardNo, u"9000001"_s);
    for (const SampleMember &m : g.result.samples) {
        fb::Transaction tr(g.db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_PROGSALES JOIN TB_CUSTOMER ON PGSCUSTIDNO = CUSTOMERIDNO "
                             "WHERE PGSCUSTIDNO = :c AND CARDNO = :card AND PGSTARTDATE <= :d AND PGENDDATE >= :d "
                             "AND PGSGJONG <> '환불'"_s);
        st.set(u"c"_s, m.custId).set(u"card"_s, m.cardNo).set(u"d"_s, kToday);
        fb::ResultSet rs = st.query();
        ASSERT_TRUE(rs.next());
        EXPECT_GE(rs.value(0).toInt(), 4) << m.custId;
    }
}

TEST(Generate, RefusesADatabaseThatHasMembers)
{
    Generated g(options(10, 1));
    EXPECT_THROW(generateCentre(g.db, options(10, 1)), fb::Error);
}
