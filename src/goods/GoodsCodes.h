#pragma once

// The statements of the goods (TB_GOODSCODE) on the shared code table: the
// goods screen's list, store and delete, the barcode look-up of a scan, the
// generated EAN-13 barcode of a new goods item, and the check before a goods
// item is deleted. Each call runs in a transaction of its own and commits at
// once; database failures are thrown as fb::Error.

#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QList>
#include <QString>

class CodeTable;
namespace fb {
class Attachment;
}

// One row of TB_GOODSCODE.
struct GoodsCode
{
    int id = 0;           // GDIDNO; 0 until the row is stored
    QString name;         // GOODSNAME
    QString barcode;      // GDBARCODE: scanned or generated, never typed
    QString standard;     // GDSPEC, the size or grade
    Money inPay;          // GDINPAY, also the valuation price of stock
    Money outPay1;        // GDOUTPAY1 … GDOUTPAY3: the sale price of each price tier
    Money outPay2;
    Money outPay3;
    int initQty = 0;      // GDINITQTY, the stock when the goods item was registered
    bool notInUse = false; // GDUYN
    bool autoBarcode = false; // AUTOBARCODE

    friend bool operator==(const GoodsCode &, const GoodsCode &) = default;
};

class GoodsCodes
{
public:
    explicit GoodsCodes(const fb::Attachment &db);

    // Every goods item, in use or not, in the order of their ids.
    QList<GoodsCode> list();
    // Registering, changing and deleting goods is for level 1: save and
    // remove refuse any other operator (op) with NoRightError before anything
    // is touched.

    // Stores the goods item: a new one (id 0) gets its id from
    // GEN_TB_GOODSCODE_IDNO first. Returns the id. When the barcode is to be
    // generated and there is none yet, the stored row then gets
    // generatedBarcode() of its id; a barcode already there is never replaced.
    // Refused with a message (fb::Error, nothing stored): a text longer than
    // its column, and, for a goods item in use, a barcode that another goods
    // item in use already has.
    int save(const TLogInInfo &op, const GoodsCode &code);
    // The goods item with the barcode (in use or not; the lowest id when
    // several have it); 0 when none has it or the barcode is empty.
    int findByBarcode(const QString &barcode);
    // A sale line refers to the goods item; purchases do not count.
    bool inUse(int id);
    void remove(const TLogInInfo &op, int id);

    // "880", the id with at least nine digits, and the EAN check digit:
    // id 7 gives "8800000000077".
    static QString generatedBarcode(int id);
    // The refusal of a barcode another goods item in use has.
    static QString duplicateBarcodeMessage();

private:
    // Another goods item in use than `id` has the barcode.
    bool barcodeTaken(const QString &barcode, int id);
    CodeTable table() const;
    const fb::Attachment &m_db;
};
