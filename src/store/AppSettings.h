#pragma once

// The keys of pomispt.conf and pomispt.ini with their defaults. A missing or
// broken file, or a key that is absent or unreadable, gives the default;
// nothing is written until a screen saves a value.

#include "store/uGlobalConst.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class IniFile;

// pomispt.conf: mode, connection, devices, receipt printer, visit screen.
struct ConfSettings
{
    AppType appType = AppType::Undecided;             // [APP] TYPE
    QString comName;                                  // [DBMS] COMNAME
    QString ip;                                       // [DBMS] IP
    QString userId;                                   // [DBMS] ID
    QString storedPassword;                           // [DBMS] PW, encrypted
    QString port = QStringLiteral("3050");            // [DBMS] PORT
    QString readerModel = QStringLiteral("NONE");     // [READER] MODEL
    QString readerPort = QStringLiteral("NONE");      // [READER] COMPORT
    int readerLeft = 1;                               // [READER] LEFT
    int readerLength = 7;                             // [READER] LENGTH
    QString readerMessage;                            // [READER] Message
    QString cidModel = QStringLiteral("NONE");        // [CID] MODEL
    QString cidPort = QStringLiteral("NONE");         // [CID] COMPORT
    int printerIndex = 0;                             // [Printer] indx
    QString printerDirect;                            // [Printer] DIRECT: ESC/POS device or host:port
    bool soundPlay = false;                           // [SOUND] PLAY
    int soundSeconds = 2;                             // [SOUND] SEC
    int visitTop = 100;                               // [VISITFORM] TOP
    int visitLeft = 300;                              // [VISITFORM] LEFT
    bool visitAutoEntry = false;                      // [VISITFORM] CLOSE
    // A card read again within these seconds while its visit screen is open
    // brings that screen forward instead of opening another (0: never).
    int visitRepeatSeconds = 3;                       // [VISITFORM] REPEATSEC

    static ConfSettings read(const QString &confFile);
};

// The operator options of pomispt.ini (sections with the key ENABLED and a few
// more values).
struct IniOptions
{
    bool printReceipt = false;      // [PrnRecipt] ENABLED
    bool unitPriceFocus = false;    // [DANGAFOCUS] ENABLED
    bool closeMemberAfterSale = true;  // [PARENTSCLOSE] ENABLED
    bool pointsOnPayments = false;  // [POINTADD] ENABLED
    bool closeSupplierAfterBuy = true; // [PARENTBCLOSE] ENABLED
    int findCustomerField = 0;      // [FINDCUST] INDX
    int cameraIndex = -1;           // [CAMERA] index
    QSize timeSheetSize{1024, 655}; // [TIMESHEET] WIDTH, HEIGHT
    QSize scheduleSize{1024, 655};  // [SCHEDULE] WIDTH, HEIGHT

    static IniOptions read(const QString &iniFile);
};

// The stored position of one window: [section] Left, Top, Right, Bottom, Maximized.
struct WindowPlacement
{
    QRect rect;
    bool maximized = false;

    // Nothing when the section holds no complete rectangle.
    static std::optional<WindowPlacement> read(const IniFile &ini, const QString &section);
    void write(IniFile &ini, const QString &section) const;
};

// A window that is not maximised is moved back inside the desktop: shifted
// left or up by what sticks out right or below, then right or down when its
// left or top edge lies before the desktop's.
QRect fitIntoDesktop(const QRect &stored, const QRect &desktop);
