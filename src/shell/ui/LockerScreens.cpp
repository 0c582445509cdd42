#include "shell/ui/LockerScreens.h"

#include "lockers/Lockers.h"
#include "lockers/ui/uLockerCode.h"
#include "lockers/ui/uLockerReport.h"
#include "lockers/ui/uLockerRoom.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

TLockerInfo &sharedLockerInfo()
{
    static TLockerInfo info;
    return info;
}

void wireLockerScreens(TMyMenu &nav, TDm &dm)
{
    nav.wireSingle(MenuOp::LockerCode, {u"사물함 코드 관리"_s, 6, [&dm](QWidget *parent) -> QWidget * {
                                            return new TFrmLockerCode(dm, parent);
                                        }});
    nav.wireSingle(MenuOp::LockerRoom, {u"사물함 관리"_s, 6, [&nav, &dm](QWidget *parent) -> QWidget * {
                                            auto *room = new TFrmLockerRoom(dm, sharedLockerInfo(), parent);
                                            room->setMemberFinder(TFrmLockerInput::searchDialog(
                                                dm, [&nav](QDialog &d) { return nav.runDialog(d); }));
                                            room->setRentalRunner(
                                                [&nav](TFrmLockerInput &d) { return nav.runDialog(d); });
                                            return room;
                                        }});
    nav.wireSingle(MenuOp::LockerReport, {u"사물함 보고서"_s, 6, [&nav, &dm](QWidget *parent) -> QWidget * {
                                              auto *screen = new TFrmLockerReport(dm, parent);
                                              screen->setHooks(downloadingListHooks(nav.downloader()));
                                              return screen;
                                          }});
}

void openLockerRoomFor(TMyMenu &nav, int memberId, const QString &name)
{
    TLockerInfo &info = sharedLockerInfo();
    info.lcCustNo = memberId;
    info.lcCustName = name;
    nav.open(MenuOp::LockerRoom);
}
