#pragma once

// The FTP copy of a backup as both backup dialogs run it: the account
// (an own server from pomispt.ini, or the maker's backup server from
// install.conf), the remote name from the installation identifier, and the
// operator's messages for each failure.

#include "backup/BackupSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Asker;
class InstallSettings;

enum class BackupKind { Local, Server };

struct FtpTransferUi
{
    // The dialog's status line ("<host> 연결 성공", "<host> 연결 해제", "<user> 계정 필요").
    std::function<void(const QString &)> status;
    // The upload's progress bar.
    std::function<void(qint64 sent, qint64 total)> progress;
};

// Sends localFile (".zip" for a local backup, ".fbk" for a server backup) as
// "<cleaned installation id>_<yymmdd_hhmmss of started><extension>". Every
// failure is told through the asker; true when the file arrived.
bool sendBackupByFtp(const BackupSettings &settings, const InstallSettings &install, Asker &asker, BackupKind kind,
                     const QString &localFile, const QDateTime &started, const FtpTransferUi &ui);
