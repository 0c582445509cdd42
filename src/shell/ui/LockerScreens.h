#pragma once

// The locker screens in the navigator: locker codes, the locker room and the
// locker report, each a child window that exists once; and the member account
// screen's "사물함", which presets the room to its member.

#include <QString>

class TDm;
class TMyMenu;
struct TLockerInfo;

void wireLockerScreens(TMyMenu &nav, TDm &dm);

// Presets the room's next new rentals to the member and opens the room (or
// brings the open one to the front).
void openLockerRoomFor(TMyMenu &nav, int memberId, const QString &name);

// The one record the room, its rental dialogs and the member account share.
TLockerInfo &sharedLockerInfo();
