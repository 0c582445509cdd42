#pragma once

// The backup that runs without anyone at the desk ("pomiadmin backup", from a
// systemd timer): the local archive in standalone mode or the server backup
// in shared mode, as the desk's settings say, with the same check as the
// desk's own backup and its FTP copy when the settings ask for one. It keeps
// the newest archives only (our own names; nothing else in the folder is
// touched) and writes every verdict as one line of the backup log, whose
// last line the backup screens show.

#include "backup/BackupSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class AppPaths;

// One line of the backup log: "yyyy-MM-dd hh:mm:ss<TAB>file<TAB>정상|실패<TAB>reason".
struct BackupLogEntry
{
    QDateTime when;
    QString file;
    bool ok = false;
    QString reason;

    QString toLine() const;
    // An entry from a line; `when` is invalid for a line that is no entry.
    static BackupLogEntry fromLine(const QString &line);
};

// "backup.log" in the state folder.
QString backupLogFile(const AppPaths &paths);
// Appends the entry; false when the log cannot be written.
bool appendBackupLog(const QString &logFile, const BackupLogEntry &entry);
// The last entry of the log; `when` invalid when there is none.
BackupLogEntry lastBackupLogEntry(const QString &logFile);
// What the backup screens show: "마지막 백업: 2027-01-04 21:30 정상 (260104_213000.zip)",
// with the reason after a failure; "마지막 백업: 없음" without one.
QString lastBackupText(const BackupLogEntry &entry);

// How many archives a folder keeps: [BACKUP] KEEP of pomispt.ini, 14 by default.
inline constexpr int kDefaultKeptBackups = 14;
int keptBackups(const QString &iniFile);
bool storeKeptBackups(const QString &iniFile, int count);

// Deletes, beyond the newest `keep`, the backups of our own names in the
// folder ("yymmdd_hhmmss.zip" and "PomiSports_yymmdd_hhmm[ss].fbk"), each
// with its "<backup>.txt". Returns the deleted backups.
QStringList pruneBackups(const QString &folder, int keep);

struct UnattendedOptions
{
    QString archivePassword; // the local archive's password; none when empty
    int keep = 0;            // 0: the setting
    std::function<void(const QString &)> say; // progress and failures, one line each
};

// Runs one backup of the desk whose state folder `paths` names, writes its
// verdict into the log and returns it.
BackupLogEntry runUnattendedBackup(const AppPaths &paths, const QDateTime &now, const UnattendedOptions &options);

// The systemd timer of the unattended backup.
QString backupTimerUnit();
// Switches the daily timer on (enable --now) or off (disable --now) with
// systemctl; false with the reason in Korean when it could not.
bool setBackupSchedule(bool daily, QString *problem, const QString &systemctl = {});
// True when the timer is enabled.
bool isBackupScheduled(const QString &systemctl = {});
