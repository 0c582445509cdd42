/*
 * Turns the two settings files into plain structs and carries window rectangles to and from an ini
 * section. Both file readers start from a default-constructed struct and, for nearly every key,
 * pass the field's current value as the fallback, so those defaults live in the header's member
 * initialisers. Nothing is cached: a call loads its file again. A placement read back is only
 * checked for being a complete rectangle; fitting it to the desktop is the separate step
 * fitIntoDesktop().
 */
#include "store/AppSettings.h"

#include "store/IniFile.h"

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

ConfSettings ConfSettings::read(const QString &confFile)
{
    const IniFile f = IniFile::fromFile(confFile);
    ConfSettings s;
    // The fallback -1 matches no case, so an absent key ends as Undecided, just like an unknown
    // number such as 5.
    switch (f.readInteger(u"APP"_s, u"TYPE"_s, -1)) {
    case 0:
        s.appType = AppType::Shared;
        break;
    case 1:
        s.appType = AppType::Standalone;
        break;
    default:
        s.appType = AppType::Undecided;
        break;
    }
    s.comName = f.readString(u"DBMS"_s, u"COMNAME"_s);
    s.ip = f.readString(u"DBMS"_s, u"IP"_s);
    s.userId = f.readString(u"DBMS"_s, u"ID"_s);
    s.storedPassword = f.readString(u"DBMS"_s, u"PW"_s);
    s.port = f.readString(u"DBMS"_s, u"PORT"_s, s.port);
    s.readerModel = f.readString(u"READER"_s, u"MODEL"_s, s.readerModel);
    s.readerPort = f.readString(u"READER"_s, u"COMPORT"_s, s.readerPort);
    s.readerLeft = f.readInteger(u"READER"_s, u"LEFT"_s, s.readerLeft);
    s.readerLength = f.readInteger(u"READER"_s, u"LENGTH"_s, s.readerLength);
    s.readerMessage = f.readString(u"READER"_s, u"Message"_s);
    s.cidModel = f.readString(u"CID"_s, u"MODEL"_s, s.cidModel);
    s.cidPort = f.readString(u"CID"_s, u"COMPORT"_s, s.cidPort);
    s.printerIndex = f.readInteger(u"Printer"_s, u"indx"_s, s.printerIndex);
    s.printerDirect = f.readString(u"Printer"_s, u"DIRECT"_s).trimmed();
    s.soundPlay = f.readBool(u"SOUND"_s, u"PLAY"_s, s.soundPlay);
    s.soundSeconds = f.readInteger(u"SOUND"_s, u"SEC"_s, s.soundSeconds);
    s.visitTop = f.readInteger(u"VISITFORM"_s, u"TOP"_s, s.visitTop);
    s.visitLeft = f.readInteger(u"VISITFORM"_s, u"LEFT"_s, s.visitLeft);
    s.visitAutoEntry = f.readBool(u"VISITFORM"_s, u"CLOSE"_s, s.visitAutoEntry);
    // Held to 0..60: 90 becomes 60, and -5 becomes 0, which turns the repeat check off.
    s.visitRepeatSeconds = std::clamp(f.readInteger(u"VISITFORM"_s, u"REPEATSEC"_s, s.visitRepeatSeconds), 0, 60);
    return s;
}

IniOptions IniOptions::read(const QString &iniFile)
{
    const IniFile f = IniFile::fromFile(iniFile);
    IniOptions o;
    const QString enabled = u"ENABLED"_s;
    o.printReceipt = f.readBool(u"PrnRecipt"_s, enabled, o.printReceipt);
    o.unitPriceFocus = f.readBool(u"DANGAFOCUS"_s, enabled, o.unitPriceFocus);
    o.closeMemberAfterSale = f.readBool(u"PARENTSCLOSE"_s, enabled, o.closeMemberAfterSale);
    o.pointsOnPayments = f.readBool(u"POINTADD"_s, enabled, o.pointsOnPayments);
    o.closeSupplierAfterBuy = f.readBool(u"PARENTBCLOSE"_s, enabled, o.closeSupplierAfterBuy);
    o.findCustomerField = f.readInteger(u"FINDCUST"_s, u"INDX"_s, o.findCustomerField);
    o.cameraIndex = f.readInteger(u"CAMERA"_s, u"index"_s, o.cameraIndex);
    // These fallback sizes are written out, so change them together with the initialisers in the
    // struct.
    o.timeSheetSize = QSize(f.readInteger(u"TIMESHEET"_s, u"WIDTH"_s, 1024), f.readInteger(u"TIMESHEET"_s, u"HEIGHT"_s, 655));
    o.scheduleSize = QSize(f.readInteger(u"SCHEDULE"_s, u"WIDTH"_s, 1024), f.readInteger(u"SCHEDULE"_s, u"HEIGHT"_s, 655));
    return o;
}

std::optional<WindowPlacement> WindowPlacement::read(const IniFile &ini, const QString &section)
{
    // Marks an absent key; 0 or -1 would not do, since both are possible window coordinates.
    constexpr int kMissing = INT_MIN;
    const int left = ini.readInteger(section, u"Left"_s, kMissing);
    const int top = ini.readInteger(section, u"Top"_s, kMissing);
    const int right = ini.readInteger(section, u"Right"_s, kMissing);
    const int bottom = ini.readInteger(section, u"Bottom"_s, kMissing);
    if (left == kMissing || top == kMissing || right == kMissing || bottom == kMissing || right <= left
        || bottom <= top)
        return std::nullopt;
    WindowPlacement p;
    // Right and Bottom lie one past the last pixel: Left 100 and Right 900 give a width of 800.
    p.rect = QRect(left, top, right - left, bottom - top);
    p.maximized = ini.readBool(section, u"Maximized"_s, false);
    return p;
}

void WindowPlacement::write(IniFile &ini, const QString &section) const
{
    ini.writeInteger(section, u"Left"_s, rect.left());
    ini.writeInteger(section, u"Top"_s, rect.top());
    // QRect::right() is left + width - 1; storing that would make the window one pixel narrower
    // with each write and read.
    ini.writeInteger(section, u"Right"_s, rect.left() + rect.width());
    ini.writeInteger(section, u"Bottom"_s, rect.top() + rect.height());
    ini.writeBool(section, u"Maximized"_s, maximized);
}

// Moves the rectangle but keeps its size. On a desktop from 0 to 1920, a window at 1500 that is
// 800 wide reaches 2300 and moves to 1120.
QRect fitIntoDesktop(const QRect &stored, const QRect &desktop)
{
    QRect r = stored;
    const int desktopRight = desktop.left() + desktop.width();
    const int desktopBottom = desktop.top() + desktop.height();
    if (r.left() + r.width() > desktopRight)
        r.moveLeft(desktopRight - r.width());
    if (r.top() + r.height() > desktopBottom)
        r.moveTop(desktopBottom - r.height());
    // Has to follow the moves above: a window 2000 wide on a 1920 desktop was just put at -80 and
    // comes back to 0, so its left edge stays visible.
    if (r.left() < desktop.left())
        r.moveLeft(desktop.left());
    if (r.top() < desktop.top())
        r.moveTop(desktop.top());
    return r;
}
