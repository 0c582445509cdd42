#pragma once

class TDm;
class TMyMenu;

// Puts "회원 가져오기" (a modal dialog, level 1 as its menu entry) into the navigator.
void wireImportScreens(TMyMenu &nav, TDm &dm);
