#pragma once

// The backup settings of pomispt.ini: the local archive's folder, the FTP
// account, and the folders of the server backup. The FTP password is stored
// encrypted with the installation's key phrase and held here in plain text
// only while a dialog uses it.

#include <QDateTime>
#include <QString>

struct BackupSettings
{
    QString path;           // [BACKUP] PATH: folder of the local archive
    bool ftp = false;       // [BACKUP] FTPB: send the local archive to the FTP server
    QString host;           // [BACKUP] HOST
    QString user;           // [BACKUP] UID
    QString password;       // [BACKUP] UPW, decrypted (empty when absent or unreadable)
    int port = 21;          // [BACKUP] PORT
    bool makerServer = false; // [BACKUP] ZELTA: the maker's backup server instead of an own one
    QString serverFolder;   // [BACKUPPATH] 1: folder on the database server
    QString deskFolder;     // [BACKUPPATH] 2: folder on this PC for the server backup

    // Reads pomispt.ini; a missing file or key gives the defaults. The default
    // archive folder is "backup" in the program folder.
    static BackupSettings read(const QString &iniFile, const QString &programFolder, const QString &keyPhrase);

    // Each writes only its own keys into pomispt.ini and keeps the others.
    // False when the file could not be written.
    static bool storeLocal(const QString &iniFile, const QString &path, bool ftp);
    static bool storeFtpAccount(const QString &iniFile, const QString &keyPhrase, const BackupSettings &account);
    static bool storeServerFolder(const QString &iniFile, const QString &folder);
    static bool storeDeskFolder(const QString &iniFile, const QString &folder);
};

// The installation identifier as it goes into a file name: blanks and the
// characters : \ / | < > * " ? removed.
QString cleanInstallId(const QString &id);

// "yymmdd_hhmmss" of the moment.
QString backupStamp(const QDateTime &moment);

// File names of the backups started at the moment, in the folder.
QString localArchiveName(const QString &folder, const QDateTime &moment);     // <folder>/yymmdd_hhmmss.zip
QString serverBackupName(const QString &folder, const QDateTime &moment);     // <folder>/PomiSports_yymmdd_hhmmss.fbk
QString deskBackupName(const QString &folder, const QDateTime &moment);       // <folder>/PomiSports_yymmdd_hhmm.fbk
// The name of the copy on the FTP server: <cleaned id>_yymmdd_hhmmss<extension>.
QString ftpRemoteName(const QString &cleanedId, const QDateTime &moment, const QString &extension);
