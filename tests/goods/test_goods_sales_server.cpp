// Two desks on the database server selling to the same member at the same
// moment: goods sales and payments on account both count in the member's
// running totals, and a desk whose sale fails leaves nothing of it while the
// other desk's sale stands. In each case the first desk holds the member row
// until the server shows the second desk waiting for it.
//
// That two desks drawing sales codes of one day never share a code is shown
// by CodesOnServer in tests/store/test_codes.cpp.

#include "goods/CustInpay.h"
#include "goods/GoodsCodes.h"
#include "goods/GoodsSales.h"
#include "store/DocumentCodes.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// A goods sale moves no ISSUEDCNT; these tests compare the other totals.
constexpr unsigned kCompared = MemberTotalsProbe::kAll & ~MemberTotalsProbe::IssuedCnt;

const MemberTotalsProbe kBefore{won(100000), won(7000), won(10000), 0, 4, QDate(2015, 1, 1)};

int addMember(const fb::Attachment &db)
{
    return addMember(db, kBefore, u"동시 회원"_s);
}

// The rows a sales code has: the sale rows and their lines.
std::pair<qint64, qint64> rowsOf(const fb::Attachment &db, const QString &code)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT (SELECT COUNT(*) FROM TB_SALES WHERE SALECODE = :C1), "
                         "(SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = :C2) FROM RDB$DATABASE"_s);
    st.set(u"C1"_s, code).set(u"C2"_s, code);
    auto rs = st.query();
    EXPECT_TRUE(rs.next());
    return {rs.value(0).toInt64(), rs.value(1).toInt64()};
}

TCustInfo memberInfo(int custNo)
{
    TCustInfo c;
    c.CustNo = custNo;
    c.CashRate = 3;
    c.CreditcardRate = 2;
    c.LastOrdDate = kBefore.lastOrder;
    c.orgBonusPoint = kBefore.bonusPoint;
    return c;
}

class GoodsSalesServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!serverParams())
            GTEST_SKIP() << "no test server (run through scripts/test.sh)";
        deskA = openServerDatabase();
        deskB = openServerDatabase();
        cust = addMember(deskA);
        water = addGoods(u"생수"_s, won(1000));
        towel = addGoods(u"수건"_s, won(3000));
    }

    int addGoods(const QString &name, Money price)
    {
        GoodsCode g;
        g.name = name;
        g.outPay1 = g.outPay2 = g.outPay3 = price;
        return GoodsCodes(deskA).save(kManager, g);
    }

    // A sale of two waters and a towel (5,000 in cash, 150 points at 3 %)
    // under a code no other test uses: the member's id is new on the server.
    GoodsSaleEntry newSale(int serial)
    {
        const TCustInfo info = memberInfo(cust);
        GoodsSaleEntry e;
        e.lines = {{water, {}, {}, won(1000), 2}, {towel, {}, {}, won(3000), 1}};
        e.pay.SALESCODE = FormatDocumentCode(at.date(), qint64(cust) * 10 + serial);
        applyGoodsWholePayment(e.pay, PayKind::Cash, saleTotal(e.lines), info);
        e.custNo = cust;
        e.lastOrdDate = info.LastOrdDate;
        e.saleDateTime = at;
        e.damdang = u"데스크"_s;
        return e;
    }

    // Desk A stores `first` in a transaction it keeps open; desk B runs
    // `second` in a thread, and desk A commits once the server shows desk B
    // waiting for the member row (or, when desk B is to fail before it
    // reaches the row, once desk B is done). Returns desk B's error text,
    // empty when it went through; `waited` and `retried` tell whether the
    // desks collided.
    std::string collide(const GoodsSaleEntry &first, const std::function<void()> &second, bool secondWaits = true)
    {
        fb::Transaction trA(deskA);
        GoodsSales(deskA).store(trA, first);
        const qint64 deskBId = connectionId(deskB);
        const qint64 retriesBefore = fb::retryCount();
        std::string failure;
        std::thread b([&] {
            try {
                second();
            } catch (const fb::Error &err) {
                failure = err.what();
            }
        });
        if (secondWaits) {
            waited = waitUntilStatementWaits(deskA, deskBId, u"TB_CUSTOMER"_s);
        } else {
            b.join();
            waited = false;
        }
        trA.commit();
        if (b.joinable())
            b.join();
        retried = fb::retryCount() > retriesBefore;
        return failure;
    }

    fb::Attachment deskA;
    fb::Attachment deskB;
    int cust = 0;
    int water = 0;
    int towel = 0;
    bool waited = false;
    bool retried = false;
    const QDateTime at{QDate(2031, 4, 9), QTime(11, 12, 13)};
};

} // namespace

TEST_F(GoodsSalesServer, TwoDesksSellingGoodsToOneMemberBothCount)
{
    const GoodsSaleEntry a = newSale(1);
    const GoodsSaleEntry b = newSale(2);
    const std::string failure = collide(a, [&] { GoodsSales(deskB).store(b); });

    ASSERT_TRUE(waited) << "the second desk never waited on the member row";
    EXPECT_TRUE(retried) << "the second desk stored once: the desks did not collide";
    EXPECT_EQ(failure, "");
    for (const GoodsSaleEntry *e : {&a, &b}) {
        const auto stored = GoodsSales(deskA).load(e->pay.SALESCODE);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->custNo, cust);
        EXPECT_EQ(stored->salePay, won(5000));
        EXPECT_EQ(stored->lines.size(), 2);
        EXPECT_EQ(rowsOf(deskA, e->pay.SALESCODE), std::make_pair(qint64(1), qint64(2))) << "stored more than once";
    }
    EXPECT_EQ(totalsOf(deskA, cust).only(kCompared),
              (MemberTotalsProbe{won(110000), won(7000), won(10300), 0, 6, at.date()}));
}

TEST_F(GoodsSalesServer, PaymentOnAccountDuringAGoodsSaleBothCount)
{
    const GoodsSaleEntry sale = newSale(1);
    CustPayment payment;
    payment.saleCode = FormatDocumentCode(at.date(), qint64(cust) * 10 + 2);
    payment.custNo = cust;
    payment.payDateTime = at.addSecs(60);
    payment.cashPay = won(3000);
    payment.damdang = u"데스크"_s;
    payment.lastOrdDate = kBefore.lastOrder;
    const std::string failure = collide(sale, [&] { CustInpay(deskB).store(payment); });

    ASSERT_TRUE(waited) << "the payment never waited on the member row";
    EXPECT_TRUE(retried) << "the payment was stored once: the desks did not collide";
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(CustInpay(deskA).load(payment.saleCode).has_value());
    EXPECT_EQ(rowsOf(deskA, payment.saleCode).first, 1);
    EXPECT_EQ(rowsOf(deskA, sale.pay.SALESCODE), std::make_pair(qint64(1), qint64(2)));
    // The sale adds 5,000 and 150 points and counts an order; the payment
    // lowers the receivable by 3,000.
    EXPECT_EQ(totalsOf(deskA, cust).only(kCompared),
              (MemberTotalsProbe{won(105000), won(4000), won(10150), 0, 5, at.date()}));
}

// The failing desk waits for the member row, runs again once the other desk
// commits, and fails again: on its second line, refused by the server after
// the sale row, the member's totals and the first line went in; or at once,
// for a typed goods name longer than its column.
TEST_F(GoodsSalesServer, FailedSaleLeavesNothingWhileTheOtherDesksSaleStands)
{
    // Only the lines of this test's failing code are refused.
    const GoodsSaleEntry failing = newSale(9);
    {
        fb::Transaction tr(deskA);
        tr.execute(u"CREATE OR ALTER TRIGGER T_TEST_GOODS_HALFWAY FOR TB_SALES_DETAIL BEFORE INSERT AS BEGIN "
                   "IF (NEW.SDCODE = '%1' AND NEW.SDINDX = 2) THEN NEW.SDQTY = 1 / 0; END"_s.arg(
                       failing.pay.SALESCODE));
        tr.commit();
    }
    struct Case
    {
        const char *what;
        GoodsSaleEntry entry;
        bool waits;
    };
    GoodsSaleEntry tooLong = newSale(8);
    tooLong.lines.append({0, QString(1001, u'가'), {}, won(500), 1});
    const Case cases[] = {{"second line refused by the server", failing, true},
                          {"typed name longer than its column", tooLong, false}};

    MemberTotalsProbe expected = kBefore;
    int serial = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsSaleEntry other = newSale(serial++);
        const std::string failure = collide(other, [&] { GoodsSales(deskB).store(c.entry); }, c.waits);
        if (c.waits) {
            EXPECT_TRUE(waited) << "the failing desk never waited on the member row";
            EXPECT_TRUE(retried) << "the failing desk did not run again after the conflict";
        }
        EXPECT_NE(failure, "");
        EXPECT_EQ(rowsOf(deskA, c.entry.pay.SALESCODE), std::make_pair(qint64(0), qint64(0)));
        EXPECT_EQ(rowsOf(deskA, other.pay.SALESCODE), std::make_pair(qint64(1), qint64(2)));
        expected.totAmount += won(5000);
        expected.bonusPoint += won(150);
        expected.ordCnt += 1;
        expected.lastOrder = at.date();
        EXPECT_EQ(totalsOf(deskA, cust).only(kCompared), expected);
    }

    fb::Transaction tr(deskA);
    tr.execute(u"DROP TRIGGER T_TEST_GOODS_HALFWAY"_s);
    tr.commit();
}

// Desk A edits a stored sale and holds it; desk B deletes it or edits it from
// the same opened figures. Desk B waits for the sale row, and once desk A
// commits one outcome stands: the delete takes off what desk A stored, the
// second edit is refused as changed elsewhere. The member's totals are the
// sums of the sales that are left.
TEST_F(GoodsSalesServer, AnEditAndADeleteOrASecondEditOfOneSaleLeaveOneWinner)
{
    const TLogInInfo manager{u"마스터"_s, 1, true};
    const struct
    {
        const char *what;
        bool deletes;
    } cases[] = {{"edit against delete", true}, {"edit against edit", false}};
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsSaleEntry sale = newSale(++serial);
        const int id = GoodsSales(deskA).store(sale);
        const MemberTotalsProbe stored = totalsOf(deskA, cust).only(kCompared);

        // Both desks open the sale as stored; desk A drops the towel (2,000 left).
        const GoodsSaleRecord opened = *GoodsSales(deskA).load(sale.pay.SALESCODE);
        GoodsSaleEntry edit = sale;
        edit.pay = editPayInfo(opened);
        edit.lines = {{water, {}, {}, won(1000), 2}};
        applyGoodsWholePayment(edit.pay, PayKind::Cash, saleTotal(edit.lines), memberInfo(cust));
        GoodsSaleEntry otherEdit = edit;
        otherEdit.lines = {{towel, {}, {}, won(3000), 3}};
        applyGoodsWholePayment(otherEdit.pay, PayKind::Cash, saleTotal(otherEdit.lines), memberInfo(cust));

        fb::Transaction trA(deskA);
        GoodsSales(deskA).update(trA, edit, manager);
        const qint64 deskBId = connectionId(deskB);
        QString failure;
        std::thread b([&] {
            try {
                if (c.deletes)
                    GoodsSales(deskB).remove(id, manager);
                else
                    GoodsSales(deskB).update(otherEdit, manager);
            } catch (const fb::Error &err) {
                failure = err.text();
            }
        });
        const bool held = waitUntilStatementWaits(deskA, deskBId, u"TB_SALES"_s);
        trA.commit();
        b.join();

        // Having waited, desk B's read of the held row sees what desk A committed.
        ASSERT_TRUE(held) << "desk B never waited for the sale";
        MemberTotalsProbe expected = stored;
        if (c.deletes) {
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(rowsOf(deskA, sale.pay.SALESCODE), std::make_pair(qint64(0), qint64(0)));
            // The sale as desk A left it comes off: 2,000 and its 60 points, one order.
            expected.totAmount -= won(5000);
            expected.bonusPoint -= won(150);
            expected.ordCnt -= 1;
        } else {
            EXPECT_EQ(failure, GoodsSales::changedText());
            const auto left = GoodsSales(deskA).load(sale.pay.SALESCODE);
            ASSERT_TRUE(left.has_value());
            EXPECT_EQ(left->salePay, won(2000));
            EXPECT_EQ(rowsOf(deskA, sale.pay.SALESCODE), std::make_pair(qint64(1), qint64(1)));
            expected.totAmount -= won(3000);
            expected.bonusPoint -= won(90);
        }
        EXPECT_EQ(totalsOf(deskA, cust).only(kCompared), expected);
    }
}
