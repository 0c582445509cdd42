/*
 * Makes the Reader menu entry open the device settings dialog as a modal window.
 */
#include "devices/ui/DeviceScreens.h"

#include "devices/ui/uReaderCidSet.h"
#include "shell/ui/uMyMenu.h"

void wireDeviceScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireModal(MenuOp::Reader, [&dm](QWidget *owner) { return std::make_unique<TFrmReaderCidSet>(dm, owner); });
}
