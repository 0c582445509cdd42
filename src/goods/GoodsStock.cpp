#include "goods/GoodsStock.h"

#include "store/FbClient.h"
#include "store/Money.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Quantities by goods id of one summing statement (GDCODE, QTY).
QHash<int, qint64> quantities(fb::Transaction &tr, const QString &sql, const QDateTime &end)
{
    fb::Statement st(tr, sql);
    st.set(u"EDATE"_s, end);
    auto rs = st.query();
    QHash<int, qint64> qty;
    while (rs.next())
        qty.insert(rs.value(0).toInt(), rs.value(1).toInt64());
    rs.close();
    return qty;
}

} // namespace

GoodsStock::GoodsStock(const fb::Attachment &db) : m_db(db) {}

GridRows GoodsStock::asOf(const QDate &day)
{
    // Each document table is summed once, grouped by goods, over the period
    // before the next day (the date indexes find it), and the sums are put
    // beside the goods here. Joined in one statement, the optimiser would
    // sum each goods item's lines apart through the goods index, reaching
    // every sale row once per line instead of in one pass.
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    const QDateTime end(day.addDays(1), QTime(0, 0));
    const QHash<int, qint64> bought =
        quantities(tr,
                   u"SELECT BD.BDGDCODE, SUM(BD.BDQTY) FROM TB_BUY BU JOIN TB_BUY_DETAIL BD ON BD.BDCODE = BU.BCODE "
                   "WHERE BU.BDATE < :EDATE GROUP BY BD.BDGDCODE"_s,
                   end);
    const QHash<int, qint64> sold =
        quantities(tr,
                   u"SELECT SD.SDGDCODE, SUM(SD.SDQTY) FROM TB_SALES SA JOIN TB_SALES_DETAIL SD "
                   "ON SD.SDCODE = SA.SALECODE WHERE SA.SDATETIME < :EDATE GROUP BY SD.SDGDCODE"_s,
                   end);

    fb::Statement st(tr, u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDINITQTY FROM TB_GOODSCODE ORDER BY GDIDNO"_s);
    auto rs = st.query();
    GridRows rows;
    rows.columns = {u"GDIDNO"_s, u"GOODSNAME"_s, u"GDSPEC"_s, u"GDINPAY"_s, u"JQTY"_s, u"JASAN"_s};
    while (rs.next()) {
        const int id = rs.value(0).toInt();
        const qint64 qty = rs.value(4).toInt64() + bought.value(id) - sold.value(id);
        const Money inPay = rs.value(3).toMoney();
        rows.rows.append({id, gridValue(rs.value(1)), gridValue(rs.value(2)), QVariant::fromValue(inPay), qty,
                          QVariant::fromValue(Money::fromRaw(inPay.raw() * qty))});
    }
    rs.close();
    tr.commit();
    return rows;
}
