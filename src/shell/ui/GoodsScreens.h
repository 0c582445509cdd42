#pragma once

// Puts the goods screens behind their menu operations: the goods codes and
// the stock view.

class TDm;
class TMyMenu;

void wireGoodsScreens(TMyMenu &nav, TDm &dm);
