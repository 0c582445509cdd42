#pragma once

// The check a service runs on every amount of a document before any statement:
// an amount a money column does not take (Money::isStorable) is refused with
// the field's own caption instead of being stored wrapped or cut.

#include "store/Money.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class Asker;

// Throws fb::Error "<field>이(가) 너무 큽니다." when amount is not storable.
void requireStorableAmount(const QString &field, Money amount);

// What a screen does with a typed amount before it works with it: an amount
// that is not storable is refused with a warning "<field>이(가) 너무 큽니다."
// (title "알림"). True when it was refused.
bool refuseUnstorable(Asker &asker, const QString &field, Money amount);

// A basket's lines (anything with a unitPrice and a qty: GoodsSaleLine,
// PurchaseLine) as price and quantity.
template <class Line>
QList<std::pair<Money, qint64>> pricesAndQuantities(const QList<Line> &basket)
{
    QList<std::pair<Money, qint64>> lines;
    lines.reserve(basket.size());
    for (const Line &l : basket)
        lines.append({l.unitPrice, l.qty});
    return lines;
}

// What a basket screen does after an edit, before the basket is added up:
// when the lines no longer add up to a storable amount (storableLineSum) the
// operator is warned "<field>이(가) 너무 큽니다." (title "알림") and true says
// the edit is to be taken back.
bool refuseUnstorableLines(Asker &asker, const QString &field, const QList<std::pair<Money, qint64>> &lines);
template <class Line>
bool refuseUnstorableBasket(Asker &asker, const QString &field, const QList<Line> &basket)
{
    return refuseUnstorableLines(asker, field, pricesAndQuantities(basket));
}

// requireStorableAmount on each {field, amount}, in order.
void requireStorableAmounts(std::initializer_list<std::pair<QString, Money>> amounts);

// amount * factor (a line's price times its quantity); throws the same
// fb::Error naming field when the product is not storable.
Money storableProduct(const QString &field, Money amount, qint64 factor);

// The sum of the amounts; throws the same fb::Error naming field when the sum
// is not storable or could not even be worked out.
Money storableSum(const QString &field, const QList<Money> &amounts);

// A basket's lines as price and quantity: each price ("단가") and line amount
// ("금액") storable, and their sum, named totalField; gives the sum.
Money storableLinesTotal(const QString &totalField, const QList<std::pair<Money, qint64>> &lines);

// The figures a sale document stores (goods, programs, lockers, a payment on
// account), by their captions: "판매금액", "현금", "카드", "기타",
// "포인트사용", "미수금액", "적립금액".
struct PaymentAmounts
{
    Money sale;
    Money cash;
    Money card;
    Money etc;
    Money usePoint;
    Money miPay;
    Money bonusPoint;
};

// requireStorableAmount on each figure, then on what the parts add up to
// ("결제금액": cash, card, other, points used and the part owing).
void requireStorablePayment(const PaymentAmounts &pay);
