/*
 * Works out what a sale costs, what points it earns and how it moves the member's totals, purely
 * from the values passed in; nothing here touches the database. A price goes from the tier to the
 * discount, and a payment split goes through the group's rates to the points earned. The resulting
 * figures are rounded to whole units before they are added, compared or reversed, so creating,
 * editing and deleting a document cancel out exactly. The remaining functions serve the entry
 * fields for points and split payments.
 */
#include "members/PointRule.h"

#include "store/Asker.h"

#include <QtNumeric>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The figures as their row stores them.
SaleFigures stored(SaleKind kind, const SaleFigures &sale)
{
    // Each figure is rounded by itself, before any sum or difference. With 370.35 earned and 100.5
    // used the change is 370 - 101 = 269, matching the row, whereas rounding the difference 269.85
    // would give 270.
    SaleFigures w;
    w.saleAmount = kind == SaleKind::Payment ? Money() : sale.saleAmount.roundedToUnits();
    w.unpaid = sale.unpaid.roundedToUnits();
    w.earned = kind == SaleKind::Locker ? Money() : sale.earned.roundedToUnits();
    w.used = sale.used.roundedToUnits();
    return w;
}

} // namespace

// --- Price tier and discount ------------------------------------------------

int priceTier(int dangaType)
{
    return dangaType == 2 || dangaType == 3 ? dangaType : 1;
}

QString priceColumn(int dangaType)
{
    // Going through priceTier() keeps the name to one of three columns: a stored 0 or 7 gives
    // GDOUTPAY1.
    return u"GDOUTPAY"_s + QString::number(priceTier(dangaType));
}

Money tierPrice(const GoodsPrices &prices, int dangaType)
{
    switch (priceTier(dangaType)) {
    case 2:
        return prices.outPay2;
    case 3:
        return prices.outPay3;
    default:
        return prices.outPay1;
    }
}

Money discountedPrice(Money price, double dcRate)
{
    // 12,345 at a rate of 7.5 keeps 92.5 percent, which is 11,419.125; no rounding to whole units
    // happens here.
    return price.percent(100 - dcRate);
}

Money memberUnitPrice(const GoodsPrices &prices, const TCustInfo &cust)
{
    return discountedPrice(tierPrice(prices, cust.DangaType), cust.DcRate);
}

// --- Points earned ----------------------------------------------------------

PaySplit PaySplit::paidWholly(PayKind kind, Money amount)
{
    PaySplit pay;
    switch (kind) {
    case PayKind::Cash:
        pay.cash = amount;
        break;
    case PayKind::Card:
        pay.card = amount;
        break;
    case PayKind::Etc:
        pay.etc = amount;
        break;
    }
    return pay;
}

Money earnedPoints(const PaySplit &pay, const TCustInfo &cust)
{
    // Sum the exact products (1/10,000 of an amount times 1/10,000 of a
    // percent) and round once, so the parts do not each lose a fraction.
    const struct
    {
        Money amount;
        double rate;
    } parts[] = {{pay.cash, cust.CashRate}, {pay.card, cust.CreditcardRate}, {pay.etc, cust.EtcRate}};
    // Both factors are scaled by kScale. One kScale is divided out to return to a raw amount, and
    // the 100 turns the percent into a fraction. For 12,345 at 3 %: 123,450,000 × 30,000 /
    // 1,000,000 = 3,703,500 raw, or 370.35.
    constexpr qint64 kDivisor = 100 * Money::kScale;

    qint64 sum = 0;
    bool overflow = false;
    long double wide = 0;
    for (const auto &part : parts) {
        const qint64 rateRaw = Money::fromDouble(part.rate).raw();
        qint64 product = 0;
        // Once one step overflows, the flag stays set and the exact sum is no longer used.
        overflow = overflow || qMulOverflow(part.amount.raw(), rateRaw, &product) || qAddOverflow(sum, product, &sum);
        // Added up for every part, also after an overflow, so the fallback has the complete total.
        // At 3 % the exact way holds up to an amount of about 30.7 billion.
        wide += static_cast<long double>(part.amount.raw()) * rateRaw;
    }
    if (!overflow)
        return Money::fromRaw(divideRoundedHalfAway(sum, kDivisor));
    return Money::fromRaw(static_cast<qint64>(std::round(wide / kDivisor)));
}

// --- Running totals of the member --------------------------------------------

Money saleBonusPoint(SaleKind kind, const PaySplit &pay, const TCustInfo &cust, bool pointAdd)
{
    // Only the program and payment kinds depend on a condition; the group's rates apply whenever
    // points are earned.
    switch (kind) {
    case SaleKind::Program:
        return cust.ProgPoint ? earnedPoints(pay, cust) : Money();
    case SaleKind::Goods:
        return earnedPoints(pay, cust);
    case SaleKind::Payment:
        return pointAdd ? earnedPoints(pay, cust) : Money();
    case SaleKind::Locker:
        break;
    }
    return {};
}

SaleFigures SaleFigures::payment(const PaySplit &pay, Money earned)
{
    SaleFigures f;
    // Negative, because it is added to MISUPAY and so lowers the debt: 30,000 in cash and 5,000 in
    // points give -35,000. The split's own unpaid field plays no part.
    f.unpaid = -(pay.cash + pay.card + pay.etc + pay.usePoint);
    f.earned = earned;
    f.used = pay.usePoint;
    return f;
}

std::optional<QDate> movedLastOrder(SaleKind kind, const QDate &docDate, const QDate &lastOrdDate)
{
    if (kind == SaleKind::Locker || !docDate.isValid())
        return std::nullopt;
    // An equal date is no move either, so a second document on the same day leaves LASTORDER unset
    // in the change.
    if (lastOrdDate.isValid() && docDate <= lastOrdDate)
        return std::nullopt;
    return docDate;
}

MemberTotalsChange newSaleChange(SaleKind kind, const SaleFigures &sale, const QDate &docDate,
                                 const QDate &lastOrdDate)
{
    const SaleFigures s = stored(kind, sale);
    MemberTotalsChange c;
    c.totAmount = s.saleAmount;
    c.misuPay = s.unpaid;
    c.bonusPoint = s.earned - s.used;
    c.issuedCnt = kind == SaleKind::Program ? 1 : 0;
    c.ordCnt = kind == SaleKind::Goods ? 1 : 0;
    c.lastOrder = movedLastOrder(kind, docDate, lastOrdDate);
    return c;
}

MemberTotalsChange editSaleChange(SaleKind kind, const SaleFigures &storedSale, const SaleFigures &edited,
                                  const QDate &docDate, const QDate &lastOrdDate)
{
    const SaleFigures before = stored(kind, storedSale);
    const SaleFigures after = stored(kind, edited);
    MemberTotalsChange c;
    c.totAmount = after.saleAmount - before.saleAmount;
    c.misuPay = after.unpaid - before.unpaid;
    // Both sides are already whole. An amount edited from 100.4 to 100.5 moves its total by 101 -
    // 100 = 1, just as the stored row does.
    c.bonusPoint = (after.earned - after.used) - (before.earned - before.used);
    c.lastOrder = movedLastOrder(kind, docDate, lastOrdDate);
    return c;
}

MemberTotalsChange deleteSaleChange(SaleKind kind, const SaleFigures &storedSale, int lines)
{
    const SaleFigures s = stored(kind, storedSale);
    MemberTotalsChange c;
    c.totAmount = -s.saleAmount;
    c.misuPay = -s.unpaid;
    // The mirror of newSaleChange(): a sale that earned 900 and used 200 added 700 and now takes
    // 700 away.
    c.bonusPoint = -(s.earned - s.used);
    c.issuedCnt = kind == SaleKind::Program ? -1 : 0;
    c.ordCnt = kind == SaleKind::Goods && lines >= 1 ? -1 : 0;
    return c;
}

// --- Using points ------------------------------------------------------------

Money confirmPointsUsed(Asker &asker, Money balance, Money pointsToUse)
{
    // Using exactly the whole balance, or no points on a zero balance, raises no question.
    if (balance >= pointsToUse)
        return pointsToUse;
    if (asker.confirmLoss(u"적립잔액 부족 알림"_s, u"적립잔액이 부족합니다.\r\n선 지급할까요?"_s))
        return pointsToUse;
    return {};
}

QString pointBalanceText(Money balance)
{
    return u"("_s + balance.display() + u")"_s;
}

MemberTotalsChange refundChange(Money storedRefund, Money newRefund)
{
    MemberTotalsChange c;
    // Raising a refund from 10,000 to 15,000 gives -5,000; taking it back gives +10,000.
    c.totAmount = storedRefund - newRefund;
    return c;
}

void completeSplitField(SplitPayment &split, SplitField entered, Money price)
{
    // Only the next field is written; those further down keep their values until their turn. For a
    // price of 50,000, 5,000 points put 45,000 in card; changing card to 30,000 puts 15,000 in
    // cash, and cash of 10,000 then leaves 5,000 in miPay.
    switch (entered) {
    case SplitField::UsePoint:
        split.card = price - split.usePoint;
        break;
    case SplitField::Card:
        split.cash = price - (split.usePoint + split.card);
        break;
    case SplitField::Cash:
        split.miPay = price - (split.usePoint + split.card + split.cash);
        break;
    case SplitField::MiPay:
        split.etc = price - (split.usePoint + split.card + split.cash + split.miPay);
        break;
    case SplitField::Etc:
        break;
    }
}
