/*
 * Reads the goods list, saves and deletes goods items, and finds them by barcode. Listing,
 * storing, deleting and the test for use go through a CodeTable that is built anew for each call,
 * while the two barcode queries run SQL of their own. A save passes the level check, the text
 * widths and the duplicate check in that order before it writes, and it commits last, so a refusal
 * on the way stores nothing. Between calls only the reference to the database is kept.
 */
#include "goods/GoodsCodes.h"

#include "store/CheckDigits.h"
#include "store/CodeTable.h"
#include "store/SqlText.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

GoodsCodes::GoodsCodes(const fb::Attachment &db) : m_db(db) {}

QList<GoodsCode> GoodsCodes::list()
{
    // The values are read by position, so a column added or moved in this SELECT needs the same
    // change in the numbers below.
    return table().list<GoodsCode>(u"SELECT GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDOUTPAY2, "
                                   "GDOUTPAY3, GDINITQTY, GDUYN, AUTOBARCODE FROM TB_GOODSCODE ORDER BY GDIDNO"_s,
                                   [](const fb::ResultSet &rs) {
                                       GoodsCode c;
                                       c.id = rs.value(0).toInt();
                                       c.name = rs.value(1).toText();
                                       c.barcode = rs.value(2).toText();
                                       c.standard = rs.value(3).toText();
                                       c.inPay = rs.value(4).toMoney();
                                       c.outPay1 = rs.value(5).toMoney();
                                       c.outPay2 = rs.value(6).toMoney();
                                       c.outPay3 = rs.value(7).toMoney();
                                       c.initQty = rs.value(8).toInt();
                                       c.notInUse = rs.value(9).toBool();
                                       c.autoBarcode = rs.value(10).toBool();
                                       return c;
                                   });
}

int GoodsCodes::save(const TLogInInfo &op, const GoodsCode &code)
{
    requireLevel1(op);
    const QString tooLong = textWidthProblem(textColumnWidths(m_db, u"TB_GOODSCODE"_s),
                                             {{u"GOODSNAME"_s, u"상품명"_s, code.name},
                                              {u"GDBARCODE"_s, u"바코드"_s, code.barcode},
                                              {u"GDSPEC"_s, u"규격"_s, code.standard}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    // A new goods item's automatic barcode is made of its id: the id is drawn
    // first, so that the barcode is checked before anything is stored and the
    // row goes in whole, barcode included, or not at all.
    fb::Transaction tr(m_db);
    const bool isNew = code.id == 0;
    // A generator does not roll back: a new goods item refused after this point leaves a gap in
    // the ids, which does no harm.
    const int id = isNew ? table().newId(tr) : code.id;
    // An existing barcode wins over the automatic flag. With the flag off and no barcode the text
    // stays empty, and the duplicate check is passed over, so many goods items may go without one.
    const QString barcode = code.autoBarcode && code.barcode.isEmpty() ? generatedBarcode(id) : code.barcode;
    // A scanner at the sale screen must find one goods item: a barcode stays
    // with one goods item in use. Retired goods keep theirs and block nothing.
    if (!code.notInUse && !barcode.isEmpty() && barcodeTaken(barcode, id))
        throw fb::Error(duplicateBarcodeMessage());
    table().store(tr, id,
                  {
                      {u"GOODSNAME"_s, code.name},
                      {u"GDBARCODE"_s, barcode},
                      {u"GDSPEC"_s, code.standard},
                      {u"GDINPAY"_s, code.inPay},
                      {u"GDOUTPAY1"_s, code.outPay1},
                      {u"GDOUTPAY2"_s, code.outPay2},
                      {u"GDOUTPAY3"_s, code.outPay3},
                      {u"GDINITQTY"_s, code.initQty},
                      {u"GDUYN"_s, code.notInUse},
                      {u"AUTOBARCODE"_s, code.autoBarcode},
                  },
                  isNew);
    tr.commit();
    return id;
}

int GoodsCodes::findByBarcode(const QString &barcode)
{
    // An empty or overlong scan is answered before a transaction is opened.
    if (barcode.isEmpty() || barcode.size() > kWideTextLength)
        return 0;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT GDIDNO FROM  TB_GOODSCODE WHERE GDBARCODE="_s + wideTextParameter(u"GDBARCODE"_s)
                             + u" ORDER BY GDIDNO"_s);
    st.set(u"GDBARCODE"_s, barcode);
    auto rs = st.query();
    const int id = rs.next() ? rs.value(0).toInt() : 0;
    rs.close();
    tr.commit();
    return id;
}

// Leaves out the goods item's own row, so that saving it again with its barcode unchanged is not
// refused. A null GDUYN counts as in use. The query has its own transaction and sees committed
// rows only.
bool GoodsCodes::barcodeTaken(const QString &barcode, int id)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT FIRST 1 GDIDNO FROM TB_GOODSCODE "
                         "WHERE GDBARCODE = :GDBARCODE AND GDIDNO <> :GDIDNO AND COALESCE(GDUYN, 0) = 0"_s);
    st.set(u"GDBARCODE"_s, barcode).set(u"GDIDNO"_s, id);
    auto rs = st.query();
    const bool taken = rs.next();
    rs.close();
    tr.commit();
    return taken;
}

bool GoodsCodes::inUse(int id)
{
    return table().inUse(id);
}

void GoodsCodes::remove(const TLogInInfo &op, int id)
{
    requireLevel1(op);
    table().remove(id);
}

// The prefix and nine digits make the twelve digits that an EAN-13 check digit is counted over: id
// 1234 gives 880000001234, weighted sum 12 + 3 * 14 = 54, check digit 6. The padding never cuts,
// so an id of ten digits makes a longer text.
QString GoodsCodes::generatedBarcode(int id)
{
    return AddCheckDigit(u"880"_s + QString::number(id).rightJustified(9, u'0'));
}

QString GoodsCodes::duplicateBarcodeMessage()
{
    return u"이미 다른 상품에 등록된 바코드입니다."_s;
}

CodeTable GoodsCodes::table() const
{
    // The last text is the query behind inUse(): one sale line with the goods item is enough, so
    // it stops at the first.
    return CodeTable(m_db, {u"TB_GOODSCODE"_s, u"GDIDNO"_s, u"GEN_TB_GOODSCODE_IDNO"_s,
                            u"SELECT FIRST 1 SDIDNO FROM TB_SALES_DETAIL WHERE SDGDCODE = :id"_s});
}
