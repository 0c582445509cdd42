/*
 * Guards amounts before they are stored, in two styles: the require and storable functions throw
 * fb::Error, while the refuse functions warn through the Asker and return true when the amount was
 * refused. Both take their message texts from the same helpers, and an empty problem text means
 * the amount fits.
 */
#include "store/StorableAmount.h"

#include "store/Asker.h"
#include "store/FbError.h"

using namespace Qt::StringLiterals;

void requireStorableAmount(const QString &field, Money amount)
{
    const QString problem = amountRangeProblem(field, amount);
    if (!problem.isEmpty())
        throw fb::Error(problem);
}

bool refuseUnstorable(Asker &asker, const QString &field, Money amount)
{
    const QString problem = amountRangeProblem(field, amount);
    if (problem.isEmpty())
        return false;
    asker.warning(u"알림"_s, problem);
    return true;
}

bool refuseUnstorableLines(Asker &asker, const QString &field, const QList<std::pair<Money, qint64>> &lines)
{
    if (storableLineSum(lines))
        return false;
    asker.warning(u"알림"_s, amountTooLargeText(field));
    return true;
}

void requireStorableAmounts(std::initializer_list<std::pair<QString, Money>> amounts)
{
    // The first amount that does not fit throws, so the list order decides which field is
    // reported.
    for (const auto &[field, amount] : amounts)
        requireStorableAmount(field, amount);
}

Money storableProduct(const QString &field, Money amount, qint64 factor)
{
    // Two limits apply: the multiplication itself may overflow, and a product that did not
    // overflow may still be outside the storable range.
    const std::optional<Money> product = checkedMul(amount, factor);
    if (!product)
        throw fb::Error(amountTooLargeText(field));
    requireStorableAmount(field, *product);
    return *product;
}

Money storableSum(const QString &field, const QList<Money> &amounts)
{
    // Only the final sum is range-checked, so a negative amount may bring a larger running sum
    // back into range. An empty list yields the default Money.
    Money sum;
    for (const Money amount : amounts) {
        const std::optional<Money> next = checkedAdd(sum, amount);
        if (!next)
            throw fb::Error(amountTooLargeText(field));
        sum = *next;
    }
    requireStorableAmount(field, sum);
    return sum;
}

Money storableLinesTotal(const QString &totalField, const QList<std::pair<Money, qint64>> &lines)
{
    QList<Money> amounts;
    amounts.reserve(lines.size());
    for (const auto &[price, qty] : lines) {
        // Checking the price first reports an unstorable one under its own field, even when a
        // quantity of 0 would make the product harmless.
        requireStorableAmount(u"단가"_s, price);
        amounts.append(storableProduct(u"금액"_s, price, qty));
    }
    return storableSum(totalField, amounts);
}

void requireStorablePayment(const PaymentAmounts &pay)
{
    requireStorableAmounts({{u"판매금액"_s, pay.sale},
                            {u"현금"_s, pay.cash},
                            {u"카드"_s, pay.card},
                            {u"기타"_s, pay.etc},
                            {u"포인트사용"_s, pay.usePoint},
                            {u"미수금액"_s, pay.miPay},
                            {u"적립금액"_s, pay.bonusPoint}});
    // Called only for its exception: five parts that each fit can still add up to too much. The
    // sale and bonus amounts stay out of this sum.
    storableSum(u"결제금액"_s, {pay.cash, pay.card, pay.etc, pay.usePoint, pay.miPay});
}
