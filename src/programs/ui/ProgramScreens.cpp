#include "programs/ui/ProgramScreens.h"

#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"

void wireProgramScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow)
{
    Q_UNUSED(nav);
    Q_UNUSED(dm);
    Q_UNUSED(mainWindow);
}
