#pragma once

// What the main menu and the side menu hold, and the rules that lock and
// unlock their entries by the operator's level. Level 1 may do everything,
// level 2 is desk staff, level 3 means nobody has logged in.

#include <QList>
#include <QString>

// Everything the menus of the main window can ask for.
enum class MenuAction {
    DayBoard, CashBook, Schedule, SalesReport, Relogin, CloseMain,
    MemberGroups, NewMember, FindMember, MemberList, DormantMembers,
    LockerCodes, LockerRoom, LockerReport,
    ProgramCodes, ProgramReport,
    GoodsCodes, NewSupplier, Purchase, StockView, NonMemberSale, GoodsReport,
    Employees, TimeSheet,
    DeviceSettings, AddressBook, Operators, BusinessInfo,
    Backup, Restore, AnniversaryRefresh, MemberImport,
    TileWindows, CascadeWindows, MaximizeAll, MinimizeAll, RestoreAll, CloseAll, ChangeBackground,
    About, Manual, DownloadUtility, ProgramUpdate, Blog,
};

struct MainMenuEntry
{
    QString menu;    // the menu's title
    QString caption; // the entry's caption
    int level;       // highest level allowed; 0 = always enabled
    MenuAction action;
};

// The main menu in its order.
const QList<MainMenuEntry> &mainMenuEntries();

struct SideMenuEntry
{
    enum class Visible { Always, LoggedIn, Level2, Level1 };

    QString group;
    QString caption;
    QString hint;
    MenuAction action;
    Visible visible;
};

// The side menu in its order.
const QList<SideMenuEntry> &sideMenuEntries();

// A main-menu entry with a level is enabled when the menus are unlocked and
// the entry's level is at least the operator's; entries without one always are.
bool isMenuEntryEnabled(int entryLevel, int operatorLevel, bool unlocked);
bool isSideEntryVisible(SideMenuEntry::Visible visible, int operatorLevel, bool unlocked);

// What Enter in the card/telephone search box does.
struct SearchBoxAction
{
    enum class Kind { Nothing, FindByPhone, LookUpCard };
    Kind kind = Kind::Nothing;
    QString text; // the four digits, or the card number cut out of the text
};

// Empty text does nothing; exactly four characters search members by the end
// of their telephone number; any other text counts only for a reader that
// types like a keyboard ("KBTYPE"): the card number is cut out from position
// left (1-based) for length characters.
SearchBoxAction searchBoxAction(const QString &text, const QString &readerModel, int left, int length);
