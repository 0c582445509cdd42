// The member account service against a real embedded database: the deletes
// with their reversal of the member's totals, the lists, and dormancy.

#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "lockers/Lockers.h"
#include "members/MemberRemoval.h"
#include "members/Members.h"
#include "programs/MemberAccount.h"
#include "programs/ProgramPauseRefund.h"
#include "programs/ProgramSales.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// The totals that the account's deletes and edits move.
constexpr unsigned kMoved = MemberTotalsProbe::kAmounts | MemberTotalsProbe::IssuedCnt | MemberTotalsProbe::OrdCnt;

// SetUp runs before each test and gives it a new member and service. The documents are inserted by
// raw SQL, which leaves the member's totals alone, so a delete that reverses a document shows as a
// difference from before.
class MemberAccountDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        account = std::make_unique<MemberAccount>(db);
        // A member with running totals that every test moves away from.
        MemberRecord m;
        // With totals above zero, a reversal by subtraction can be told from totals that were
        // reset or recomputed from the documents.
        m.custName = u"홍길동"_s;
        m.totAmount = Money::fromUnits(1'000'000);
        m.misuPay = Money::fromUnits(200'000);
        m.bonusPoint = Money::fromUnits(5'000);
        m.issuedCnt = 3;
        m.ordCnt = 4;
        Members(db).save(m);
        memberId = m.id;
        before = totals();
        fb::runScript(db, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG) VALUES (7, '헬스', 2);"
                          "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (3, '남자');"_s);
    }

    MemberTotalsProbe totals()
    {
        // A missing member fails the test but returns default totals, so the caller's own
        // comparison still runs. only(kMoved) narrows the result to the totals these tests watch.
        const std::optional<MemberTotalsProbe> found = findTotals(db, memberId);
        EXPECT_TRUE(found);
        return found.value_or(MemberTotalsProbe()).only(kMoved);
    }

    qint64 count(const QString &sql)
    {
        // A transaction of its own for each call makes the committed state visible that the
        // service has left. −1 marks a query without a row, which no COUNT gives.
        fb::Transaction tr(db);
        fb::Statement st(tr, sql);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt64() : -1;
    }

    // arg puts the member's id in place of every %1 in the script, so one script can hold several
    // rows for the member.
    void run(const QString &script) { fb::runScript(db, script.arg(memberId)); }

    // Expected totals as signed changes from before, in whole currency units; the two counters
    // default to no change.
    MemberTotalsProbe moved(qint64 tot, qint64 misu, qint64 bonus, int issued = 0, int ord = 0) const
    {
        return {before.totAmount + won(tot), before.misuPay + won(misu), before.bonusPoint + won(bonus),
                before.issuedCnt + issued, before.ordCnt + ord};
    }

    std::unique_ptr<MemberAccount> account;
    int memberId = 0;
    MemberTotalsProbe before;
};

TEST_F(MemberAccountDb, DeletingAProgramSaleReversesItLessItsRefund)
{
    // 100,000 sold, 20,000 left unpaid, 1,500 points earned and 500 used, 30,000 refunded.
    run(u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSSALEPAY, "
        "PGSCASHPAY, PGSUSEPOINT, PGSMIPAY, PGSBONUSPOINT, PGREFUNDPAY) "
        "VALUES (11, %1, '환불', '2026-12-01 10:00:00', 7, 100000, 79500, 500, 20000, 1500, 30000);"
        "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSSALEPAY) VALUES (12, %1, '정상', 5000);"_s);

    // The total falls by what was sold less what was refunded, 100,000 − 30,000 = 70,000. The
    // unpaid 20,000 goes, and points fall by earned less used, 1,500 − 500 = 1,000. One sale fewer
    // is counted.
    ProgramSales(db).remove(11, kManager);

    EXPECT_EQ(totals(), moved(-70'000, -20'000, -1'000, -1));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PROGSALESIDNO = 11"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PROGSALESIDNO = 12"_s), 1);
    // Gone already: said so, and nothing changes a second time.
    EXPECT_THROW(ProgramSales(db).remove(11, kManager), fb::Error);
    EXPECT_EQ(totals(), moved(-70'000, -20'000, -1'000, -1));
}

TEST_F(MemberAccountDb, DeletingGoodsSalesAndPaymentsReversesTheirTotals)
{
    // A goods sale of 30,000 with two lines, paid partly with 1,000 points and earning 200;
    // a payment on account of 50,000 (no lines); another sale's line that must stay.
    run(u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SSALEPAY, SCASHPAY, SUSEPOINT, SMIPAY, "
        "SBONUSPOINT, SITEMS) VALUES (21, '20261201000001', %1, '판매', 30000, 19000, 1000, 10000, 200, 2);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDCUSTIDNO) VALUES (1, '20261201000001', %1);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDCUSTIDNO) VALUES (2, '20261201000001', %1);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDCUSTIDNO) VALUES (3, '20261201000002', %1);"
        "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SSALEPAY, SCARDPAY, SMIPAY, SBONUSPOINT, "
        "SITEMS) VALUES (22, '20261202000001', %1, '입금', 0, 50000, -50000, 0, 0);"_s);

    GoodsSales(db).remove(21, kManager);
    EXPECT_EQ(totals(), moved(-30'000, -10'000, +800, 0, -1));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = '20261201000001'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 1);

    // The payment carries SMIPAY −50,000, so taking it back adds 50,000 to the unpaid sum: −10,000
    // + 50,000 = +40,000 from the start. Its sale amount is 0, which leaves the total alone.
    CustInpay(db).remove(22, kManager);
    EXPECT_EQ(totals(), moved(-30'000, +40'000, +800, 0, -1)); // ORDCNT unchanged by the payment
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_SALES"_s), 0);
}

TEST_F(MemberAccountDb, DeletingALockerRentalLeavesTheLockerHeld)
{
    run(u"INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSCODE, LSNUMBER, LSPAY, LSCASHPAY, "
        "LSUSEPOINT, LSMIPAY, LSBONUSPOINT) VALUES (31, %1, '2026-12-01 09:00:00', 3, 12, 20000, 12000, 3000, 5000, 0);"
        "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKUSED) VALUES (41, %1, 3, 12, 1);"_s);
    ASSERT_EQ(account->lockerRentals(memberId).rows.size(), 1);
    ASSERT_EQ(account->lockersHeld(memberId).value(0, u"LOCKERNAME"_s).toString(), u"남자"_s);

    // The rental and the locker in use are separate rows. Removing the rental returns the 3,000
    // points used and takes back 20,000 and 5,000 unpaid, but TB_LOCKERUSED is left, so the locker
    // still shows as held. Neither counter moves.
    Lockers(db).removeRental(31, kManager);

    EXPECT_EQ(totals(), moved(-20'000, -5'000, +3'000));
    EXPECT_TRUE(account->lockerRentals(memberId).rows.isEmpty());
    EXPECT_EQ(account->lockersHeld(memberId).rows.size(), 1);
}

TEST_F(MemberAccountDb, DeletingAVisitTouchesNoTotals)
{
    run(u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE) "
        "VALUES (51, %1, '2026-12-01 08:00:00', 7);"
        "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE) "
        "VALUES (52, %1, '2026-12-02 08:00:00', 7);"_s);

    VisitStore(db).remove(51, kManager);
    EXPECT_THROW(VisitStore(db).remove(51, kManager), fb::Error);

    const GridRows visits = account->visits(memberId);
    ASSERT_EQ(visits.rows.size(), 1);
    EXPECT_EQ(visits.value(0, u"PROGUSEDIDNO"_s).toInt(), 52);
    EXPECT_EQ(totals(), before);
}

TEST_F(MemberAccountDb, AFailingDeleteChangesNothing)
{
    run(u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSSALEPAY, PGSMIPAY) VALUES (13, %1, 100000, 0);"_s);
    // The member row cannot take the reversal: ISSUEDCNT at the lowest integer overflows, after the
    // sale row was already deleted in the same transaction.
    run(u"UPDATE TB_CUSTOMER SET ISSUEDCNT = -2147483648 WHERE CUSTOMERIDNO = %1;"_s);
    // Taken after the UPDATE, because ISSUEDCNT no longer has the value in before.
    const MemberTotalsProbe held = totals();
    // Reversing one sale would need −2147483648 − 1, which a 32-bit integer cannot hold. The error
    // has to roll the whole transaction back, so the sale row is there again.
    EXPECT_THROW(ProgramSales(db).remove(13, kManager), fb::Error);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PROGSALESIDNO = 13"_s), 1);
    EXPECT_EQ(totals(), held);
}

TEST_F(MemberAccountDb, ListsCarryTheirJoinsAndTheVisitListStopsAt500)
{
    {
        // 501 visits a minute apart, ids 1001..1501 in time order.
        fb::Transaction tr(db);
        // One statement is run 501 times with new parameters inside one transaction; nothing is
        // stored for later readers until the commit.
        fb::Statement st(tr, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE) "
                             "VALUES (:id, :cust, :at, 7)"_s);
        for (int i = 1; i <= 501; ++i) {
            st.set(u"id"_s, 1000 + i).set(u"cust"_s, memberId);
            st.set(u"at"_s, QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(60 * i));
            st.execute();
        }
        tr.commit();
    }
    run(u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSDATETIME, PGSPROGCODE) "
        "VALUES (61, %1, '2026-11-01 10:00:00', 7);"
        "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSDATETIME, PGSPROGCODE) "
        "VALUES (62, %1, '2026-12-01 10:00:00', 99);"_s);

    const GridRows visits = account->visits(memberId);
    ASSERT_EQ(visits.rows.size(), MemberAccount::kVisitRows);
    EXPECT_EQ(visits.value(0, u"PROGUSEDIDNO"_s).toInt(), 1501); // newest first, the oldest left out
    // 500 rows from 1501 downwards end at 1002, which leaves 1001 as the one cut off.
    EXPECT_EQ(visits.value(499, u"PROGUSEDIDNO"_s).toInt(), 1002);
    EXPECT_EQ(visits.value(0, u"PROGRAMNAME"_s).toString(), u"헬스"_s);

    // The program list keeps a sale whose program is gone (left join), newest first.
    const GridRows sales = account->programSales(memberId);
    // Sale 62 points to program 99, which does not exist; an inner join would drop it and leave
    // one row.
    ASSERT_EQ(sales.rows.size(), 2);
    EXPECT_EQ(sales.value(0, u"PROGSALESIDNO"_s).toInt(), 62);
    EXPECT_FALSE(sales.value(0, u"PROGRAMNAME"_s).isValid());
    EXPECT_EQ(sales.value(1, u"PG"_s).toString(), u"월"_s);
}

TEST_F(MemberAccountDb, GroupNameOnlyForAGroupInUse)
{
    fb::runScript(db, u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPYN) VALUES (1, '일반', 0);"
                      "INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPYN) VALUES (2, '퇴역', 1);"_s);
    // CUSTGROUPYN 0 means in use and 1 not in use. An unused group and an id that does not exist
    // both give an empty name, so the caller cannot tell them apart.
    EXPECT_EQ(account->groupName(1), u"일반"_s);
    EXPECT_EQ(account->groupName(2), QString());
    EXPECT_EQ(account->groupName(3), QString());
}

TEST_F(MemberAccountDb, DormancyRecordsOperatorAndTime)
{
    // The time is passed in rather than read from the clock, which lets the stored DORMTIME be
    // compared to the second.
    account->makeDormant(memberId, TLogInInfo{u"admin"_s, 1, true}, QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5)));
    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
    st.set(u"id"_s, memberId);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), 1);
    EXPECT_EQ(rs.value(1).toText(), u"admin"_s);
    EXPECT_EQ(rs.value(2).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5)));
}

} // namespace

namespace {

qint64 totAmountOf(const fb::Attachment &db, int memberId)
{
    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT TOTAMOUNT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
    st.set(u"id"_s, memberId);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toMoney().wholeUnits() : -1;
}

} // namespace

// A delete at one desk while another desk's sale to the same member is still
// open: the delete waits, is refused with an update conflict when the sale
// commits, runs again, and the member's total holds both. The sale commits
// only once the server shows the delete waiting on the member row, and the
// retry count proves the second run happened.
TEST(MemberAccountServer, DeleteWhileAnotherDeskSellsToTheMemberBothCount)
{
    SKIP_WITHOUT_SERVER();
    // Each desk has its own attachment because the wait is later looked up by the connection id of
    // desk B.
    fb::Attachment deskA = openServerDatabase();
    fb::Attachment deskB = openServerDatabase();
    MemberRecord m;
    m.custName = u"동시 삭제"_s;
    m.totAmount = Money::fromUnits(500'000);
    m.issuedCnt = 1;
    Members(deskA).save(m);
    qint64 saleId = 0;
    {
        fb::Transaction tr(deskA);
        saleId = fb::generatorValue(tr, u"GEN_TB_PROGSALES_IDNO"_s);
        tr.execute(u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSSALEPAY) VALUES (%1, %2, "
                   "'정상', 100000)"_s.arg(saleId).arg(m.id));
        // Committed before the contest starts, so that desk B can see the sale it is to delete.
        tr.commit();
    }

    // This transaction stays open with the member row changed, which blocks the other desk's
    // update of that row until the commit below.
    fb::Transaction sale(deskA);
    sale.execute(u"UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + 30000 WHERE CUSTOMERIDNO = %1"_s.arg(m.id));

    const qint64 deskBId = connectionId(deskB);
    // The counter is not reset by the test, so only its growth is compared.
    const qint64 retriesBefore = fb::retryCount();
    std::string failure;
    bool deleted = false;
    std::thread b([&] {
        // An exception that left the thread function would end the process, so the error is kept
        // as text and checked after the join. The two variables need no lock, since the main
        // thread reads them only after join().
        try {
            ProgramSales(deskB).remove(int(saleId), kManager);
            deleted = true;
        } catch (const fb::Error &err) {
            failure = err.what();
        }
    });
    // The result is kept instead of asserted here: a failing ASSERT would return with the thread
    // still joinable, and its destructor would end the process. The commit must come before the
    // join, because the delete waits for this transaction.
    const bool waited = waitUntilStatementWaits(deskA, deskBId, u"TB_CUSTOMER"_s);
    sale.commit();
    b.join();

    ASSERT_TRUE(waited) << "the delete never waited on the member row";
    EXPECT_GE(fb::retryCount() - retriesBefore, 1) << "the delete ran once: the desks did not collide";
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(deleted);
    // Both changes count: 500,000 + 30,000 − 100,000 = 430,000. A delete that had written a total
    // read earlier would lose the 30,000.
    EXPECT_EQ(totAmountOf(deskA, m.id), 500'000 + 30'000 - 100'000);
}

TEST_F(MemberAccountDb, LevelOneActionsRefuseEveryOtherOperatorAndChangeNothing)
{
    run(u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSSALEPAY, "
        "PGSMIPAY, PGSBONUSPOINT, PGREFUNDPAY) VALUES (11, %1, '정상', '2026-12-01 10:00:00', 7, 100000, 20000, 1000, 0);"
        "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SSALEPAY, SMIPAY, SITEMS) "
        "VALUES (21, 'S20261201-0001', %1, '판매', 50000, 0, 1);"
        "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSCODE, LSNUMBER, LSPAY) VALUES (31, %1, 3, 1, 30000);"
        "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE) "
        "VALUES (51, %1, '2026-12-01 08:00:00', 7);"_s);
    // Packs four row counts into one number, here 1,010,101 for one row each, so a single
    // comparison notices a delete in any of the four tables. RDB$DATABASE is a system table with
    // exactly one row.
    const auto documents = [this] {
        return count(u"SELECT (SELECT COUNT(*) FROM TB_PROGSALES) * 1000000 + (SELECT COUNT(*) FROM TB_SALES) * 10000 "
                     "+ (SELECT COUNT(*) FROM TB_LOCKERSALES) * 100 + (SELECT COUNT(*) FROM TB_PROGUSED) "
                     "FROM RDB$DATABASE"_s);
    };
    const auto sale = [this] {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT PGSGJONG || '/' || PGSSALEPAY || '/' || PGREFUNDPAY || '/' || PGSMIPAY "
                             "FROM TB_PROGSALES WHERE PROGSALESIDNO = 11"_s);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toText() : QString();
    };
    const MemberTotalsProbe held = totals();
    const qint64 heldDocuments = documents();
    const QString heldSale = sale();

    // The org figures match the stored sale, so the edit would be accepted from level 1, as it is
    // at the end, and only the operator's level can stop it.
    ProgramSaleEntry edit;
    edit.pay.isEdit = true;
    edit.pay.SALESCODE = 11;
    edit.pay.programcode = 7;
    edit.pay.Salepay = Money::fromUnits(10'000);
    edit.pay.orgSalepay = Money::fromUnits(100'000);
    edit.pay.orgMipay = Money::fromUnits(20'000);
    edit.pay.orgPoint = Money::fromUnits(1'000);
    edit.custNo = memberId;
    edit.saleDateTime = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    RefundRecord refund;
    refund.SALESCODE = 11;
    refund.isEdit = true;
    refund.refundPay = Money::fromUnits(40'000);

    // The second operator is a default TLogInInfo, as if nobody had logged in; it has to be
    // refused just like level 2.
    for (const TLogInInfo &op : {TLogInInfo{u"직원"_s, 2, true}, TLogInInfo{}}) {
        const struct
        {
            const char *what;
            std::function<void()> action;
        } actions[] = {
            {"delete program sale", [&] { ProgramSales(db).remove(11, op); }},
            {"delete goods sale", [&] { GoodsSales(db).remove(21, op); }},
            {"delete locker rental", [&] { Lockers(db).removeRental(31, op); }},
            {"delete visit", [&] { VisitStore(db).remove(51, op); }},
            {"make dormant", [&] { account->makeDormant(memberId, op, QDateTime(QDate(2026, 12, 16), QTime(9, 0))); }},
            {"delete member", [&] { MemberRemoval(db).remove(memberId, op); }},
            {"edit program sale", [&] { ProgramSales(db).store(edit, op); }},
            {"refund", [&] { ProgramPauseRefund(db).applyRefund(refund, QDate(2026, 12, 16), {}, op); }},
            {"cancel refund",
             [&] { ProgramPauseRefund(db).cancelRefund(refund, QDate(2026, 12, 16), {}, op); }},
        };
        for (const auto &a : actions) {
            // try and catch rather than EXPECT_THROW, since the message is checked too. Another
            // exception type is not caught here and fails the test.
            try {
                a.action();
                ADD_FAILURE() << a.what << " done for level " << op.FLevel;
            } catch (const NoRightError &e) {
                EXPECT_EQ(NoRightError::text(), u"권한이 없습니다."_s);
                EXPECT_STREQ(e.what(), "권한이 없습니다.");
            }
            EXPECT_EQ(totals(), held) << a.what;
            EXPECT_EQ(documents(), heldDocuments) << a.what;
            EXPECT_EQ(sale(), heldSale) << a.what;
            // The one member must still exist with DORMANCY 0, which covers both make dormant and
            // delete member.
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE DORMANCY = 0"_s), 1) << a.what;
        }
    }

    // A new sale is anybody's; level 1 still edits, refunds and deletes.
    ProgramSaleEntry fresh = edit;
    // Resetting pay clears the edit mark and the sale code, so store adds a second sale, which
    // level 2 may do.
    fresh.pay = TPayInfo();
    fresh.pay.programcode = 7;
    ProgramSales(db).store(fresh, TLogInInfo{u"직원"_s, 2, true});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_PROGSALES"_s), 2);
    ProgramSales(db).store(edit, kManager);
    ProgramPauseRefund(db).applyRefund(refund, QDate(2026, 12, 16), {}, kManager);
    EXPECT_TRUE(sale().startsWith(u"환불/10000"_s)) << sale().toStdString();
    GoodsSales(db).remove(21, kManager);
    MemberRemoval(db).remove(memberId, kManager);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 0);
}

namespace {

// What another desk did to the sale after this desk opened it.
enum class Meanwhile { Deleted, Changed };

} // namespace

TEST_F(MemberAccountDb, AnEditOrRefundOfASaleChangedOrDeletedElsewhereStoresNothingAndSaysSo)
{
    // The sale as this desk opened it: 100,000, 20,000 unpaid, 1,000 points, no refund.
    const QString opened = u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, "
                           "PGSSALEPAY, PGSMIPAY, PGSBONUSPOINT, PGREFUNDPAY) "
                           "VALUES (11, %1, '정상', '2026-12-01 10:00:00', 7, 100000, 20000, 1000, 0);"_s;
    // Salepay is the new price; the org values are what this desk saw on opening. store needs them
    // to notice that the row was changed elsewhere.
    ProgramSaleEntry edit;
    edit.pay.isEdit = true;
    edit.pay.SALESCODE = 11;
    edit.pay.programcode = 7;
    edit.pay.Salepay = Money::fromUnits(90'000);
    edit.pay.orgSalepay = Money::fromUnits(100'000);
    edit.pay.orgMipay = Money::fromUnits(20'000);
    edit.pay.orgPoint = Money::fromUnits(1'000);
    edit.custNo = memberId;
    edit.saleDateTime = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    RefundRecord refund;
    refund.SALESCODE = 11;
    refund.refundPay = Money::fromUnits(40'000);

    // Each kind brings a change that makes its own figures stale: a price of 80,000 for the edit,
    // a refund of 30,000 already entered for the two refund actions.
    const struct
    {
        const char *what;
        std::function<void()> store;
        QString changedElsewhere; // the other desk's change that makes the opened figures stale
        QString gone;
        QString changed;
    } kinds[] = {
        {"edit", [&] { ProgramSales(db).store(edit, kManager); },
         u"UPDATE TB_PROGSALES SET PGSSALEPAY = 80000 WHERE PROGSALESIDNO = 11"_s, ProgramSales::goneText(),
         ProgramSales::changedText()},
        {"refund", [&] { ProgramPauseRefund(db).applyRefund(refund, QDate(2026, 12, 16), {}, kManager); },
         u"UPDATE TB_PROGSALES SET PGSGJONG = '환불', PGREFUNDPAY = 30000 WHERE PROGSALESIDNO = 11"_s,
         ProgramPauseRefund::goneText(), ProgramPauseRefund::changedText()},
        {"cancel refund", [&] { ProgramPauseRefund(db).cancelRefund(refund, QDate(2026, 12, 16), {}, kManager); },
         u"UPDATE TB_PROGSALES SET PGSGJONG = '환불', PGREFUNDPAY = 30000 WHERE PROGSALESIDNO = 11"_s,
         ProgramPauseRefund::goneText(), ProgramPauseRefund::changedText()},
    };
    for (const auto &k : kinds) {
        for (const Meanwhile meanwhile : {Meanwhile::Deleted, Meanwhile::Changed}) {
            SCOPED_TRACE(std::string(k.what) + (meanwhile == Meanwhile::Deleted ? " of a deleted sale" : " of a changed sale"));
            // Every round puts sale 11 back as first opened, since the round before has deleted or
            // changed it.
            run(u"DELETE FROM TB_PROGSALES;"_s + opened);
            fb::runScript(db, meanwhile == Meanwhile::Deleted ? u"DELETE FROM TB_PROGSALES WHERE PROGSALESIDNO = 11"_s
                                                              : k.changedElsewhere);
            const MemberTotalsProbe held = totals();
            try {
                k.store();
                ADD_FAILURE() << "stored";
            } catch (const fb::Error &e) {
                // The text has to tell the operator which case it was, a sale that is gone or one
                // that has changed.
                EXPECT_EQ(e.text(), meanwhile == Meanwhile::Deleted ? k.gone : k.changed);
            }
            EXPECT_EQ(totals(), held);
            // Looks for a trace of what each kind would have written: the price 90,000, the refund
            // 40,000, or a 정상 sale with a refund date left by a cancelled refund.
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSSALEPAY = 90000 OR PGREFUNDPAY = 40000 "
                            "OR (PGSGJONG = '정상' AND PGREFUNDDATE IS NOT NULL)"_s),
                      0);
        }
    }

    // A pause of a deleted sale is no success either.
    run(u"DELETE FROM TB_PROGSALES;"_s);
    // The table is empty here, and in SQL an update that hits no row raises no error by itself;
    // applyPause has to report it.
    try {
        ProgramPauseRefund(db).applyPause(11, PauseEntry{true, QDate(2026, 12, 2), QDate(2026, 12, 9), 7, {}});
        ADD_FAILURE() << "paused";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), ProgramPauseRefund::goneText());
    }

    // Opened figures that still stand: the edit moves the totals by its difference.
    run(u"DELETE FROM TB_PROGSALES;"_s + opened);
    const MemberTotalsProbe held = totals();
    ProgramSales(db).store(edit, kManager);
    MemberTotalsProbe expected = held;
    // The entry leaves unpaid and points at zero, so the differences are 90,000 − 100,000, 0 −
    // 20,000 and 0 − 1,000. The sale count stays as in held, because an edit is not a new sale.
    expected.totAmount -= won(10'000);
    expected.misuPay -= won(20'000);
    expected.bonusPoint -= won(1'000);
    EXPECT_EQ(totals(), expected);
}
