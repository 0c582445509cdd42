#pragma once

class TDm;
class TMyMenu;

// Wires the operations of the navigator whose screens belong to the shell:
// login, operators, business information, about box, downloads.
void wireShellScreens(TMyMenu &nav, TDm &dm);
