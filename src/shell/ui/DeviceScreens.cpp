#include "shell/ui/DeviceScreens.h"

#include "devices/ui/uReaderCidSet.h"
#include "devices/ui/uVisit.h"
#include "shell/ui/uMyMenu.h"

#include <QPointer>

void wireDeviceScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireModal(MenuOp::Reader, [&dm](QWidget *owner) { return std::make_unique<TFrmReaderCidSet>(dm, owner); });
    // Every visit request opens a screen of its own; the navigator shows it and
    // deletes it when it closes.
    nav.wireVisit([&dm, navigator = QPointer<TMyMenu>(&nav)](int memberId, QWidget *owner) -> QWidget * {
        auto *visit = new TFrmVisit(dm, owner);
        visit->setViewCustomer([navigator](int id) {
            if (navigator)
                navigator->ViewCustomer(id);
        });
        visit->ReadData(memberId);
        return visit;
    });
}
