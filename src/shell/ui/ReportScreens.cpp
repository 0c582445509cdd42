/*
 * Registers the sales report, the day board and the goods report with the navigator, and handles
 * the jump from a board panel to a report. A panel's link arrives as the board's openReport
 * signal; followBoardLink() turns it into a menu operation, has the navigator open that report,
 * then hands the link's period and selection to the window that became active.
 */
#include "shell/ui/ReportScreens.h"

#include "board/ui/uDayBoard.h"
#include "goods/ui/uGoodsReport.h"
#include "reports/ui/ReportWindow.h"
#include "reports/ui/uPayReport.h"
#include "shell/ui/uMyMenu.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// Opens the report a panel of the board links to, with its period and
// selection.
void followBoardLink(TMyMenu &nav, const BoardLink &link)
{
    // The starting value keeps op defined even for a report kind that no case names. A Sales link,
    // for example, becomes PayReport and so ends in the TFrmPayReport branch below.
    MenuOp op = MenuOp::ProgReport;
    switch (link.report) {
    case BoardLink::Report::Program: op = MenuOp::ProgReport; break;
    case BoardLink::Report::Sales: op = MenuOp::PayReport; break;
    case BoardLink::Report::Members: op = MenuOp::CustReport; break;
    case BoardLink::Report::Lockers: op = MenuOp::LockerReport; break;
    }
    nav.open(op);
    // The report is found as the active subwindow, so this lookup has to follow open(). Without an
    // MDI area or an active window the period and selection are dropped.
    QMdiSubWindow *window = nav.mdiArea() ? nav.mdiArea()->activeSubWindow() : nullptr;
    if (!window)
        return;
    // The sales report has its own branch before the general ReportWindow one. A widget of neither
    // type is left as it opened.
    if (auto *pay = qobject_cast<TFrmPayReport *>(window->widget())) {
        pay->setPeriod(link.from, link.to);
        pay->choose(link.selection);
    } else if (auto *report = qobject_cast<ReportWindow *>(window->widget())) {
        report->setPeriod(link.from, link.to);
        report->choose(link.selection);
    }
}

} // namespace

void wireReportScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::PayReport, {u"매출 보고서"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                           // Looked up when the screen is built, so an MDI area
                                           // set after the wiring still counts; without one the
                                           // report gets a null main window.
                                           QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                           return new TFrmPayReport(dm, mainWindow, parent);
                                       }});
    nav.wireSingle(MenuOp::DayBoard, {u"오늘의 현황"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                          auto *board = new TFrmDayBoard(dm, parent);
                                          board->setListHooks(downloadingListHooks(nav.downloader()));
                                          QObject::connect(board, &TFrmDayBoard::openReport, board,
                                                           [&nav](const BoardLink &link) { followBoardLink(nav, link); });
                                          // The first filling comes last, once the list hooks and
                                          // the link connection are in place.
                                          board->refresh();
                                          return board;
                                      }});
    nav.wireSingle(MenuOp::GoodsReport, {u"매입/매출 보고서"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                             QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                             auto *screen = new TFrmGoodsReport(dm, mainWindow, parent);
                                             screen->setHooks(downloadingListHooks(nav.downloader()));
                                             return screen;
                                         }});
}
