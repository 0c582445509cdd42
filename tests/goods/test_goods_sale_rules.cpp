// The goods sale's rules: the unit price of a line at the member's tier less
// the discount, line amounts and the truncated total, a repeated scan merged
// into its line, and the payment buttons with the points they earn.

#include "goods/SaleRules.h"
#include "support/Won.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Money raw(qint64 tenThousandths)
{
    return Money::fromRaw(tenThousandths);
}

TCustInfo member(int tier, double dcRate, double cash = 0, double card = 0, double etc = 0)
{
    TCustInfo c;
    c.CustNo = 7;
    c.DangaType = quint16(tier);
    c.DcRate = dcRate;
    c.CashRate = cash;
    c.CreditcardRate = card;
    c.EtcRate = etc;
    return c;
}

} // namespace

TEST(GoodsSaleRules, LinePriceTakesTheTierPriceLessTheDiscount)
{
    // Tier 1, 2, 3 prices; the tier price is read as a whole number first.
    const GoodsPrices prices{raw(10004000), raw(1500'0000), won(1234)};
    struct Case
    {
        int tier;
        double dc;
        Money expected;
    } const cases[] = {
        {3, 10, raw(1110'6000)},  // 1,234 less 10 %: 1,110.6, not rounded to whole won
        {2, 0, won(1500)},
        {1, 0, won(1000)},        // 1,000.4 read as 1,000
        {1, 12.5, won(875)},
        {0, 0, won(1000)},        // any other tier reads tier 1
        {3, 33.3, raw(823'0780)}, // 1,234 × 0.667 = 823.078
    };
    for (const Case &c : cases)
        EXPECT_EQ(goodsLinePrice(prices, member(c.tier, c.dc)), c.expected) << c.tier << " " << c.dc;
    // A typed price of unregistered goods gets the same discount, without whole-number reading.
    EXPECT_EQ(typedLinePrice(raw(1000'5000), member(1, 10)), raw(900'4500));
}

TEST(GoodsSaleRules, TotalIsTheLineSumTruncatedToWholeWon)
{
    const GoodsSaleLine tier3{1, u"음료"_s, {}, goodsLinePrice({{}, {}, won(1234)}, member(3, 10)), 2};
    EXPECT_EQ(lineAmount(tier3), raw(2221'2000));
    EXPECT_EQ(saleTotal({tier3}), won(2221));
    // What the row stores: 1,111 a piece, 2,221 the line.
    EXPECT_EQ(tier3.unitPrice.wholeUnits(), 1111);
    EXPECT_EQ(lineAmount(tier3).wholeUnits(), 2221);

    // Truncated, not rounded, also over several lines and below zero.
    EXPECT_EQ(saleTotal({{1, {}, {}, raw(999'6000), 1}, {2, {}, {}, raw(0'3000), 1}}), won(999));
    EXPECT_EQ(saleTotal({{1, {}, {}, raw(999'9000), -1}}), won(-999));
    EXPECT_EQ(saleTotal({}), won(0));
}

TEST(GoodsSaleRules, RepeatedScanGrowsItsLineAndUnregisteredGoodsNeverMerge)
{
    QList<GoodsSaleLine> basket;
    EXPECT_EQ(addToBasket(basket, {5, u"물"_s, {}, won(1000), 1}), 0);
    EXPECT_EQ(addToBasket(basket, {6, u"수건"_s, {}, won(3000), 1}), 1);
    // The second scan of goods 5 at another price: quantity 2, price unchanged.
    EXPECT_EQ(addToBasket(basket, {5, u"물"_s, {}, won(900), 1}), 0);
    EXPECT_EQ(addToBasket(basket, {0, u"기타"_s, {}, won(500), 1}), 2);
    EXPECT_EQ(addToBasket(basket, {0, u"기타"_s, {}, won(500), 1}), 3);
    ASSERT_EQ(basket.size(), 4);
    EXPECT_EQ(basket[0].qty, 2);
    EXPECT_EQ(basket[0].unitPrice, won(1000));
    EXPECT_EQ(basket[1].qty, 1);
    EXPECT_EQ(basket[2].qty, 1);
    EXPECT_EQ(basket[3].qty, 1);
}

TEST(GoodsSaleRules, PaymentButtonsAndThePointsTheyEarn)
{
    // A cash sale of 10,000 at a cash rate of 3 earns 300.
    GoodsPayInfo cash;
    cash.UsePoint = won(50);
    cash.MiPay = won(50);
    applyGoodsWholePayment(cash, PayKind::Cash, won(10000), member(1, 0, 3, 2, 1));
    EXPECT_EQ(cash.Salepay, won(10000));
    EXPECT_EQ(cash.CashPay, won(10000));
    EXPECT_EQ(cash.CardPay, won(0));
    EXPECT_EQ(cash.UsePoint, won(0));
    EXPECT_EQ(cash.MiPay, won(0));
    EXPECT_EQ(cash.BonusPoint, won(300));
    const MemberTotalsChange c = goodsSaleChange(cash, QDate(2015, 3, 7), QDate(2015, 3, 1));
    EXPECT_EQ(c.bonusPoint, won(300));
    EXPECT_EQ(c.totAmount, won(10000));
    EXPECT_EQ(c.ordCnt, 1);
    EXPECT_EQ(c.lastOrder, QDate(2015, 3, 7));

    GoodsPayInfo card;
    applyGoodsWholePayment(card, PayKind::Card, won(10000), member(1, 0, 3, 2, 1));
    EXPECT_EQ(card.CardPay, won(10000));
    EXPECT_EQ(card.BonusPoint, won(200));

    // Split over 10,000: 1,000 points used, then Enter fills card; the
    // operator types 4,000 card, Enter fills cash with 5,000.
    SplitPayment split;
    split.usePoint = won(1000);
    completeSplitField(split, SplitField::UsePoint, won(10000));
    EXPECT_EQ(split.card, won(9000));
    split.card = won(4000);
    completeSplitField(split, SplitField::Card, won(10000));
    EXPECT_EQ(split.cash, won(5000));
    completeSplitField(split, SplitField::Cash, won(10000));
    EXPECT_EQ(split.miPay, won(0));

    GoodsPayInfo pay;
    applyGoodsSplitPayment(pay, split, won(10000), member(1, 0, 3, 2, 1));
    EXPECT_EQ(pay.BonusPoint, won(230)); // 80 + 150
    EXPECT_EQ(pay.UsePoint, won(1000));
    EXPECT_EQ(goodsSaleChange(pay, QDate(2015, 3, 7), QDate(2015, 3, 1)).bonusPoint, won(-770));
}

TEST(GoodsSaleRules, EditMovesTotalsByTheDifferencesAndKeepsTheCount)
{
    GoodsPayInfo pay;
    pay.isEdit = true;
    pay.orgSalepay = won(10000);
    pay.orgPoint = won(-770);
    pay.orgMipay = won(1000);
    pay.orgitemCnt = 3;
    applyGoodsWholePayment(pay, PayKind::Cash, won(4000), member(1, 0, 3));
    // The member's last order is later than the sale date: kept.
    const MemberTotalsChange c = goodsSaleChange(pay, QDate(2015, 3, 7), QDate(2015, 4, 1));
    EXPECT_EQ(c.totAmount, won(-6000));
    EXPECT_EQ(c.misuPay, won(-1000));
    EXPECT_EQ(c.bonusPoint, won(120 + 770));
    EXPECT_EQ(c.ordCnt, 0);
    EXPECT_FALSE(c.lastOrder.has_value());
}
