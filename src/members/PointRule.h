#pragma once

// The commercial rules every sale screen shares: the goods price of a member's
// price tier less the group discount, the bonus points a sale earns, the
// warning when more points are used than the member holds, and how each kind
// of sale moves the member's running totals in TB_CUSTOMER (TOTAMOUNT,
// MISUPAY, BONUSPOINT, ISSUEDCNT, ORDCNT, LASTORDER).
//
// Amounts are Money (four decimals) while a sale is worked out; they enter the
// statements as whole numbers, Money::statementText(), rounded half away from
// zero: 12,345 in cash at 3 % earns 370.35 points and 370 is written.

#include "members/CustInfo.h"
#include "store/Money.h"

#include <QDate>
#include <QString>

#include <optional>

class Asker;

// --- Price tier and discount ------------------------------------------------

// The three selling prices of a goods item.
struct GoodsPrices
{
    Money outPay1; // GDOUTPAY1
    Money outPay2; // GDOUTPAY2
    Money outPay3; // GDOUTPAY3

    friend bool operator==(const GoodsPrices &, const GoodsPrices &) = default;
};

// The tier a stored value means: 2 and 3 as they are, anything else 1.
int priceTier(int dangaType);
// The column of the tier: "GDOUTPAY1", "GDOUTPAY2" or "GDOUTPAY3".
QString priceColumn(int dangaType);
Money tierPrice(const GoodsPrices &prices, int dangaType);
// price × (100 − dcRate) / 100, to four decimals. Also for an item whose price is typed in.
Money discountedPrice(Money price, double dcRate);
// The unit price put on a member's sale line: tier price less the group discount.
Money memberUnitPrice(const GoodsPrices &prices, const TCustInfo &cust);

// --- Points earned ----------------------------------------------------------

enum class PayKind { Cash, Card, Etc };

// The payment split of one sale (the CASHPAY, CARDPAY, ETCPAY, USEPOINT and
// MIPAY columns of its row).
struct PaySplit
{
    Money cash;
    Money card;
    Money etc;
    Money usePoint; // points spent as payment
    Money unpaid;   // left on the member's account

    // The whole amount paid by one kind (the cash, card and other buttons).
    static PaySplit paidWholly(PayKind kind, Money amount);
};

// The fields of the split panel, from top to bottom.
struct SplitPayment
{
    Money usePoint; // "적립금사용"
    Money card;     // "카드입금액"
    Money cash;     // "현금입금액"
    Money miPay;    // "미수금액"
    Money etc;      // "기타금액"

    friend bool operator==(const SplitPayment &, const SplitPayment &) = default;
};

enum class SplitField { UsePoint, Card, Cash, MiPay, Etc };

// Enter in a field of the split panel: the next field gets what is still open,
// the price less the field and every field above it (it may go below zero).
// Enter in the last field changes nothing.
void completeSplitField(SplitPayment &split, SplitField entered, Money price);

// cash × CashRate / 100 + card × CreditcardRate / 100 + other × EtcRate / 100,
// summed exactly and carried to four decimals. Points used and the unpaid part
// earn nothing.
Money earnedPoints(const PaySplit &pay, const TCustInfo &cust);

// --- Running totals of the member --------------------------------------------

enum class SaleKind { Program, Goods, Payment, Locker };

// The points a sale of the kind earns: a program sale only when the group
// says so, a goods sale always, a payment on account only with its "포인트적립"
// option ticked (pointAdd), a locker rental never.
Money saleBonusPoint(SaleKind kind, const PaySplit &pay, const TCustInfo &cust, bool pointAdd = false);

// The figures of one document that the member's totals follow, as stored in
// its row.
struct SaleFigures
{
    // The sale amount added to TOTAMOUNT: the program sale's amount (less its
    // refund when a stored sale is deleted), the goods total, the locker rent.
    // A payment on account leaves TOTAMOUNT alone whatever this holds.
    Money saleAmount;
    // The part added to MISUPAY: the unpaid part of a sale; for a payment on
    // account minus everything paid (cash + card + other + points used).
    Money unpaid;
    Money earned; // points earned (a locker rental's are always 0)
    Money used;   // points spent

    // The payment on account of a split: unpaid = −(cash + card + other + points).
    static SaleFigures payment(const PaySplit &pay, Money earned);
};

// What one statement adds to the member's row. Every amount is a whole
// number, the form it takes in the statement ("BONUSPOINT=BONUSPOINT + n").
struct MemberTotalsChange
{
    Money totAmount;
    Money misuPay;
    Money bonusPoint;
    int issuedCnt = 0;
    int ordCnt = 0;
    std::optional<QDate> lastOrder; // LASTORDER is set to this date

    friend bool operator==(const MemberTotalsChange &, const MemberTotalsChange &) = default;
};

// LASTORDER moves to the document date when that is later than the value read
// when the screen opened (an unknown last order counts as earlier than any
// date). A locker rental never moves it.
std::optional<QDate> movedLastOrder(SaleKind kind, const QDate &docDate, const QDate &lastOrdDate);

// A new document of the kind. Each figure is taken as the whole number its
// row stores, so the member's totals stay the sums of the stored rows.
MemberTotalsChange newSaleChange(SaleKind kind, const SaleFigures &sale, const QDate &docDate,
                                 const QDate &lastOrdDate);
// An edit changes the totals by the differences to the stored figures; the
// counters stay.
MemberTotalsChange editSaleChange(SaleKind kind, const SaleFigures &stored, const SaleFigures &edited,
                                  const QDate &docDate, const QDate &lastOrdDate);
// Deleting reverses the document; LASTORDER stays. A goods document counts
// down ORDCNT only when it has lines (SITEMS ≥ 1; a payment on account has none).
MemberTotalsChange deleteSaleChange(SaleKind kind, const SaleFigures &stored, int lines = 1);
// A program sale's refund changed from the amount stored before to the new
// one (0 when the refund is taken back): TOTAMOUNT loses what the refund adds.
MemberTotalsChange refundChange(Money storedRefund, Money newRefund);

// --- Using points ------------------------------------------------------------

// Enter in the points-used field: when the balance read at opening is smaller
// than the points to use, asks "적립잔액이 부족합니다.\r\n선 지급할까요?".
// Returns the points used as accepted: unchanged on Yes (the balance may go
// below zero), 0 on No.
Money confirmPointsUsed(Asker &asker, Money balance, Money pointsToUse);
// The balance beside the field: "(12,345)".
QString pointBalanceText(Money balance);
