/*
 * Registers with the navigation how three goods screens are made, the last of them a sale that
 * closes itself when it finishes. The factories hold dm and nav by reference, so both must outlive
 * them.
 */
#include "goods/ui/GoodsScreens.h"

#include "goods/ui/uGoodsCode.h"
#include "goods/ui/uSales.h"
#include "goods/ui/uViewGoodsJaego.h"
#include "shell/ui/uMyMenu.h"

#include "shell/ui/MainMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace Qt::StringLiterals;

void wireGoodsScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::GoodsCode, {u"상품코드 관리"_s, 7, [&dm](QWidget *parent) -> QWidget * {
                                           return new TFrmGoodsCode(dm, parent);
                                       }});
    nav.wireSingle(MenuOp::ReportJaego, {u"상품재고 현황"_s, 7, [&nav, &dm](QWidget *parent) -> QWidget * {
                                             // Null when there is no MDI area; the screen is then
                                             // built with a null main window.
                                             QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                             auto *screen = new TFrmViewGoodsJaego(dm, mainWindow, parent);
                                             screen->setHooks(ListActionHooks{});
                                             return screen;
                                         }});
    // The walk-in sale: a window of its own that closes once the sale is
    // stored or given up, and then hands the cursor back to the main
    // window's search box.
    nav.wireNoneCustSales([&nav, &dm](QWidget *parent) -> QWidget * {
        auto *screen = new TFrmSales(dm, parent);
        screen->setWalkIn();
        QPointer<QObject> mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
        QObject::connect(screen, &EmbeddedSale::finished, screen, [screen] {
            // The frame is closed when the screen sits in an MDI subwindow, the screen itself
            // otherwise.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
                sub->close();
            else
                screen->close();
        });
        // Connected without a context object and capturing only the guarded pointer: the lambda
        // runs however the screen is destroyed and touches nothing of it. The QPointer reads null
        // if the main window has gone first.
        QObject::connect(screen, &QObject::destroyed, [mainWindow] {
            postMainMessage(mainWindow.data(), MainMessageEvent::FocusSearch);
        });
        return screen;
    });
}
