#include "goods/ui/GoodsScreens.h"

#include "goods/ui/uGoodsCode.h"
#include "goods/ui/uViewGoodsJaego.h"
#include "shell/ui/uMyMenu.h"

#include <QMdiArea>

using namespace Qt::StringLiterals;

void wireGoodsScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::GoodsCode, {u"상품코드 관리"_s, 7, [&dm](QWidget *parent) -> QWidget * {
                                           return new TFrmGoodsCode(dm, parent);
                                       }});
    nav.wireSingle(MenuOp::ReportJaego, {u"상품재고 현황"_s, 7, [&nav, &dm](QWidget *parent) -> QWidget * {
                                             QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                             auto *screen = new TFrmViewGoodsJaego(dm, mainWindow, parent);
                                             screen->setHooks(ListActionHooks{});
                                             return screen;
                                         }});
}
