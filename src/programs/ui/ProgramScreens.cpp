/*
 * Registers the program code window with the menu; the factory holds dm by reference, so dm must
 * outlive the menu entry.
 */
#include "programs/ui/ProgramScreens.h"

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
}
