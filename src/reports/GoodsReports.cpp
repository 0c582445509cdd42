#include "reports/GoodsReports.h"

#include "controls/GridRows.h"
#include "store/FbError.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The supplier's columns after a purchase's.
const QString kSupplierColumns = u"C.SANGHO, C.SANO, C.CEONAME, C.JUSO1, C.JUSO2, C.TEL, C.FAX, C.CDAMDANG, "
                                 "C.HP1, C.HP2, C.EMAIL1, C.EMAIL2"_s;

// The member's columns after a sale's, in the order of their captions; the
// id and the opt-outs are read for the hand-offs.
const QString kMemberColumns = u"C.CUSTOMERIDNO, C.CUSTNAME, C.HOMETEL, C.HP, C.HOMEZIPCODE, C.HOMEJUSO1, "
                               "C.HOMEJUSO2, C.OFFICETEL, C.OFFICEEX, C.OFFICEZIPCODE, C.OFFICEJUSO1, "
                               "C.OFFICEJUSO2, C.OFFICENAME, C.OFFPOSITION, C.EMAIL, C.YBIRTHDAY, C.YMARRYDAY, "
                               "C.DMSMS, C.DMEMAIL, C.DMPOST, C.DMTO"_s;

const QString kSuppliers = u"SELECT COMPANYIDNO, SANGHO, SANO, UPTAE, JONGMOK, CEONAME, ZIPCODE, JUSO1, JUSO2, TEL, "
                           "FAX, CDAMDANG, HP1, HP2, EMAIL1, EMAIL2, ONLINENO, BANKNAME, ONLINENAME "
                           "FROM TB_COMPANY ORDER BY COMPANYIDNO"_s;

// The period is half open, from SFROM up to but not including EUNTIL, so purchases at any time of
// the last day are found. The left join keeps a purchase whose supplier is not in TB_COMPANY, with
// empty supplier columns.
const QString kPurchases = u"SELECT B.BUYIDNO, B.BCODE, B.BCOMPIDNO, B.BDATE, B.BYOIL, B.BUYPAY, B.BOUTPAY, "
                           "B.BBIGO, B.BDAMDANG, B.BITEMS, "_s
    + kSupplierColumns
    + u" FROM TB_BUY B LEFT JOIN TB_COMPANY C ON B.BCOMPIDNO = C.COMPANYIDNO "
      "WHERE B.BDATE >= :SFROM AND B.BDATE < :EUNTIL ORDER BY B.BDATE, B.BUYIDNO"_s;

// The name shown is that of the goods, else the line's own note, else '미등록'; NULLIF turns an empty
// note into null so that COALESCE passes over it. The supplier is the one stored on the line, not
// the one of the purchase.
const QString kPurchaseLines =
    u"SELECT D.BDIDNO, D.BDCODE, D.BDGDCODE, D.BDANGA, D.BDQTY, D.BDBUYPAY, D.BDBIGO, D.BDCOMPIDNO, B.BDATE, "
    "B.BYOIL, COALESCE(G.GOODSNAME, NULLIF(D.BDBIGO, ''), '미등록') AS GOODSNAME, "
    "COALESCE(G.GDSPEC, '') AS GDSPEC, "_s
    + kSupplierColumns
    + u" FROM TB_BUY B INNER JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE "
      "LEFT JOIN TB_GOODSCODE G ON D.BDGDCODE = G.GDIDNO "
      "LEFT JOIN TB_COMPANY C ON D.BDCOMPIDNO = C.COMPANYIDNO "
      "WHERE B.BDATE >= :SFROM AND B.BDATE < :EUNTIL ORDER BY B.BDATE, D.BDCODE, D.BDINDX, D.BDIDNO"_s;

// The period's purchase and sale lines summed per goods code, each table in
// a statement of its own (a grouped table joined to the goods would be
// summed again for every goods row); the goods come in a third and the
// three are put together by goods id.
const QString kBoughtPerGoods = u"SELECT D.BDGDCODE, SUM(D.BDQTY), SUM(D.BDBUYPAY) "
                                "FROM TB_BUY B INNER JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE "
                                "WHERE B.BDATE >= :SFROM AND B.BDATE < :EUNTIL GROUP BY D.BDGDCODE"_s;
// Must select code, quantity and amount in the same order as kBoughtPerGoods, because
// movementsPerGoods reads both by position.
const QString kSoldPerGoods = u"SELECT D.SDGDCODE, SUM(D.SDQTY), SUM(D.SDSALEPAY) "
                              "FROM TB_SALES S INNER JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE "
                              "WHERE S.SDATETIME >= :SFROM AND S.SDATETIME < :EUNTIL GROUP BY D.SDGDCODE"_s;
const QString kGoods = u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY FROM TB_GOODSCODE ORDER BY GDIDNO"_s;

// Quantity and amount of one goods code over the period. The zero defaults matter: perGoods gets
// them for goods without a movement.
struct Movement
{
    qint64 qty = 0;
    Money amount;
};

// Runs one of the two summing statements and keys the sums by goods code. GROUP BY delivers one
// row per code, so insert does not overwrite an earlier sum.
QHash<qint64, Movement> movementsPerGoods(fb::Transaction &tr, const QString &sql, const QDateTime &from,
                                          const QDateTime &until)
{
    fb::Statement st(tr, sql);
    st.set(u"SFROM"_s, from).set(u"EUNTIL"_s, until);
    auto rs = st.query();
    QHash<qint64, Movement> out;
    while (rs.next())
        out.insert(rs.value(0).toInt64(), {rs.value(1).toInt64(), rs.value(2).toMoney()});
    rs.close();
    return out;
}

// Lists every row of TB_GOODSCODE, moved or not, followed by one row for unregistered goods.
// NETPAY is the sales amount less the registered purchase price times the quantity sold: 3 pieces
// sold for 3,000 at a purchase price of 700 give 3,000 - 2,100 = 900. What was bought in the
// period does not enter into it.
GridTable perGoods(fb::Transaction &tr, const QDateTime &from, const QDateTime &until)
{
    const QHash<qint64, Movement> bought = movementsPerGoods(tr, kBoughtPerGoods, from, until);
    const QHash<qint64, Movement> sold = movementsPerGoods(tr, kSoldPerGoods, from, until);
    GridTable out({u"GDIDNO"_s, u"GOODSNAME"_s, u"GDSPEC"_s, u"GDINPAY"_s, u"BQTY"_s, u"BUYPAY"_s, u"OQTY"_s,
                   u"SALEPAY"_s, u"NETPAY"_s});
    const auto money = [](Money m) { return QVariant::fromValue(m); };
    fb::Statement goods(tr, kGoods);
    auto rs = goods.query();
    while (rs.next()) {
        const qint64 id = rs.value(0).toInt64();
        const Money inPay = rs.value(3).toMoney();
        // value() returns a zero Movement for an id without lines, so such goods show 0 and not an
        // empty cell.
        const Movement b = bought.value(id);
        const Movement o = sold.value(id);
        out.appendRow({QVariant(qlonglong(id)), rs.value(1).toText(), rs.value(2).toText(),
                       rs.value(3).isNull() ? QVariant() : money(inPay), QVariant(qlonglong(b.qty)), money(b.amount),
                       QVariant(qlonglong(o.qty)), money(o.amount), money(o.amount - inPay * o.qty)});
    }
    rs.close();
    // Lines of goods not registered: their sums, left empty when there are none.
    const auto b = bought.constFind(0);
    // The lookup uses constFind here, since value() could not tell missing lines from lines that
    // add up to zero. The row is appended even if both sides are missing; its NETPAY is a fixed
    // zero, as no purchase price is registered to reckon with.
    const auto o = sold.constFind(0);
    const auto qty = [](const auto &it, const auto &end) {
        return it == end ? QVariant() : QVariant(qlonglong(it->qty));
    };
    const auto amount = [&money](const auto &it, const auto &end) {
        return it == end ? QVariant() : money(it->amount);
    };
    out.appendRow({QVariant(qlonglong(0)), u"미등록상품"_s, QVariant(), QVariant(), qty(b, bought.constEnd()),
                   amount(b, bought.constEnd()), qty(o, sold.constEnd()), amount(o, sold.constEnd()), money(Money())});
    return out;
}

const QString kSales = u"SELECT S.SALESIDNO, S.SALECODE, S.SCUSTIDNO, S.SGJONG, S.SDATETIME, S.SYOIL, S.SSALEPAY, "
                       "S.SCASHPAY, S.SCARDPAY, S.SETCPAY, S.SUSEPOINT, S.SMIPAY, S.SBONUSPOINT, S.SBIGO, "
                       "S.SDAMDANG, "_s
    + kMemberColumns
    + u" FROM TB_SALES S LEFT JOIN TB_CUSTOMER C ON S.SCUSTIDNO = C.CUSTOMERIDNO "
      "WHERE S.SDATETIME >= :SFROM AND S.SDATETIME < :EUNTIL ORDER BY S.SDATETIME, S.SALESIDNO"_s;

// The member is joined through the id on the line, and the left join keeps lines without a member.
// The name falls back in the same way as in kPurchaseLines.
const QString kSaleLines =
    u"SELECT D.SDIDNO, D.SDCODE, D.SDCUSTIDNO, D.SDGDCODE, "
    "COALESCE(G.GOODSNAME, NULLIF(D.SDBIGO, ''), '미등록') AS GOODSNAME, COALESCE(G.GDSPEC, '') AS GDSPEC, "
    "S.SDATETIME, D.SDANGA, D.SDQTY, D.SDSALEPAY, "_s
    + kMemberColumns
    + u" FROM TB_SALES S INNER JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE "
      "LEFT JOIN TB_GOODSCODE G ON D.SDGDCODE = G.GDIDNO "
      "LEFT JOIN TB_CUSTOMER C ON D.SDCUSTIDNO = C.CUSTOMERIDNO "
      "WHERE S.SDATETIME >= :SFROM AND S.SDATETIME < :EUNTIL "
      "ORDER BY S.SDATETIME, D.SDCODE, D.SDINDX, D.SDIDNO"_s;

} // namespace

GoodsReports::GoodsReports(const fb::Attachment &db) : m_db(db) {}

GridTable GoodsReports::select(int selection, QDate from, QDate to) const
{
    if (selection == PerGoods) {
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        GridTable out = perGoods(tr, QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0)));
        tr.commit();
        return out;
    }
    const auto reader = open(selection, from, to);
    return reader ? reader->readAll() : GridTable();
}

std::unique_ptr<GridTableReader> GoodsReports::open(int selection, QDate from, QDate to) const
{
    QString sql;
    switch (selection) {
    case Suppliers:
        sql = kSuppliers;
        break;
    case Purchases:
        sql = kPurchases;
        break;
    case PurchaseLines:
        sql = kPurchaseLines;
        break;
    case Sales:
        sql = kSales;
        break;
    case SaleLines:
        sql = kSaleLines;
        break;
    default:
        return nullptr;
    }
    auto reader = std::make_unique<GridTableReader>(m_db, sql);
    if (selection != Suppliers)
        reader->statement()
            .set(u"SFROM"_s, QDateTime(from, QTime(0, 0)))
            .set(u"EUNTIL"_s, QDateTime(to.addDays(1), QTime(0, 0)));
    return reader;
}
