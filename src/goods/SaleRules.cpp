/*
 * Turns a price and a member into a line price, a payment choice into the fields of GoodsPayInfo,
 * and that record into the change of the member's totals. The functions keep no state; the
 * arithmetic sits in the shared basket, point and price rules. A payment function has to fill the
 * record before goodsSaleChange reads it.
 */
#include "goods/SaleRules.h"

Money goodsLinePrice(const GoodsPrices &prices, const TCustInfo &cust)
{
    const Money whole = Money::fromUnits(tierPrice(prices, cust.DangaType).wholeUnits());
    return discountedPrice(whole, cust.DcRate);
}

Money typedLinePrice(Money typedPrice, const TCustInfo &cust)
{
    // Unlike a tier price, a typed price is not cut to whole units before the discount.
    return discountedPrice(typedPrice, cust.DcRate);
}

Money lineAmount(const GoodsSaleLine &line)
{
    return basketLineAmount(line);
}

Money saleTotal(const QList<GoodsSaleLine> &basket)
{
    return basketTotal(basket);
}

PaySplit paySplitOf(const GoodsPayInfo &pay)
{
    PaySplit split;
    split.cash = pay.CashPay;
    split.card = pay.CardPay;
    split.etc = pay.EtcPay;
    split.usePoint = pay.UsePoint;
    split.unpaid = pay.MiPay;
    return split;
}

void applyGoodsWholePayment(GoodsPayInfo &pay, PayKind kind, Money total, const TCustInfo &cust)
{
    const PaySplit split = PaySplit::paidWholly(kind, total);
    pay.Salepay = total;
    pay.CashPay = split.cash;
    pay.CardPay = split.card;
    pay.EtcPay = split.etc;
    // Clears what an earlier split payment may have left in the record.
    pay.UsePoint = Money();
    pay.MiPay = Money();
    pay.BonusPoint = saleBonusPoint(SaleKind::Goods, split, cust);
}

void applyGoodsSplitPayment(GoodsPayInfo &pay, const SplitPayment &split, Money total, const TCustInfo &cust)
{
    pay.Salepay = total;
    pay.CashPay = split.cash;
    pay.CardPay = split.card;
    pay.EtcPay = split.etc;
    pay.UsePoint = split.usePoint;
    pay.MiPay = split.miPay;
    // Reads the split back from pay, so the five fields above must be set first.
    pay.BonusPoint = saleBonusPoint(SaleKind::Goods, paySplitOf(pay), cust);
}

SaleFigures goodsSaleFigures(const GoodsPayInfo &pay)
{
    SaleFigures sale;
    sale.saleAmount = pay.Salepay;
    sale.unpaid = pay.MiPay;
    sale.earned = pay.BonusPoint;
    sale.used = pay.UsePoint;
    return sale;
}

SaleFigures storedGoodsSaleFigures(const GoodsPayInfo &pay)
{
    SaleFigures stored;
    stored.saleAmount = pay.orgSalepay;
    stored.unpaid = pay.orgMipay;
    // The used figure keeps its default: 100 earned and 30 used arrive here as 70 earned.
    stored.earned = pay.orgPoint;
    return stored;
}

MemberTotalsChange goodsSaleChange(const GoodsPayInfo &pay, const QDate &saleDate, const QDate &lastOrdDate)
{
    // An edit needs the org fields filled beforehand, as they are the base of the differences.
    if (!pay.isEdit)
        return newSaleChange(SaleKind::Goods, goodsSaleFigures(pay), saleDate, lastOrdDate);
    return editSaleChange(SaleKind::Goods, storedGoodsSaleFigures(pay), goodsSaleFigures(pay), saleDate,
                          lastOrdDate);
}
