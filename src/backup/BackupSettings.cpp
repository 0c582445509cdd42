/*
 * Moves the backup settings between the ini file and a BackupSettings value, and builds the names
 * of the backup files. read() fills the whole value in one pass, while the store functions each
 * change their own group of keys through changeIni. The password passes through the cipher in both
 * directions, so reading and storing need the same key phrase. The name functions are given the
 * moment instead of asking the clock, so one backup can carry the same time in its local and its
 * remote name.
 */
#include "backup/BackupSettings.h"

#include "store/IniFile.h"
#include "store/SettingsCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kBackup = u"BACKUP"_s;
const QString kBackupPath = u"BACKUPPATH"_s;

// Loads the file afresh for each change, so that the keys the change does not touch are saved back
// as they are on disk. The change runs before this returns, which lets the callers' lambdas
// capture their arguments by reference.
template <typename Change> bool changeIni(const QString &iniFile, Change change)
{
    IniFile ini = IniFile::fromFile(iniFile);
    change(ini);
    return ini.save(iniFile);
}

} // namespace

BackupSettings BackupSettings::read(const QString &iniFile, const QString &programFolder, const QString &keyPhrase)
{
    const IniFile ini = IniFile::fromFile(iniFile);
    BackupSettings s;
    s.path = ini.readString(kBackup, u"PATH"_s);
    // A PATH key that is present but empty counts as missing and gets the default folder too.
    if (s.path.isEmpty())
        s.path = QDir(programFolder).filePath(u"backup"_s);
    s.ftp = ini.readBool(kBackup, u"FTPB"_s, false);
    s.zipPassword = ini.readBool(kBackup, u"ZIPPW"_s, false);
    s.host = ini.readString(kBackup, u"HOST"_s);
    s.user = ini.readString(kBackup, u"UID"_s);
    const QString stored = ini.readString(kBackup, u"UPW"_s);
    if (!stored.isEmpty()) {
        // A password that cannot be decrypted must not stop the other settings from loading, so
        // the error ends here and leaves the password empty.
        try {
            s.password = DecryptSetting(stored, keyPhrase);
        } catch (const CipherError &) {
            s.password.clear(); // written with another key: the operator types it again
        }
    }
    s.port = ini.readInteger(kBackup, u"PORT"_s, 21);
    s.makerServer = ini.readBool(kBackup, u"ZELTA"_s, false);
    s.caFile = ini.readString(kBackup, u"CAFILE"_s);
    s.serverFolder = ini.readString(kBackupPath, u"1"_s);
    s.deskFolder = ini.readString(kBackupPath, u"2"_s);
    return s;
}

bool BackupSettings::storeLocal(const QString &iniFile, const QString &path, bool ftp)
{
    return changeIni(iniFile, [&](IniFile &ini) {
        ini.writeString(kBackup, u"PATH"_s, path);
        ini.writeBool(kBackup, u"FTPB"_s, ftp);
    });
}

bool BackupSettings::storeZipPassword(const QString &iniFile, bool ticked)
{
    return changeIni(iniFile, [&](IniFile &ini) { ini.writeBool(kBackup, u"ZIPPW"_s, ticked); });
}

// Takes only the account fields from the value passed in; its path, ticks and folders are ignored.
// An empty password is encrypted like any other.
bool BackupSettings::storeFtpAccount(const QString &iniFile, const QString &keyPhrase, const BackupSettings &account)
{
    return changeIni(iniFile, [&](IniFile &ini) {
        ini.writeString(kBackup, u"HOST"_s, account.host);
        ini.writeString(kBackup, u"UID"_s, account.user);
        ini.writeString(kBackup, u"UPW"_s, EncryptSetting(account.password, keyPhrase));
        ini.writeInteger(kBackup, u"PORT"_s, account.port);
        ini.writeBool(kBackup, u"ZELTA"_s, account.makerServer);
        ini.writeString(kBackup, u"CAFILE"_s, account.caFile);
    });
}

bool BackupSettings::storeServerFolder(const QString &iniFile, const QString &folder)
{
    return changeIni(iniFile, [&](IniFile &ini) { ini.writeString(kBackupPath, u"1"_s, folder); });
}

bool BackupSettings::storeDeskFolder(const QString &iniFile, const QString &folder)
{
    return changeIni(iniFile, [&](IniFile &ini) { ini.writeString(kBackupPath, u"2"_s, folder); });
}

// For example "AB 1/2" becomes "AB12". An identifier made up only of removed characters comes out
// empty, so callers have to test the result.
QString cleanInstallId(const QString &id)
{
    QString out;
    out.reserve(id.size());
    for (const QChar c : id) {
        if (c.isSpace() || QStringView(u":\\/|<>*\"?").contains(c))
            continue;
        out += c;
    }
    return out;
}

// In the format MM is the month and mm the minute, and hh without an AM/PM mark runs from 00 to
// 23: 5 March 2024, 14:07:09 gives 240305_140709.
QString backupStamp(const QDateTime &moment)
{
    return moment.toString(u"yyMMdd_hhmmss"_s);
}

QString localArchiveName(const QString &folder, const QDateTime &moment)
{
    return QDir(folder).filePath(backupStamp(moment) + u".zip"_s);
}

QString serverBackupName(const QString &folder, const QDateTime &moment)
{
    return QDir(folder).filePath(u"PomiSports_"_s + backupStamp(moment) + u".fbk"_s);
}

QString deskBackupName(const QString &folder, const QDateTime &moment)
{
    return QDir(folder).filePath(u"PomiSports_"_s + moment.toString(u"yyMMdd_hhmm"_s) + u".fbk"_s);
}

// The extension is passed with its dot, and the identifier must already have been through
// cleanInstallId, as nothing is removed here.
QString ftpRemoteName(const QString &cleanedId, const QDateTime &moment, const QString &extension)
{
    return cleanedId + u'_' + backupStamp(moment) + extension;
}

// Only the last extension is split off, and the extra 1 in chopped() is its dot: "a.tar.gz"
// becomes "a.tar_FAILED.gz", and "backup" becomes "backup_FAILED".
QString failedBackupName(const QString &file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? file : file.chopped(suffix.size() + 1);
    return base + u"_FAILED"_s + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString markBackupFailed(const QString &file)
{
    const QString failed = failedBackupName(file);
    // QFile::rename does not replace an existing file, so an older failed backup has to go first.
    // If it cannot be removed, the rename fails as well and the caller gets the unchanged name.
    if (QFileInfo::exists(failed))
        QFile::remove(failed);
    return QFile::rename(file, failed) ? failed : file;
}
