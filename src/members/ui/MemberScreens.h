#pragma once

class QObject;
class TDm;
class TMyMenu;

// Wires the member screens into the navigator: member groups, the anniversary
// refresh, member search, and the member record for new and existing members.
void wireMemberScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow);
