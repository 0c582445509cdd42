// The member list and the dormant-member list against a real embedded
// database: the four selections with their period ends, dormant members kept
// out of them and found by name, and reactivation.

#include "members/MemberReports.h"
#include "programs/MemberAccount.h"
#include "store/Money.h"
#include "support/EmbeddedDbTest.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Checks the lists that MemberReports builds from six sample members. SetUp inserts them and makes
// two dormant through MemberAccount; the tests then call select, dormant or reactivate and compare
// ids, columns and single cells. The selections work on active members and the dormant list on the
// others, and reactivate moves a member from one side to the other, which the last test follows
// through both lists and the row itself. The two operators differ in name and level, so a test can
// tell which of them was recorded.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};

// As a set the result carries neither row order nor repeats, so comparisons made with it are about
// membership alone.
std::set<int> idsOf(const GridTable &t)
{
    std::set<int> ids;
    for (int r = 0; r < t.rowCount(); ++r)
        ids.insert(t.value(r, u"CUSTOMERIDNO"_s).toInt());
    return ids;
}

// Compared as a whole list, so the order of the columns counts as well as their names. The dormant
// list must have the same columns followed by LOGIN and DORMTIME.
const QStringList kListColumns{
    u"CUSTOMERIDNO"_s, u"CUSTGROUPNAME"_s, u"CUSTNAME"_s,      u"CARNUMBER"_s,    u"HOMETEL"_s,    u"HP"_s,
    u"HOMEZIPCODE"_s,  u"HOMEJUSO1"_s,     u"HOMEJUSO2"_s,     u"OFFICENAME"_s,   u"OFFPOSITION"_s, u"OFFICETEL"_s,
    u"OFFICEEX"_s,     u"OFFICEZIPCODE"_s, u"OFFICEJUSO1"_s,   u"OFFICEJUSO2"_s,  u"BIRTHDAY"_s,   u"MARRYDAY"_s,
    u"BSL"_s,          u"MSL"_s,           u"YBIRTHDAY"_s,     u"YMARRYDAY"_s,    u"NAI"_s,        u"FM"_s,
    u"EMAIL"_s,        u"DMSMS"_s,         u"DMEMAIL"_s,       u"DMPOST"_s,       u"DMTO"_s,       u"CARDNO"_s,
    u"TOTAMOUNT"_s,    u"MISUPAY"_s,       u"BONUSPOINT"_s,    u"ORDCNT"_s,       u"ISSUEDCNT"_s,  u"REGDATE"_s,
    u"LASTORDER"_s};

class MemberReportsDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // 1-4 active, 5 and 6 to be made dormant; 5 would fall into every
        // selection of March 2015 if it were listed.
        fb::runScript(
            db,
            u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME) VALUES (1, 'VIP');"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (1, 1, '가나', '2015-03-01', NULL, 0);"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (2, 0, '나다', '2015-03-31', '2015-02-28', 30000);"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (3, 0, '다라', '2015-02-28', '2015-03-01', 12345.5);"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (4, 0, '라마', '2015-04-01', '2015-03-31', -500);"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (5, 1, '마바', '2015-03-10', '2015-03-10', 500);"
            "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, YBIRTHDAY, YMARRYDAY, MISUPAY) "
            "VALUES (6, 0, '오''닐 100%', NULL, NULL, 0);"_s);
        // Goes through MemberAccount and not the insert script, so that operator and time are
        // stored along with the dormant state; the dormant list shows both.
        MemberAccount(db).makeDormant(5, kManager, QDateTime(QDate(2015, 3, 5), QTime(14, 30, 15)));
        MemberAccount(db).makeDormant(6, kManager, QDateTime(QDate(2015, 3, 6), QTime(9, 0)));
    }

    // The sample dates sit on these limits and just beyond them: 03-01 and 03-31 belong to the
    // period, 02-28 and 04-01 do not.
    const QDate march1{2015, 3, 1};
    const QDate march31{2015, 3, 31};
};

TEST_F(MemberReportsDb, SelectionsListActiveMembersWithBothPeriodEndsIncluded)
{
    const MemberReports reports(db);
    // Owing takes amounts above zero: 30000 and 12345.5 are listed, 0 and -500 are not. Birthdays
    // goes by YBIRTHDAY and Anniversaries by YMARRYDAY, so member 1, whose YMARRYDAY is NULL, is
    // missing from the last one.
    const struct
    {
        int selection;
        std::set<int> ids;
    } cases[] = {
        {MemberReports::AllMembers, {1, 2, 3, 4}},
        {MemberReports::Owing, {2, 3}},
        {MemberReports::Birthdays, {1, 2}},
        {MemberReports::Anniversaries, {3, 4}},
    };
    for (const auto &c : cases) {
        const GridTable t = reports.select(c.selection, march1, march31);
        EXPECT_EQ(idsOf(t), c.ids) << "selection " << c.selection;
        EXPECT_EQ(t.columns(), kListColumns) << "selection " << c.selection;
    }

    const GridTable all = reports.select(MemberReports::AllMembers, march1, march31);
    for (int r = 0; r < all.rowCount(); ++r) {
        const int id = all.value(r, u"CUSTOMERIDNO"_s).toInt();
        // Among the active members just number 1 has a group with a row of its own. The others
        // carry group 0, which has none, and must still be listed, with an empty group name.
        EXPECT_EQ(all.value(r, u"CUSTGROUPNAME"_s).toString(), id == 1 ? u"VIP"_s : QString()) << id;
    }

    // The owing list's total row adds up the listed MISUPAY only.
    const GridTable owing = reports.select(MemberReports::Owing, march1, march31);
    Money sum;
    for (int r = 0; r < owing.rowCount(); ++r)
        sum += owing.value(r, u"MISUPAY"_s).value<Money>();
    // Money counts in ten-thousandths here: 42,345.5 times 10,000 is 423,455,000.
    EXPECT_EQ(sum.raw(), Money::fromRaw(423'455'000).raw()); // 30,000 + 12,345.5

    // 4 is none of the four selections, and the answer is a table without columns rather than an
    // error.
    EXPECT_EQ(reports.select(4, march1, march31).columnCount(), 0);
}

TEST_F(MemberReportsDb, DormantListFindsByNameWithOperatorAndTime)
{
    const MemberReports reports(db);
    const GridTable all = reports.dormant(QString());
    EXPECT_EQ(idsOf(all), (std::set<int>{5, 6}));
    EXPECT_EQ(all.columns(), (kListColumns + QStringList{u"LOGIN"_s, u"DORMTIME"_s}));
    for (int r = 0; r < all.rowCount(); ++r) {
        EXPECT_EQ(all.value(r, u"LOGIN"_s).toString(), u"마스터"_s);
        if (all.value(r, u"CUSTOMERIDNO"_s).toInt() == 5) {
            EXPECT_EQ(all.value(r, u"DORMTIME"_s).toDateTime(), QDateTime(QDate(2015, 3, 5), QTime(14, 30, 15)));
        }
    }

    // 바 stands at the end of member 5's name, so a match need not be at the start. The quote and
    // percent cases aim at member 6, named 오'닐 100%. The last entry is 51 characters long and must
    // find nothing without failing.
    const struct
    {
        QString text;
        std::set<int> ids;
    } cases[] = {
        {u"바"_s, {5}},
        {u"'"_s, {6}},
        {u"오'닐"_s, {6}},
        {u"100%"_s, {6}},
        {u"%"_s, {6}}, // a typed "%" is a character, not "anything"
        {u"_"_s, {}},
        {u"가나"_s, {}}, // active members are not dormant
        {QString(51, u'마'), {}},
    };
    for (const auto &c : cases) {
        const GridTable t = reports.dormant(c.text);
        EXPECT_EQ(idsOf(t), c.ids) << c.text.toStdString();
        // The columns are there even when no row is found: the 37 of the member list plus 2.
        EXPECT_EQ(t.columnCount(), kListColumns.size() + 2) << c.text.toStdString();
    }
}

TEST_F(MemberReportsDb, ReactivationRecordsOperatorAndTimeAndListsTheMemberAgain)
{
    const MemberReports reports(db);
    const QDateTime now(QDate(2015, 3, 20), QTime(16, 45, 30));
    // Any operator may do it: the list asks no level.
    reports.reactivate(5, kClerk, now);

    EXPECT_EQ(idsOf(reports.dormant(QString())), std::set<int>{6});
    // Member 5 has its YBIRTHDAY on 2015-03-10, so it joins 1 and 2 as soon as it is active.
    EXPECT_EQ(idsOf(reports.select(MemberReports::Birthdays, march1, march31)), (std::set<int>{1, 2, 5}));

    fb::Transaction tr(db);
    // Read straight from the row, because the dormant list no longer shows the member. The
    // reactivation overwrites LOGIN and DORMTIME, so 마스터 and the time of March 5 are gone.
    fb::Statement st(tr, u"SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 5"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), 0);
    EXPECT_EQ(rs.value(1).toText(), u"직원"_s);
    EXPECT_EQ(rs.value(2).toDateTime(), now);
}

} // namespace
