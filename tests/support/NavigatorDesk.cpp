/*
 * Builds the desk in the order its parts need: the files, the data module reading them, then the
 * window and navigator.
 */
#include "support/NavigatorDesk.h"

#include "shell/ui/uMyMenu.h"
#include "store/AppPaths.h"
#include "store/uDm.h"

#include <QMdiArea>

NavigatorDesk::NavigatorDesk(const Options &options) : clock(options.now)
{
    folder.makeStandalone();
    // Replaces the configuration makeStandalone() has just written.
    folder.writeConf(options.conf);
    dm = std::make_unique<TDm>(AppPaths(folder.bin()), asker, clock);
    if (!dm->DataModuleCreate()) {
        dm.reset();
        return;
    }
    dm->LogInInfo().FLevel = options.level;
    if (!options.userName.isEmpty())
        dm->LogInInfo().FUserName = options.userName;
    owner = std::make_unique<QWidget>();
    owner->resize(options.size);
    mdi = new QMdiArea(owner.get());
    mdi->resize(options.size);
    nav = std::make_unique<TMyMenu>(*dm, mdi, owner.get());
}

// Defined here because the unique_ptr members need the complete TDm and TMyMenu.
NavigatorDesk::~NavigatorDesk() = default;
