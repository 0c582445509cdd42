#include "shell/ui/OfficeScreens.h"

#include "office/ui/uAccount.h"
#include "office/ui/uEmployee.h"
#include "office/ui/uJuso.h"
#include "office/ui/uSchedule.h"
#include "office/ui/uTimeSheet.h"
#include "shell/ui/uMyMenu.h"

#include <QMdiArea>

using namespace Qt::StringLiterals;

void wireOfficeScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::Schedule, {u"일정관리"_s, 11, [&nav, &dm](QWidget *parent) -> QWidget * {
                                          QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                          auto *screen = new TFrmSchedule(dm, mainWindow, parent);
                                          screen->setMemoRunner([&nav](QDialog &d) { return nav.runDialog(d); });
                                          return screen;
                                      }});
    nav.wireSingle(MenuOp::Account, {u"금전출납부"_s, 10, [&nav, &dm](QWidget *parent) -> QWidget * {
                                         QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                         auto *screen = new TFrmAccount(dm, mainWindow, parent);
                                         screen->setHooks({.runDialog = [&nav](QDialog &d) { return nav.runDialog(d); }});
                                         return screen;
                                     }});
    nav.wireSingle(MenuOp::Employee, {u"사원 정보 관리"_s, 8, [&nav, &dm](QWidget *parent) -> QWidget * {
                                          QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                          return new TFrmEmployee(dm, mainWindow, parent);
                                      }});
    nav.wireSingle(MenuOp::TimeSheet, {u"출퇴근기록부"_s, 9, [&nav, &dm](QWidget *parent) -> QWidget * {
                                           QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                           return new TFrmTimeSheet(dm, mainWindow, parent);
                                       }});
    nav.wireSingle(MenuOp::ZipcodeFJuso, {u"자주 사용하는 주소"_s, 4, [&nav, &dm](QWidget *parent) -> QWidget * {
                                              QObject *mainWindow = nav.mdiArea() ? nav.mdiArea()->window() : nullptr;
                                              auto *screen = new TFrmJuso(dm, mainWindow, parent);
                                              screen->setDialogRunner([&nav](QDialog &d) { return nav.runDialog(d); });
                                              return screen;
                                          }});
}
