/*
 * Holds the level 1 check, the loading of server and seller settings, and the version text.
 * Services call requireLevel1, which turns a failed check into a NoRightError carrying the same
 * text the screens show. The connection settings are read from the conf file into TDbInfo and then
 * joined into the database string.
 */
#include "store/uGlobalConst.h"

#include "BuildVersion.h"
#include "store/IniFile.h"
#include "store/InstallSettings.h"
#include "store/SettingsCipher.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

bool hasLevel1(const TLogInInfo &op)
{
    // A fresh TLogInInfo has level 3, so nobody passes before a login has set the level.
    return op.FLevel == 1;
}

NoRightError::NoRightError() : std::runtime_error(text().toStdString())
{
}

QString NoRightError::text()
{
    return u"권한이 없습니다."_s;
}

void requireLevel1(const TLogInInfo &op)
{
    if (!hasLevel1(op))
        throw NoRightError();
}

void TDbInfo::GetDatabaseInfo(const QString &confFile, const QString &keyPhrase)
{
    // Values from an earlier read stay as they were when the file is missing.
    if (!QFileInfo::exists(confFile))
        return;
    const IniFile conf = IniFile::fromFile(confFile);
    fIp = conf.readString(u"DBMS"_s, u"IP"_s);
    fUserId = conf.readString(u"DBMS"_s, u"ID"_s);
    fPort = conf.readString(u"DBMS"_s, u"PORT"_s, u"3050"_s);
    const QString stored = conf.readString(u"DBMS"_s, u"PW"_s);
    // Cleared before decrypting, so that an earlier password does not survive an empty or
    // unreadable entry.
    fUserPassword.clear();
    if (!stored.isEmpty()) {
        try {
            fUserPassword = DecryptSetting(stored, keyPhrase);
        } catch (const CipherError &) {
            fUserPassword.clear();
        }
    }
}

QString TDbInfo::databaseString() const
{
    return fIp + u'/' + fPort + u":pomispt"_s;
}

TSalerInfo ReadSalerInfo(const QString &saleInfoFile, const InstallSettings &install)
{
    TSalerInfo info;
    // The choice is made for the file as a whole: once it exists, an entry absent from it is not
    // looked up in the installation settings.
    if (!QFileInfo::exists(saleInfoFile)) {
        info.FHomepage = install.value(u"Seller"_s, u"Home"_s);
        info.FEmail = install.value(u"Seller"_s, u"Email"_s);
        info.FSangho = install.value(u"Seller"_s, u"Name"_s);
        info.FTel = install.value(u"Seller"_s, u"Tel"_s);
        info.FNotice = install.value(u"Seller"_s, u"Notice"_s);
        return info;
    }
    const IniFile ini = IniFile::fromFile(saleInfoFile);
    info.FHomepage = ini.readString(u"SalesInfo"_s, u"Home"_s);
    info.FEmail = ini.readString(u"SalesInfo"_s, u"Email"_s);
    info.FSangho = ini.readString(u"SalesInfo"_s, u"Name"_s);
    info.FTel = ini.readString(u"SalesInfo"_s, u"Tel"_s);
    info.FNotice = ini.readString(u"SalesInfo"_s, u"Notice"_s);
    return info;
}

QString GetVersionText(int major, int minor, int release, int build)
{
    // One negative part is enough to make the whole version unknown.
    if (major < 0 || minor < 0 || release < 0 || build < 0)
        return u"버전 : 알수없음"_s;
    return u"버전 : %1.%2.%3  빌드 : %4"_s.arg(major).arg(minor).arg(release).arg(build);
}

QString GetVersionText()
{
    return GetVersionText(POMI_VERSION_MAJOR, POMI_VERSION_MINOR, POMI_VERSION_PATCH,
                          POMI_VERSION_BUILD);
}
