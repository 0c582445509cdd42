// Storing program sales against a real database: the sale row, the member's
// running totals for new and edited sales, the program list, a store that
// fails half-way, and two desks selling to one member at the same moment.

#include "programs/ProgramSales.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Commits before returning, so other transactions and a second connection see the program. Count 8
// and the weekdays are fixed values that the list test expects back; a program is in use unless
// notInUse is passed.
int addProgram(const fb::Attachment &db, const QString &name, Money pay, int months, bool notInUse = false)
{
    fb::Transaction tr(db);
    const int id = int(fb::generatorValue(tr, u"GEN_TB_PROGRAMCODE_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, "
                         "PROGMONTHS, PROGCNTFLAG, PROGCNT, PROGWEEKS, PROGUYN) "
                         "VALUES (:ID, :NAME, '', :PAY, :MONTHS, 2, 8, '월수금', :UYN)"_s);
    st.set(u"ID"_s, id).set(u"NAME"_s, name).set(u"PAY"_s, pay).set(u"MONTHS"_s, months).set(u"UYN"_s, notInUse);
    st.execute();
    tr.commit();
    return id;
}

// Counts in a fresh read-only transaction, so only committed sales are seen. The -1 for a missing
// result row cannot be mistaken for zero sales.
qint64 salesOf(const fb::Attachment &db, int custNo)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSCUSTIDNO = :ID"_s);
    st.set(u"ID"_s, custNo);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// Builds what a desk knows about the member from a snapshot of the totals. The snapshot may be out
// of date on purpose, as in the last-order test. Cash and card get the same rate; the rate for
// other payments keeps its default.
TCustInfo custInfo(int custNo, const MemberTotalsProbe &t, bool progPoint, double cashRate)
{
    TCustInfo c;
    c.CustNo = custNo;
    c.ProgPoint = progPoint;
    c.CashRate = cashRate;
    c.CreditcardRate = cashRate;
    c.LastOrdDate = t.lastOrder;
    c.orgBonusPoint = t.bonusPoint;
    return c;
}

// The period starts on the day of the sale and always lasts one month, whatever months the program
// has. The last order date is copied from the member info, so it is as old as that info.
ProgramSaleEntry entryOf(const TPayInfo &pay, const TCustInfo &cust, const QDateTime &at)
{
    ProgramSaleEntry e;
    e.pay = pay;
    e.custNo = cust.CustNo;
    e.lastOrdDate = cust.LastOrdDate;
    e.saleDateTime = at;
    e.startDate = at.date();
    e.endDate = programEndDate(at.date(), 1);
    e.startTime = QTime(6, 0);
    e.endTime = QTime(22, 30);
    e.damdang = u"관리자"_s;
    return e;
}

// A program sale moves no ORDCNT; these tests compare the other totals.
constexpr unsigned kCompared = MemberTotalsProbe::kAll & ~MemberTotalsProbe::OrdCnt;

// The money totals and the issued count start above zero, so a store that overwrites a total
// instead of adding to it gives a wrong result.
const MemberTotalsProbe kBefore{won(100000), won(7000), won(10000), 2, 0, QDate(2015, 1, 1)};

class ProgramSalesDb : public EmbeddedDbTest
{
protected:
    // Every test of this fixture finds this one program in the list, which the list test has to
    // include in its count.
    void SetUp() override
    {
        program = addProgram(db, u"헬스 1개월"_s, won(40000), 1);
    }

    int program = 0;
};

TEST_F(ProgramSalesDb, NewSaleStoresTheRowAndAddsToTheMember)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custInfo(cust, kBefore, true, 1);
    TPayInfo pay;
    pay.programcode = program;
    // 10,000 cash and 20,000 card at 1 %, 5,000 points, 3,000 unpaid: 300
    // points; the parts do not add up to the price and are stored as entered.
    ASSERT_TRUE(applySplitPayment(pay, SplitPayment{won(5000), won(20000), won(10000), won(3000), {}}, won(40000),
                                  info));
    // The 700 milliseconds are there to be dropped: the row is expected back with whole seconds.
    ProgramSaleEntry e = entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(14, 5, 9, 700)));
    // Quotes, a comment mark, a semicolon and a percent sign must be stored as plain text, which
    // holds when the memo is bound as a value and not pasted into the statement.
    e.memo = u"it's \"quoted\" -- '; DROP TABLE TB_PROGSALES; 50%"_s;

    const int id = ProgramSales(db).store(e, kManager);

    // Total 100,000 + 40,000, unpaid 7,000 + 3,000, points 10,000 + 300 - 5,000 = 5,300, one more
    // issued, and the last order moved to the sale date.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(140000), won(10000), won(10000 + 300 - 5000), 3, 0, QDate(2015, 3, 7)}));
    const auto row = ProgramSales(db).load(id);
    // Has to stop the test here, because the lines below dereference the loaded row.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->custNo, cust);
    EXPECT_EQ(row->gjong, u"정상"_s);
    EXPECT_EQ(row->saleDateTime, QDateTime(QDate(2015, 3, 7), QTime(14, 5, 9)));
    EXPECT_EQ(row->programCode, program);
    EXPECT_EQ(row->programName, u"헬스 1개월"_s);
    EXPECT_EQ(row->months, 1);
    EXPECT_EQ(row->salePay, won(40000));
    EXPECT_EQ(row->cashPay, won(10000));
    EXPECT_EQ(row->cardPay, won(20000));
    EXPECT_EQ(row->etcPay, Money());
    EXPECT_EQ(row->usePoint, won(5000));
    EXPECT_EQ(row->miPay, won(3000));
    EXPECT_EQ(row->bonusPoint, won(300));
    EXPECT_EQ(row->startDate, QDate(2015, 3, 7));
    // 7 March plus one month is 7 April, less one day the 6th.
    EXPECT_EQ(row->endDate, QDate(2015, 4, 6));
    EXPECT_EQ(row->startTime, QTime(6, 0));
    EXPECT_EQ(row->endTime, QTime(22, 30));
    EXPECT_EQ(row->memo, e.memo);
    EXPECT_EQ(row->damdang, u"관리자"_s);

    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT PGSYOIL, PGPAUSESTATE FROM TB_PROGSALES WHERE PROGSALESIDNO = :ID"_s);
    st.set(u"ID"_s, id);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toText(), u"토"_s); // 2015-03-07 was a Saturday
    EXPECT_EQ(rs.value(1).toInt(), 0);
}

// 12,345 at 3 % gives 370.35 points. The row and the member must both take 370; if only one of
// them dropped the fraction, a later edit would take back a different amount than was added.
TEST_F(ProgramSalesDb, AmountsAreStoredAsWholeUnits)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custInfo(cust, kBefore, true, 3);
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Cash, won(12345), info)); // 370.35 points
    const int id = ProgramSales(db).store(entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(9, 0))), kManager);
    EXPECT_EQ(ProgramSales(db).load(id)->bonusPoint, won(370));
    EXPECT_EQ(totalsOf(db, cust).bonusPoint, won(10000 + 370));
}

// At 5 % the 100,000 would earn 5,000 points, so the zero can only come from the group's setting.
// The total and the issued count still move.
TEST_F(ProgramSalesDb, GroupWithoutProgramPointsEarnsNothing)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custInfo(cust, kBefore, false, 5);
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Cash, won(100000), info));
    const int id = ProgramSales(db).store(entryOf(pay, info, QDateTime(QDate(2014, 12, 1), QTime(9, 0))), kManager);

    EXPECT_EQ(ProgramSales(db).load(id)->bonusPoint, Money());
    // Dated before the member's last order: LASTORDER stays.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(200000), won(7000), won(10000), 3, 0, QDate(2015, 1, 1)}));
}

TEST_F(ProgramSalesDb, LastOrderOnlyMovesForward)
{
    // Another desk moved LASTORDER past the sale date after this screen read it.
    const int cust = addMember(db, kBefore);
    // This info still says 1 January 2015, while the row is moved to 1 May below. The sale of 7
    // March is later than the one and earlier than the other, so the store must respect the date
    // in the table.
    const TCustInfo info = custInfo(cust, kBefore, false, 0);
    fb::runScript(db, u"UPDATE TB_CUSTOMER SET LASTORDER = '2015-05-01' WHERE CUSTOMERIDNO = "_s
                          + QString::number(cust));
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Cash, won(1000), info));
    ProgramSales(db).store(entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(9, 0))), kManager);
    EXPECT_EQ(totalsOf(db, cust).lastOrder, QDate(2015, 5, 1));
}

// Stores a split sale, pauses it by SQL, then edits it to a single cash payment. The member has to
// move from the first version to the second without being counted twice.
TEST_F(ProgramSalesDb, EditChangesTotalsByTheDifferencesOnly)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custInfo(cust, kBefore, true, 2);
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applySplitPayment(pay, SplitPayment{won(5000), won(20000), won(10000), won(3000), won(2000)},
                                  won(50000), info));
    const int id = ProgramSales(db).store(entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(9, 0))), kManager);
    const MemberTotalsProbe afterNew = totalsOf(db, cust).only(kCompared);
    // 30,000 in cash and card at 2 % earn 600 points; the 2,000 paid otherwise earn none. Less the
    // 5,000 spent, the member holds 5,600.
    ASSERT_EQ(afterNew, (MemberTotalsProbe{won(150000), won(10000), won(10000 + 600 - 5000), 3, 0, QDate(2015, 3, 7)}));

    // Paused meanwhile: an edit leaves the state and the pause alone.
    fb::runScript(db, u"UPDATE TB_PROGSALES SET PGSGJONG = '보류', PGPAUSESTATE = 1, PGPAUSESTART = '2015-03-10', "
                      "PGPAUESEEND = '2015-03-20' WHERE PROGSALESIDNO = "_s + QString::number(id));

    const auto stored = ProgramSales(db).load(id);
    ASSERT_TRUE(stored);
    // Turns the loaded row into an edit that remembers the old price, net points and unpaid
    // amount. The differences for the member are computed from these figures, so the row has to be
    // loaded before it is changed.
    TPayInfo edit = editPayInfo(*stored);
    EXPECT_EQ(edit.orgPoint, won(600 - 5000));
    const TCustInfo reopened = custInfo(cust, afterNew, true, 2);
    ASSERT_TRUE(applyWholePayment(edit, PayKind::Cash, won(40000), reopened));
    ProgramSaleEntry e = entryOf(edit, reopened, QDateTime(QDate(2015, 3, 8), QTime(10, 0)));
    e.memo = u"수정"_s;
    // An edit returns the id it was given; a different id would mean that a second row was
    // inserted.
    EXPECT_EQ(ProgramSales(db).store(e, kManager), id);

    // The total falls by 10,000 and the unpaid amount by 3,000. Points go from 5,600 up by the old
    // net 4,400 and the new 800 to 10,800. The count stays at 3, while the later sale date still
    // moves the last order.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(140000), won(7000), won(10000 + 800), 3, 0, QDate(2015, 3, 8)}));
    const auto row = ProgramSales(db).load(id);
    EXPECT_EQ(row->salePay, won(40000));
    EXPECT_EQ(row->cashPay, won(40000));
    EXPECT_EQ(row->cardPay, Money());
    EXPECT_EQ(row->etcPay, Money());
    EXPECT_EQ(row->usePoint, Money());
    EXPECT_EQ(row->miPay, Money());
    EXPECT_EQ(row->bonusPoint, won(800));
    EXPECT_EQ(row->memo, u"수정"_s);
    // State and pause are what the script above set, which shows that the update of the sale does
    // not write these columns.
    EXPECT_EQ(row->gjong, u"보류"_s);
    EXPECT_TRUE(row->paused);
    EXPECT_EQ(row->pauseStart, QDate(2015, 3, 10));
    EXPECT_EQ(row->pauseEnd, QDate(2015, 3, 20));
    EXPECT_EQ(salesOf(db, cust), 1);
}

// Shows that the sale row and the member's totals are written in one transaction: when the second
// step is refused, the first is undone as well.
TEST_F(ProgramSalesDb, FailedStoreLeavesNothingBehind)
{
    const int cust = addMember(db, kBefore);
    // The member's row refuses the update, after the sale row went in.
    {
        // Committed on its own, since the trigger created next refers to this exception by name.
        fb::Transaction tr(db);
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'member update refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(db);
        // Fires only for this member. The insert of the sale is not affected, so the failure comes
        // after the row went in.
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN "
                   "IF (NEW.CUSTOMERIDNO = "_s + QString::number(cust) + u") THEN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    const TCustInfo info = custInfo(cust, kBefore, true, 1);
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Card, won(40000), info));

    EXPECT_THROW(ProgramSales(db).store(entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(9, 0))), kManager),
                 fb::Error);
    // The sale row had been inserted before the error, so a count of zero proves the rollback.
    EXPECT_EQ(salesOf(db, cust), 0);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), kBefore);
}

// A sale without a member carries number 0 and is stored all the same. The member added here takes
// no part; its unchanged totals show that the store does not touch somebody else's row.
TEST_F(ProgramSalesDb, SaleWithoutMemberChangesNoMember)
{
    const int cust = addMember(db, kBefore);
    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Cash, won(40000), TCustInfo{}));
    const int id =
        ProgramSales(db).store(entryOf(pay, TCustInfo{}, QDateTime(QDate(2015, 3, 7), QTime(9, 0))), kManager);
    EXPECT_EQ(ProgramSales(db).load(id)->custNo, 0);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), kBefore);
}

// In a LIKE search, % and _ would act as wildcards. The names come in pairs that differ only then:
// with wildcards, "10%" would also find the 100-visit program and "A_B" would also find "AxB".
TEST_F(ProgramSalesDb, ProgramListMatchesTheTypedTextLiterally)
{
    addProgram(db, u"요가 10%할인"_s, won(30000), 3);
    addProgram(db, u"요가 100회"_s, won(90000), 12);
    addProgram(db, u"요가 10%할인"_s, won(10000), 1);
    addProgram(db, u"A_B"_s, won(1), 1);
    addProgram(db, u"AxB"_s, won(1), 1);
    addProgram(db, u"요가 10%할인 (중지)"_s, won(1), 1, true);

    // Joins name and months into one text, so a single comparison checks which programs are found
    // and in what order.
    const auto names = [this](const QString &text) {
        QStringList out;
        for (const SaleProgramRow &r : ProgramSales(db).programs(text))
            out << r.name + u'/' + QString::number(r.months);
        return out;
    };
    // By name, then months; programs out of use are never offered.
    EXPECT_EQ(names(u"10%"_s), (QStringList{u"요가 10%할인/1"_s, u"요가 10%할인/3"_s}));
    EXPECT_EQ(names(u"A_B"_s), QStringList{u"A_B/1"_s});
    // A backslash is often the escape character of such a search; here it has to be looked for
    // like any other character and finds nothing.
    EXPECT_EQ(names(u"\\"_s), QStringList{});
    EXPECT_EQ(names(QString(10000, u'가')), QStringList{}); // longer than any name: nothing, no error
    // An empty text lists everything in use: five of the six programs added above plus the one
    // from SetUp().
    EXPECT_EQ(names(QString()).size(), 6); // with the program of every test

    const auto rows = ProgramSales(db).programs(u"헬스"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, program);
    EXPECT_EQ(rows[0].pay, won(40000));
    EXPECT_EQ(rows[0].periodName, u"월"_s);
    EXPECT_EQ(rows[0].cnt, 8);
    EXPECT_EQ(rows[0].weeks, u"월수금"_s);
}

// The result is empty for an unknown id, which is why callers test it before use.
TEST_F(ProgramSalesDb, LoadingAMissingSaleGivesNothing)
{
    EXPECT_FALSE(ProgramSales(db).load(999999));
}

// Two desks sell to the same member at the same moment: both transactions are
// open at once, the second waits for the member row that the first holds, and
// both sales count once the first commits. The first commits only once the
// server shows the second waiting, and the retry count proves the second ran
// its store again after the conflict.
TEST(ProgramSalesServer, TwoDesksSellingToOneMemberBothCount)
{
    SKIP_WITHOUT_SERVER();
    // Two separate connections, as two desks would have; the lock conflict needs two transactions
    // open at once.
    fb::Attachment deskA = openServerDatabase();
    fb::Attachment deskB = openServerDatabase();
    const int program = addProgram(deskA, u"동시 판매"_s, won(30000), 1);
    const int cust = addMember(deskA, kBefore);
    const TCustInfo info = custInfo(cust, kBefore, true, 1);

    TPayInfo pay;
    pay.programcode = program;
    ASSERT_TRUE(applyWholePayment(pay, PayKind::Cash, won(30000), info)); // 300 points each
    const ProgramSaleEntry e = entryOf(pay, info, QDateTime(QDate(2015, 3, 7), QTime(9, 0)));

    fb::Transaction trA(deskA);
    // This form of store() works in the caller's transaction and leaves the commit to the caller.
    // The member row therefore stays locked until trA commits below.
    ProgramSales(deskA).store(trA, e, kManager);

    // Asked for before the thread starts, because from then on the second connection belongs to
    // the thread.
    const qint64 deskBId = connectionId(deskB);
    const qint64 retriesBefore = fb::retryCount();
    // An exception that leaves a thread function ends the whole program, so the thread keeps the
    // text here. It is read only after join(), which makes the access free of races.
    std::string failure;
    std::thread b([&] {
        try {
            ProgramSales(deskB).store(e, kManager);
        } catch (const fb::Error &err) {
            failure = err.what();
        }
    });
    const bool waited = waitUntilStatementWaits(deskA, deskBId, u"TB_CUSTOMER"_s);
    // The commit releases the member row, and the second desk can finish. Commit and join come
    // before any assertion: a failing ASSERT returns at once, and destroying a thread that was not
    // joined terminates the program.
    trA.commit();
    b.join();

    ASSERT_TRUE(waited) << "the second desk never waited on the member row";
    // The retry count belongs to the whole process, so only the difference from the value read
    // before the thread started is meaningful.
    EXPECT_GE(fb::retryCount() - retriesBefore, 1) << "the second desk stored once: the desks did not collide";
    EXPECT_EQ(failure, "");
    EXPECT_EQ(salesOf(deskA, cust), 2);
    // Both sales are in: 100,000 + 2 x 30,000 in total, 10,000 + 2 x 300 points and a count of 2 +
    // 2. Had the second desk written totals from its old reading, one sale would be missing here.
    EXPECT_EQ(totalsOf(deskA, cust).only(kCompared),
              (MemberTotalsProbe{won(160000), won(7000), won(10600), 4, 0, QDate(2015, 3, 7)}));
}

} // namespace
