#pragma once

// Rules of the goods sale that need no database: the unit price of a basket
// line, its amount, the sale total, a repeated scan merged into its line, the
// payment record of the goods sale screen with its payment buttons, and how
// storing the sale moves the member's running totals.
//
// Amounts are worked out as Money (four decimals): a tier-3 price of 1,234 at
// a 10 % discount is 1,110.6 a piece, two of them 2,221.2, the sale total
// 2,221. The stored row holds whole numbers (1,111 and 2,221).

#include "goods/Basket.h"
#include "members/CustInfo.h"
#include "members/PointRule.h"
#include "store/Money.h"

#include <QDate>
#include <QList>
#include <QString>

// One line of the basket.
struct GoodsSaleLine
{
    int goodsId = 0;   // GDIDNO; 0 for unregistered goods
    QString name;      // GoodsName: the goods' name, or the typed name of unregistered goods
    QString standard;  // GDSPEC, the size or grade
    Money unitPrice;   // Danga: after the member discount, to four decimals
    int qty = 1;       // Qty
    // SDSALEPAY of a stored line whose stored price × quantity does not give
    // it again; gone once the line's price or quantity changes (Basket.h).
    std::optional<Money> storedAmount = std::nullopt;

    friend bool operator==(const GoodsSaleLine &, const GoodsSaleLine &) = default;
};

// The tier price, taken as a whole number, less the group discount, to four
// decimals (not rounded to whole won).
Money goodsLinePrice(const GoodsPrices &prices, const TCustInfo &cust);
// A typed price of unregistered goods less the group discount.
Money typedLinePrice(Money typedPrice, const TCustInfo &cust);

// Qty × Danga, exact to four decimals (a stored line unchanged: its stored
// amount); basketLineAmount.
Money lineAmount(const GoodsSaleLine &line);
// The sum of the line amounts truncated toward zero to whole won; basketTotal.
Money saleTotal(const QList<GoodsSaleLine> &basket);
// Merging a repeated scan: addToBasket in Basket.h.

// The payment state of the goods sale screen. The program sale has a payment
// record of the same name; this one carries the sales code as text and the
// stored line count of an edit.
struct GoodsPayInfo
{
    Money Salepay;
    Money CashPay;
    Money CardPay;
    Money EtcPay;
    Money UsePoint;
    Money BonusPoint;
    Money MiPay;
    bool isEdit = false;
    QString SALESCODE;  // SALECODE of the sale
    Money orgSalepay;   // the edited sale as stored: sale amount,
    Money orgPoint;     // net points (earned − used),
    Money orgMipay;     // unpaid part
    int orgitemCnt = 0; // and number of lines (SITEMS)

    friend bool operator==(const GoodsPayInfo &, const GoodsPayInfo &) = default;
};

// How the payment record says the sale was paid.
PaySplit paySplitOf(const GoodsPayInfo &pay);

// "현금", "카드" or "기타": Salepay and the chosen part are the total, every
// other part 0, BonusPoint the total × the rate of that kind / 100.
void applyGoodsWholePayment(GoodsPayInfo &pay, PayKind kind, Money total, const TCustInfo &cust);
// "적용" of the split panel: Salepay is the total and the five fields are taken
// as they stand (their sum is not compared with the total); BonusPoint by the
// rates over cash, card and other. The fields fill each other as the program
// sale's panel does (completeSplitField).
void applyGoodsSplitPayment(GoodsPayInfo &pay, const SplitPayment &split, Money total, const TCustInfo &cust);

// The figures of the sale as the payment record holds them now, and as they
// were stored before an edit (orgPoint is already net, so it stands as earned).
SaleFigures goodsSaleFigures(const GoodsPayInfo &pay);
SaleFigures storedGoodsSaleFigures(const GoodsPayInfo &pay);

// How storing the sale moves the member's totals: a new sale adds it and
// counts ORDCNT up, an edit adds the differences to the stored sale and
// leaves ORDCNT. LASTORDER moves to the sale date only when that is later
// than the last order read when the screen opened.
MemberTotalsChange goodsSaleChange(const GoodsPayInfo &pay, const QDate &saleDate, const QDate &lastOrdDate);
