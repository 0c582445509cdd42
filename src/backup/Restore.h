#pragma once

// The restore of a backup, in two steps that leave the live database alone
// until the restored copy has passed its check:
//
//  1. prepare: the backup (a local archive ".zip" or a server backup ".fbk")
//     becomes a new database file beside the live one, which the engine then
//     validates and of which every table is read to its end;
//  2. swap: only then the copy takes the live database's place. The live
//     database stays as a dated file beside it (standalone), or keeps its
//     file while the alias moves to the copy (on a server).
//
// Every failure is a RestoreError with the operator's text in Korean; the
// engine's own text goes with it only as the detail. A copy that failed is
// deleted again.

#include "backup/LocalBackup.h"
#include "backup/RowCounts.h"
#include "backup/ServerBackup.h"
#include "store/FbClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The operator's text (Korean) and, as its detail, the engine's, the
// library's or the system's own (may be empty), as a backup's failure has.
class RestoreError : public LocalBackupError
{
public:
    using LocalBackupError::LocalBackupError;
};

enum class RestoreSource { Archive, BackupFile, Unknown };

// By the file's extension: ".zip" an archive, ".fbk" a server backup.
RestoreSource restoreSourceOf(const QString &file);
// True when the archive's entry is encrypted (a password is needed); false
// for one without, and for a file that is no readable archive.
bool archiveNeedsPassword(const QString &archive);

// What the check of a restored copy found: the structure version and the
// rows of every table, each read to its end.
struct RestoredDatabase
{
    QString file;        // the copy (a path on the server for a server restore)
    int structureVersion = 0;
    TableCounts counts;

    // "TB_CUSTOMER 120건", one line a table.
    QStringList countLines() const;
};

// The engine's validation of a database no one else is attached to (the
// service of the endpoint; embedded when its server is empty), then the
// structure version (a database of this system, not newer than this
// program) and every table read row by row. Throws RestoreError.
RestoredDatabase checkRestoredDatabase(const BackupEndpoint &endpoint, const QString &file,
                                       const BackupLineSink &lines = {});

// The name the live database keeps after a restore:
// "<live>.yyyy-MM-dd-hhmm.before-restore" ("-2", "-3", ... when it is taken).
QString keptDatabaseName(const QString &live, const QDateTime &now);

// The restore of the embedded database of a standalone desk.
class StandaloneRestore
{
public:
    // The live database file and the embedded engine's user and password.
    StandaloneRestore(const QString &liveDatabase, const QString &user, const QString &password)
        : m_live(liveDatabase), m_user(user), m_password(password)
    {
    }

    // Restores the backup into "<live>.restoring" beside the live database
    // and checks it. The password opens an archive (unused for a ".fbk").
    // Throws RestoreError; the live database is not touched.
    RestoredDatabase prepare(const QString &source, const QString &password, const BackupLineSink &lines = {}) const;

    // Refuses when anyone is attached to the live database (another program
    // holds the file, or another attachment of this one): the caller closes
    // its own attachment first. Throws RestoreError.
    void requireUnused() const;

    // Puts the checked copy in the live database's place, keeping the live
    // one as keptDatabaseName(live, now) with its permissions given to the
    // copy. Refuses (requireUnused) while anyone is attached. Returns the
    // kept file. Throws RestoreError; the live database is then where it was.
    QString swapIn(const RestoredDatabase &copy, const QDateTime &now) const;

    // Deletes a prepared copy that is not to be swapped in.
    void discard(const RestoredDatabase &copy) const;

    QString copyName() const { return m_live + QStringLiteral(".restoring"); }

private:
    fb::ConnectParams params(const QString &file) const;
    void extractArchive(const QString &archive, const QString &password, const QString &target) const;

    QString m_live;
    QString m_user;
    QString m_password;
};

// The restore of a server's database in shared mode. The backup file is read
// by the server (a path on the server); the copy is made beside the live
// database, and the swap points the alias at it in the server's
// databases.conf: the file never moves under the running server, the old
// database stays where it was, and one rewrite of the alias file is the
// whole switch (or none of it).
class ServerRestore
{
public:
    // endpoint: "address/port", user and password; alias: the name the desks
    // attach to; aliasFile: the server's databases.conf.
    ServerRestore(BackupEndpoint endpoint, const QString &alias, const QString &aliasFile)
        : m_endpoint(std::move(endpoint)), m_alias(alias), m_aliasFile(aliasFile)
    {
    }

    // The file the alias names now, as the server reports it.
    QString livePath() const;
    // Restores the backup into "<live folder>/<alias>-restored-yyyy-MM-dd-hhmm.fdb"
    // ("-2.fdb", ... when the server has a file of that name) and checks it.
    // Throws RestoreError.
    RestoredDatabase prepare(const QString &backupFile, const QDateTime &now, const BackupLineSink &lines = {}) const;
    // Points the alias at the copy, refusing while another attachment uses the
    // alias. Returns the file it named before (kept). Throws RestoreError.
    QString swapIn(const RestoredDatabase &copy) const;
    // Drops a prepared copy.
    void discard(const RestoredDatabase &copy) const;

private:
    fb::ConnectParams aliasParams() const;
    // True when the server finds no file of that name.
    bool isFreeName(const QString &file) const;

    BackupEndpoint m_endpoint;
    QString m_alias;
    QString m_aliasFile;
};

// Rewrites the line "alias = ..." of a databases.conf to name the path,
// keeping every other line and the file's owner. Throws RestoreError when the
// alias is not there or the file cannot be written.
void replaceAliasPath(const QString &aliasFile, const QString &alias, const QString &path);
