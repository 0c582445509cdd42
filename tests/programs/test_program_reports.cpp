// The program report against a real embedded database: period ends of the
// sale, visit and count selections, paused, normal and refunded sales across
// the "valid" selections, the members who have not come for some days, and
// the upgrade step that gives an older database the indexes these read
// through.

#include "programs/ProgramReports.h"
#include "controls/GridRows.h"
#include "store/Schema.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes one column as numbers from top to bottom, so comparing it with a list of ids checks which
// rows came and in what order.
std::vector<int> column(const GridTable &t, const QString &name)
{
    std::vector<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(t.value(r, name).toInt());
    return out;
}

// Fills the database with one program, five members and a small set of sales and visits. Their
// dates lie right on and right beside the limits of March 2015 and of the chosen today, so a limit
// that is off by a second or a day changes the expected ids. The tests read through select() and
// compare ids, columns or counts.
class ProgramReportsDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // One script collects all the rows and runs at the end of SetUp(). In the member insert %1
        // stands three times, and one arg() call fills all three: member 3 becomes 회원3 with the
        // number 010-0000-0003.
        QString script = u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS, PROGWEEKS) "
                         "VALUES (7, '헬스', 1, '월화수목금');"_s;
        for (int id = 1; id <= 5; ++id)
            script += u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) "
                      "VALUES (%1, '회원%1', '010-0000-000%1', 0);"_s.arg(id);
        // Sales: id, member, state, sold at, start, end, pause state, pause
        // start, refund date.
        const struct
        {
            // Sales 3, 5 and 6 differ in state and refund date around the end of March; sales 2
            // and 7 carry the same pause state but start their pauses on either side of today.
            int id, cust;
            const char16_t *state, *soldAt, *start, *end;
            int paused;
            const char16_t *pauseStart, *refundDate;
        } sales[] = {
            {1, 1, u"정상", u"2015-03-01 00:00:00", u"2015-03-01", u"2015-04-30", 0, nullptr, nullptr},
            {2, 2, u"보류", u"2015-02-28 23:59:59", u"2015-02-01", u"2015-05-31", 1, u"2015-03-15", nullptr},
            {3, 3, u"환불", u"2015-03-31 23:59:59", u"2015-03-01", u"2015-03-31", 0, nullptr, u"2015-03-31"},
            {4, 4, u"정상", u"2015-04-01 00:00:00", u"2015-03-10", u"2015-06-09", 0, nullptr, nullptr},
            {5, 1, u"정상", u"2015-01-10 11:00:00", u"2015-01-10", u"2015-03-31", 0, nullptr, nullptr},
            {6, 3, u"환불", u"2015-01-05 10:00:00", u"2015-01-05", u"2015-04-04", 0, nullptr, u"2015-02-28"},
            {7, 2, u"보류", u"2015-02-20 10:00:00", u"2015-03-01", u"2015-05-31", 1, u"2015-03-21", nullptr},
            {8, 5, u"정상", u"2015-02-27 10:00:00", u"2015-03-01", u"2015-04-30", 0, nullptr, nullptr},
        };
        // Puts a text in quotes and turns a null pointer into the word NULL, so a missing pause or
        // refund date is stored as no date. Quotes inside the text are not doubled; the values
        // above have none.
        const auto text = [](const char16_t *s) {
            return s ? u"'"_s + QString::fromUtf16(s) + u"'"_s : u"NULL"_s;
        };
        // Each arg() call takes the lowest markers still open, so the order of the calls must
        // follow the columns: %1 and %2, then %3 to %6 together, %7, and finally %8 and %9. The
        // program is 7 throughout.
        for (const auto &s : sales)
            script += u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, "
                      "PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE, PGPAUSESTART, PGREFUNDDATE) "
                      "VALUES (%1, %2, %3, %4, 7, %5, %6, '09:00:00', '22:30:00', %7, %8, %9);"_s.arg(s.id)
                          .arg(s.cust)
                          .arg(text(s.state), text(s.soldAt), text(s.start), text(s.end))
                          .arg(s.paused)
                          .arg(text(s.pauseStart), text(s.refundDate));
        // Visits: id, member, time, VISITCNT (a second program at the same
        // entry counts no visitor).
        const struct
        {
            int id, cust;
            const char16_t *at;
            // The visit counts add this up instead of counting rows, so visit 4 appears in the
            // visit list but adds nothing to its day.
            int visitCnt;
        } visits[] = {
            {1, 1, u"2015-02-28 23:59:59", 1}, {2, 1, u"2015-03-01 00:00:00", 1}, {3, 2, u"2015-03-01 12:00:00", 1},
            {4, 2, u"2015-03-01 12:00:00", 0}, {5, 5, u"2015-03-17 09:00:00", 1}, {6, 1, u"2015-03-19 10:00:00", 1},
            {7, 3, u"2015-03-31 23:59:59", 1}, {8, 1, u"2015-04-01 00:00:00", 1},
        };
        for (const auto &v : visits)
            script += u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE, "
                      "PUCOUNT, VISITCNT) VALUES (%1, 1, %2, '%3', 7, 1, %4);"_s.arg(v.id)
                          .arg(v.cust)
                          .arg(QString::fromUtf16(v.at))
                          .arg(v.visitCnt);
        fb::runScript(db, script);
    }

    // Passes the fixed March period and the fixed today, so the results don't depend on the day
    // the tests run. The number of days matters only to the selections of members who have not
    // come.
    GridTable select(int selection, int days = 3) const
    {
        return ProgramReports(db).select(selection, march1, march31, today, days);
    }

    // Both ends belong to the period, the last one up to 23:59:59.
    const QDate march1{2015, 3, 1};
    const QDate march31{2015, 3, 31};
    // Lies between the pause starts of sale 2 (03-15) and sale 7 (03-21), and three days after the
    // last visit of member 5.
    const QDate today{2015, 3, 20};
};

TEST_F(ProgramReportsDb, SaleSelectionsTellPeriodEndsAndPausedNormalAndRefundedSalesApart)
{
    // Lists of several sales run from the newest sale time to the oldest. Sale 4 leads the valid
    // ones because it was sold on 04-01, later than today; being valid depends on its start and
    // end, 03-10 to 06-09. Sale 7 is missing from the valid normal ones although its pause has not
    // begun, because its state is already 보류.
    const struct
    {
        int selection;
        std::vector<int> ids; // in the list's order where it has one
    } cases[] = {
        // Sold from 03-01 00:00:00 to 03-31 23:59:59, newest first.
        {ProgramReports::SoldInPeriod, {3, 1}},
        // Normal sales ending in March: the refunded one ending 03-31 is not.
        {ProgramReports::EndingInPeriod, {5}},
        // Valid on 03-20: paused ones included, refunded ones never.
        {ProgramReports::ValidToday, {4, 1, 2, 8, 7, 5}},
        {ProgramReports::ValidNormalToday, {4, 1, 8, 5}},
        // Paused now: the pause of sale 7 begins tomorrow.
        {ProgramReports::PausedNow, {2}},
        // Refunded in March; sale 6 was refunded in February.
        {ProgramReports::RefundedInPeriod, {3}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(column(select(c.selection), u"PROGSALESIDNO"_s), c.ids) << "selection " << c.selection;

    // This list is also used to fix the columns by name and order, including the spelling
    // PGPAUESEEND, which is the name the grid data carries.
    const GridTable sold = select(ProgramReports::SoldInPeriod);
    EXPECT_EQ(sold.columns(),
              (QStringList{u"PROGSALESIDNO"_s, u"PGSCUSTIDNO"_s,  u"PGSGJONG"_s,      u"PGSDATETIME"_s,
                           u"PGSYOIL"_s,       u"PGSPROGCODE"_s,  u"PGSSALEPAY"_s,    u"PGSTARTDATE"_s,
                           u"PGENDDATE"_s,     u"PGTIME"_s,       u"PGPAUSESTART"_s,  u"PGPAUESEEND"_s,
                           u"PGPAUSESTATE"_s,  u"PGREFUNDDATE"_s, u"PGREFUNDPAY"_s,   u"PROGRAMNAME"_s,
                           u"PROGRAMSPEC"_s,   u"PROGMONTHS"_s,   u"PROGWEEKS"_s,     u"CUSTOMERIDNO"_s,
                           u"CUSTNAME"_s,      u"HOMETEL"_s,      u"HP"_s,            u"HOMEZIPCODE"_s,
                           u"HOMEJUSO1"_s,     u"HOMEJUSO2"_s,    u"OFFICETEL"_s,     u"OFFICEEX"_s,
                           u"OFFICEZIPCODE"_s, u"OFFICEJUSO1"_s,  u"OFFICEJUSO2"_s,   u"EMAIL"_s,
                           u"DMSMS"_s,         u"DMEMAIL"_s,      u"DMPOST"_s,        u"DMTO"_s}));
    // Row 1 is sale 1, as the list holds sales 3 and 1. The two times of day are joined into one
    // text and cut to hours and minutes.
    EXPECT_EQ(sold.value(1, u"PGTIME"_s).toString(), u"09:00 ~ 22:30"_s);
    EXPECT_EQ(sold.value(1, u"PROGRAMNAME"_s).toString(), u"헬스"_s);
    EXPECT_EQ(sold.value(1, u"CUSTNAME"_s).toString(), u"회원1"_s);
    EXPECT_EQ(sold.value(1, u"HP"_s).toString(), u"010-0000-0001"_s);

    // A separator entry selects nothing, so it has to give a table without columns or rows.
    const GridTable separator = select(ProgramReports::Separator);
    EXPECT_EQ(separator.columnCount(), 0);
    EXPECT_EQ(separator.rowCount(), 0);
}

// Checks the same visits three ways: as a list, added up per day and added up per month.
TEST_F(ProgramReportsDb, VisitsAndCountsIncludeTheWholeLastDay)
{
    // Visits 3 and 4 share the time 03-01 12:00:00; the higher id comes first, which keeps the
    // order fixed for equal times.
    const GridTable visits = select(ProgramReports::VisitsInPeriod);
    // Newest first: 03-31 23:59:59 down to 03-01 00:00:00; 02-28 23:59:59
    // and 04-01 00:00:00 are outside.
    EXPECT_EQ(column(visits, u"PROGUSEDIDNO"_s), (std::vector<int>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(visits.columns().mid(0, 7), (QStringList{u"PROGUSEDIDNO"_s, u"PUCUSTIDNO"_s, u"PUDATETIME"_s,
                                                       u"PUYOIL"_s, u"PUPROGCODE"_s, u"PROGRAMNAME"_s,
                                                       u"CUSTOMERIDNO"_s}));
    // The top row is visit 7, made by member 3.
    EXPECT_EQ(visits.value(0, u"CUSTNAME"_s).toString(), u"회원3"_s);

    // Days without a visit get no row, so March gives four rows and not 31.
    const GridTable perDay = select(ProgramReports::VisitsPerDay);
    EXPECT_EQ(perDay.columns(), (QStringList{u"DAYS"_s, u"CNT"_s}));
    QList<QVariantList> days;
    for (int r = 0; r < perDay.rowCount(); ++r)
        days << QVariantList{perDay.value(r, 0).toDate(), perDay.value(r, 1).toLongLong()};
    // On 03-01 there are three visit rows, 2, 3 and 4, with VISITCNT 1, 1 and 0, which makes 2.
    EXPECT_EQ(days, (QList<QVariantList>{{QDate(2015, 3, 1), 2LL},
                                         {QDate(2015, 3, 17), 1LL},
                                         {QDate(2015, 3, 19), 1LL},
                                         {QDate(2015, 3, 31), 1LL}}));

    // Calls the service directly because select() is tied to March, and this needs a month on
    // either side.
    const GridTable perMonth =
        ProgramReports(db).select(ProgramReports::VisitsPerMonth, QDate(2015, 2, 1), QDate(2015, 4, 30), today);
    QList<QVariantList> months;
    for (int r = 0; r < perMonth.rowCount(); ++r)
        months << QVariantList{perMonth.value(r, 0).toString(), perMonth.value(r, 1).toLongLong()};
    // Visits 2 to 7 fall in March and add up to 1 + 1 + 0 + 1 + 1 + 1 = 5. Visit 1, one second
    // before March, counts for February, and visit 8, at the first second of April, for April.
    EXPECT_EQ(months, (QList<QVariantList>{{u"2015-02"_s, 1LL}, {u"2015-03"_s, 5LL}, {u"2015-04"_s, 1LL}}));
}

// The lists with their programs' and members' columns, read once per member
// and joined by the service, are the rows the one statement that joins them
// gives: a member with two rows, a row of a member who is gone, and as many
// members as a month of a large centre, read in one pass over the members.
TEST_F(ProgramReportsDb, ListsCarryTheColumnsTheJoinGives)
{
    // Shared by both reference statements. The order matters, because the column names are
    // compared with the service's as a list.
    const QString members = u"C.CUSTOMERIDNO, C.CUSTNAME, C.HOMETEL, C.HP, C.HOMEZIPCODE, C.HOMEJUSO1, C.HOMEJUSO2, "
                            "C.OFFICETEL, C.OFFICEEX, C.OFFICEZIPCODE, C.OFFICEJUSO1, C.OFFICEJUSO2, C.EMAIL, "
                            "C.DMSMS, C.DMEMAIL, C.DMPOST, C.DMTO"_s;
    // The reference statements end before 04-01 00:00 instead of at a last second, which takes in
    // the whole of 03-31. Their left joins keep a visit or sale whose member or program is gone,
    // with those columns empty. The ids in ORDER BY settle equal times, so the rows can be
    // compared one by one.
    const struct
    {
        int selection;
        QString sql;
    } lists[] = {
        {ProgramReports::VisitsInPeriod,
         u"SELECT U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE, P.PROGRAMNAME, "_s + members
             + u" FROM TB_PROGUSED U LEFT JOIN TB_PROGRAMCODE P ON U.PUPROGCODE = P.PGCODEIDNO "
               "LEFT JOIN TB_CUSTOMER C ON U.PUCUSTIDNO = C.CUSTOMERIDNO "
               "WHERE U.PUDATETIME >= '2015-03-01 00:00' AND U.PUDATETIME < '2015-04-01 00:00' "
               "ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s},
        {ProgramReports::SoldInPeriod,
         u"SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, S.PGSPROGCODE, "
         "S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, SUBSTRING(CAST(S.PGSTARTTIME AS VARCHAR(13)) FROM 1 FOR 5) "
         "|| ' ~ ' || SUBSTRING(CAST(S.PGENDTIME AS VARCHAR(13)) FROM 1 FOR 5) AS PGTIME, S.PGPAUSESTART, "
         "S.PGPAUESEEND, S.PGPAUSESTATE, S.PGREFUNDDATE, S.PGREFUNDPAY, P.PROGRAMNAME, P.PROGRAMSPEC, "
         "P.PROGMONTHS, P.PROGWEEKS, "_s
             + members
             + u" FROM TB_PROGSALES S LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO "
               "LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO "
               "WHERE S.PGSDATETIME >= '2015-03-01 00:00' AND S.PGSDATETIME < '2015-04-01 00:00' "
               "ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC"_s},
    };
    // Runs a reference statement in its own read-only transaction and reads the rows into the same
    // kind of table the service returns.
    const auto joined = [&](const QString &sql) {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        GridTable t = readGridTable(st);
        tr.commit();
        return t;
    };
    // Turns a table into plain lists of values, so that one comparison covers the cells and the
    // row order.
    const auto rows = [](const GridTable &t) {
        QList<QVariantList> out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.rowValues(r);
        return out;
    };
    // Member 1 with an address and a tick, a visit and a sale of member 99
    // (gone), a sale of a program that is gone.
    fb::runScript(db, u"UPDATE TB_CUSTOMER SET HOMEJUSO1 = '서울', EMAIL = 'a@b.c', DMEMAIL = 1 WHERE CUSTOMERIDNO = 1;"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE, PUCOUNT, "
                      "VISITCNT) VALUES (9, 1, 99, '2015-03-05 10:00:00', 7, 1, 1);"
                      "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, "
                      "PGSTARTDATE, PGENDDATE) VALUES (9, 99, '정상', '2015-03-06 10:00:00', 8, '2015-03-06', "
                      "'2015-04-05');"_s);
    // The second round adds to the data of the first. The first covers a handful of members, the
    // second enough of them for the single pass over the member table.
    for (const int more : {0, 5100}) {
        if (more > 0) {
            fb::Transaction tr(db);
            // Makes members 100 to 5199, each with one visit and one sale under the same id. The
            // id is also added as seconds to the start time, so no two of the new visits, or of
            // the new sales, share a time. The last is 5199 seconds, under an hour and a half,
            // which keeps them all within their day in March.
            tr.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 100 + %1) DO BEGIN "
                       "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (:I, '회원' || :I, "
                       "'010-1234-' || :I, 1); "
                       "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE, "
                       "PUCOUNT, VISITCNT) VALUES (:I, 1, :I, DATEADD(:I SECOND TO TIMESTAMP '2015-03-10 08:00'), "
                       "7, 1, 1); "
                       "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, "
                       "PGSTARTDATE, PGENDDATE) VALUES (:I, :I, '정상', DATEADD(:I SECOND TO TIMESTAMP "
                       "'2015-03-11 08:00'), 7, '2015-03-11', '2015-04-10'); I = I + 1; END END"_s.arg(more));
            // Committed before the lists are read, as those run in transactions of their own and
            // would not see the new rows otherwise.
            tr.commit();
        }
        for (const auto &list : lists) {
            SCOPED_TRACE(u"%1 with %2 more members"_s.arg(list.selection).arg(more).toStdString());
            const GridTable service = select(list.selection);
            const GridTable reference = joined(list.sql);
            EXPECT_EQ(service.columns(), reference.columns());
            // Keeps the comparison from passing on two empty tables. Beyond the added rows there
            // must be some of the original ones, such as the seven March visits.
            EXPECT_GT(service.rowCount(), more);
            EXPECT_EQ(rows(service), rows(reference));
        }
    }
}

// The limits are tried from both sides. Member 5 came three days before today, so sale 8 is listed
// for 3 days but not for 4. Sale 4 started ten days before today, so it is listed for 10 but not
// for 11. Both sales of member 1 stay out because of that member's later visits.
TEST_F(ProgramReportsDb, NotVisitedListsValidNormalSalesByLastVisitOrStartDate)
{
    // Today 03-20. Member 1 last came 04-01 (after today), member 5 on 03-17,
    // member 4 never (sale 4 started 03-10); sales 2 and 7 are paused.
    const struct
    {
        // The first case passes 99 days and still expects the three-day result, since
        // NotVisited3Days ignores the number.
        int selection, days;
        std::vector<int> ids;
        // The VISIT column by row: the member's last visit, or the sale's start date if there was
        // none, as for sale 4.
        std::vector<QDate> visit;
    } cases[] = {
        {ProgramReports::NotVisited3Days, 99, {8, 4}, {QDate(2015, 3, 17), QDate(2015, 3, 10)}},
        {ProgramReports::NotVisitedXDays, 3, {8, 4}, {QDate(2015, 3, 17), QDate(2015, 3, 10)}},
        {ProgramReports::NotVisitedXDays, 4, {4}, {QDate(2015, 3, 10)}},
        {ProgramReports::NotVisitedXDays, 10, {4}, {QDate(2015, 3, 10)}},
        {ProgramReports::NotVisitedXDays, 11, {}, {}},
    };
    for (const auto &c : cases) {
        const GridTable t = select(c.selection, c.days);
        EXPECT_EQ(column(t, u"PROGSALESIDNO"_s), c.ids) << c.selection << "/" << c.days;
        std::vector<QDate> visit;
        for (int r = 0; r < t.rowCount(); ++r)
            visit.push_back(t.value(r, u"VISIT"_s).toDate());
        EXPECT_EQ(visit, c.visit) << c.selection << "/" << c.days;
        // columnOf() gives -1 for a column that isn't there; unlike the sale lists, this one
        // carries no pause start and no refund amount.
        EXPECT_EQ(t.columnOf(u"PGPAUSESTART"_s), -1);
        EXPECT_EQ(t.columnOf(u"PGREFUNDPAY"_s), -1);
        EXPECT_EQ(t.columns().last(), u"VISIT"_s);
        // The member's columns between the program's and VISIT, of the sale's member.
        EXPECT_EQ(t.columns().mid(t.columnOf(u"PROGWEEKS"_s) + 1, 3),
                  (QStringList{u"CUSTOMERIDNO"_s, u"CUSTNAME"_s, u"HOMETEL"_s}));
        // DMTO is the last of the member's columns, so VISIT must follow directly after them.
        EXPECT_EQ(t.columns().at(t.columns().size() - 2), u"DMTO"_s);
        for (int r = 0; r < t.rowCount(); ++r) {
            // Guards against member columns being attached to the wrong sale: the id must match
            // the sale's member, and the name must be the one SetUp() built from that id.
            EXPECT_EQ(t.value(r, u"CUSTOMERIDNO"_s), t.value(r, u"PGSCUSTIDNO"_s));
            EXPECT_EQ(t.value(r, u"CUSTNAME"_s).toString(), u"회원"_s + t.value(r, u"PGSCUSTIDNO"_s).toString());
            EXPECT_EQ(t.value(r, u"DMSMS"_s).toInt(), 0);
        }
    }
}

// Uses a database of its own instead of the fixture's, because it drops indexes and needs no
// report data.
TEST(ProgramReportIndexes, UpgradeAddsThemToAnOlderDatabaseOnce)
{
    // Declared before the attachment so that the directory outlives it.
    QTemporaryDir dir;
    const fb::ConnectParams params = makeEmbeddedDatabase(dir);
    // Counts how many of the three report indexes the system table lists, or gives -1 if no row
    // comes back. It opens a new transaction on each call, so indexes dropped or created and
    // committed since the last call show up.
    const auto count = [](const fb::Attachment &db) {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                             "('IX_CUSTOMER_MISUPAY', 'IX_PROGSALES_PGPAUSESTATE_START', "
                             "'IX_PROGUSED_CUST_TIME_DESC')"_s);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt() : -1;
    };
    fb::Attachment db = fb::Attachment::open(params);
    // Stops the test here if one is missing, as the steps below drop two of them and expect three
    // again afterwards.
    ASSERT_EQ(count(db), 3); // a new database has them from the script
    EXPECT_EQ(upgradeReportIndexes(db).result, UpgradeResult::NotNeeded);

    // A database from before the reports: two of them missing.
    fb::runScript(db, u"DROP INDEX IX_PROGUSED_CUST_TIME_DESC; DROP INDEX IX_CUSTOMER_MISUPAY"_s);
    // Leaves a row in the visit table, so the upgrade has to build its index over existing data.
    fb::runScript(db, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME) VALUES (1, 1, "
                      "'2015-03-01 10:00:00')"_s);
    // Only the missing indexes can be created here, since the third is still in place; running
    // into it would show up among the problems. The second call then has to find nothing left to
    // do.
    const UpgradeReport done = upgradeReportIndexes(db);
    EXPECT_EQ(done.result, UpgradeResult::Upgraded);
    EXPECT_TRUE(done.problems.isEmpty());
    EXPECT_EQ(count(db), 3);
    EXPECT_EQ(upgradeReportIndexes(db).result, UpgradeResult::NotNeeded);

    fb::Transaction tr(db);
    // The count by name can't tell the direction of an index, so the rebuilt one is looked up for
    // its type as well.
    fb::Statement st(tr, u"SELECT RDB$INDEX_TYPE FROM RDB$INDICES "
                         "WHERE RDB$INDEX_NAME = 'IX_PROGUSED_CUST_TIME_DESC'"_s);
    auto rs = st.query();
    // Must hold before the value is read, as there is no current row otherwise.
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), 1); // descending, as the script makes it
}

} // namespace
