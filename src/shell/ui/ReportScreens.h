#pragma once

class TDm;
class TMyMenu;

// Puts the reports across the centre's income (the sales report) and the
// morning board "오늘의 현황", whose panels open the reports behind them, into
// the navigator.
void wireReportScreens(TMyMenu &nav, TDm &dm);
