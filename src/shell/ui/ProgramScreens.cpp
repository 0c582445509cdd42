/*
 * Registers two membership program screens with the navigator, each as a function that builds its
 * window when called. Both functions hold references to the database module, and the report's also
 * to the navigator, so these must outlive the registrations.
 */
#include "shell/ui/ProgramScreens.h"

#include "programs/ui/uProgReport.h"
#include "programs/ui/uProgramCode.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

void wireProgramScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow)
{
    Q_UNUSED(mainWindow);
    nav.wireSingle(MenuOp::ProgramCode, {u"프로그램 코드 관리"_s, 5, [&dm](QWidget *parent) -> QWidget * {
                                             return new TFrmProgramCode(dm, parent);
                                         }});
    nav.wireSingle(MenuOp::ProgReport, {u"프로그램 보고서"_s, 5, [&nav, &dm](QWidget *parent) -> QWidget * {
                                            auto *screen = new TFrmProgReport(dm, parent);
                                            // The hooks are built from the navigator's downloader
                                            // when the screen is created, not at wiring time.
                                            screen->setHooks(downloadingListHooks(nav.downloader()));
                                            return screen;
                                        }});
}
