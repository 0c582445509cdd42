// The statements of the visit screen against a real embedded database: which
// sales are valid on a day, how uses are counted over a window, and the entry
// written as one transaction.

#include "devices/VisitStore.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs VisitStore against a database that SetUp fills with two members, two programs and four
// sales, 100 to 103. The tests lean on those ids: they add the uses, pictures and lockers they
// need, call the store, and check its return value or read the tables back. Sale 100 has hours, a
// pause and a period of exactly March, while 102 outlasts March on both sides. Changing a seeded
// date or state therefore shifts expected values in more than one test.
class VisitStoreTest : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // Sale 102 has the state '보류' and still has to be listed as valid, unlike the '환불' sale
        // 101. It leaves the hours and the pause columns null, which the checks on the gym program
        // rely on.
        fb::runScript(db, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO) VALUES (1, '홍길동', '1234567');"
                          "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO) VALUES (2, '김철수', '7654321');"
                          "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                          "VALUES (10, '헬스', 0, 0, '일월화수목금토');"
                          "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                          "VALUES (11, '수영', 3, 10, '월수금');"
                          // March, a refund over the same days, and a sale of another member.
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, "
                          "PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE, PGPAUSESTART, PGPAUESEEND) "
                          "VALUES (100, 1, '정상', 11, '2026-03-01', '2026-03-31', '09:00:00', '18:00:00', 1, "
                          "'2026-03-20', '2026-03-25');"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, "
                          "PGENDDATE) VALUES (101, 1, '환불', 10, '2026-03-01', '2026-03-31');"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, "
                          "PGENDDATE) VALUES (102, 1, '보류', 10, '2026-02-15', '2026-04-15');"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSTARTDATE, "
                          "PGENDDATE) VALUES (103, 2, '정상', 10, '2026-03-01', '2026-03-31')"_s);
    }

    // Reads the first column of the first row in a transaction of its own, so it sees what the
    // store has committed by then. No row gives -1, a value that no test here expects.
    int scalar(const QString &sql)
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, sql);
        const auto row = st.executeReturning();
        return row ? row->at(0).toInt() : -1;
    }
};

// Keeps the order of the list, so comparing the ids also checks how the store sorts.
QList<int> salesIds(const QList<VisitProgram> &programs)
{
    QList<int> ids;
    for (const VisitProgram &p : programs)
        ids << p.salesId;
    return ids;
}

} // namespace

TEST_F(VisitStoreTest, ValidProgramsIncludeBothEndsAndNeverARefund)
{
    VisitStore store(db);
    // The days sit on both sides of the limits of sale 100: it is missing on 28 February, present
    // on 1 and 31 March, and gone on 1 April. Sale 101 covers the same days for the same member
    // and must not show up.
    const std::vector<std::pair<QDate, QList<int>>> days = {
        {QDate(2026, 2, 28), {102}},
        {QDate(2026, 3, 1), {100, 102}}, // by PROGRAMNAME: 수영 before 헬스
        {QDate(2026, 3, 31), {100, 102}},
        {QDate(2026, 4, 1), {102}},
    };
    for (const auto &[day, expected] : days)
        EXPECT_EQ(salesIds(store.validPrograms(1, day)), expected) << day.toString(Qt::ISODate).toStdString();

    // 10 March lies before the pause of 20 to 25 March, yet paused is expected to be true: it
    // reports the stored state, not whether the asked day falls in the pause. A caller has to
    // compare the dates itself.
    const VisitProgram swim = store.validPrograms(1, QDate(2026, 3, 10)).at(0);
    EXPECT_EQ(swim.programName, u"수영"_s);
    EXPECT_EQ(swim.progCode, 11);
    EXPECT_EQ(swim.startTime, QTime(9, 0));
    EXPECT_EQ(swim.endTime, QTime(18, 0));
    EXPECT_TRUE(swim.paused);
    EXPECT_EQ(swim.pauseStart, QDate(2026, 3, 20));
    EXPECT_EQ(swim.pauseEnd, QDate(2026, 3, 25));
    EXPECT_EQ(swim.weeks, u"월수금"_s);
    EXPECT_EQ(swim.cnt, 10);
    EXPECT_EQ(swim.cntFlag, 3);
    // Null hours must come back as an invalid QTime, which differs from midnight, and a null pause
    // state as not paused.
    const VisitProgram gym = store.validPrograms(1, QDate(2026, 3, 10)).at(1);
    EXPECT_FALSE(gym.startTime.isValid());
    EXPECT_FALSE(gym.paused);
}

TEST_F(VisitStoreTest, UsesCountWholeDaysOfTheWindow)
{
    // The uses lie one second on either side of midnight: use 1 ends 8 March, use 2 opens 9 March,
    // use 3 ends 15 March and use 4 opens 16 March. A window that stopped at 00:00 of its last day
    // would lose use 3.
    fb::runScript(db, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (1, 100, 1, '2026-03-08 23:59:59', 1);"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (2, 100, 1, '2026-03-09 00:00:00', 1);"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (3, 100, 1, '2026-03-15 23:59:59', 2);"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (4, 100, 1, '2026-03-16 00:00:00', 1);"
                      // Another sale and another member on the same day do not count.
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (5, 102, 1, '2026-03-10 10:00:00', 1);"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                      "VALUES (6, 100, 2, '2026-03-10 10:00:00', 1)"_s);
    VisitStore store(db);
    struct Window
    {
        QDate from;
        QDate to;
        int uses;
    };
    // The result adds up PUCOUNT and does not count rows: 9 to 15 March holds uses 2 and 3, which
    // gives 1 + 2 = 3. The whole of March gives 1 + 1 + 2 + 1 = 5, and a window without uses gives
    // 0.
    const std::vector<Window> windows = {
        {QDate(2026, 3, 9), QDate(2026, 3, 15), 3},
        {QDate(2026, 3, 8), QDate(2026, 3, 8), 1},
        {QDate(2026, 3, 15), QDate(2026, 3, 15), 2},
        {QDate(2026, 3, 16), QDate(2026, 3, 22), 1},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), 5},
        {QDate(2026, 4, 1), QDate(2026, 4, 30), 0},
    };
    for (const Window &w : windows)
        EXPECT_EQ(store.usesBetween(1, 100, w.from, w.to), w.uses)
            << w.from.toString(Qt::ISODate).toStdString() << ".." << w.to.toString(Qt::ISODate).toStdString();
}

TEST_F(VisitStoreTest, EntryWritesOneRowPerProgramAndEndsALastUse)
{
    VisitStore store(db);
    const QDateTime at(QDate(2026, 3, 11), QTime(10, 15, 30, 250)); // a Wednesday
    // Each entry names the sale, the program code and whether this is the last use. Only sale 100
    // is marked as last, so only its end date may change.
    store.recordEntry(1, {{102, 10, false}, {100, 11, true}}, at);

    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUYOIL, PUPROGCODE, PUCOUNT, VISITCNT "
                         "FROM TB_PROGUSED ORDER BY PROGUSEDIDNO"_s);
    fb::ResultSet rs = st.query();
    QStringList rows;
    while (rs.next()) {
        QStringList cols;
        // The time is printed with milliseconds to show that the 250 ms of the entry are dropped
        // before it is stored.
        for (int c = 0; c < 7; ++c)
            cols << (c == 2 ? rs.value(c).toDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) : rs.value(c).toText());
        rows << cols.join(u'|');
    }
    // Rows come in the order of the entries passed in. VISITCNT is 1 on the first and 0 on the
    // second, so adding up the column counts this entry as one visit, although two programs were
    // used.
    EXPECT_EQ(rows, (QStringList{u"102|1|2026-03-11 10:15:30.000|수|10|1|1"_s,
                                 u"100|1|2026-03-11 10:15:30.000|수|11|1|0"_s}));
    rs.close();
    // The last use moves the end from 31 March to the 10th, the day before the entry. As
    // validPrograms includes the end day, ending on the 11th would leave the sale valid for the
    // rest of that day.
    EXPECT_EQ(scalar(u"SELECT EXTRACT(DAY FROM PGENDDATE) FROM TB_PROGSALES WHERE PROGSALESIDNO = 100"_s), 10);
    EXPECT_EQ(scalar(u"SELECT EXTRACT(DAY FROM PGENDDATE) FROM TB_PROGSALES WHERE PROGSALESIDNO = 102"_s), 15);
    // A step of 0 reads the generator without advancing it; 2 means that both row ids were drawn
    // from it.
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_TB_PROGUSED_IDNO, 0) FROM RDB$DATABASE"_s), 2);
}

TEST_F(VisitStoreTest, FailedEntryLeavesNothingBehind)
{
    {
        // The exception is committed first because the trigger created next refers to it by name.
        fb::Transaction tr(db);
        tr.execute(u"CREATE EXCEPTION E_VISIT_REFUSED 'refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(db);
        tr.execute(u"CREATE TRIGGER TR_VISIT_REFUSE FOR TB_PROGUSED BEFORE INSERT AS BEGIN "
                   "IF (NEW.PUPSIDNO = 102) THEN EXCEPTION E_VISIT_REFUSED; END"_s);
        tr.commit();
    }
    VisitStore store(db);
    // Sale 100 goes first and passes the trigger, so there is work to undo when 102 is refused.
    // With 102 first, the test would pass even without a rollback.
    EXPECT_THROW(store.recordEntry(1, {{100, 11, true}, {102, 10, false}}, QDateTime(QDate(2026, 3, 11), QTime(10, 0))),
                 fb::Error);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TB_PROGUSED"_s), 0);
    EXPECT_EQ(scalar(u"SELECT EXTRACT(DAY FROM PGENDDATE) FROM TB_PROGSALES WHERE PROGSALESIDNO = 100"_s), 31);
}

TEST_F(VisitStoreTest, MemberPhotoAndLockers)
{
    // Member 2 has a picture row whose image is null, while member 1 has no row at all; photo()
    // has to tell the two apart.
    fb::runScript(db, u"INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (1, 2, NULL);"
                      "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (1, '남자');"
                      "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKSTARTDATE, LKENDDATE) "
                      "VALUES (1, 1, 1, 12, '2026-01-01', '2026-03-31');"
                      "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKSTARTDATE, LKENDDATE) "
                      "VALUES (2, 1, 1, 3, '2026-01-01', NULL);"
                      "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER) VALUES (3, 2, 1, 5)"_s);
    VisitStore store(db);
    EXPECT_EQ(store.memberName(1), u"홍길동"_s);
    EXPECT_EQ(store.memberName(99), std::nullopt);
    // No row gives nullopt, a row without an image gives an empty array.
    EXPECT_EQ(store.photo(1), std::nullopt);
    EXPECT_EQ(store.photo(2), QByteArray());

    const QList<VisitLocker> lockers = store.lockers(1);
    // ASSERT_EQ ends the test on a wrong size, before at() could reach past the list. Locker 5
    // belongs to member 2 and must be left out.
    ASSERT_EQ(lockers.size(), 2);
    // Locker 3 was inserted after locker 12 but is listed first, so the result does not follow the
    // order of insertion. Its null end date reads as an invalid QDate.
    EXPECT_EQ(lockers.at(0).number, 3);
    EXPECT_FALSE(lockers.at(0).endDate.isValid());
    EXPECT_EQ(lockers.at(1).lockerName, u"남자"_s);
    EXPECT_EQ(lockers.at(1).number, 12);
    EXPECT_EQ(lockers.at(1).endDate, QDate(2026, 3, 31));
}
