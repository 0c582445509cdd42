/*
 * Fills the small sale window. The constructor hands the columns to LinesViewer, and showSale
 * loads the stored sale and turns its lines into rows for the inherited grid.
 */
#include "goods/ui/uViewSales.h"

#include "controls/ui/DataGrid.h"
#include "goods/GoodsSales.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

TFrmViewSales::TFrmViewSales(TDm &dm, QWidget *parent)
    : LinesViewer(u"판매 내역 보기"_s,
                  {
                      {u"GOODSNAME"_s, u"품명"_s, GridColumn::Kind::Text, 160},
                      {u"GDSPEC"_s, u"규격"_s, GridColumn::Kind::Text, 90},
                      {u"SDANGA"_s, u"단가"_s, GridColumn::Kind::Money, 80},
                      {u"SDQTY"_s, u"수량"_s, GridColumn::Kind::Integer, 50},
                      {u"SDSALEPAY"_s, u"금액"_s, GridColumn::Kind::Money, 90},
                      {u"SDBIGO"_s, u"비고"_s, GridColumn::Kind::Text, 120},
                  },
                  parent),
      m_dm(dm)
{
}

bool TFrmViewSales::showSale(const QString &saleCode)
{
    std::optional<GoodsSaleRecord> sale;
    try {
        sale = GoodsSales(m_dm.Database()).load(saleCode);
    } catch (const fb::Error &e) {
        // Clears an earlier sale, so its lines do not stay on view after a failed read.
        grdLines->setRows({});
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    QList<QVariantList> rows;
    // An unknown code is not an error: the list is emptied and the result is still true.
    if (sale) {
        // Values are matched to columns by position, so this order must follow the constructor's
        // list. Money needs QVariant::fromValue to travel in a variant.
        for (const GoodsSaleLineRecord &l : sale->lines)
            rows.append({l.name, l.standard, QVariant::fromValue(l.unitPrice), l.qty, QVariant::fromValue(l.amount), l.memo});
    }
    grdLines->setRows(rows);
    return true;
}
