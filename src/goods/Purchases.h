#pragma once

// Purchases from suppliers and payments to them (TB_BUY, TB_BUY_DETAIL), and
// a supplier's account: what is owed before a period and each document of
// the period with the balance after it.
//
// A purchase row carries its lines (BITEMS > 0); a payment row has none
// (BUYPAY 0, BITEMS 0). Both are keyed by their buy code (BCODE), drawn by
// the caller with TDm::CreateBuyCode. An unregistered goods line (goods id 0)
// keeps its typed name in the remark BDBIGO, so that it reads back the same.

#include "controls/GridRows.h"
#include "goods/SaleRules.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One line of the purchase basket.
struct PurchaseLine
{
    int goodsId = 0;      // gCode; 0 for unregistered goods
    QString name;         // GoodsName (the typed name of unregistered goods)
    QString standard;     // GoodsSpec
    QString barcode;      // GDBARCODE, for the labels
    bool autoBarcode = false; // AUTOBARCODE, for the labels
    Money unitPrice;      // Danga
    int qty = 1;          // Qty

    friend bool operator==(const PurchaseLine &, const PurchaseLine &) = default;
};

// Qty × Danga, exact to four decimals.
Money purchaseLineAmount(const PurchaseLine &line);
// The sum of the line amounts truncated toward zero to whole won.
Money purchaseTotal(const QList<PurchaseLine> &basket);

// What a store of a purchase or a payment writes.
struct PurchaseEntry
{
    QString code;           // BCODE: drawn for a new document, the stored code of an edit
    int companyId = 0;      // BCOMPIDNO
    QDateTime at;           // BDATE: the chosen day at the time of day of the store
    Money paid;             // BOUTPAY
    QString memo;           // BBIGO, at most 100 characters
    QString damdang;        // BDAMDANG, the operator logged in
    QList<PurchaseLine> lines; // empty for a payment
};

// One stored document with its lines in BDINDX order.
struct PurchaseRecord
{
    int id = 0;             // BUYIDNO
    QString code;           // BCODE
    int companyId = 0;      // BCOMPIDNO
    QDateTime at;           // BDATE
    QString yoil;           // BYOIL
    Money buyPay;           // BUYPAY
    Money paid;             // BOUTPAY
    QString memo;           // BBIGO
    QString damdang;        // BDAMDANG
    int items = 0;          // BITEMS
    QList<PurchaseLine> lines; // with the goods' current name, size or grade, barcode and flag
};

// A goods item as the purchase screen's goods list shows it.
struct BuyGoodsRow
{
    int id = 0;           // GDIDNO
    QString name;         // GOODSNAME
    QString standard;     // GDSPEC
    Money inPay;          // GDINPAY, the purchase price
    QString barcode;      // GDBARCODE
    bool autoBarcode = false; // AUTOBARCODE

    friend bool operator==(const BuyGoodsRow &, const BuyGoodsRow &) = default;
};

// A supplier's account for a period.
struct SupplierAccount
{
    Money opening; // BUYPAY − BOUTPAY of the documents before the start day
    // BUYIDNO, BCODE, BDATE, BYOIL, BUYPAY, BOUTPAY, BALANCE (after the row),
    // BBIGO, BDAMDANG, BITEMS; by BCODE.
    GridRows rows;
    Money buyTotal;  // sum of BUYPAY of the rows
    Money paidTotal; // sum of BOUTPAY of the rows
};

class Purchases
{
public:
    explicit Purchases(const fb::Attachment &db);

    // The documents of the supplier with BDATE in [from 00:00, to + 1 day 00:00).
    SupplierAccount account(int companyId, const QDate &from, const QDate &to) const;

    // A new purchase (entry.lines not empty) or payment (no lines) under
    // entry.code, in one transaction: the TB_BUY row (BUYPAY = the total of
    // the lines, BITEMS = their count) and one TB_BUY_DETAIL row per line
    // numbered from 1. Returns the BUYIDNO. Throws fb::Error (nothing stored):
    // an empty code, a memo longer than its column, any database failure.
    int store(const PurchaseEntry &entry) const;
    // An edit of the stored document entry.code, in one transaction: the row
    // gets the new date, weekday, amounts, memo, operator and line count;
    // stored lines beyond the new count are deleted, the others updated by
    // BDINDX, the rest inserted. Level 1 only (NoRightError before anything
    // is touched). A document another desk deleted throws
    // fb::Error(goneText()); with the document as the screen opened it
    // (opened), one another desk changed since (its date, amounts, memo or
    // line count) throws fb::Error(changedText()); nothing is stored then.
    void update(const TLogInInfo &op, const PurchaseEntry &entry,
                const std::optional<PurchaseRecord> &opened = std::nullopt) const;
    static QString goneText();
    static QString changedText();

    // The document with that code and its lines; nothing when no row has it.
    std::optional<PurchaseRecord> load(const QString &code) const;
    // The lines of one code for the viewer: BDIDNO, GOODSNAME (the goods' name
    // or the typed one), GDSPEC, BDANGA, BDQTY, BDBUYPAY, BDBIGO; by BDINDX.
    GridRows lines(const QString &code) const;

    // Deletes the document and its lines in one transaction. Level 1 only
    // (NoRightError before anything is touched). A document no longer there
    // throws fb::Error(goneText()). Throws fb::Error.
    void remove(const TLogInInfo &op, const QString &code) const;

    // Goods in use whose name contains the text (all of them for an empty
    // text), by name.
    QList<BuyGoodsRow> findByName(const QString &text) const;
    // Every goods item with exactly that barcode, in use or not.
    QList<BuyGoodsRow> findByBarcode(const QString &barcode) const;

private:
    const fb::Attachment &m_db;
};
