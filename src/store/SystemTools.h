#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs a shell command in the folder, standard output and error captured. The
// list is cleared first, then every chunk of output is added as it arrives
// (split into lines). While it runs, busy(true) is called once and busy(false)
// at the end, so a screen can show the waiting cursor. Returns the exit code,
// or -1 when the command could not be started.
int RunCommand(const QString &command, const QString &folder, QStringList &output,
               const std::function<void(bool)> &busy = {});

// Copies the file into the sub-folder "backup/" of the folder (made when
// missing), replacing an earlier copy. False when the copy failed.
bool CopyToBackupFolder(const QString &folder, const QString &fileName);

// Ends (SIGTERM) every running process of this user whose program file is
// named so. Returns how many were told to end.
int EndProcessesNamed(const QString &programName);
