/*
 * Stores, changes, deletes and loads goods sales, and finds the goods offered for sale. A sale is
 * one TB_SALES row plus numbered TB_SALES_DETAIL rows tied to it by the sale code, and storing,
 * editing or deleting a single sale moves the member's totals in the same transaction, so the
 * three stay in step. An edit starts from load(), whose record gives editPayInfo() the original
 * figures and basketOf() the lines; update() then compares those figures with the locked row
 * before it writes. Deletes take their figures from the locked row instead. The overloads without
 * a transaction wrap the work in committedWithRetry.
 */
#include "goods/GoodsSales.h"

#include "members/MemberSearch.h"
#include "members/MemberTotals.h"
#include "store/DateText.h"
#include "store/StorableAmount.h"
#include "store/SqlText.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// Written to SGJONG of new sales. Where sales and payments have to be told apart, the code tests
// for the payment kind instead.
const QString kGoodsSaleKind = u"판매"_s;
// Every TB_SALES row that is not a payment on account is a goods sale to this
// service (rows of old data may carry no kind at all).
const QString kPaymentKind = u"입금"_s;

// Both store() and update() run this before their first write. The line total and the payment
// figures are checked separately, since the payment is entered apart from the basket.
void checkAmounts(const GoodsSaleEntry &e)
{
    storableLinesTotal(u"판매금액"_s, pricesAndQuantities(e.lines));
    const GoodsPayInfo &p = e.pay;
    requireStorablePayment({p.Salepay, p.CashPay, p.CardPay, p.EtcPay, p.UsePoint, p.MiPay, p.BonusPoint});
}

// The column widths are read once, in the caller's transaction, and then used for all the lines.
void checkTexts(fb::Transaction &tr, const GoodsSaleEntry &e)
{
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_SALES"_s),
                                             {{u"SBIGO"_s, u"메모"_s, e.memo}, {u"SDAMDANG"_s, u"담당"_s, e.damdang}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    const QHash<QString, int> lineWidths = textColumnWidths(tr, u"TB_SALES_DETAIL"_s);
    for (const GoodsSaleLine &line : e.lines) {
        // The name of a registered goods item is not stored with the line, so its length does not
        // matter here.
        if (line.goodsId != 0)
            continue;
        const QString problem = textWidthProblem(lineWidths, {{u"SDBIGO"_s, u"상품명"_s, line.name}});
        if (!problem.isEmpty())
            throw fb::Error(problem);
    }
}

// Serves both the INSERT and the UPDATE of the sale, so each parameter named here must occur in
// both statements. The sale code is bound by the callers, and so are the member and the kind,
// which only the INSERT sets.
void bindSale(fb::Statement &st, const GoodsSaleEntry &e)
{
    const GoodsPayInfo &p = e.pay;
    // Date and weekday come from the same value, so an edited date cannot leave an old weekday
    // behind. SITEMS takes the number of lines, which a later edit relies on to know which line
    // numbers exist.
    st.set(u"SDATETIME"_s, toSeconds(e.saleDateTime))
        .set(u"SYOIL"_s, WeekdayLetter(e.saleDateTime.date()))
        .set(u"SSALEPAY"_s, p.Salepay.roundedToUnits())
        .set(u"SCASHPAY"_s, p.CashPay.roundedToUnits())
        .set(u"SCARDPAY"_s, p.CardPay.roundedToUnits())
        .set(u"SETCPAY"_s, p.EtcPay.roundedToUnits())
        .set(u"SUSEPOINT"_s, p.UsePoint.roundedToUnits())
        .set(u"SMIPAY"_s, p.MiPay.roundedToUnits())
        .set(u"SBONUSPOINT"_s, p.BonusPoint.roundedToUnits())
        .set(u"SBIGO"_s, e.memo)
        .set(u"SDAMDANG"_s, e.damdang)
        .set(u"SITEMS"_s, int(e.lines.size()));
}

// The columns a line stores besides its code and number. An unregistered
// goods item keeps its typed name in the remark.
void bindLine(fb::Statement &st, const GoodsSaleLine &line)
{
    // The line amount is rounded on its own, not made from the rounded unit price. A registered
    // goods item gets an empty remark, which also clears the typed name when an edit turns an
    // unregistered line into a registered one.
    st.set(u"SDGDCODE"_s, line.goodsId)
        .set(u"SDANGA"_s, line.unitPrice.roundedToUnits())
        .set(u"SDQTY"_s, line.qty)
        .set(u"SDSALEPAY"_s, lineAmount(line).roundedToUnits())
        .set(u"SDBIGO"_s, line.goodsId == 0 ? line.name : QString());
}

// The index counts from 1 within the sale. The member number is repeated on the line because
// removeAllOfMember() finds the lines by it, without going through the sale.
void insertLine(fb::Transaction &tr, const GoodsSaleEntry &e, const GoodsSaleLine &line, int index)
{
    fb::Statement st(tr, u"INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, "
                         "SDBIGO, SDCUSTIDNO, SDINDX) VALUES (GEN_ID(GEN_TB_SALES_DETAIL_IDNO, 1), :SDCODE, "
                         ":SDGDCODE, :SDANGA, :SDQTY, :SDSALEPAY, :SDBIGO, :SDCUSTIDNO, :SDINDX)"_s);
    bindLine(st, line);
    st.set(u"SDCODE"_s, e.pay.SALESCODE).set(u"SDCUSTIDNO"_s, e.custNo).set(u"SDINDX"_s, index);
    st.execute();
}

// A walk-in sale has a member number below 1 and no totals to move. For an edit, e.pay also
// carries the original figures, so the change can be worked out as a difference.
void applyTotals(fb::Transaction &tr, const GoodsSaleEntry &e)
{
    if (e.custNo >= 1)
        applyMemberTotals(tr, e.custNo, goodsSaleChange(e.pay, e.saleDateTime.date(), e.lastOrdDate));
}

} // namespace

// Fills only the code and the original figures; the new payment amounts keep their defaults.
// Points are kept as one net figure: 300 earned and 100 used give orgPoint 200, and update() forms
// the same difference from the stored row to compare.
GoodsPayInfo editPayInfo(const GoodsSaleRecord &sale)
{
    GoodsPayInfo pay;
    pay.isEdit = true;
    pay.SALESCODE = sale.code;
    pay.orgSalepay = sale.salePay;
    pay.orgPoint = sale.bonusPoint - sale.usePoint;
    pay.orgMipay = sale.miPay;
    pay.orgitemCnt = sale.items;
    return pay;
}

// Each line takes its stored amount along with the unit price and quantity, so an opened sale
// starts from what was stored. The values are given by position and must follow the member order
// of GoodsSaleLine.
QList<GoodsSaleLine> basketOf(const GoodsSaleRecord &sale)
{
    QList<GoodsSaleLine> basket;
    for (const GoodsSaleLineRecord &l : sale.lines)
        basket.append(withStoredAmount(GoodsSaleLine{l.goodsId, l.name, l.standard, l.unitPrice, l.qty}, l.amount));
    return basket;
}

GoodsSales::GoodsSales(const fb::Attachment &db) : m_db(db) {}

// Works in the caller's transaction and does not commit; an exception leaves the rollback to the
// caller. An empty code is refused first, because the lines and later edits find the sale by its
// code alone.
int GoodsSales::store(fb::Transaction &tr, const GoodsSaleEntry &entry) const
{
    if (entry.pay.SALESCODE.isEmpty())
        throw fb::Error(u"판매코드 생성 오류"_s);
    checkAmounts(entry);
    checkTexts(tr, entry);
    fb::Statement st(tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, "
                         "SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, SDAMDANG, "
                         "SITEMS) VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :SALECODE, :SCUSTIDNO, :SGJONG, "
                         ":SDATETIME, :SYOIL, :SSALEPAY, :SCASHPAY, :SCARDPAY, :SETCPAY, :SUSEPOINT, :SMIPAY, "
                         ":SBONUSPOINT, :SBIGO, :SDAMDANG, :SITEMS) RETURNING SALESIDNO"_s);
    st.set(u"SALECODE"_s, entry.pay.SALESCODE).set(u"SCUSTIDNO"_s, entry.custNo).set(u"SGJONG"_s, kGoodsSaleKind);
    bindSale(st, entry);
    const auto row = st.executeReturning();
    if (!row || row->empty())
        throw fb::Error(u"TB_SALES: no id returned"_s);
    const int id = row->front().toInt();
    applyTotals(tr, entry);
    // Lines are numbered 1, 2, 3 without gaps; update() counts on this when it decides which lines
    // to overwrite, add or delete.
    for (qsizetype i = 0; i < entry.lines.size(); ++i)
        insertLine(tr, entry, entry.lines[i], int(i + 1));
    return id;
}

// A retry runs the whole store again in a new transaction. The lambda works from the entry alone
// and keeps nothing from an attempt that failed.
int GoodsSales::store(const GoodsSaleEntry &entry) const
{
    return fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { return store(tr, entry); });
}

// Checks first, then locks and compares the sale, then writes the sale, the totals and the lines.
// The member and the kind of the stored row are not changed, so entry.custNo must be the sale's
// own member: the totals and any added lines go to that number.
void GoodsSales::update(fb::Transaction &tr, const GoodsSaleEntry &entry, const TLogInInfo &by) const
{
    requireLevel1(by);
    checkAmounts(entry);
    checkTexts(tr, entry);
    const QString &code = entry.pay.SALESCODE;
    // The member's totals move by the difference to the figures the screen
    // opened with: the sale must still hold them, and no other desk may
    // change it until this edit commits.
    fb::Statement held(tr, u"SELECT SSALEPAY, SBONUSPOINT, SUSEPOINT, SMIPAY, SITEMS FROM TB_SALES "
                           "WHERE SALECODE = :SALECODE ORDER BY SALESIDNO WITH LOCK"_s);
    held.set(u"SALECODE"_s, code);
    auto stored = held.query();
    if (!stored.next())
        throw fb::Error(goneText());
    // Points are compared by their net, as that is how orgPoint was made: a row with 300 earned
    // and 100 used matches an orgPoint of 200. The item count must match too, since the line
    // handling below relies on it.
    const bool unchanged = stored.value(u"SSALEPAY"_s).toMoney() == entry.pay.orgSalepay
                           && stored.value(u"SBONUSPOINT"_s).toMoney() - stored.value(u"SUSEPOINT"_s).toMoney()
                                  == entry.pay.orgPoint
                           && stored.value(u"SMIPAY"_s).toMoney() == entry.pay.orgMipay
                           && stored.value(u"SITEMS"_s).toInt() == entry.pay.orgitemCnt;
    stored.close();
    if (!unchanged)
        throw fb::Error(changedText());
    fb::Statement st(tr, u"UPDATE TB_SALES SET SDATETIME = :SDATETIME, SYOIL = :SYOIL, SSALEPAY = :SSALEPAY, "
                         "SCASHPAY = :SCASHPAY, SCARDPAY = :SCARDPAY, SETCPAY = :SETCPAY, SUSEPOINT = :SUSEPOINT, "
                         "SMIPAY = :SMIPAY, SBONUSPOINT = :SBONUSPOINT, SBIGO = :SBIGO, SDAMDANG = :SDAMDANG, "
                         "SITEMS = :SITEMS WHERE SALECODE = :SALECODE"_s);
    bindSale(st, entry);
    st.set(u"SALECODE"_s, code);
    st.execute();
    applyTotals(tr, entry);
    const int count = int(entry.lines.size());
    // The basket got shorter: going from 5 lines to 3 deletes numbers 4 and 5, and the first three
    // are overwritten below.
    if (count < entry.pay.orgitemCnt) {
        fb::Statement del(tr, u"DELETE FROM TB_SALES_DETAIL WHERE SDCODE = :SDCODE AND SDINDX > :SDINDX"_s);
        del.set(u"SDCODE"_s, code).set(u"SDINDX"_s, count);
        del.execute();
    }
    for (int i = 0; i < count; ++i) {
        const int index = i + 1;
        // Numbers up to the old count exist and are overwritten in place, keeping their SDIDNO;
        // higher ones are new. With 2 lines before and 4 now, 1 and 2 are updated, 3 and 4
        // inserted.
        if (index <= entry.pay.orgitemCnt) {
            fb::Statement upd(tr, u"UPDATE TB_SALES_DETAIL SET SDGDCODE = :SDGDCODE, SDANGA = :SDANGA, "
                                  "SDQTY = :SDQTY, SDSALEPAY = :SDSALEPAY, SDBIGO = :SDBIGO "
                                  "WHERE SDCODE = :SDCODE AND SDINDX = :SDINDX"_s);
            bindLine(upd, entry.lines[i]);
            upd.set(u"SDCODE"_s, code).set(u"SDINDX"_s, index);
            upd.execute();
        } else {
            insertLine(tr, entry, entry.lines[i], index);
        }
    }
}

// Deletes use this text too, also when the row found turns out to be a payment on account.
QString GoodsSales::goneText()
{
    return u"판매 내역을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

// Reopening the sale loads fresh original figures, without which another attempt would be refused
// again.
QString GoodsSales::changedText()
{
    return u"다른 곳에서 이 판매 내역을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}

void GoodsSales::update(const GoodsSaleEntry &entry, const TLogInInfo &by) const
{
    // Tested here as well, so that a refused operator does not even open a transaction.
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { update(tr, entry, by); return true; });
}

namespace {

// The stored sale that a delete reverses, held until the delete commits.
struct HeldSale
{
    // The sale row is deleted by this id, the detail lines by the code.
    qint64 id = 0;
    QString code;
    int custNo = 0;
    // Read from the locked row, so the reversal takes back what is stored and not what a screen
    // was showing.
    SaleFigures figures;
    int items = 0;
};

// The condition becomes part of the SQL text, so it must be fixed text from the code with the
// parameter :KEY in it; the searched value itself is bound. The lock keeps the figures from
// changing between this read and the delete.
HeldSale holdSale(fb::Transaction &tr, const QString &where, const fb::Value &key)
{
    // A null member number is read as 0 and so treated as a walk-in. The values below are taken by
    // position, SGJONG being 7 and SALESIDNO 8.
    fb::Statement st(tr, u"SELECT SALECODE, COALESCE(SCUSTIDNO, 0), SSALEPAY, SMIPAY, SBONUSPOINT, SUSEPOINT, SITEMS, "
                         "SGJONG, SALESIDNO FROM TB_SALES WHERE "_s
                             + where + u" WITH LOCK"_s);
    st.set(u"KEY"_s, key);
    auto rs = st.query();
    if (!rs.next() || rs.value(7).toText() == kPaymentKind)
        throw fb::Error(GoodsSales::goneText());
    HeldSale sale;
    sale.code = rs.value(0).toText();
    sale.custNo = rs.value(1).toInt();
    sale.figures.saleAmount = rs.value(2).toMoney();
    sale.figures.unpaid = rs.value(3).toMoney();
    sale.figures.earned = rs.value(4).toMoney();
    sale.figures.used = rs.value(5).toMoney();
    sale.items = rs.value(6).toInt();
    sale.id = rs.value(8).toInt64();
    return sale;
}

// Expects a sale from holdSale() in the same transaction, as the lock lasts only that long.
void deleteHeld(fb::Transaction &tr, const HeldSale &sale)
{
    fb::Statement head(tr, u"DELETE FROM TB_SALES WHERE SALESIDNO = :ID"_s);
    head.set(u"ID"_s, sale.id);
    head.execute();
    // Without this test an empty code would delete any detail lines that are stored with an empty
    // code, whichever sale they came from.
    if (!sale.code.isEmpty()) {
        fb::Statement lines(tr, u"DELETE FROM TB_SALES_DETAIL WHERE SDCODE = :SDCODE"_s);
        lines.set(u"SDCODE"_s, sale.code);
        lines.execute();
    }
    // The stored figures and item count are handed over to be taken back from the member's totals.
    if (sale.custNo >= 1)
        applyMemberTotals(tr, sale.custNo, deleteSaleChange(SaleKind::Goods, sale.figures, sale.items));
}

} // namespace

// Holding and deleting happen in one transaction, and a retry reads the sale again, so the
// reversal uses the figures of that attempt.
void GoodsSales::remove(int salesId, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        deleteHeld(tr, holdSale(tr, u"SALESIDNO = :KEY"_s, fb::Value(qint64(salesId))));
    });
}

void GoodsSales::removeWalkIn(const QString &saleCode, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // A code is one document: a payment on account under it is not a sale to delete here.
        fb::Statement kinds(tr, u"SELECT COUNT(*) FROM TB_SALES WHERE SALECODE = :SALECODE "
                                "AND (COALESCE(SCUSTIDNO, 0) <> 0 OR SGJONG IS NOT DISTINCT FROM :SGJONG)"_s);
        // One row under the code with a member or of the payment kind is enough to refuse the
        // whole delete. This comes before holdSale(), so such a code gets the walk-in message
        // instead of the one for a missing sale.
        kinds.set(u"SALECODE"_s, saleCode).set(u"SGJONG"_s, kPaymentKind);
        auto rs = kinds.query();
        if (rs.next() && rs.value(0).toInt64() > 0)
            throw fb::Error(walkInOnlyText());
        rs.close();
        deleteHeld(tr, holdSale(tr, u"SALECODE = :KEY"_s, fb::Value(saleCode)));
    });
}

QString GoodsSales::walkInOnlyText()
{
    return u"비고객 판매만 삭제할 수 있습니다. 고객의 판매와 입금은 고객정보에서 삭제하세요."_s;
}

// Runs inside the caller's transaction and commits nothing. Payments on account stay, and the
// member's totals are not adjusted.
void GoodsSales::removeAllOfMember(fb::Transaction &tr, int custNo)
{
    fb::Statement lines(tr, u"DELETE FROM TB_SALES_DETAIL WHERE SDCUSTIDNO = :CUST"_s);
    lines.set(u"CUST"_s, custNo);
    lines.execute();
    // IS DISTINCT FROM also matches rows whose kind is null. A plain <> would give null for them
    // and leave those old sales in place.
    fb::Statement sales(tr, u"DELETE FROM TB_SALES WHERE SCUSTIDNO = :CUST AND SGJONG IS DISTINCT FROM :SGJONG"_s);
    sales.set(u"CUST"_s, custNo).set(u"SGJONG"_s, kPaymentKind);
    sales.execute();
}

namespace {

// The shared query of both searches. The condition must name its parameter exactly as param does,
// and only the value is bound. Goods with the same name come in the order of their ids, so the
// list does not change its order between calls.
QList<SaleGoodsRow> readGoods(const fb::Attachment &db, const QString &where, const QString &param,
                              const QString &value, int dangaType)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDOUTPAY2, GDOUTPAY3 "
                         "FROM TB_GOODSCODE WHERE GDUYN = 0 AND "_s
                             + where + u" ORDER BY GOODSNAME, GDIDNO"_s);
    st.set(param, value);
    auto rs = st.query();
    QList<SaleGoodsRow> rows;
    while (rs.next()) {
        SaleGoodsRow g;
        g.id = rs.value(u"GDIDNO"_s).toInt();
        g.name = rs.value(u"GOODSNAME"_s).toText();
        g.barcode = rs.value(u"GDBARCODE"_s).toText();
        g.standard = rs.value(u"GDSPEC"_s).toText();
        g.inPay = rs.value(u"GDINPAY"_s).toMoney();
        g.prices = {rs.value(u"GDOUTPAY1"_s).toMoney(), rs.value(u"GDOUTPAY2"_s).toMoney(),
                    rs.value(u"GDOUTPAY3"_s).toMoney()};
        // All three prices stay in the row beside the one chosen for the price tier, so they are
        // at hand without another query.
        g.outPay = tierPrice(g.prices, dangaType);
        rows.append(g);
    }
    rs.close();
    tr.commit();
    return rows;
}

} // namespace

QList<SaleGoodsRow> GoodsSales::findByName(const QString &text, int dangaType) const
{
    // The length is tested on the finished pattern, as that is what gets bound. The doubled
    // backslash in the C++ text below reaches the database as a single one, and it has to be the
    // escape character the pattern was built with.
    const QString pattern = memberSearchPattern(text);
    if (pattern.size() > kWideTextLength)
        return {};
    // "%" and "_" typed stand for themselves.
    return readGoods(m_db, u"GOODSNAME LIKE "_s + wideTextParameter(u"PATTERN"_s) + u" ESCAPE '\\'"_s, u"PATTERN"_s, pattern,
                     dangaType);
}

// Blanks or a line end around the scanned text are dropped first, so a scan of nothing but blanks
// finds nothing. Retired goods are not found here, unlike in GoodsCodes::findByBarcode().
QList<SaleGoodsRow> GoodsSales::findByBarcode(const QString &barcode, int dangaType) const
{
    const QString scanned = barcode.trimmed();
    if (scanned.isEmpty() || scanned.size() > kWideTextLength)
        return {};
    return readGoods(m_db, u"GDBARCODE = "_s + wideTextParameter(u"GDBARCODE"_s), u"GDBARCODE"_s, scanned, dangaType);
}

// Returns no value when the code is unknown. The kind is not tested, so a payment on account is
// loaded as well and shows in gjong. If several rows share the code, the one with the lowest
// SALESIDNO is taken.
std::optional<GoodsSaleRecord> GoodsSales::load(const QString &code) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, "
                         "SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, SDAMDANG, SITEMS "
                         "FROM TB_SALES WHERE SALECODE = :SALECODE ORDER BY SALESIDNO"_s);
    st.set(u"SALECODE"_s, code);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    const auto v = [&rs](const QString &column) -> const fb::Value & { return rs.value(column); };
    GoodsSaleRecord s;
    s.id = v(u"SALESIDNO"_s).toInt();
    s.code = v(u"SALECODE"_s).toText();
    s.custNo = v(u"SCUSTIDNO"_s).toInt();
    s.gjong = v(u"SGJONG"_s).toText();
    s.saleDateTime = v(u"SDATETIME"_s).toDateTime();
    s.yoil = v(u"SYOIL"_s).toText();
    s.salePay = v(u"SSALEPAY"_s).toMoney();
    s.cashPay = v(u"SCASHPAY"_s).toMoney();
    s.cardPay = v(u"SCARDPAY"_s).toMoney();
    s.etcPay = v(u"SETCPAY"_s).toMoney();
    s.usePoint = v(u"SUSEPOINT"_s).toMoney();
    s.miPay = v(u"SMIPAY"_s).toMoney();
    s.bonusPoint = v(u"SBONUSPOINT"_s).toMoney();
    s.memo = v(u"SBIGO"_s).toText();
    s.damdang = v(u"SDAMDANG"_s).toText();
    s.items = v(u"SITEMS"_s).toInt();
    rs.close();

    // The left join keeps lines that have no goods record, such as unregistered goods with code 0.
    // The order by SDINDX gives the basket the same positions that update() later writes back to.
    fb::Statement lines(tr, u"SELECT SDIDNO, SDINDX, SDGDCODE, GOODSNAME, GDSPEC, SDANGA, SDQTY, SDSALEPAY, SDBIGO, "
                            "SDCUSTIDNO FROM TB_SALES_DETAIL LEFT JOIN TB_GOODSCODE ON SDGDCODE = GDIDNO "
                            "WHERE SDCODE = :SDCODE ORDER BY SDINDX"_s);
    lines.set(u"SDCODE"_s, code);
    auto lr = lines.query();
    while (lr.next()) {
        const auto lv = [&lr](const QString &column) -> const fb::Value & { return lr.value(column); };
        GoodsSaleLineRecord l;
        l.id = lv(u"SDIDNO"_s).toInt();
        l.index = lv(u"SDINDX"_s).toInt();
        l.goodsId = lv(u"SDGDCODE"_s).toInt();
        l.memo = lv(u"SDBIGO"_s).toText();
        // An unregistered line has its name in the remark. A registered one shows the present name
        // and standard of the goods record, so a renamed item appears under its new name in old
        // sales, while price and amount remain those stored with the line.
        l.name = l.goodsId == 0 ? l.memo : lv(u"GOODSNAME"_s).toText();
        l.standard = l.goodsId == 0 ? QString() : lv(u"GDSPEC"_s).toText();
        l.unitPrice = lv(u"SDANGA"_s).toMoney();
        l.qty = lv(u"SDQTY"_s).toInt();
        l.amount = lv(u"SDSALEPAY"_s).toMoney();
        l.custNo = lv(u"SDCUSTIDNO"_s).toInt();
        s.lines.append(l);
    }
    lr.close();
    tr.commit();
    return s;
}
