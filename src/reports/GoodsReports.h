#pragma once

// The statements of the purchase and sales report ("매입/매출 보고서"): the
// suppliers, the purchases of a period with and without their lines, the
// goods bought and sold per item, and the goods sales (payments on account
// included) with and without their lines, with the customers' contact columns.
//
// Both period dates are included. Every period is a half-open range of time
// stamps (from the first day's 00:00 up to, not including, the day after the
// last), so that the date indexes of TB_BUY and TB_SALES find the rows; the
// lines are found through their document code.
//
// A line without a goods row (an unregistered item, code 0) shows the name
// typed at the sale or purchase, which the line keeps in SDBIGO / BDBIGO, and
// "미등록" when that is empty too.
//
// Rows come as the statements name their columns; the screen gives the
// captions.

#include "controls/GridRows.h"
#include "controls/GridTable.h"
#include "store/FbClient.h"

#include <QDate>
#include <QString>

#include <memory>


class GoodsReports
{
public:
    enum Selection {
        Suppliers = 0,         // "매입처 등록 현황": every supplier, no period
        Purchases = 1,         // "기간 매입 현황": TB_BUY with its supplier
        PurchaseLines = 2,     // "기간 매입 상세 현황": the lines of those purchases
        PerGoods = 3,          // "기간 상품별 매입 매출 현황": one row per goods item, then "미등록상품"
        Sales = 4,             // "기간 매출 현황": TB_SALES ("판매" and "입금") with the member
        SaleLines = 5          // "기간 매출 상세 현황": the lines of the period's sales
    };

    explicit GoodsReports(const fb::Attachment &db);

    // The rows of a selection; both period dates are included. Documents
    // come in time order. Per goods item: GDIDNO, GOODSNAME, GDSPEC, GDINPAY,
    // BQTY, BUYPAY, OQTY, SALEPAY (0 when nothing was bought or sold) and
    // NETPAY = SALEPAY - GDINPAY x OQTY, by goods code; last the row with id 0,
    // "미등록상품", whose sums are those of the lines with goods code 0 (empty
    // when there are none) and whose NETPAY is 0. An unknown selection gives
    // an empty table without columns. Throws fb::Error.
    GridTable select(int selection, QDate from, QDate to) const;
    // The rows of a selection of one statement read in slices
    // (controls/GridRows.h); none for PerGoods, which is put together from
    // several, and for an unknown selection.
    std::unique_ptr<GridTableReader> open(int selection, QDate from, QDate to) const;

private:
    const fb::Attachment &m_db;
};
