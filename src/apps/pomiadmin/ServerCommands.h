#pragma once

// The centre's server and the desks that share it, as commands of the admin
// tool, each with its own options:
//
//   server-setup    (as root) the server's settings, a SYSDBA password kept
//                   root-only, the database under the alias "pomispt", the
//                   server started and checked; safe to run again
//   move-to-server  a standalone desk's database backed up, restored onto the
//                   server, compared table by table, and only then the desk
//                   switched to shared mode
//   join            a desk switched to shared mode on a server that is ready,
//                   after checking the connection, the structure and the clock

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// The exit code of the command in arguments[1], or nothing when that is not
// one of these commands.
std::optional<int> runServerCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

// Sets one key of a firebird.conf text to the value ("Key = value"), or turns
// it off (its active lines commented out) for nothing. Comments and other keys
// stay as they are; a missing key is appended. True when the text changed.
bool setConfKey(QString &text, const QString &key, const std::optional<QString> &value);
