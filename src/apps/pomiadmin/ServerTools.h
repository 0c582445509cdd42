#pragma once

// Small system tools of the server commands: running a program, writing files
// with the right owner and mode, asking whether a port answers. Failures of
// the file helpers are thrown as fb::Error with the path.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

struct ToolRun
{
    int exitCode = -1;  // -1 when the program did not start or crashed
    QString output;     // standard output and error together
    bool ok() const { return exitCode == 0; }
};

// Runs the program, feeding `input` to its standard input, and waits up to
// two minutes. `environment` entries ("NAME=value") are added to the process's.
ToolRun runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                const QStringList &environment = {});
// Starts command[0] with the rest as arguments, detached, standard output and
// error appended to `logFile` (or dropped). The started process's id, 0 when
// it did not start.
qint64 startDetachedTool(const QStringList &command, const QString &logFile);

QByteArray readWholeFile(const QString &path);
void writeFileAtomically(const QString &path, const QByteArray &content);
// Replaces the file's content, keeping its owner, group and mode.
void writeKeepingOwner(const QString &path, const QByteArray &content);
// A new file that only its owner (root) may read and write.
void writeRootOnly(const QString &path, const QByteArray &content);
void chownToServerUser(const QString &path);
bool serverUserExists();

bool portAccepts(const QString &address, int port);

// Where the Debian packages put the server's and client's shared files
// (messages, character sets, plugins).
inline QString firebirdRoot()
{
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}

// Links the shared files of firebirdRoot() into a folder that serves as a
// FIREBIRD root of its own (beside its own firebird.conf).
void linkFirebirdFiles(const QString &folder);

// The commands (ServerSetup.cpp, DeskCommands.cpp).
int serverSetupCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
int moveToServerCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
int joinCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
