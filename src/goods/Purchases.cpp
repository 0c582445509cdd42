/*
 * Stores, edits, deletes and reads back supplier purchases and payments, and works out a
 * supplier's running balance. Storing and editing check the amounts, open a transaction, check the
 * texts and write the TB_BUY row before its lines; an exception on the way leaves before the
 * commit. Both bind their values through the same helpers, so totals and rounding come out alike.
 * Editing and deleting first lock the TB_BUY row by its code, so desks working on one document
 * take turns. The record that load returns can be handed back to an edit to detect a change made
 * in between.
 */
#include "goods/Purchases.h"

#include "members/MemberSearch.h"
#include "store/DateText.h"
#include "store/StorableAmount.h"
#include "store/SqlText.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// What one purchase memo may hold; the column is wider.
constexpr int kMemoLength = 100;

// Midnight at the start of the day, used for half-open date ranges: a lower bound takes it in, an
// upper bound leaves it out.
QDateTime startOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// Needs no database, so store and update call it before they open a transaction.
void checkAmounts(const PurchaseEntry &e)
{
    storableLinesTotal(u"매입금액"_s, pricesAndQuantities(e.lines));
    requireStorableAmount(u"결제금액"_s, e.paid);
}

// Takes the transaction because the column widths are read from the database.
void checkTexts(fb::Transaction &tr, const PurchaseEntry &e)
{
    // Checked apart from the width test below, which would let a memo through up to the wider
    // column.
    if (e.memo.size() > kMemoLength)
        throw fb::Error(u"비고은(는) %1자까지 입력할 수 있습니다."_s.arg(kMemoLength));
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_BUY"_s), {{u"BDAMDANG"_s, u"담당"_s, e.damdang}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    const QHash<QString, int> lineWidths = textColumnWidths(tr, u"TB_BUY_DETAIL"_s);
    for (const PurchaseLine &line : e.lines) {
        // The name of a registered item is not written to the line, so its length does not matter
        // here.
        if (line.goodsId != 0)
            continue;
        const QString problem = textWidthProblem(lineWidths, {{u"BDBIGO"_s, u"상품명"_s, line.name}});
        if (!problem.isEmpty())
            throw fb::Error(problem);
    }
}

// Binds the columns that insert and update have in common; the caller adds BCODE, and for an
// insert BCOMPIDNO. Total and line count are derived from the basket here, so they cannot disagree
// with the lines written in the same transaction.
void bindDocument(fb::Statement &st, const PurchaseEntry &e)
{
    st.set(u"BDATE"_s, toSeconds(e.at))
        .set(u"BYOIL"_s, WeekdayLetter(e.at.date()))
        .set(u"BUYPAY"_s, purchaseTotal(e.lines))
        .set(u"BOUTPAY"_s, e.paid.roundedToUnits())
        .set(u"BBIGO"_s, e.memo)
        .set(u"BDAMDANG"_s, e.damdang)
        .set(u"BITEMS"_s, int(e.lines.size()));
}

// An unregistered goods item keeps its typed name in the remark.
void bindLine(fb::Statement &st, const PurchaseLine &line)
{
    // The amount is worked out from the line's own price and quantity and rounded after
    // multiplying, not taken from the already rounded unit price.
    st.set(u"BDGDCODE"_s, line.goodsId)
        .set(u"BDANGA"_s, line.unitPrice.roundedToUnits())
        .set(u"BDQTY"_s, line.qty)
        .set(u"BDBUYPAY"_s, purchaseLineAmount(line).roundedToUnits())
        .set(u"BDBIGO"_s, line.goodsId == 0 ? line.name : QString());
}

// The index is the line's position from 1; later edits find the line again by BDCODE and BDINDX,
// not by its generated id.
void insertLine(fb::Transaction &tr, const PurchaseEntry &e, const PurchaseLine &line, int index)
{
    fb::Statement st(tr, u"INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDANGA, BDQTY, BDBUYPAY, BDBIGO, "
                         "BDCOMPIDNO, BDINDX) VALUES (GEN_ID(GEN_TB_BUY_DETAIL_IDNO, 1), :BDCODE, :BDGDCODE, "
                         ":BDANGA, :BDQTY, :BDBUYPAY, :BDBIGO, :BDCOMPIDNO, :BDINDX)"_s);
    bindLine(st, line);
    st.set(u"BDCODE"_s, e.code).set(u"BDCOMPIDNO"_s, e.companyId).set(u"BDINDX"_s, index);
    st.execute();
}

// The condition goes into the SQL as text and must contain the parameter named by param; the
// searched value itself is bound, so it is never part of the statement.
QList<BuyGoodsRow> readGoods(const fb::Attachment &db, const QString &where, const QString &param,
                             const QString &value)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // GDIDNO as second key keeps goods of the same name in a fixed order.
    fb::Statement st(tr, u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDBARCODE, AUTOBARCODE FROM TB_GOODSCODE WHERE "_s
                             + where + u" ORDER BY GOODSNAME, GDIDNO"_s);
    st.set(param, value);
    auto rs = st.query();
    QList<BuyGoodsRow> rows;
    while (rs.next()) {
        BuyGoodsRow g;
        g.id = rs.value(u"GDIDNO"_s).toInt();
        g.name = rs.value(u"GOODSNAME"_s).toText();
        g.standard = rs.value(u"GDSPEC"_s).toText();
        g.inPay = rs.value(u"GDINPAY"_s).toMoney();
        g.barcode = rs.value(u"GDBARCODE"_s).toText();
        g.autoBarcode = rs.value(u"AUTOBARCODE"_s).toInt() != 0;
        rows.append(g);
    }
    rs.close();
    tr.commit();
    return rows;
}

} // namespace

Money purchaseLineAmount(const PurchaseLine &line)
{
    return basketLineAmount(line);
}

Money purchaseTotal(const QList<PurchaseLine> &basket)
{
    return basketTotal(basket);
}

Purchases::Purchases(const fb::Attachment &db) : m_db(db) {}

// The opening balance is summed by the database, while the balance after each document is added up
// in memory once the rows are read.
SupplierAccount Purchases::account(int companyId, const QDate &from, const QDate &to) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    SupplierAccount a;
    {
        // SUM gives null when no document lies before the period; COALESCE turns that into an
        // opening balance of 0.
        fb::Statement st(tr, u"SELECT COALESCE(SUM(BUYPAY), 0) - COALESCE(SUM(BOUTPAY), 0) FROM TB_BUY "
                             "WHERE BCOMPIDNO = :ID AND BDATE < :FROM"_s);
        st.set(u"ID"_s, companyId).set(u"FROM"_s, startOf(from));
        auto rs = st.query();
        if (rs.next())
            a.opening = rs.value(0).toMoney();
        rs.close();
    }
    // BALANCE is selected as a zero placeholder so that the grid already has the column, which the
    // loop below fills. The rows come by BCODE, not by date, and the balance follows that order.
    fb::Statement st(tr, u"SELECT BUYIDNO, BCODE, BDATE, BYOIL, BUYPAY, BOUTPAY, CAST(0 AS NUMERIC(18, 4)) AS BALANCE, "
                         "BBIGO, BDAMDANG, BITEMS FROM TB_BUY WHERE BCOMPIDNO = :ID AND BDATE >= :FROM "
                         "AND BDATE < :UNTIL ORDER BY BCODE, BUYIDNO"_s);
    // The last day counts in full: with to = 31 March the condition is BDATE before 1 April 00:00.
    st.set(u"ID"_s, companyId).set(u"FROM"_s, startOf(from)).set(u"UNTIL"_s, startOf(to.addDays(1)));
    a.rows = readGridRows(st);
    tr.commit();

    const int buy = a.rows.columnOf(u"BUYPAY"_s);
    const int paid = a.rows.columnOf(u"BOUTPAY"_s);
    const int balanceColumn = a.rows.columnOf(u"BALANCE"_s);
    Money balance = a.opening;
    // Purchases raise the debt and payments lower it. From an opening 10,000, a purchase of 5,000
    // with 2,000 paid gives 13,000, and a following payment of 4,000 gives 9,000. The last balance
    // equals opening + buyTotal − paidTotal.
    for (QVariantList &row : a.rows.rows) {
        const Money b = row[buy].value<Money>();
        const Money p = row[paid].value<Money>();
        balance += b - p;
        a.buyTotal += b;
        a.paidTotal += p;
        row[balanceColumn] = QVariant::fromValue(balance);
    }
    return a;
}

int Purchases::store(const PurchaseEntry &entry) const
{
    // The code is the link between the document and its lines, so nothing is written without one.
    if (entry.code.isEmpty())
        throw fb::Error(u"매입코드 생성 오류"_s);
    checkAmounts(entry);
    fb::Transaction tr(m_db);
    checkTexts(tr, entry);
    fb::Statement st(tr, u"INSERT INTO TB_BUY (BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BBIGO, "
                         "BDAMDANG, BITEMS) VALUES (GEN_ID(GEN_TB_BUY_IDNO, 1), :BCODE, :BCOMPIDNO, :BDATE, :BYOIL, "
                         ":BUYPAY, :BOUTPAY, :BBIGO, :BDAMDANG, :BITEMS) RETURNING BUYIDNO"_s);
    st.set(u"BCODE"_s, entry.code).set(u"BCOMPIDNO"_s, entry.companyId);
    bindDocument(st, entry);
    // The id is drawn inside the INSERT and comes back through RETURNING, so no second query is
    // needed to learn it.
    const auto row = st.executeReturning();
    if (!row || row->empty())
        throw fb::Error(u"TB_BUY: no id returned"_s);
    const int id = row->front().toInt();
    for (qsizetype i = 0; i < entry.lines.size(); ++i)
        insertLine(tr, entry, entry.lines[i], int(i + 1));
    tr.commit();
    return id;
}

namespace {

// The document's row as stored, held until the edit or delete commits; a desk
// that meets another's change waits for it and then reads what it stored.
// False when no row has the code.
bool holdDocument(fb::Transaction &tr, const QString &code, const std::optional<PurchaseRecord> &opened)
{
    // WITH LOCK keeps the fetched row locked until the transaction ends, so the comparison below
    // still holds when the caller writes.
    fb::Statement st(tr, u"SELECT BDATE, BUYPAY, BOUTPAY, BBIGO, BITEMS FROM TB_BUY WHERE BCODE = :BCODE "
                         "ORDER BY BUYIDNO WITH LOCK"_s);
    st.set(u"BCODE"_s, code);
    auto rs = st.query();
    if (!rs.next())
        return false;
    // Without an opened record every stored state is accepted, as remove wants. The values are
    // converted as in load, so an untouched document compares equal.
    const bool unchanged = !opened
                           || (rs.value(0).toDateTime() == opened->at && rs.value(1).toMoney() == opened->buyPay
                               && rs.value(2).toMoney() == opened->paid && rs.value(3).toText() == opened->memo
                               && rs.value(4).toInt() == opened->items);
    rs.close();
    if (!unchanged)
        throw fb::Error(Purchases::changedText());
    return true;
}

} // namespace

QString Purchases::goneText()
{
    return u"매입 내역을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

QString Purchases::changedText()
{
    return u"다른 곳에서 이 매입 내역을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}

// The order matters: rights and amounts before the transaction, then the row lock, and only then
// the line count, which other edits and deletes cannot change while the lock is held. BCOMPIDNO is
// not rewritten, but inserted lines take entry.companyId, so the entry has to carry the stored
// supplier.
void Purchases::update(const TLogInInfo &op, const PurchaseEntry &entry,
                       const std::optional<PurchaseRecord> &opened) const
{
    requireLevel1(op);
    checkAmounts(entry);
    fb::Transaction tr(m_db);
    checkTexts(tr, entry);
    if (!holdDocument(tr, entry.code, opened))
        throw fb::Error(goneText());
    // The lines stored now, whatever the screen was told when it opened.
    int stored = 0;
    {
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = :BDCODE"_s);
        st.set(u"BDCODE"_s, entry.code);
        auto rs = st.query();
        if (rs.next())
            stored = int(rs.value(0).toInt64());
        rs.close();
    }
    fb::Statement st(tr, u"UPDATE TB_BUY SET BDATE = :BDATE, BYOIL = :BYOIL, BUYPAY = :BUYPAY, BOUTPAY = :BOUTPAY, "
                         "BBIGO = :BBIGO, BDAMDANG = :BDAMDANG, BITEMS = :BITEMS WHERE BCODE = :BCODE"_s);
    bindDocument(st, entry);
    st.set(u"BCODE"_s, entry.code);
    if (st.execute() == 0)
        throw fb::Error(goneText());

    const int count = int(entry.lines.size());
    if (count < stored) {
        fb::Statement del(tr, u"DELETE FROM TB_BUY_DETAIL WHERE BDCODE = :BDCODE AND BDINDX > :BDINDX"_s);
        del.set(u"BDCODE"_s, entry.code).set(u"BDINDX"_s, count);
        del.execute();
    }
    for (int i = 0; i < count; ++i) {
        const int index = i + 1;
        // Relies on the stored lines being numbered from 1 without gaps, which store and this
        // method keep up.
        if (index <= stored) {
            fb::Statement upd(tr, u"UPDATE TB_BUY_DETAIL SET BDGDCODE = :BDGDCODE, BDANGA = :BDANGA, BDQTY = :BDQTY, "
                                  "BDBUYPAY = :BDBUYPAY, BDBIGO = :BDBIGO WHERE BDCODE = :BDCODE AND BDINDX = :BDINDX"_s);
            bindLine(upd, entry.lines[i]);
            upd.set(u"BDCODE"_s, entry.code).set(u"BDINDX"_s, index);
            upd.execute();
        } else {
            insertLine(tr, entry, entry.lines[i], index);
        }
    }
    tr.commit();
}

std::optional<PurchaseRecord> Purchases::load(const QString &code) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT BUYIDNO, BCODE, BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BBIGO, BDAMDANG, BITEMS "
                         "FROM TB_BUY WHERE BCODE = :BCODE ORDER BY BUYIDNO"_s);
    st.set(u"BCODE"_s, code);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    PurchaseRecord r;
    r.id = rs.value(u"BUYIDNO"_s).toInt();
    r.code = rs.value(u"BCODE"_s).toText();
    r.companyId = rs.value(u"BCOMPIDNO"_s).toInt();
    r.at = rs.value(u"BDATE"_s).toDateTime();
    r.yoil = rs.value(u"BYOIL"_s).toText();
    r.buyPay = rs.value(u"BUYPAY"_s).toMoney();
    r.paid = rs.value(u"BOUTPAY"_s).toMoney();
    r.memo = rs.value(u"BBIGO"_s).toText();
    r.damdang = rs.value(u"BDAMDANG"_s).toText();
    r.items = rs.value(u"BITEMS"_s).toInt();
    rs.close();

    // The left join keeps lines that have no goods row, as with goods id 0.
    fb::Statement lines(tr, u"SELECT BDGDCODE, GOODSNAME, GDSPEC, GDBARCODE, AUTOBARCODE, BDANGA, BDQTY, BDBIGO "
                            "FROM TB_BUY_DETAIL LEFT JOIN TB_GOODSCODE ON BDGDCODE = GDIDNO "
                            "WHERE BDCODE = :BDCODE ORDER BY BDINDX"_s);
    lines.set(u"BDCODE"_s, code);
    auto lr = lines.query();
    while (lr.next()) {
        PurchaseLine l;
        l.goodsId = lr.value(u"BDGDCODE"_s).toInt();
        // Reverses bindLine: for goods id 0 the typed name comes back from BDBIGO, and the fields
        // that belong to a goods row stay empty.
        const bool registered = l.goodsId != 0;
        l.name = registered ? lr.value(u"GOODSNAME"_s).toText() : lr.value(u"BDBIGO"_s).toText();
        l.standard = registered ? lr.value(u"GDSPEC"_s).toText() : QString();
        l.barcode = registered ? lr.value(u"GDBARCODE"_s).toText() : QString();
        l.autoBarcode = registered && lr.value(u"AUTOBARCODE"_s).toInt() != 0;
        l.unitPrice = lr.value(u"BDANGA"_s).toMoney();
        l.qty = lr.value(u"BDQTY"_s).toInt();
        r.lines.append(l);
    }
    lr.close();
    tr.commit();
    return r;
}

GridRows Purchases::lines(const QString &code) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // For goods id 0 the remark holds the name, so it is shown as GOODSNAME and blanked in BDBIGO
    // rather than appearing twice.
    fb::Statement st(tr, u"SELECT BDIDNO, IIF(BDGDCODE = 0, BDBIGO, GOODSNAME) AS GOODSNAME, "
                         "IIF(BDGDCODE = 0, '', GDSPEC) AS GDSPEC, BDANGA, BDQTY, BDBUYPAY, "
                         "IIF(BDGDCODE = 0, '', BDBIGO) AS BDBIGO "
                         "FROM TB_BUY_DETAIL LEFT JOIN TB_GOODSCODE ON BDGDCODE = GDIDNO "
                         "WHERE BDCODE = :BDCODE ORDER BY BDINDX"_s);
    st.set(u"BDCODE"_s, code);
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}

void Purchases::remove(const TLogInInfo &op, const QString &code) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    // No opened record is passed, so a document changed meanwhile is still deleted; only a
    // vanished one stops here.
    if (!holdDocument(tr, code, std::nullopt))
        throw fb::Error(goneText());
    for (const QString &sql : {u"DELETE FROM TB_BUY_DETAIL WHERE BDCODE = :CODE"_s,
                               u"DELETE FROM TB_BUY WHERE BCODE = :CODE"_s}) {
        fb::Statement st(tr, sql);
        st.set(u"CODE"_s, code);
        st.execute();
    }
    tr.commit();
}

QList<BuyGoodsRow> Purchases::findByName(const QString &text) const
{
    // The length test is on the finished pattern, since that is what gets bound; one that is too
    // long gives an empty list without a query.
    const QString pattern = memberSearchPattern(text);
    if (pattern.size() > kWideTextLength)
        return {};
    // "%" and "_" typed stand for themselves.
    return readGoods(m_db, u"GDUYN = 0 AND GOODSNAME LIKE "_s + wideTextParameter(u"PATTERN"_s) + u" ESCAPE '\\'"_s,
                     u"PATTERN"_s, pattern);
}

QList<BuyGoodsRow> Purchases::findByBarcode(const QString &barcode) const
{
    // Blanks around the scanned code are dropped. An empty code stops here, as it would otherwise
    // match goods stored with an empty barcode.
    const QString scanned = barcode.trimmed();
    if (scanned.isEmpty() || scanned.size() > kWideTextLength)
        return {};
    return readGoods(m_db, u"GDBARCODE = "_s + wideTextParameter(u"GDBARCODE"_s), u"GDBARCODE"_s, scanned);
}
