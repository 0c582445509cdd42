/*
 * Takes the navigator and a TDm and leaves both untouched.
 */
#include "office/ui/OfficeScreens.h"

#include "shell/ui/uMyMenu.h"

#include <QMdiArea>

using namespace Qt::StringLiterals;

void wireOfficeScreens(TMyMenu &nav, TDm &dm)
{
    (void)nav;
    (void)dm;
}
