#pragma once

// The database server reads its alias file (databases.conf) again when the
// file's modification time, in whole seconds, has changed. A rewrite within
// the second the server last read it would go unseen, and an alias just
// added or moved would still name the old database (or none). Whoever
// rewrites such a file takes its modification second before and moves the
// time past it afterwards.

#include <QString>

// The file's modification time in whole seconds since the epoch; -1 when the
// file is not there.
qint64 modificationSecond(const QString &path);

// Sets the file's modification time one second past `second` when a rewrite
// left it at or before that second; nothing for a second of -1.
void moveModificationPast(const QString &path, qint64 second);
