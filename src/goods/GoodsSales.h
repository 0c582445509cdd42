#pragma once

// The statements of the goods sale: storing a new sale (its TB_SALES row, one
// TB_SALES_DETAIL row per basket line and the member's running totals) and an
// edited one in one transaction, and loading a stored sale with its lines.
//
// An unregistered goods item (goods id 0) has no goods row to take its name
// from, so its line keeps the typed name in its remark SDBIGO; loading gives
// that name back as the line's name. Registered lines keep SDBIGO empty.

#include "goods/SaleRules.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One stored line of a goods sale.
struct GoodsSaleLineRecord
{
    int id = 0;       // SDIDNO
    int index = 0;    // SDINDX, from 1
    int goodsId = 0;  // SDGDCODE; 0 for unregistered goods
    QString name;     // GOODSNAME of the goods, or the typed name (SDBIGO) of unregistered goods
    QString standard; // GDSPEC, the size or grade; empty for unregistered goods
    Money unitPrice;  // SDANGA
    int qty = 0;      // SDQTY
    Money amount;     // SDSALEPAY
    QString memo;     // SDBIGO
    int custNo = 0;   // SDCUSTIDNO

    friend bool operator==(const GoodsSaleLineRecord &, const GoodsSaleLineRecord &) = default;
};

// One stored goods sale (TB_SALES) with its lines in SDINDX order.
struct GoodsSaleRecord
{
    int id = 0;             // SALESIDNO
    QString code;           // SALECODE
    int custNo = 0;         // SCUSTIDNO; 0 for a walk-in sale
    QString gjong;          // SGJONG
    QDateTime saleDateTime; // SDATETIME
    QString yoil;           // SYOIL
    Money salePay;
    Money cashPay;
    Money cardPay;
    Money etcPay;
    Money usePoint;
    Money miPay;
    Money bonusPoint;
    QString memo;           // SBIGO
    QString damdang;        // SDAMDANG
    int items = 0;          // SITEMS
    QList<GoodsSaleLineRecord> lines;
};

// A goods item as the sale's goods list shows it.
struct SaleGoodsRow
{
    int id = 0;         // GDIDNO
    QString name;       // GOODSNAME
    QString barcode;    // GDBARCODE
    QString standard;   // GDSPEC
    Money inPay;        // GDINPAY
    GoodsPrices prices; // GDOUTPAY1..3
    Money outPay;       // the price of the member's tier

    friend bool operator==(const SaleGoodsRow &, const SaleGoodsRow &) = default;
};

// The payment record of the screen when the sale is loaded for editing: the
// code, the stored amount, net points, unpaid part and line count.
GoodsPayInfo editPayInfo(const GoodsSaleRecord &sale);
// The basket of the loaded sale, in line order; a line keeps the amount it
// was stored with where its stored price × quantity does not give it again.
QList<GoodsSaleLine> basketOf(const GoodsSaleRecord &sale);

// What one store writes.
struct GoodsSaleEntry
{
    GoodsPayInfo pay;           // SALESCODE: the code drawn for a new sale, the stored code of an edit
    int custNo = 0;             // the member; 0 for a walk-in sale, which changes no member
    QDate lastOrdDate;          // the member's LASTORDER when the screen opened
    QDateTime saleDateTime;     // sale date with the time of day of the store
    QString memo;               // SBIGO
    QString damdang;            // the operator logged in
    QList<GoodsSaleLine> lines; // the basket
};

class GoodsSales
{
public:
    explicit GoodsSales(const fb::Attachment &db);

    // Stores a new sale under entry.pay.SALESCODE (drawn by the caller with
    // TDm::CreateSalesCode) in a transaction of its own: the sale row (kind
    // "판매", id from GEN_TB_SALES_IDNO), for a member the running totals by
    // newSaleChange (ORDCNT + 1), then one line per basket line numbered from
    // 1. A store that meets another desk's sale to the same member runs again.
    // Returns the SALESIDNO. Throws fb::Error (nothing stored): an empty code,
    // a memo longer than its column, or any database failure.
    int store(const GoodsSaleEntry &entry) const;
    // The same in the caller's transaction, without committing.
    int store(fb::Transaction &tr, const GoodsSaleEntry &entry) const;

    // Stores an edit of the sale entry.pay.SALESCODE: its row gets the new
    // time, weekday, amounts, memo, operator and line count; the member's
    // totals change by the differences to the stored sale (ORDCNT stays);
    // lines beyond the new count are deleted, lines up to the stored count
    // (orgitemCnt) updated by SDINDX and the rest inserted. Throws fb::Error.
    // A sale another desk deleted (goneText()) or changed (changedText():
    // its amount, net points, unpaid part or line count are no longer the
    // ones the edit opened with) stores nothing. Editing is for level 1: any
    // other operator (by) gets NoRightError.
    void update(const GoodsSaleEntry &entry, const TLogInInfo &by) const;
    void update(fb::Transaction &tr, const GoodsSaleEntry &entry, const TLogInInfo &by) const;
    static QString goneText();
    static QString changedText();

    // Deletes the goods sale (kind "판매") with that SALESIDNO and its lines,
    // and takes it off the member's totals as stored at the moment of the
    // delete: TOTAMOUNT − SSALEPAY, MISUPAY − SMIPAY, BONUSPOINT − (SBONUSPOINT
    // − SUSEPOINT), ORDCNT − 1. The row is held while it goes, so an edit at
    // another desk either lands before (and is what is reversed) or finds it
    // gone. For level 1 (NoRightError); a sale no longer there throws
    // fb::Error(goneText()) and nothing changes.
    void remove(int salesId, const TLogInInfo &by) const;
    // The goods report's delete of a walk-in sale by its code; a member's sale
    // or a payment on account is refused (walkInOnlyText()), as is a sale that
    // is gone (goneText()).
    void removeWalkIn(const QString &saleCode, const TLogInInfo &by) const;
    static QString walkInOnlyText();
    // Part of deleting a member: every goods sale of the member with its
    // lines, in the caller's transaction; the member row goes with them, so no
    // totals move.
    static void removeAllOfMember(fb::Transaction &tr, int custNo);

    // Goods in use whose name contains the text (all of them for an empty
    // text), by name, with the price of the tier (1, 2 or 3; any other value 1).
    QList<SaleGoodsRow> findByName(const QString &text, int dangaType) const;
    // Goods in use carrying exactly that barcode (one, or more where old
    // codes share a barcode; none for an empty text).
    QList<SaleGoodsRow> findByBarcode(const QString &barcode, int dangaType) const;

    // The sale with that code and its lines; nothing when no row has it.
    std::optional<GoodsSaleRecord> load(const QString &code) const;

private:
    const fb::Attachment &m_db;
};
