// The rules of the program sale: the membership period, the whole-payment
// buttons, the split panel's Enter chain, and how a sale moves the member's
// running totals.

#include "programs/ProgramRules.h"
#include "support/Won.h"

#include <gtest/gtest.h>

namespace {

TCustInfo member(bool progPoint, double cash = 1, double card = 2, double etc = 3)
{
    TCustInfo c;
    c.CustNo = 7;
    c.ProgPoint = progPoint;
    c.CashRate = cash;
    c.CreditcardRate = card;
    c.EtcRate = etc;
    return c;
}

TEST(ProgramPeriod, EndDateIsMonthsLaterLessOneDay)
{
    const struct
    {
        QDate start;
        int months;
        QDate end;
    } cases[] = {
        {QDate(2015, 1, 15), 1, QDate(2015, 2, 14)},
        {QDate(2015, 3, 1), 3, QDate(2015, 5, 31)},
        {QDate(2015, 1, 31), 1, QDate(2015, 2, 27)}, // target month shorter: its last day, less one
        {QDate(2016, 1, 31), 1, QDate(2016, 2, 28)}, // leap year
        {QDate(2015, 12, 31), 2, QDate(2016, 2, 28)}, // February of a leap year: the 29th, less one
    };
    for (const auto &c : cases)
        EXPECT_EQ(programEndDate(c.start, c.months), c.end) << c.start.toString(Qt::ISODate).toStdString();
}

TEST(ProgramPayment, WholePaymentButtons)
{
    // An edited sale that was paid in parts: a button leaves only its own part.
    TPayInfo edited;
    edited.programcode = 3;
    edited.isEdit = true;
    edited.SALESCODE = 11;
    edited.orgSalepay = won(40000);
    edited.CashPay = won(1);
    edited.CardPay = won(2);
    edited.EtcPay = won(3);
    edited.UsePoint = won(4);
    edited.MiPay = won(5);

    const struct
    {
        PayKind kind;
        bool progPoint;
        Money cash, card, etc, bonus;
    } cases[] = {
        {PayKind::Cash, true, won(12345), {}, {}, Money::fromRaw(1234500)}, // 1 %: 123.45 points
        {PayKind::Card, true, {}, won(12345), {}, Money::fromRaw(2469000)},
        {PayKind::Etc, true, {}, {}, won(12345), Money::fromRaw(3703500)},
        {PayKind::Cash, false, won(12345), {}, {}, {}}, // the group gives no program points
    };
    for (const auto &c : cases) {
        TPayInfo pay = edited;
        ASSERT_TRUE(applyWholePayment(pay, c.kind, won(12345), member(c.progPoint)));
        EXPECT_EQ(pay.Salepay, won(12345));
        EXPECT_EQ(pay.CashPay, c.cash);
        EXPECT_EQ(pay.CardPay, c.card);
        EXPECT_EQ(pay.EtcPay, c.etc);
        EXPECT_EQ(pay.UsePoint, Money());
        EXPECT_EQ(pay.MiPay, Money());
        EXPECT_EQ(pay.BonusPoint, c.bonus);
        // What the edit refers to stays.
        EXPECT_TRUE(pay.isEdit);
        EXPECT_EQ(pay.SALESCODE, 11);
        EXPECT_EQ(pay.orgSalepay, won(40000));
    }
}

TEST(ProgramPayment, NothingHappensWithoutAProgram)
{
    TPayInfo pay;
    pay.CashPay = won(9);
    EXPECT_FALSE(applyWholePayment(pay, PayKind::Cash, won(1000), member(true)));
    EXPECT_FALSE(applySplitPayment(pay, SplitPayment{won(1), won(2), won(3), won(4), won(5)}, won(1000),
                                   member(true)));
    EXPECT_EQ(pay.Salepay, Money());
    EXPECT_EQ(pay.CashPay, won(9));
    EXPECT_EQ(pay.UsePoint, Money());
}

TEST(ProgramPayment, SplitEnterChainFillsWhatIsStillOpen)
{
    // The operator works down the panel of a 100,000 sale: each row types a
    // field and presses Enter; the next field then shows what is still open.
    const Money price = won(100000);
    const struct
    {
        SplitField field;
        Money typed;
        SplitPayment after;
    } steps[] = {
        {SplitField::UsePoint, won(5000), {won(5000), won(95000), {}, {}, {}}},
        {SplitField::Card, won(20000), {won(5000), won(20000), won(75000), {}, {}}},
        {SplitField::Cash, won(10000), {won(5000), won(20000), won(10000), won(65000), {}}},
        {SplitField::MiPay, won(3000), {won(5000), won(20000), won(10000), won(3000), won(62000)}},
        {SplitField::Etc, won(1000), {won(5000), won(20000), won(10000), won(3000), won(1000)}},
    };
    SplitPayment split;
    for (const auto &s : steps) {
        switch (s.field) {
        case SplitField::UsePoint: split.usePoint = s.typed; break;
        case SplitField::Card: split.card = s.typed; break;
        case SplitField::Cash: split.cash = s.typed; break;
        case SplitField::MiPay: split.miPay = s.typed; break;
        case SplitField::Etc: split.etc = s.typed; break;
        }
        completeSplitField(split, s.field, price);
        EXPECT_EQ(split, s.after) << int(s.field);
    }

    // Fields above that overshoot the price leave a negative rest.
    SplitPayment over{won(0), won(120000), {}, {}, {}};
    completeSplitField(over, SplitField::Card, price);
    EXPECT_EQ(over.cash, won(-20000));
}

TEST(ProgramPayment, SplitIsTakenAsEnteredAndEarnsOnCashCardOther)
{
    // 10,000 cash, 20,000 card, 5,000 points, 3,000 unpaid at 1 %, 2 %, 0 %:
    // 500 points; the parts (38,000) need not add up to the price.
    const TCustInfo cust = member(true, 1, 2, 0);
    TPayInfo pay;
    pay.programcode = 4;
    ASSERT_TRUE(applySplitPayment(pay, SplitPayment{won(5000), won(20000), won(10000), won(3000), {}}, won(50000),
                                  cust));
    EXPECT_EQ(pay.Salepay, won(50000));
    EXPECT_EQ(pay.CashPay, won(10000));
    EXPECT_EQ(pay.CardPay, won(20000));
    EXPECT_EQ(pay.EtcPay, Money());
    EXPECT_EQ(pay.UsePoint, won(5000));
    EXPECT_EQ(pay.MiPay, won(3000));
    EXPECT_EQ(pay.BonusPoint, won(500));

    TPayInfo noPoints = pay;
    ASSERT_TRUE(applySplitPayment(noPoints, SplitPayment{won(5000), won(20000), won(10000), won(3000), {}},
                                  won(50000), member(false, 1, 2, 0)));
    EXPECT_EQ(noPoints.BonusPoint, Money());
}

TEST(ProgramPayment, MemberTotalsOfNewAndEditedSales)
{
    const QDate saleDate(2015, 3, 10);

    TPayInfo sale;
    sale.programcode = 1;
    ASSERT_TRUE(applySplitPayment(sale, SplitPayment{won(5000), won(20000), won(10000), won(3000), {}}, won(40000),
                                  member(true, 1, 2, 0)));
    MemberTotalsChange expectNew;
    expectNew.totAmount = won(40000);
    expectNew.misuPay = won(3000);
    expectNew.bonusPoint = won(500 - 5000);
    expectNew.issuedCnt = 1;
    expectNew.lastOrder = saleDate;
    EXPECT_EQ(programSaleChange(sale, saleDate, QDate(2015, 3, 9)), expectNew);
    // Not later than the last order: LASTORDER stays.
    expectNew.lastOrder.reset();
    EXPECT_EQ(programSaleChange(sale, saleDate, saleDate), expectNew);

    // 50,000 cash at 2 % edited to 40,000 cash: only the differences, no count.
    TPayInfo edit;
    edit.programcode = 1;
    edit.isEdit = true;
    edit.orgSalepay = won(50000);
    edit.orgPoint = won(1000);
    edit.orgMipay = won(2000);
    ASSERT_TRUE(applyWholePayment(edit, PayKind::Cash, won(40000), member(true, 2)));
    MemberTotalsChange expectEdit;
    expectEdit.totAmount = won(-10000);
    expectEdit.misuPay = won(-2000);
    expectEdit.bonusPoint = won(-200);
    EXPECT_EQ(programSaleChange(edit, saleDate, QDate(2016, 1, 1)), expectEdit);
}

} // namespace
