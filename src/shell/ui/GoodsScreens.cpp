#include "shell/ui/GoodsScreens.h"

#include "goods/ui/uCompanyBuyInfo.h"
#include "goods/ui/uCompanyInfo.h"
#include "goods/ui/uFindCompany.h"
#include "goods/ui/uGoodsCode.h"
#include "goods/ui/uSales.h"
#include "goods/ui/uViewGoodsJaego.h"
#include "shell/ui/uMyMenu.h"

#include "controls/ui/MainMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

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
    // The walk-in sale: a window of its own that closes once the sale is
    // stored or given up, and then hands the cursor back to the main
    // window's search box.
    nav.wireNoneCustSales([&nav, &dm](QWidget *parent) -> QWidget * {
        auto *screen = new TFrmSales(dm, parent);
        screen->setWalkIn();
        QPointer<QObject> mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
        QObject::connect(screen, &EmbeddedSale::finished, screen, [screen] {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
                sub->close();
            else
                screen->close();
        });
        QObject::connect(screen, &QObject::destroyed, [mainWindow] {
            postMainMessage(mainWindow.data(), MainMessageEvent::FocusSearch);
        });
        return screen;
    });

    // Suppliers: the picker, the account window (one per supplier) and the
    // record of a new supplier, its name asked for by the navigator.
    nav.wireFinder(MenuOp::FindCompany, [&dm, &nav](const QString &, QWidget *owner) {
        TFrmFindCompany finder(dm, owner);
        if (!finder.load() || nav.runDialog(finder) != QDialog::Accepted)
            return 0;
        return finder.chosenId();
    });
    TMyMenu::RecordScreens suppliers;
    suppliers.tabIcon = 6;
    suppliers.newTabIcon = 7;
    suppliers.openExisting = [&nav, &dm](int id, QWidget *parent) -> QWidget * {
        QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
        auto screen = std::make_unique<TFrmCompanyBuyInfo>(dm, mainWindow, parent);
        if (!screen->openCompany(id))
            return nullptr;
        return screen.release();
    };
    suppliers.openNew = [&nav, &dm](const QString &name, const QString &, QWidget *parent) -> QWidget * {
        QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
        auto *screen = new TFrmCompanyInfo(dm, mainWindow, parent);
        screen->openNew(name);
        return screen;
    };
    nav.wireSuppliers(suppliers);
}
