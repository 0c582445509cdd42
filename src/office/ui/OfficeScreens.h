#pragma once

class TDm;
class TMyMenu;

// Puts the office screens (cash book, schedule) into the navigator.
void wireOfficeScreens(TMyMenu &nav, TDm &dm);
