// Shared helpers: seller details, version text, commands and backup copies.

#include "store/InstallSettings.h"
#include "store/SystemTools.h"
#include "store/uGlobalConst.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks small helpers on temporary folders: where seller details are read from, how versions are
// worded, what a shell command hands back and how a file is copied aside. Several tests call a
// helper twice with a change between, so the order of the steps matters.
TEST(Helpers, SellerDetailsComeFromSaleInfoOrTheInstallation)
{
    DeskFolder desk;
    desk.writeInstall(u"[Seller]\nName=설치 판매점\nTel=02-000-0000\n"_s);
    const InstallSettings install(desk.bin() + u"/install.conf"_s);
    const QString saleInfo = desk.bin() + u"/SaleInfo.ini"_s;

    // SaleInfo.ini does not exist yet, so the details come from the installation file; once
    // written, it takes over.
    TSalerInfo fromInstall = ReadSalerInfo(saleInfo, install);
    EXPECT_EQ(fromInstall.FSangho, u"설치 판매점"_s);
    EXPECT_EQ(fromInstall.FTel, u"02-000-0000"_s);

    QFile f(saleInfo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"[SalesInfo]\r\nHome=http://seller.example\r\nName=판매점\r\nTel=1588-0000\r\n"_s.toUtf8());
    f.close();
    TSalerInfo fromFile = ReadSalerInfo(saleInfo, install);
    EXPECT_EQ(fromFile.FSangho, u"판매점"_s);
    EXPECT_EQ(fromFile.FHomepage, u"http://seller.example"_s);
    EXPECT_TRUE(fromFile.FEmail.isEmpty());
}

TEST(Helpers, VersionText)
{
    EXPECT_EQ(GetVersionText(1, 2, 3, 45), u"버전 : 1.2.3  빌드 : 45"_s);
    // A negative first number gives the text for an unknown version.
    EXPECT_EQ(GetVersionText(-1, 0, 0, 0), u"버전 : 알수없음"_s);
    EXPECT_TRUE(GetVersionText().startsWith(u"버전 : "_s));
}

TEST(Helpers, RunCommandCapturesOutputAndErrors)
{
    QTemporaryDir dir;
    QStringList output{u"old"_s};
    int busy = 0;
    // The callback adds 1 for on and 10 for off, so 11 means one call of each.
    const int rc = RunCommand(u"pwd; echo 한글 출력; echo oops >&2; exit 3"_s, dir.path(), output,
                              [&](bool on) { busy += on ? 1 : 10; });
    EXPECT_EQ(rc, 3);
    EXPECT_EQ(busy, 11);
    EXPECT_EQ(output, (QStringList{QDir(dir.path()).canonicalPath(), u"한글 출력"_s, u"oops"_s}));
}

TEST(Helpers, CopyToBackupFolderReplacesTheEarlierCopy)
{
    QTemporaryDir dir;
    auto write = [&](const QString &text) {
        QFile f(dir.filePath(u"pomispt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    write(u"v1"_s);
    EXPECT_TRUE(CopyToBackupFolder(dir.path(), u"pomispt"_s));
    write(u"v2"_s);
    // Here the file is named by its full path, above by name alone; both must reach the same copy.
    EXPECT_TRUE(CopyToBackupFolder(dir.path(), dir.filePath(u"pomispt"_s)));
    QFile copy(dir.filePath(u"backup/pomispt"_s));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "v2");
    EXPECT_FALSE(CopyToBackupFolder(dir.path(), u"missing"_s));
}
