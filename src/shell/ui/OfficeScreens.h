#pragma once

class TDm;
class TMyMenu;

// Puts the office screens (cash book, employees and time sheets, schedule,
// favourite addresses) into the navigator.
void wireOfficeScreens(TMyMenu &nav, TDm &dm);
