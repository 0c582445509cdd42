#include "shell/ui/ReportScreens.h"

#include "goods/ui/uGoodsReport.h"
#include "reports/ui/uPayReport.h"
#include "shell/ui/uMyMenu.h"

#include <QMdiArea>

using namespace Qt::StringLiterals;

void wireReportScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::PayReport, {u"매출 보고서"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                           QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                           return new TFrmPayReport(dm, mainWindow, parent);
                                       }});
    nav.wireSingle(MenuOp::GoodsReport, {u"매입/매출 보고서"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                             QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                             auto *screen = new TFrmGoodsReport(dm, mainWindow, parent);
                                             screen->setHooks(downloadingListHooks(nav.downloader()));
                                             return screen;
                                         }});
}
