#pragma once

#include <QString>
#include <QStringList>

// "restore" and "backup", each with options of its own (pomiadmin restore --help).
bool isBackupCommand(const QString &command);
// Runs the command of the program's arguments (the program, the command, its
// options) and returns the exit code.
int runBackupCommand(const QStringList &arguments);
