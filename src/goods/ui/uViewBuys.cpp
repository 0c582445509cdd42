/*
 * Fills the small purchase window. The constructor hands the columns to LinesViewer, and showBuy
 * reads the lines of a buy code and puts them into the inherited grid, using those same columns to
 * pick the fields.
 */
#include "goods/ui/uViewBuys.h"

#include "controls/ui/DataGrid.h"
#include "goods/Purchases.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

TFrmViewBuys::TFrmViewBuys(TDm &dm, QWidget *parent)
    : LinesViewer(u"매입 내역 보기"_s,
                  {
                      {u"GOODSNAME"_s, u"상품명"_s, GridColumn::Kind::Text, 160},
                      {u"GDSPEC"_s, u"규격"_s, GridColumn::Kind::Text, 90},
                      {u"BDANGA"_s, u"매입단가"_s, GridColumn::Kind::Money, 80},
                      {u"BDQTY"_s, u"수량"_s, GridColumn::Kind::Integer, 50},
                      {u"BDBUYPAY"_s, u"금액"_s, GridColumn::Kind::Money, 90},
                      {u"BDBIGO"_s, u"비고"_s, GridColumn::Kind::Text, 120},
                  },
                  parent),
      m_dm(dm)
{
}

bool TFrmViewBuys::showBuy(const QString &buyCode)
{
    GridRows lines;
    try {
        lines = Purchases(m_dm.Database()).lines(buyCode);
    } catch (const fb::Error &e) {
        // The grid may still hold an earlier purchase, which must not stay on view under a failed
        // read.
        grdLines->setRows({});
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    // The fields are taken from the grid's own columns, so values and headings keep one order and
    // a new column needs adding in the constructor alone.
    QStringList fields;
    for (const GridColumn &c : grdLines->columns())
        fields << c.field;
    grdLines->setRows(lines.pick(fields));
    return true;
}
