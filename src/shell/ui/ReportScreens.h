#pragma once

class TDm;
class TMyMenu;

// Puts the reports across the centre's income (the sales report) into the
// navigator.
void wireReportScreens(TMyMenu &nav, TDm &dm);
