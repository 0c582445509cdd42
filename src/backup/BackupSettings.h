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
    bool zipPassword = false; // [BACKUP] ZIPPW: "압축암호" ticked (the password itself is never stored)
    QString host;           // [BACKUP] HOST
    QString user;           // [BACKUP] UID
    QString password;       // [BACKUP] UPW, decrypted (empty when absent or unreadable)
    int port = 21;          // [BACKUP] PORT
    bool makerServer = false; // [BACKUP] ZELTA: the maker's backup server instead of an own one
    QString caFile;         // [BACKUP] CAFILE: PEM file of the authority an own TLS server's certificate is
                            // checked against; empty for the system's authorities
    QString serverFolder;   // [BACKUPPATH] 1: folder on the database server
    QString deskFolder;     // [BACKUPPATH] 2: folder on this PC for the server backup

    // Reads pomispt.ini; a missing file or key gives the defaults. The default
    // archive folder is "backup" in the program folder.
    static BackupSettings read(const QString &iniFile, const QString &programFolder, const QString &keyPhrase);

    // Each writes only its own keys into pomispt.ini and keeps the others.
    // False when the file could not be written.
    static bool storeLocal(const QString &iniFile, const QString &path, bool ftp);
    static bool storeZipPassword(const QString &iniFile, bool ticked);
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
// The name a backup that failed its check is kept under, beside where it was
// made: "_FAILED" before the extension (yymmdd_hhmmss_FAILED.zip), so that
// nobody takes it for a good one. Such a backup is never sent to the FTP server.
QString failedBackupName(const QString &file);
// Renames a backup that failed its check to failedBackupName (replacing an
// older one of that name); returns the name it has afterwards, the old one
// when the file could not be renamed.
QString markBackupFailed(const QString &file);
// The name of the copy on the FTP server: <cleaned id>_yymmdd_hhmmss<extension>.
QString ftpRemoteName(const QString &cleanedId, const QDateTime &moment, const QString &extension);
