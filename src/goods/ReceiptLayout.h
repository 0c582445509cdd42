#pragma once
// The customer receipt as pure rules: the records a sale screen hands over,
// and the page laid out as a list of drawing commands in 0.1 mm units, from
// the top-left corner of the page. TMiniPrnter (goods/ui/uMiniPrn.h) draws
// the list on a printer or into a PDF.
#include "members/CustInfo.h"
#include "members/PointRule.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The receipt data of one transaction, filled by the sale screen just before printing.
struct TPrnInfo
{
    bool FCust = true;
    QString FCustCardNo; // empty for a walk-in sale
    QString FCustName;
    Money FMisu;         // MISUPAY after the transaction
    Money FBonusPoint;   // BONUSPOINT after the transaction
    Money FSaleSumPay;   // goods total or program price; 0 for a payment on account
    Money FCashPay;
    Money FCardPay;
    Money FEtcPay;
    Money FUsePoint;
    QString FDamdang;    // operator name
    QDateTime FDateTime; // transaction date with the current time of day
    QString FSCODE;      // sales code; empty for a program sale
};

struct TPrnProgramInfo
{
    QString FProgramName;
    QDate FStartDate;
    QDate FEndDate;
};

// The receipt record of a member's transaction: the member, the balances as
// they stand after it (MISUPAY, BONUSPOINT read back), the sale amount (0 for
// a payment on account), how it was paid, the operator, when, and the sales
// code (empty for a program sale).
TPrnInfo memberReceiptInfo(const TCustInfo &cust, Money misu, Money bonusPoint, Money saleSum, const PaySplit &pay,
                           const QString &operatorName, const QDateTime &at, const QString &salesCode = {});

// One line of a goods sale's basket.
struct ReceiptBasketLine
{
    QString GoodsName;
    Money Danga;  // unit price
    double Qty = 0;
    Money SUMPAY; // line amount
};

// One drawing command. Positions and sizes are in 0.1 mm; row is the distance
// from the top of the page to the top of the text (or of the logo rectangle).
struct ReceiptCommand
{
    enum class Kind { Text, Logo };
    Kind kind = Kind::Text;
    int x = 30;
    int row = 0;
    int size = 30;   // font height of a text
    QString text;    // Text
    int width = 0;   // Logo: the rectangle from (x, row) to (x + width, row + height)
    int height = 0;
    friend bool operator==(const ReceiptCommand &, const ReceiptCommand &) = default;
};

using ReceiptLayout = QList<ReceiptCommand>;

// The three receipts. hasLogo says whether the logo picture exists.
// Text commands come in drawing order; the logo, when there is one, is the
// command before the end mark.
ReceiptLayout goodsReceipt(const TPrnInfo &info, const QList<ReceiptBasketLine> &basket, const TUserInfo &user,
                           bool hasLogo);
ReceiptLayout paymentReceipt(const TPrnInfo &info, const TUserInfo &user, bool hasLogo);
ReceiptLayout programReceipt(const TPrnInfo &info, const TPrnProgramInfo &program, const TUserInfo &user,
                             bool hasLogo);

// The pieces of every receipt, for the renderer and for tests.
// The dashed rule: 64 dashes separated by single blanks.
QString receiptRule();
// An amount in whole units with thousands separators ("1,234,567", "-1,234"),
// right-aligned in width characters; a longer value is not cut.
QString receiptAmount(Money amount, int width);
// A quantity rounded half away from zero to a whole number ("##0"): 2.5 gives "3".
QString receiptQuantity(double qty);
// How far down the page the layout reaches, in 0.1 mm: the bottom of its
// lowest text (row + size) or of the logo rectangle.
int receiptLength(const ReceiptLayout &layout);
