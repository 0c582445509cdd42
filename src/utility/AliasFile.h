#pragma once

// The database alias in the Firebird server's alias file, so that the desks
// reach the database as "server/port:pomispt".
//
// The file is where Debian installs the server (kServerAliasFile). It belongs
// to the server's administrator: the utility writes it only when it runs with
// the rights to, and otherwise tells the operator the exact line to add. It
// deliberately does not raise its rights itself (no pkexec or sudo prompt from
// a desk program): changing the server's configuration stays a visible step of
// whoever administers the server.

#include <QByteArray>
#include <QString>

inline constexpr char16_t kServerAliasFile[] = u"/etc/firebird/3.0/databases.conf";

// The line that registers the alias: "alias = database file".
QString aliasLine(const QString &alias, const QString &databaseFile);

// The file's text with the alias registered: every line whose first
// characters (as many as the alias has), lower-cased, equal the alias is
// dropped, and the alias line is appended at the end. Every other line stays
// as it was, byte for byte (line endings included).
QByteArray withAlias(const QByteArray &content, const QString &alias, const QString &databaseFile);

enum class AliasOutcome {
    Written,  // the file now holds the alias line at its end
    NoFile,   // there is no alias file (no server installed): nothing written
    NoRights, // the file may not be written by this user: nothing written
    Failed,   // reading or writing failed: the file stays as it was
};

// Registers the alias in the file (written whole through a temporary file).
AliasOutcome registerAlias(const QString &aliasFile, const QString &alias, const QString &databaseFile);
