#include "goods/GoodsStock.h"

#include "store/FbClient.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

GoodsStock::GoodsStock(const fb::Attachment &db) : m_db(db) {}

GridRows GoodsStock::asOf(const QDate &day)
{
    // Each document table is summed once, grouped by goods, over the period
    // before the next day (the date indexes find it), and joined to the goods:
    // one pass over the history however many goods there are.
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT G.GDIDNO, G.GOODSNAME, G.GDSPEC, G.GDINPAY, "
                         "G.GDINITQTY + COALESCE(B.QTY, 0) - COALESCE(S.QTY, 0) AS JQTY, "
                         "G.GDINPAY * (G.GDINITQTY + COALESCE(B.QTY, 0) - COALESCE(S.QTY, 0)) AS JASAN "
                         "FROM TB_GOODSCODE G "
                         "LEFT JOIN (SELECT BD.BDGDCODE AS GDCODE, SUM(BD.BDQTY) AS QTY "
                         "           FROM TB_BUY BU JOIN TB_BUY_DETAIL BD ON BD.BDCODE = BU.BCODE "
                         "           WHERE BU.BDATE < :EINDATE GROUP BY BD.BDGDCODE) B ON B.GDCODE = G.GDIDNO "
                         "LEFT JOIN (SELECT SD.SDGDCODE AS GDCODE, SUM(SD.SDQTY) AS QTY "
                         "           FROM TB_SALES SA JOIN TB_SALES_DETAIL SD ON SD.SDCODE = SA.SALECODE "
                         "           WHERE SA.SDATETIME < :EOUTDATE GROUP BY SD.SDGDCODE) S ON S.GDCODE = G.GDIDNO "
                         "ORDER BY G.GDIDNO"_s);
    const QDateTime end(day.addDays(1), QTime(0, 0));
    st.set(u"EINDATE"_s, end).set(u"EOUTDATE"_s, end);
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}
