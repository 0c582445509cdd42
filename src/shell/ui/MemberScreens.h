#pragma once

class QObject;
class TDm;
class TMyMenu;

// Wires the member screens into the navigator: member groups, the anniversary
// refresh, member search, the member record of a new member and the member
// account window of an existing one.
void wireMemberScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow);
