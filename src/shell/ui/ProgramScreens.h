#pragma once

class QObject;
class TDm;
class TMyMenu;

// Wires the screens of membership programs into the navigator.
void wireProgramScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow);
