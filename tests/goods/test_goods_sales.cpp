// Storing goods sales against a real database: the sale row and its lines,
// the member's running totals for new and edited sales, a walk-in sale that
// leaves every member alone, unregistered goods keeping their typed name, and
// a store that fails half-way.

#include "goods/GoodsCodes.h"
#include "goods/GoodsSales.h"
#include "store/DocumentCodes.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Goods codes are saved and sales edited under this login; storing a new sale takes none.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// A goods sale moves no ISSUEDCNT; these tests compare the other totals.
constexpr unsigned kCompared = MemberTotalsProbe::kAll & ~MemberTotalsProbe::IssuedCnt;

// In order: sales total, receivable, points, a count that stays 0 here, number of orders, last
// order. The amounts differ from zero so that a total overwritten instead of added to shows up,
// and the last order lies before the sale date, so a new sale has to move it.
const MemberTotalsProbe kBefore{won(100000), won(7000), won(10000), 0, 4, QDate(2015, 1, 1)};

// Reads in a transaction of its own, so it sees only what has been committed. A query without a
// row gives -1, which cannot pass for a count of 0.
qint64 countOf(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// Commits at once, so the next statement and the sales code under test, which use other
// transactions, find the change in place.
void run(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db);
    tr.execute(sql);
    tr.commit();
}

// Any update of a member row fails from now on.
void refuseMemberUpdates(const fb::Attachment &db)
{
    // The exception has to exist before the trigger that names it is created, hence two runs, each
    // with its own commit.
    run(db, u"CREATE EXCEPTION E_MEMBER_REFUSED 'member update refused'"_s);
    run(db, u"CREATE TRIGGER T_REFUSE_MEMBER FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN "
            "EXCEPTION E_MEMBER_REFUSED; END"_s);
}

// Cash earns 3 % and card 2 %. The last order and points are taken from the probe so that the
// member info agrees with the row added to the database. No tier or discount is set, as the tests
// put prices on the lines themselves.
TCustInfo member(int custNo, const MemberTotalsProbe &t)
{
    TCustInfo c;
    c.CustNo = custNo;
    c.CashRate = 3;
    c.CreditcardRate = 2;
    c.LastOrdDate = t.lastOrder;
    c.orgBonusPoint = t.bonusPoint;
    return c;
}

// Each test runs on a new instance: three registered goods and a serial that starts again at 0.
// Tests build an entry with newSale(), store it, and for an edit reopen it with editOf(), change
// the lines and apply the payment again before update().
class GoodsSalesDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        water = addGoods(u"생수"_s, u"500ml"_s, won(1000));
        towel = addGoods(u"수건"_s, u"대"_s, won(3000));
        drink = addGoods(u"음료"_s, {}, won(1234));
    }

    int addGoods(const QString &name, const QString &standard, Money price)
    {
        GoodsCode g;
        g.name = name;
        g.standard = standard;
        // One price for all three tiers, so the tier cannot influence a result.
        g.outPay1 = g.outPay2 = g.outPay3 = price;
        return GoodsCodes(db).save(kManager, g);
    }

    // Name and standard stay empty: for registered goods a loaded line shows those of the goods
    // code, which the first test checks.
    GoodsSaleLine line(int goodsId, Money price, int qty) const { return {goodsId, {}, {}, price, qty}; }

    // A new sale paid wholly in cash, with the next code of the day.
    GoodsSaleEntry newSale(const TCustInfo &cust, const QList<GoodsSaleLine> &lines, const QDateTime &when)
    {
        GoodsSaleEntry e;
        // The serial is raised before use, so the first code of a test has serial 1 and two sales
        // in one test do not share a code.
        e.pay.SALESCODE = FormatDocumentCode(when.date(), ++serial);
        // Sets the sale amount, the cash paid and the points from the truncated line total. A test
        // that replaces the lines afterwards must apply a payment again, or these figures still
        // belong to the old lines.
        applyGoodsWholePayment(e.pay, PayKind::Cash, saleTotal(lines), cust);
        e.custNo = cust.CustNo;
        e.lastOrdDate = cust.LastOrdDate;
        e.saleDateTime = when;
        // The quotes inside the memo must come back unchanged, which shows that the text is not
        // pasted into the SQL.
        e.memo = u"메모 'x'"_s;
        e.damdang = u"관리자"_s;
        e.lines = lines;
        return e;
    }

    // The stored sale opened for editing, as the account screen hands it over.
    GoodsSaleEntry editOf(const QString &code, const TCustInfo &cust, const QDateTime &when)
    {
        const auto stored = GoodsSales(db).load(code);
        EXPECT_TRUE(stored.has_value());
        GoodsSaleEntry e;
        // Brings in the original figures, such as orgitemCnt, from which the changes to the
        // member's totals are worked out. The assignments below then fill in the current payment
        // with the same stored values, so an edit that touches nothing comes to a difference of
        // zero.
        e.pay = editPayInfo(*stored);
        e.pay.Salepay = stored->salePay;
        e.pay.CashPay = stored->cashPay;
        e.pay.CardPay = stored->cardPay;
        e.pay.EtcPay = stored->etcPay;
        e.pay.UsePoint = stored->usePoint;
        e.pay.MiPay = stored->miPay;
        e.pay.BonusPoint = stored->bonusPoint;
        e.custNo = stored->custNo;
        // Taken from the caller and not from the database, so the caller decides which last order
        // the edit screen knows of.
        e.lastOrdDate = cust.LastOrdDate;
        e.saleDateTime = when;
        e.memo = stored->memo;
        e.damdang = u"점장"_s;
        e.lines = basketOf(*stored);
        return e;
    }

    int water = 0;
    int towel = 0;
    int drink = 0;
    qint64 serial = 0;
    // A Saturday, later than the last order in kBefore.
    const QDateTime at{QDate(2015, 3, 7), QTime(10, 20, 30)};
};

} // namespace

TEST_F(GoodsSalesDb, NewMemberSaleStoresRowLinesAndTotals)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    // Tier price 1,234 less 10 %: 1,110.6 a piece.
    const Money piece = Money::fromRaw(1110'6000);
    const GoodsSaleEntry e = newSale(info, {line(drink, piece, 2), line(water, won(1000), 3)}, at);
    const int id = GoodsSales(db).store(e);

    const auto s = GoodsSales(db).load(e.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->id, id);
    EXPECT_EQ(s->custNo, cust);
    EXPECT_EQ(s->gjong, u"판매"_s);
    EXPECT_EQ(s->saleDateTime, at);
    // The weekday is derived from the sale date: 7 March 2015 is a Saturday.
    EXPECT_EQ(s->yoil, u"토"_s);
    EXPECT_EQ(s->salePay, won(5221)); // 2,221.2 + 3,000 truncated
    EXPECT_EQ(s->cashPay, won(5221));
    EXPECT_EQ(s->bonusPoint, won(157)); // 156.63 rounded
    EXPECT_EQ(s->memo, u"메모 'x'"_s);
    EXPECT_EQ(s->damdang, u"관리자"_s);
    EXPECT_EQ(s->items, 2);
    ASSERT_EQ(s->lines.size(), 2);
    const GoodsSaleLineRecord &first = s->lines[0];
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.goodsId, drink);
    EXPECT_EQ(first.name, u"음료"_s);
    // The stored unit price is rounded to whole won, but the amount comes from the exact price: 2
    // × 1,110.6 = 2,221.2 gives 2,221, where 2 × 1,111 would give 2,222.
    EXPECT_EQ(first.unitPrice, won(1111));
    EXPECT_EQ(first.qty, 2);
    EXPECT_EQ(first.amount, won(2221));
    EXPECT_EQ(first.memo, QString());
    EXPECT_EQ(first.custNo, cust);
    EXPECT_EQ(s->lines[1].index, 2);
    EXPECT_EQ(s->lines[1].name, u"생수"_s);
    EXPECT_EQ(s->lines[1].standard, u"500ml"_s);
    EXPECT_EQ(s->lines[1].amount, won(3000));

    // 100,000 + 5,221 sold and 10,000 + 157 points; the receivable stays because nothing was left
    // unpaid, the order count goes from 4 to 5 and the last order moves to the sale date.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(105221), won(7000), won(10157), 0, 5, at.date()}));
    EXPECT_FALSE(GoodsSales(db).load(u"20150307999999"_s).has_value());
}

TEST_F(GoodsSalesDb, WalkInSaleNeverTouchesMembers)
{
    const int cust = addMember(db, kBefore);
    // Comparing totals alone would miss an update that writes the same values back. With the
    // trigger in place, an update that reaches a member row makes store() throw.
    refuseMemberUpdates(db);
    TCustInfo walkIn;
    walkIn.LastOrdDate = at.date();
    const GoodsSaleEntry e = newSale(walkIn, {line(water, won(1000), 1), line(towel, won(3000), 1)}, at);
    GoodsSales(db).store(e);

    const auto s = GoodsSales(db).load(e.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->custNo, 0);
    EXPECT_EQ(s->salePay, won(4000));
    ASSERT_EQ(s->lines.size(), 2);
    EXPECT_EQ(s->lines[0].custNo, 0);
    EXPECT_EQ(s->lines[1].custNo, 0);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), kBefore);
}

TEST_F(GoodsSalesDb, UnregisteredGoodsKeepTheirTypedName)
{
    const int cust = addMember(db, kBefore);
    GoodsSaleLine typed{0, u"포장비"_s, {}, won(500), 2};
    const GoodsSaleEntry e = newSale(member(cust, kBefore), {line(water, won(1000), 1), typed}, at);
    GoodsSales(db).store(e);

    const auto s = GoodsSales(db).load(e.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->lines.size(), 2);
    EXPECT_EQ(s->lines[0].memo, QString());
    EXPECT_EQ(s->lines[1].goodsId, 0);
    EXPECT_EQ(s->lines[1].name, u"포장비"_s);
    // Goods id 0 has no goods code to take a name from, so the typed name is kept in the line's
    // memo; for registered goods the memo stays empty, as on the first line.
    EXPECT_EQ(s->lines[1].memo, u"포장비"_s);
    EXPECT_EQ(s->lines[1].amount, won(1000));
    // The typed line survives the way back into a basket unchanged, so an edit can store it again
    // under the same name.
    EXPECT_EQ(basketOf(*s)[1], typed);
}

TEST_F(GoodsSalesDb, EditFromThreeLinesToOne)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    const GoodsSaleEntry sale =
        newSale(info, {line(water, won(1000), 1), line(towel, won(3000), 2), line(drink, won(1234), 1)}, at);
    GoodsSales(db).store(sale); // 8,234 cash, 247 points
    ASSERT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(108234), won(7000), won(10247), 0, 5, at.date()}));

    GoodsSaleEntry edit = editOf(sale.pay.SALESCODE, info, at.addSecs(3600));
    EXPECT_EQ(edit.pay.orgitemCnt, 3);
    edit.lines = {line(towel, won(3000), 3)};
    // 9,000: 1,000 points, 4,000 card, 3,000 cash, 1,000 unpaid.
    SplitPayment split{won(1000), won(4000), won(3000), won(1000), won(0)};
    applyGoodsSplitPayment(edit.pay, split, saleTotal(edit.lines), info);
    // Card 4,000 at 2 % gives 80 and cash 3,000 at 3 % gives 90; the used points and the unpaid
    // part earn nothing.
    EXPECT_EQ(edit.pay.BonusPoint, won(170));
    GoodsSales(db).update(edit, kManager);

    const auto s = GoodsSales(db).load(sale.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->salePay, won(9000));
    EXPECT_EQ(s->items, 1);
    EXPECT_EQ(s->damdang, u"점장"_s);
    EXPECT_EQ(s->saleDateTime, at.addSecs(3600));
    ASSERT_EQ(s->lines.size(), 1);
    EXPECT_EQ(s->lines[0].index, 1);
    EXPECT_EQ(s->lines[0].goodsId, towel);
    EXPECT_EQ(s->lines[0].qty, 3);
    EXPECT_EQ(s->lines[0].amount, won(9000));
    // Counted in the table itself, so that the two surplus lines are known to be deleted and not
    // merely absent from the loaded sale.
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 1);
    // + 766 sale, + 1,000 unpaid, points 247 -> 170 - 1,000: ORDCNT stays.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(109000), won(8000), won(9170), 0, 5, at.date()}));
}

TEST_F(GoodsSalesDb, EditFromOneLineToThree)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    const GoodsSaleEntry sale = newSale(info, {line(water, won(1000), 1)}, at);
    GoodsSales(db).store(sale);
    // Remembered to tell an updated line from one that was deleted and inserted again.
    const int firstLineId = GoodsSales(db).load(sale.pay.SALESCODE)->lines[0].id;

    GoodsSaleEntry edit = editOf(sale.pay.SALESCODE, info, at);
    edit.lines = {line(water, won(1000), 2), line(towel, won(3000), 1), {0, u"봉투"_s, {}, won(100), 1}};
    applyGoodsWholePayment(edit.pay, PayKind::Card, saleTotal(edit.lines), info);
    GoodsSales(db).update(edit, kManager);

    const auto s = GoodsSales(db).load(sale.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    // The item count follows the edited lines, and the two added lines continue the numbering at 2
    // and 3.
    EXPECT_EQ(s->items, 3);
    ASSERT_EQ(s->lines.size(), 3);
    EXPECT_EQ(s->lines[0].id, firstLineId); // updated in place
    EXPECT_EQ(s->lines[0].qty, 2);
    EXPECT_EQ(s->lines[1].index, 2);
    EXPECT_EQ(s->lines[1].goodsId, towel);
    EXPECT_EQ(s->lines[2].index, 3);
    EXPECT_EQ(s->lines[2].name, u"봉투"_s);
    EXPECT_EQ(s->lines[2].custNo, cust);
    // 1,000 cash (30 points) became 5,100 by card (102 points).
    EXPECT_EQ(totalsOf(db, cust).only(kCompared),
              (MemberTotalsProbe{won(105100), won(7000), won(10102), 0, 5, at.date()}));
}

TEST_F(GoodsSalesDb, EditWithoutChangesOnlyMovesTheTime)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    const GoodsSaleEntry sale = newSale(info, {line(water, won(1000), 1), line(towel, won(3000), 1)}, at);
    GoodsSales(db).store(sale);
    const auto before = GoodsSales(db).load(sale.pay.SALESCODE);
    const MemberTotalsProbe totals = totalsOf(db, cust).only(kCompared);
    // The screen reopens with the member's last order as it now stands.
    TCustInfo reopened = info;
    reopened.LastOrdDate = totals.lastOrder;

    // Same day, later hour: the sale time has to change while the last order, which is only a
    // date, stays equal.
    const QDateTime later(at.date(), QTime(18, 5, 9));
    GoodsSales(db).update(editOf(sale.pay.SALESCODE, reopened, later), kManager);

    const auto after = GoodsSales(db).load(sale.pay.SALESCODE);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->saleDateTime, later);
    EXPECT_EQ(after->lines, before->lines);
    EXPECT_EQ(after->salePay, before->salePay);
    EXPECT_EQ(after->bonusPoint, before->bonusPoint);
    // Old and new figures cancel out: no amount, points or order may be added a second time.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), totals);
}

TEST_F(GoodsSalesDb, LaterLastOrderIsKept)
{
    MemberTotalsProbe t = kBefore;
    t.lastOrder = QDate(2015, 6, 1);
    const int cust = addMember(db, t);
    const TCustInfo info = member(cust, t);
    const GoodsSaleEntry sale = newSale(info, {line(water, won(1000), 1)}, at);
    GoodsSales(db).store(sale);
    // The sale of 7 March is older than the member's last order of 1 June, so neither storing nor
    // editing it may move that date back.
    EXPECT_EQ(totalsOf(db, cust).lastOrder, QDate(2015, 6, 1));
    GoodsSales(db).update(editOf(sale.pay.SALESCODE, info, at), kManager);
    EXPECT_EQ(totalsOf(db, cust).lastOrder, QDate(2015, 6, 1));
    // Storing counts one order and the edit that follows counts none.
    EXPECT_EQ(totalsOf(db, cust).ordCnt, t.ordCnt + 1);
}

TEST_F(GoodsSalesDb, FailedStoreLeavesNothingBehind)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    // The second line is refused, after the sale row, the member update and the first line went in.
    run(db, u"CREATE EXCEPTION E_LINE_REFUSED 'line refused'"_s);
    run(db, u"CREATE TRIGGER T_REFUSE_LINE FOR TB_SALES_DETAIL BEFORE INSERT AS BEGIN "
            "IF (NEW.SDINDX = 2) THEN EXCEPTION E_LINE_REFUSED; END"_s);

    // The first line has index 1 and passes the trigger, the second has index 2 and is refused, so
    // the failure comes after rows have been written.
    const GoodsSaleEntry sale = newSale(info, {line(water, won(1000), 1), line(towel, won(3000), 1)}, at);
    EXPECT_THROW(GoodsSales(db).store(sale), fb::Error);
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_SALES"_s), 0);
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 0);
    // The member's totals must be rolled back together with the rows, which needs all of them
    // written in one transaction.
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), kBefore);

    // An edit that fails on its new second line leaves the stored sale and the totals as they were.
    const GoodsSaleEntry one = newSale(info, {line(water, won(1000), 1)}, at);
    // With a single line there is no index 2, so this sale is stored despite the trigger.
    GoodsSales(db).store(one);
    const MemberTotalsProbe stored = totalsOf(db, cust).only(kCompared);
    GoodsSaleEntry edit = editOf(one.pay.SALESCODE, info, at);
    edit.lines = {line(water, won(1000), 5), line(towel, won(3000), 1)};
    applyGoodsWholePayment(edit.pay, PayKind::Cash, saleTotal(edit.lines), info);
    EXPECT_THROW(GoodsSales(db).update(edit, kManager), fb::Error);
    const auto s = GoodsSales(db).load(one.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->salePay, won(1000));
    ASSERT_EQ(s->lines.size(), 1);
    EXPECT_EQ(s->lines[0].qty, 1);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), stored);
}

// Two desks with the same sale open: it was deleted, or changed, by the other
// one first. The edit stores nothing and says why; the member's totals stay
// those of the documents on the books.
TEST_F(GoodsSalesDb, AnEditOfASaleAnotherDeskDeletedOrChangedStoresNothing)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = member(cust, kBefore);
    // Gives the text of the refusal, or an empty string when the edit went through, so an edit
    // stored by mistake fails the comparison too.
    const auto refusedWith = [&](const GoodsSaleEntry &edit) {
        try {
            GoodsSales(db).update(edit, kManager);
        } catch (const fb::Error &e) {
            return e.text();
        }
        return QString();
    };

    // Deleted at the other desk (here: the rows gone, the totals put back).
    const GoodsSaleEntry sale = newSale(info, {line(towel, won(3000), 2)}, at);
    GoodsSales(db).store(sale);
    // Opened before the rows are deleted, because editOf() loads the stored sale.
    GoodsSaleEntry late = editOf(sale.pay.SALESCODE, info, at);
    fb::runScript(db, u"DELETE FROM TB_SALES_DETAIL; DELETE FROM TB_SALES;"_s);
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET TOTAMOUNT = :T, BONUSPOINT = :B WHERE CUSTOMERIDNO = :C"_s);
        st.set(u"T"_s, kBefore.totAmount).set(u"B"_s, kBefore.bonusPoint).set(u"C"_s, cust);
        st.execute();
        tr.commit();
    }
    // Only the amount and the points were put back above; the order count and last order keep what
    // the sale added. The totals are therefore read anew instead of being compared with kBefore.
    const MemberTotalsProbe deleted = totalsOf(db, cust).only(kCompared);
    late.lines = {line(towel, won(3000), 3)};
    applyGoodsWholePayment(late.pay, PayKind::Cash, saleTotal(late.lines), info);
    EXPECT_EQ(refusedWith(late), GoodsSales::goneText());
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_SALES_DETAIL"_s), 0);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), deleted);

    // Changed at the other desk first: the second edit is refused.
    const GoodsSaleEntry again = newSale(info, {line(water, won(1000), 2)}, at);
    GoodsSales(db).store(again);
    GoodsSaleEntry first = editOf(again.pay.SALESCODE, info, at);
    // Copied before either edit is made, so both hold the original figures of the 2,000 sale. Once
    // the first edit is stored, those of the second no longer match the row.
    GoodsSaleEntry second = first;
    first.lines = {line(water, won(1000), 5)};
    applyGoodsWholePayment(first.pay, PayKind::Cash, saleTotal(first.lines), info);
    GoodsSales(db).update(first, kManager);
    const MemberTotalsProbe afterFirst = totalsOf(db, cust).only(kCompared);
    second.lines = {line(water, won(1000), 9)};
    applyGoodsWholePayment(second.pay, PayKind::Cash, saleTotal(second.lines), info);
    EXPECT_EQ(refusedWith(second), GoodsSales::changedText());
    const auto s = GoodsSales(db).load(again.pay.SALESCODE);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->salePay, won(5000));
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), afterFirst);
    // The 2,000 first stored became 5,000, so the sale counts 5,000 in all; the refused edit of
    // 9,000 adds nothing.
    EXPECT_EQ(afterFirst.totAmount, kBefore.totAmount + won(5000));
}

TEST_F(GoodsSalesDb, StoreWithoutCodeIsRefused)
{
    const int cust = addMember(db, kBefore);
    GoodsSaleEntry sale = newSale(member(cust, kBefore), {line(water, won(1000), 1)}, at);
    // Cleared last, so the entry is complete except for its code and the refusal can only come
    // from that. Neither a sale row nor a change to the member's totals may remain.
    sale.pay.SALESCODE.clear();
    EXPECT_THROW(GoodsSales(db).store(sale), fb::Error);
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_SALES"_s), 0);
    EXPECT_EQ(totalsOf(db, cust).only(kCompared), kBefore);
}
