// The locker report against a real embedded database: the lockers rented now
// (the period ignored), the rentals ending within the period and the lockers
// given back within it, both ends of the period included; renters who refuse
// text messages or are gone; the index the returns are found through; and the
// lockers of the made-up centre of "pomiadmin generate" through the report.

#include "Generate.h"
#include "lockers/LockerReports.h"
#include "store/Schema.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDate kFrom(2015, 3, 1);
const QDate kTo(2015, 3, 31);

std::vector<int> column(const GridTable &t, const QString &name)
{
    std::vector<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(t.value(r, name).toInt());
    return out;
}

const QStringList kMemberColumns{u"CUSTOMERIDNO"_s, u"CUSTNAME"_s,      u"HOMETEL"_s,     u"HP"_s,
                                 u"HOMEZIPCODE"_s,  u"HOMEJUSO1"_s,     u"HOMEJUSO2"_s,   u"OFFICETEL"_s,
                                 u"OFFICEEX"_s,     u"OFFICEZIPCODE"_s, u"OFFICEJUSO1"_s, u"OFFICEJUSO2"_s,
                                 u"EMAIL"_s,        u"DMSMS"_s,         u"DMEMAIL"_s,     u"DMPOST"_s,
                                 u"DMTO"_s};

class LockerReportsDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // Member 2 refuses text messages; member 9 is gone.
        QString script = u"INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME, LCDEPOSIT, LCRENTPAY, LCQTY, LCUYN) "
                         "VALUES (1, '남자 사물함', 10000, 10000, 5, 0);"
                         "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME, LCDEPOSIT, LCRENTPAY, LCQTY, LCUYN) "
                         "VALUES (2, '골프 사물함', 20000, 30000, 2, 0);"
                         "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) "
                         "VALUES (1, '김철수', '010-1111-2222', 0);"
                         "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) "
                         "VALUES (2, '이영희', '010-3333-4444', 1);"
                         "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) "
                         "VALUES (3, '박민수', '010-5555-6666', 0);"_s;
        // Lockers: id, kind, number, rented, renter, end of the rental.
        const struct
        {
            int id, kind, number, used, cust;
            const char *end;
        } lockers[] = {
            {1, 2, 1, 1, 1, "2015-03-31"}, // ends on the last day of the period
            {2, 1, 2, 1, 2, "2015-04-01"}, // the day after
            {3, 1, 1, 1, 3, "2015-03-01"}, // the first day
            {4, 1, 3, 0, 0, "2015-03-15"}, // free again, its old dates kept
            {5, 1, 4, 1, 1, "2015-02-28"}, // the day before
            {6, 2, 2, 1, 9, "2015-03-20"}, // the renter is gone
        };
        for (const auto &l : lockers)
            script += u"INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKDATETIME, LKYOIL, "
                      "LKSTARTDATE, LKENDDATE, LKDEPOSIT, LKRENTPAY, LKUSED) VALUES (%1, %2, %3, %4, "
                      "'2015-01-02 10:00:00', '금', '2015-01-02', '%5', 10000, 30000, %6);"_s.arg(l.id)
                          .arg(l.cust)
                          .arg(l.kind)
                          .arg(l.number)
                          .arg(QLatin1StringView(l.end))
                          .arg(l.used);
        // Finished rentals: id, renter, kind, rented at, given back at.
        const struct
        {
            int id, cust, kind;
            const char *madeAt, *returnedAt;
        } returns[] = {
            {1, 1, 1, "2015-01-01 09:00:00", "2015-03-31 23:59:59"},
            {2, 1, 1, "2015-03-20 09:00:00", "2015-04-01 00:00:00"},
            {3, 3, 2, "2015-02-01 09:00:00", "2015-03-01 00:00:00"},
            {4, 3, 1, "2015-03-02 09:00:00", "2015-02-28 23:59:59"},
            {5, 2, 2, "2015-03-10 09:00:00", "2015-03-15 12:00:00"},
        };
        for (const auto &r : returns)
            script += u"INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSYOIL, LSCODE, LSNUMBER, "
                      "LSSTARTDATE, LSENDDATE, LSREDATETIME, LSDEPOSIT, LSPAY) VALUES (%1, %2, '%3', '월', %4, 1, "
                      "'2015-01-01', '2015-03-31', '%5', 10000, 30000);"_s.arg(r.id)
                          .arg(r.cust)
                          .arg(QLatin1StringView(r.madeAt))
                          .arg(r.kind)
                          .arg(QLatin1StringView(r.returnedAt));
        fb::runScript(db, script);
    }

    GridTable select(int selection, QDate from = kFrom, QDate to = kTo) const
    {
        return LockerReports(db).select(selection, from, to);
    }
};

TEST_F(LockerReportsDb, SelectionsListTheirRowsInTheirOrder)
{
    const struct
    {
        int selection;
        QString idField;
        std::vector<int> ids;
    } cases[] = {
        // Every rented locker by kind, then number; renters who refuse text
        // messages and renters who are gone included.
        {LockerReports::RentedNow, u"LKUSEDIDNO"_s, {3, 2, 5, 1, 6}},
        // Ending on the first or the last day of the period, not the day
        // before or after; a freed locker's old end date does not count.
        {LockerReports::EndingInPeriod, u"LKUSEDIDNO"_s, {3, 1, 6}},
        // Given back from the first day's 00:00 to the last day's 23:59:59,
        // newest rental first.
        {LockerReports::ReturnedInPeriod, u"LKSALESIDNO"_s, {5, 3, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(column(select(c.selection), c.idField), c.ids);
    }
    EXPECT_EQ(select(-1).columnCount(), 0);
    EXPECT_EQ(select(3).columnCount(), 0);
}

TEST_F(LockerReportsDb, RentedNowIgnoresThePeriod)
{
    const std::vector<int> all{3, 2, 5, 1, 6};
    EXPECT_EQ(column(select(LockerReports::RentedNow, QDate(1990, 1, 1), QDate(1990, 1, 1)), u"LKUSEDIDNO"_s), all);
    EXPECT_EQ(column(select(LockerReports::RentedNow, kTo, kFrom), u"LKUSEDIDNO"_s), all);
    // A one-day period still reads both ends of that day.
    EXPECT_EQ(column(select(LockerReports::EndingInPeriod, kTo, kTo), u"LKUSEDIDNO"_s), std::vector<int>{1});
    EXPECT_EQ(column(select(LockerReports::ReturnedInPeriod, kTo, kTo), u"LKSALESIDNO"_s), std::vector<int>{1});
}

TEST_F(LockerReportsDb, ColumnsAreTheLockersThenTheRenters)
{
    const QStringList rented = QStringList{u"LKUSEDIDNO"_s, u"LKCUSTIDNO"_s,  u"LKDATETIME"_s, u"LKYOIL"_s,
                                           u"LKCODE"_s,     u"LOCKERNAME"_s,  u"LKNUMBER"_s,   u"LKSTARTDATE"_s,
                                           u"LKENDDATE"_s,  u"LKDEPOSIT"_s,   u"LKRENTPAY"_s}
                               + kMemberColumns;
    const QStringList returned = QStringList{u"LKSALESIDNO"_s, u"LSCUSTIDNO"_s,   u"LSDATETIME"_s, u"LSYOIL"_s,
                                             u"LSCODE"_s,      u"LOCKERNAME"_s,   u"LSNUMBER"_s,   u"LSSTARTDATE"_s,
                                             u"LSENDDATE"_s,   u"LSREDATETIME"_s, u"LSDEPOSIT"_s,  u"LSPAY"_s}
                                 + kMemberColumns;
    EXPECT_EQ(select(LockerReports::RentedNow).columns(), rented);
    EXPECT_EQ(select(LockerReports::EndingInPeriod).columns(), rented);
    EXPECT_EQ(select(LockerReports::ReturnedInPeriod).columns(), returned);

    // The renter who refuses text messages is listed with the flag; the gone
    // renter's columns are empty.
    const GridTable t = select(LockerReports::RentedNow);
    EXPECT_EQ(t.value(1, u"CUSTNAME"_s).toString(), u"이영희"_s);
    EXPECT_TRUE(t.value(1, u"DMSMS"_s).toBool());
    EXPECT_EQ(t.value(1, u"LOCKERNAME"_s).toString(), u"남자 사물함"_s);
    EXPECT_EQ(t.value(1, u"LKENDDATE"_s).toDate(), QDate(2015, 4, 1));
    EXPECT_EQ(t.value(4, u"LKCUSTIDNO"_s).toInt(), 9);
    EXPECT_TRUE(t.value(4, u"CUSTNAME"_s).toString().isEmpty());
    const GridTable r = select(LockerReports::ReturnedInPeriod);
    EXPECT_EQ(r.value(2, u"LSREDATETIME"_s).toDateTime(), QDateTime(kTo, QTime(23, 59, 59)));
    EXPECT_EQ(r.value(0, u"LOCKERNAME"_s).toString(), u"골프 사물함"_s);
}

TEST_F(LockerReportsDb, UpgradeGivesAnOlderDatabaseTheReturnTimeIndex)
{
    const auto hasIndex = [this] {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT COUNT(*) FROM RDB$INDICES "
                             "WHERE RDB$INDEX_NAME = 'IX_LOCKERSALES_LSREDATETIME'"_s);
        auto rs = st.query();
        return rs.next() && rs.value(0).toInt() == 1;
    };
    ASSERT_TRUE(hasIndex());
    fb::runScript(db, u"DROP INDEX IX_LOCKERSALES_LSREDATETIME"_s);
    ASSERT_FALSE(hasIndex());
    EXPECT_EQ(upgradeReportIndexes(db).result, UpgradeResult::Upgraded);
    EXPECT_TRUE(hasIndex());
    EXPECT_EQ(column(select(LockerReports::ReturnedInPeriod), u"LKSALESIDNO"_s), (std::vector<int>{5, 3, 1}));
}

// The lockers of a generated centre of 3,000 members: the three kinds in
// proportion to a centre of 100,000 (1,000, 600 and 200 lockers), numbered
// from 1, about six in ten rented now to active members for periods around
// the reference date, a history of rentals that never overlap on one locker,
// and the report listing them all.
TEST(LockerReportsGenerated, CentreHasRealLockersAndTheReportListsThem)
{
    QTemporaryDir genDir;
    const fb::Attachment gen = openNewEmbeddedDatabase(genDir);
    const QDate today(2026, 3, 18);
    GenerateOptions o;
    o.members = 3000;
    o.seed = 1;
    o.today = today;
    const GeneratedCounts c = generateCentre(gen, o).counts;
    const auto scalar = [&gen](const QString &sql) {
        fb::Transaction tr(gen, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt64() : -1;
    };

    const struct
    {
        QString sql;
        qint64 expected;
    } checks[] = {
        {u"SELECT COUNT(*) FROM TB_LOCKERCODE WHERE (LKCODEIDNO = 1 AND LOCKERNAME = '남자 사물함' AND LCQTY = 30) "
         "OR (LKCODEIDNO = 2 AND LOCKERNAME = '여자 사물함' AND LCQTY = 18) "
         "OR (LKCODEIDNO = 3 AND LOCKERNAME = '골프 사물함' AND LCQTY = 6)"_s,
         3},
        // One row per locker, numbered 1 to LCQTY.
        {u"SELECT COUNT(*) FROM TB_LOCKERCODE K WHERE LCQTY <> (SELECT COUNT(DISTINCT LKNUMBER) FROM TB_LOCKERUSED "
         "WHERE LKCODE = K.LKCODEIDNO AND LKNUMBER BETWEEN 1 AND K.LCQTY)"_s,
         0},
        {u"SELECT COUNT(*) FROM TB_LOCKERUSED"_s, 54},
        // Rented to active members, begun before and ending around the reference date.
        {u"SELECT COUNT(*) FROM TB_LOCKERUSED LEFT JOIN TB_CUSTOMER ON LKCUSTIDNO = CUSTOMERIDNO "
         "WHERE LKUSED = 1 AND (DORMANCY IS DISTINCT FROM 0 OR LKSTARTDATE > '2026-03-08' "
         "OR LKENDDATE < '2026-03-08' OR LKENDDATE > '2026-06-16')"_s,
         0},
        // No two rentals of one locker overlap, the one held now included.
        {u"SELECT COUNT(*) FROM TB_LOCKERSALES A JOIN TB_LOCKERSALES B ON A.LSCODE = B.LSCODE "
         "AND A.LSNUMBER = B.LSNUMBER AND A.LKSALESIDNO <> B.LKSALESIDNO "
         "AND A.LSSTARTDATE <= B.LSENDDATE AND B.LSSTARTDATE <= A.LSENDDATE"_s,
         0},
        {u"SELECT COUNT(*) FROM TB_LOCKERSALES JOIN TB_LOCKERUSED ON LSCODE = LKCODE AND LSNUMBER = LKNUMBER "
         "WHERE LKUSED = 1 AND LSENDDATE >= LKSTARTDATE"_s,
         0},
        {u"SELECT COUNT(*) FROM TB_LOCKERSALES WHERE LSREDATETIME >= '2026-03-18' OR LSENDDATE < LSSTARTDATE"_s, 0},
    };
    for (const auto &check : checks)
        EXPECT_EQ(scalar(check.sql), check.expected) << check.sql.toStdString();
    EXPECT_GE(c.lockersHeld, 54 * 45 / 100);
    EXPECT_LE(c.lockersHeld, 54 * 75 / 100);
    EXPECT_GE(c.lockerRentals - c.lockersHeld, 54 * 2);

    const LockerReports reports(gen);
    EXPECT_EQ(reports.select(LockerReports::RentedNow, today, today).rowCount(), c.lockersHeld);
    EXPECT_EQ(reports.select(LockerReports::ReturnedInPeriod, QDate(2000, 1, 1), today).rowCount(),
              c.lockerRentals - c.lockersHeld);
}

} // namespace
