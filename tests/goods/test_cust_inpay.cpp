// Payments on account against a real embedded database: the stored row, the
// member's receivable and points for new and edited payments, a store that
// fails half-way, and the payment's delete on the account screen's service.

#include "goods/CustInpay.h"
#include "programs/MemberAccount.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two logins differ in their level, 1 here and 2 for kClerk. The service lets a level 1 login
// edit a payment and answers kClerk's attempt with NoRightError.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};

// Totals every member here starts with: receivable 50,000, points 2,000, last order on 1 March
// 2026. The tests copy this probe and change just the fields a payment should move, so comparing
// whole probes also shows that the remaining fields stayed as they were.
const MemberTotalsProbe kBefore{won(300'000), won(50'000), won(2'000), 0, 4, QDate(2026, 3, 1)};

// The columns of the payment row the service does not hand back.
struct RowFacts
{
    // Stays 0 when no row has the code, which is how a rolled-back payment is recognised.
    int rows = 0;
    QString gjong;
    QString yoil;
    // Starts at -1 because 0 is the value the tests expect, so a row that was not found cannot
    // pass for a correct one. The two counts below start at -1 for the same reason.
    qint64 salePay = -1;
    qint64 miPay = 0;
    int items = -1;
    int detailRows = -1;
};

// Reads the table directly instead of through CustInpay, in a transaction of its own, so it sees
// just what the service has committed. Should several rows carry the code, the last one read fills
// the fields and the row count gives the duplicate away.
RowFacts rowFacts(const fb::Attachment &db, const QString &saleCode)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT SGJONG, SYOIL, SSALEPAY, SMIPAY, SITEMS, "
                         "(SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCODE = SALECODE) "
                         "FROM TB_SALES WHERE SALECODE = :C"_s);
    st.set(u"C"_s, saleCode);
    auto rs = st.query();
    RowFacts f;
    while (rs.next()) {
        ++f.rows;
        f.gjong = rs.value(0).toText();
        f.yoil = rs.value(1).toText();
        f.salePay = rs.value(2).toMoney().wholeUnits();
        f.miPay = rs.value(3).toMoney().wholeUnits();
        f.items = rs.value(4).toInt();
        f.detailRows = rs.value(5).toInt();
    }
    return f;
}

// Counts over all sales codes, so a row left behind under an unexpected code is noticed too.
// Without a result row it returns -1, which matches no expected count.
int salesRows(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_SALES"_s);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt() : -1;
}

// A member whose group gives 5 % on cash, 2 % on card and 1 % on other means.
TCustInfo custOf(int custNo)
{
    TCustInfo c;
    c.CustNo = custNo;
    c.CashRate = 5;
    c.CreditcardRate = 2;
    c.EtcRate = 1;
    // Date and points are the ones addMember gets from kBefore, so the service is handed the same
    // member that the database holds.
    c.LastOrdDate = kBefore.lastOrder;
    c.orgBonusPoint = kBefore.bonusPoint;
    return c;
}

CustPayment paymentOf(const TCustInfo &cust, const QString &code, qint64 cash, qint64 card, qint64 etc,
                      qint64 points, bool pointAdd, QDate day = QDate(2026, 3, 10))
{
    CustPayment p;
    p.saleCode = code;
    p.custNo = cust.CustNo;
    // The 250 ms are there on purpose: the stored time is expected back as 14:05:07, cut to whole
    // seconds.
    p.payDateTime = QDateTime(day, QTime(14, 5, 7, 250));
    p.cashPay = won(cash);
    p.cardPay = won(card);
    p.etcPay = won(etc);
    p.usePoint = won(points);
    // Has to come after the amounts, because the points are worked out from the payment as filled
    // so far: 10,000 in cash at 5 % gives 500 with pointAdd set.
    p.bonusPoint = paymentBonusPoint(p, cust, pointAdd);
    // The apostrophe checks that a quote character in the text reaches the row and comes back
    // unchanged.
    p.memo = u"고객's 입금"_s;
    p.damdang = u"데스크"_s;
    p.lastOrdDate = cust.LastOrdDate;
    return p;
}

// Adds nothing to its base, which supplies db, and gives the suite its name. The tests reuse code
// S0001 and count rows in the whole table, so each one relies on starting without sales rows.
class CustInpayDb : public EmbeddedDbTest
{
};

} // namespace

TEST_F(CustInpayDb, NewPaymentLowersTheReceivableAndMovesPointsByTheOption)
{
    const struct
    {
        const char *what;
        qint64 cash, card, etc, points;
        bool pointAdd;
        // Signed changes to the member's totals. The receivable falls by the sum of all four
        // means, and the points change by those earned less those used. For the split case that is
        // 1,000 + 2,000 + 3,000 + 500 = 6,500 off the receivable, and 50 + 40 + 30 earned less 500
        // used, so 380 points fewer.
        qint64 misuChange, bonusChange;
    } cases[] = {
        {"20,000 in cash, no points", 20'000, 0, 0, 0, false, -20'000, 0},
        {"10,000 in cash with points at 5 %", 10'000, 0, 0, 0, true, -10'000, 500},
        {"the whole receivable by card", 0, 50'000, 0, 0, false, -50'000, 0},
        {"3,000 in points", 0, 0, 0, 3'000, true, -3'000, -3'000},
        {"split, points earned only on money", 1'000, 2'000, 3'000, 500, true, -6'500, 50 + 40 + 30 - 500},
        {"more than owed", 70'000, 0, 0, 0, false, -70'000, 0},
        {"a negative amount raises the receivable", -5'000, 0, 0, 0, false, 5'000, 0},
        {"points rounded half away from zero: 12,345 at 2 % is 246.9", 0, 12'345, 0, 0, true, -12'345, 247},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new member for each case, so that no case starts from totals an earlier one has moved.
        const int cust = addMember(db, kBefore);
        // Pads the counter to four digits, giving 20260310S0001, then S0002 and so on. The rows of
        // earlier cases stay in the table, so each case needs its own code to find exactly one
        // row.
        const QString code = u"20260310S%1"_s.arg(++n, 4, 10, QChar(u'0'));
        const CustPayment p = paymentOf(custOf(cust), code, c.cash, c.card, c.etc, c.points, c.pointAdd);
        CustInpay(db).store(p);

        MemberTotalsProbe expected = kBefore;
        expected.misuPay += won(c.misuChange);
        expected.bonusPoint += won(c.bonusChange);
        expected.lastOrder = QDate(2026, 3, 10);
        EXPECT_EQ(totalsOf(db, cust), expected);

        const auto stored = CustInpay(db).load(code);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->custNo, cust);
        EXPECT_EQ(stored->payDateTime, QDateTime(QDate(2026, 3, 10), QTime(14, 5, 7)));
        EXPECT_EQ(stored->cashPay, won(c.cash));
        EXPECT_EQ(stored->cardPay, won(c.card));
        EXPECT_EQ(stored->etcPay, won(c.etc));
        EXPECT_EQ(stored->usePoint, won(c.points));
        EXPECT_EQ(stored->memo, u"고객's 입금"_s);
        EXPECT_EQ(stored->damdang, u"데스크"_s);
        const RowFacts f = rowFacts(db, code);
        EXPECT_EQ(f.rows, 1);
        EXPECT_EQ(f.gjong, u"입금"_s);
        EXPECT_EQ(f.yoil, u"화"_s);
        EXPECT_EQ(f.salePay, 0);
        // The row keeps the payment's own effect on the receivable with its sign: -20,000 for
        // 20,000 paid, +5,000 for the negative amount.
        EXPECT_EQ(f.miPay, c.misuChange);
        EXPECT_EQ(f.items, 0);
        EXPECT_EQ(f.detailRows, 0);
    }
}

// The payment is dated 20 February, before the last order of 1 March. The receivable still falls,
// to 49,000, but the later date must win.
TEST_F(CustInpayDb, PaymentBeforeTheLastOrderLeavesLastOrderAlone)
{
    const int cust = addMember(db, kBefore);
    CustInpay(db).store(paymentOf(custOf(cust), u"20260220S0001"_s, 1'000, 0, 0, 0, false, QDate(2026, 2, 20)));
    MemberTotalsProbe expected = kBefore;
    expected.misuPay -= won(1'000);
    EXPECT_EQ(totalsOf(db, cust), expected);
}

TEST_F(CustInpayDb, EditMovesTheTotalsByTheDifferencesOnly)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custOf(cust);
    // 20,000 in cash at 5 %: receivable 30,000, points 2,000 + 1,000.
    CustInpay(db).store(paymentOf(info, u"20260310S0001"_s, 20'000, 0, 0, 0, true));
    ASSERT_EQ(totalsOf(db, cust).misuPay, won(30'000));
    ASSERT_EQ(totalsOf(db, cust).bonusPoint, won(3'000));

    // Now 10,000 in cash, 5,000 by card and 1,000 in points, no points earned:
    // the receivable rises by 4,000, the points lose the 1,000 earned and the 1,000 used.
    CustPayment edited = paymentOf(info, u"20260310S0001"_s, 10'000, 5'000, 0, 1'000, false, QDate(2026, 3, 12));
    edited.damdang = u"관리자"_s;
    EXPECT_TRUE(CustInpay(db).update(edited, kManager));
    MemberTotalsProbe expected = kBefore;
    // 50,000 less the edited payment of 16,000. The points go from 2,000 to 1,000, as 1,000 are
    // used and none are earned any more.
    expected.misuPay = won(34'000);
    expected.bonusPoint = won(1'000);
    expected.lastOrder = QDate(2026, 3, 12);
    EXPECT_EQ(totalsOf(db, cust), expected);

    const auto stored = CustInpay(db).load(u"20260310S0001"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cashPay, won(10'000));
    EXPECT_EQ(stored->cardPay, won(5'000));
    EXPECT_EQ(stored->usePoint, won(1'000));
    EXPECT_EQ(stored->bonusPoint, Money());
    EXPECT_EQ(stored->payDateTime.date(), QDate(2026, 3, 12));
    EXPECT_EQ(stored->damdang, u"관리자"_s);
    const RowFacts f = rowFacts(db, u"20260310S0001"_s);
    EXPECT_EQ(f.yoil, u"목"_s);
    // The row holds the effect of the whole edited payment, not the 4,000 by which the edit moved
    // the member's total.
    EXPECT_EQ(f.miPay, -16'000);
    EXPECT_EQ(f.salePay, 0);

    // Storing the same figures again changes nothing more.
    EXPECT_TRUE(CustInpay(db).update(edited, kManager));
    EXPECT_EQ(totalsOf(db, cust), expected);
}

TEST_F(CustInpayDb, EditIsRefusedWithoutLevel1AndForAMissingPayment)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custOf(cust);
    CustInpay(db).store(paymentOf(info, u"20260310S0001"_s, 20'000, 0, 0, 0, false));
    const MemberTotalsProbe after = totalsOf(db, cust);

    EXPECT_THROW(CustInpay(db).update(paymentOf(info, u"20260310S0001"_s, 1, 0, 0, 0, false), kClerk),
                 NoRightError);
    // An unknown code is reported by the return value, not by an exception, and no row is created
    // for it.
    EXPECT_FALSE(CustInpay(db).update(paymentOf(info, u"20260310S0099"_s, 1, 0, 0, 0, false), kManager));
    EXPECT_EQ(totalsOf(db, cust), after);
    EXPECT_EQ(CustInpay(db).load(u"20260310S0001"_s)->cashPay, won(20'000));
    EXPECT_FALSE(CustInpay(db).load(u"20260310S0099"_s));
}

TEST_F(CustInpayDb, FailedStoreLeavesNothingBehind)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custOf(cust);
    CustInpay(db).store(paymentOf(info, u"20260310S0001"_s, 20'000, 0, 0, 0, false));
    const MemberTotalsProbe after = totalsOf(db, cust);
    // The member's row refuses the update, after the payment row went in.
    {
        // The trigger refers to this exception by name, so the exception is committed in a
        // transaction of its own first.
        fb::Transaction tr(db);
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'member update refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(db);
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN "
                   "IF (NEW.CUSTOMERIDNO = "_s + QString::number(cust) + u") THEN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }

    EXPECT_THROW(CustInpay(db).store(paymentOf(info, u"20260310S0002"_s, 5'000, 0, 0, 0, true)), fb::Error);
    EXPECT_THROW(CustInpay(db).update(paymentOf(info, u"20260310S0001"_s, 5'000, 0, 0, 0, true), kManager),
                 fb::Error);
    // The one row is the payment stored before the trigger existed. It also gives the refused edit
    // something to change.
    EXPECT_EQ(salesRows(db), 1);
    EXPECT_EQ(rowFacts(db, u"20260310S0002"_s).rows, 0);
    EXPECT_EQ(CustInpay(db).load(u"20260310S0001"_s)->cashPay, won(20'000));
    EXPECT_EQ(totalsOf(db, cust), after);

    // No sales code: nothing is tried.
    EXPECT_THROW(CustInpay(db).store(paymentOf(info, QString(), 5'000, 0, 0, 0, false)), fb::Error);
    EXPECT_EQ(salesRows(db), 1);
}

TEST_F(CustInpayDb, DeletingAStoredPaymentRestoresTheTotals)
{
    const int cust = addMember(db, kBefore);
    const int id = CustInpay(db).store(paymentOf(custOf(cust), u"20260310S0001"_s, 10'000, 0, 0, 1'000, true));
    // Makes sure the payment moved the totals at all; otherwise a delete that did nothing would
    // pass. They stand at 39,000 owed and 1,500 points here: 10,000 cash plus 1,000 points paid,
    // 500 earned, 1,000 used.
    ASSERT_NE(totalsOf(db, cust).misuPay, kBefore.misuPay);
    CustInpay(db).remove(id, kManager);
    MemberTotalsProbe expected = kBefore;
    expected.lastOrder = QDate(2026, 3, 10); // a delete leaves LASTORDER
    EXPECT_EQ(totalsOf(db, cust), expected);
}

TEST_F(CustInpayDb, AnEditFromAPaymentAnotherDeskChangedMeanwhileStoresNothingAndSaysSo)
{
    const int cust = addMember(db, kBefore);
    const TCustInfo info = custOf(cust);
    CustInpay(db).store(paymentOf(info, u"20260310S0001"_s, 20'000, 0, 0, 0, true));
    // The payment as both desks saw it on opening. It is handed to both updates as the state they
    // expect to find in the database.
    const std::optional<CustPayment> opened = CustInpay(db).load(u"20260310S0001"_s);
    ASSERT_TRUE(opened);

    // The other desk's edit lands first.
    CustInpay(db).update(paymentOf(info, u"20260310S0001"_s, 15'000, 0, 0, 0, true), kManager, opened);
    // After the first edit: 35,000 owed and 2,750 points, from 15,000 in cash at 5 %.
    const MemberTotalsProbe held = totalsOf(db, cust);
    try {
        // The opened copy still says 20,000 in cash while the row now says 15,000, so this update
        // must be refused.
        CustInpay(db).update(paymentOf(info, u"20260310S0001"_s, 5'000, 0, 0, 0, true), kManager, opened);
        ADD_FAILURE() << "stored over the other desk's edit";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), CustInpay::changedText());
    }
    EXPECT_EQ(totalsOf(db, cust), held);
    EXPECT_EQ(CustInpay(db).load(u"20260310S0001"_s)->cashPay, won(15'000));
}
