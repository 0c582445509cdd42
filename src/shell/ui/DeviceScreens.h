#pragma once

class TDm;
class TMyMenu;

// Wires the device settings screen and the visit screen into the navigator.
void wireDeviceScreens(TMyMenu &nav, TDm &dm);
