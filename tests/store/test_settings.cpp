// The settings files: defaults of every key, broken files, window placement.

#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/NetLookup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The QFile destructor flushes and closes the file on return, so the path handed back can be read
// at once.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}
} // namespace

TEST(Settings, MissingOrBrokenFilesGiveTheDefaults)
{
    QTemporaryDir dir;
    // The explicit length keeps the bytes after the embedded zero; built from the pointer alone,
    // the array would end after its first two bytes.
    const QString broken = writeFile(dir, u"broken.conf"_s, QByteArray("\xff\xfe\x00garbage\n[READER\nLEFT=x\n", 24));
    // Nothing creates missing.conf, so the first pass reads a path without a file and the second
    // reads the damaged one; both must end in the same values.
    for (const QString &path : {dir.filePath(u"missing.conf"_s), broken}) {
        const ConfSettings c = ConfSettings::read(path);
        EXPECT_EQ(c.appType, AppType::Undecided);
        EXPECT_EQ(c.port, u"3050"_s);
        EXPECT_EQ(c.readerModel, u"NONE"_s);
        EXPECT_EQ(c.readerPort, u"NONE"_s);
        EXPECT_EQ(c.readerLeft, 1);
        EXPECT_EQ(c.readerLength, 7);
        EXPECT_EQ(c.cidModel, u"NONE"_s);
        EXPECT_EQ(c.printerIndex, 0);
        EXPECT_FALSE(c.soundPlay);
        EXPECT_EQ(c.soundSeconds, 2);
        EXPECT_EQ(c.visitTop, 100);
        EXPECT_EQ(c.visitLeft, 300);
        EXPECT_FALSE(c.visitAutoEntry);

        const IniOptions o = IniOptions::read(path);
        EXPECT_FALSE(o.printReceipt);
        EXPECT_FALSE(o.unitPriceFocus);
        EXPECT_TRUE(o.closeMemberAfterSale);
        EXPECT_FALSE(o.pointsOnPayments);
        EXPECT_TRUE(o.closeSupplierAfterBuy);
        EXPECT_EQ(o.cameraIndex, -1);
        EXPECT_EQ(o.timeSheetSize, QSize(1024, 655));
        EXPECT_EQ(o.scheduleSize, QSize(1024, 655));
    }
}

TEST(Settings, ValuesAreReadWhateverTheCaseOfTheNames)
{
    QTemporaryDir dir;
    // Names come in lower and upper case, so a reader that asks for all of them in one case finds
    // them only if the comparison ignores case. The CRLF line ends matter too: a carriage return
    // left on a value would make MODEL differ from "MS".
    const QString conf = writeFile(dir, u"pomispt.conf"_s,
                                   "[app]\r\ntype=0\r\n[READER]\r\nMODEL=MS\r\nLENGTH=10\r\nLEFT=abc\r\n"
                                   "[SOUND]\r\nPLAY=1\r\n[VISITFORM]\r\nclose=true\r\n");
    const ConfSettings c = ConfSettings::read(conf);
    EXPECT_EQ(c.appType, AppType::Shared);
    EXPECT_EQ(c.readerModel, u"MS"_s);
    EXPECT_EQ(c.readerLength, 10);
    EXPECT_EQ(c.readerLeft, 1); // not a number: the default
    // PLAY=1 and close=true: the number and the word must both count as true.
    EXPECT_TRUE(c.soundPlay);
    EXPECT_TRUE(c.visitAutoEntry);

    // Both keys are called ENABLED, so only the section tells them apart. Each is set to the
    // opposite of its default (close: true, print: false), so a value that was not read at all
    // would show.
    const QString ini = writeFile(dir, u"pomispt.ini"_s, "[PARENTSCLOSE]\nENABLED=0\n[PrnRecipt]\nENABLED=1\n");
    EXPECT_FALSE(IniOptions::read(ini).closeMemberAfterSale);
    EXPECT_TRUE(IniOptions::read(ini).printReceipt);
}

TEST(Settings, WindowPlacementRoundTripAndFitsTheDesktop)
{
    IniFile ini;
    // The far edges are stored as position plus size: 100 + 800 = 900 and 50 + 600 = 650.
    // QRect::right() would give 899, so writing or reading with it would lose a pixel per round
    // trip.
    WindowPlacement{QRect(100, 50, 800, 600), true}.write(ini, u"FrmCustomInfo"_s);
    EXPECT_EQ(ini.readInteger(u"FrmCustomInfo"_s, u"Right"_s, 0), 900);
    EXPECT_EQ(ini.readInteger(u"FrmCustomInfo"_s, u"Bottom"_s, 0), 650);
    const auto back = WindowPlacement::read(ini, u"FrmCustomInfo"_s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rect, QRect(100, 50, 800, 600));
    EXPECT_TRUE(back->maximized);
    // A section that was never written gives no placement, rather than an empty rectangle.
    EXPECT_FALSE(WindowPlacement::read(ini, u"FrmOther"_s));

    // The window is moved and never resized in these cases. The second one shows the sum: 1920 -
    // 800 = 1120 and 1040 - 600 = 440. For the last, 1920 - 2500 = -580 lies left of the desktop,
    // so the left edge goes back to 0.
    const QRect desktop(0, 0, 1920, 1040);
    const struct
    {
        QRect stored;
        QRect expected;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},   // inside: unchanged
        {{1500, 700, 800, 600}, {1120, 440, 800, 600}}, // beyond right and bottom
        {{-300, -20, 800, 600}, {0, 0, 800, 600}},      // before left and top
        {{-10, 0, 2500, 600}, {0, 0, 2500, 600}},       // wider than the desktop: left edge wins
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitIntoDesktop(c.stored, desktop), c.expected);
}

TEST(Settings, NameLookups)
{
    EXPECT_EQ(GetIPFromHostName(u"localhost"_s), u"127.0.0.1"_s);
    // The .invalid domain is reserved and never resolves. A null QString equals an empty one, so
    // these checks ask only that the result has no text.
    EXPECT_EQ(GetIPFromHostName(u"no-such-host.invalid"_s), QString());
    EXPECT_EQ(GetIPFromHostName(QString()), QString());
    EXPECT_EQ(GetHostNameFromIP(u"not an address"_s), QString());
    EXPECT_EQ(GetHostNameFromIP(u"192.0.2.1"_s), QString()); // documentation range: no name
    EXPECT_FALSE(GetLocalIP().isEmpty());
}

TEST(Settings, AFileOfHundredsOfThousandsOfSectionsOpensAndSaves)
{
    // Grid and window sections pile up in pomispt.ini; a file grown to a few
    // megabytes must still open at start-up (a lookup per section that scans
    // all the others takes minutes here).
    QTemporaryDir dir;
    constexpr int kSections = 300000;
    QByteArray text;
    // Only a hint: a section takes 14 to 19 bytes, about 5.6 million in all, and the array grows
    // past the reserve.
    text.reserve(kSections * 16);
    for (int i = 0; i < kSections; ++i)
        text += QByteArray("[Grid") + QByteArray::number(i) + QByteArray("]\r\nW=1\r\n");
    // Guards the test itself: with a smaller text the lookups below would prove nothing about
    // large files.
    ASSERT_GT(text.size(), 4'000'000);
    const QString path = writeFile(dir, u"pomispt.ini"_s, text);

    IniFile ini = IniFile::fromFile(path);
    EXPECT_EQ(ini.sections().size(), kSections);
    EXPECT_EQ(ini.readInteger(u"grid299999"_s, u"w"_s, 0), 1);
    // The first write names the existing key in another case and must replace its 1 by 7; the
    // second adds a key. Neither may create a section, so the count stays at kSections and the
    // spelling stays Grid299999.
    ini.writeInteger(u"GRID299999"_s, u"W"_s, 7);
    ini.writeInteger(u"Grid299999"_s, u"Width"_s, 640);
    ASSERT_TRUE(ini.save(path));

    // Reads the saved file into a new object, so the checks cover what reached the disk and not
    // what was still in memory.
    const IniFile back = IniFile::fromFile(path);
    EXPECT_EQ(back.sections().size(), kSections);
    EXPECT_EQ(back.sections().last(), u"Grid299999"_s);
    EXPECT_EQ(back.keys(u"Grid299999"_s), QStringList({u"W"_s, u"Width"_s}));
    EXPECT_EQ(back.readInteger(u"Grid299999"_s, u"W"_s, 0), 7);
    EXPECT_EQ(back.readInteger(u"Grid299999"_s, u"Width"_s, 0), 640);
    EXPECT_EQ(back.readInteger(u"Grid0"_s, u"W"_s, 0), 1);
}

TEST(Settings, LookupsStayRightAfterSectionsAndKeysAreRemoved)
{
    IniFile ini;
    // Each value is its section plus its key, such as "Ak2", so a lookup that lands on the wrong
    // entry shows which one it hit. The umlaut needs case folding beyond ASCII.
    for (const QString &section : {u"A"_s, u"B"_s, u"C"_s, u"Ärger"_s}) {
        for (const QString &key : {u"k1"_s, u"k2"_s, u"k3"_s})
            ini.writeString(section, key, section + key);
    }
    // Removes a section from the middle, the first key of a section and a middle key. Whatever
    // followed moves up, so a lookup that kept old positions would return a neighbour or run past
    // the end.
    ini.eraseSection(u"b"_s);
    ini.deleteKey(u"a"_s, u"K1"_s);
    ini.deleteKey(u"ärger"_s, u"k2"_s);

    const struct
    {
        QString section;
        QString key;
        QString value; // empty: gone
    } cases[] = {
        {u"A"_s, u"k1"_s, {}},          {u"A"_s, u"k2"_s, u"Ak2"_s},         {u"a"_s, u"K3"_s, u"Ak3"_s},
        {u"B"_s, u"k1"_s, {}},          {u"C"_s, u"k1"_s, u"Ck1"_s},         {u"c"_s, u"k3"_s, u"Ck3"_s},
        {u"ÄRGER"_s, u"k1"_s, u"Ärgerk1"_s}, {u"Ärger"_s, u"k2"_s, {}},      {u"ärger"_s, u"k3"_s, u"Ärgerk3"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key), c.value) << c.section.toStdString() << '/' << c.key.toStdString();

    // Writing again changes the value in place; a removed name comes back at the end.
    ini.writeString(u"a"_s, u"K3"_s, u"new"_s);
    ini.writeString(u"Ärger"_s, u"k2"_s, u"back"_s);
    // The section returns in the spelling of this write, hence "b" after Ärger in the list below,
    // while K3 above only changed an existing key and leaves it listed as k3.
    ini.writeString(u"b"_s, u"k1"_s, u"again"_s);
    EXPECT_EQ(ini.sections(), QStringList({u"A"_s, u"C"_s, u"Ärger"_s, u"b"_s}));
    EXPECT_EQ(ini.keys(u"A"_s), QStringList({u"k2"_s, u"k3"_s}));
    EXPECT_EQ(ini.keys(u"Ärger"_s), QStringList({u"k1"_s, u"k3"_s, u"k2"_s}));
    EXPECT_EQ(ini.readString(u"A"_s, u"k3"_s), u"new"_s);
    EXPECT_EQ(ini.readString(u"ärger"_s, u"K2"_s), u"back"_s);
    EXPECT_EQ(ini.readString(u"B"_s, u"K1"_s), u"again"_s);
}
