#pragma once

// The backup of the server's database in shared mode, and the check that a
// backup restores:
//
//  - through the server's backup service: the server writes the .fbk into a
//    folder of its own, the verbose lines come back as they are made;
//  - on this PC with the command-line tool gbak, the password handed over in
//    the environment and never on the command line (which every user of the
//    PC can read from the process list);
//  - the check restores a backup to a temporary database beside it (on the
//    server for a service backup, with the embedded engine for a backup on
//    this PC): the restore must succeed (the engine rebuilds every index and
//    constraint from the rows), every table must be read to its end and hold
//    the rows the backup wrote in its own snapshot (its verbose lines,
//    WrittenRows), and the tables must be those of the live database. The
//    copy is dropped again. Rows other desks save while the backup runs
//    belong to neither snapshot and do not fail the check.

#include "backup/RowCounts.h"
#include "store/FbClient.h"

#include <QString>
#include <QStringList>

#include <functional>

// One line of a backup's output, as it comes.
using BackupLineSink = std::function<void(const QString &)>;

// Where the backup service runs: "address/port" of a server, or empty for the
// embedded engine of this process; the database user and password.
struct BackupEndpoint
{
    QString server;
    QString user;
    QString password;

    // "<server>:service_mgr", or "service_mgr" for the embedded engine.
    QString serviceManager() const;
    // "<server>:<path>" on a server, the bare path embedded.
    QString databaseOn(const QString &pathOrAlias) const;
};

// The verdict of restoring a backup and comparing its rows.
struct BackupCheck
{
    bool ok = false;
    QString error;           // the restore or the count failed: the engine's text
    QStringList differences; // tables missing or whose rows differ (backupContentProblems)

    // "백업 검증 완료", or "백업 검증 실패" and what went wrong, one line each.
    QStringList lines() const;
};

// The command line of a backup on this PC.
struct DeskBackupCommand
{
    QString program;   // gbak; found on PATH when empty
    QString database;  // "address/port:pomispt"
    QString file;      // the .fbk on this PC
    QString user;
    QString password;  // only ever put into the tool's environment
};

// How a run of the command-line tool ended.
struct DeskBackupRun
{
    bool ok = false;
    QString error; // empty when ok: why the tool failed or did not start
};

class ServerBackup
{
public:
    // The alias under which every server knows the centre's database.
    static QString alias() { return QStringLiteral("pomispt"); }

    explicit ServerBackup(BackupEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}

    // Backs the database (an alias or a path on the server) up into the file,
    // a path on the server, with verbose output. Every output line goes to
    // `lines` as it comes. Throws fb::Error when the service cannot be reached
    // or the backup fails.
    void backup(const QString &database, const QString &file, const BackupLineSink &lines = {}) const;

    // Restores the file (a path where the endpoint runs) to "<file without
    // .fbk>.check.fdb" beside it, counts its rows, compares them with the
    // rows the backup wrote and its tables with those of `live` (read before
    // the backup; see backupContentProblems) and drops the copy again.
    // Without a table in `written` (the backup's lines were not read) the
    // check fails.
    BackupCheck check(const QString &file, const TableCounts &live, const WrittenRows &written) const;

    // The tool's arguments: the backup switches, the database, the file, the
    // user; never the password.
    static QStringList deskArguments(const DeskBackupCommand &command);
    // gbak on PATH, else the Debian location.
    static QString findGbak();

    // Runs the backup on this PC and waits for it. `started` gets the tool's
    // process id once it runs; every output line goes to `lines` as it comes.
    static DeskBackupRun backupOnDesk(const DeskBackupCommand &command, const BackupLineSink &lines = {},
                                      const std::function<void(qint64 pid)> &started = {});

private:
    BackupEndpoint m_endpoint;
};

// Drops a database (the copy a check or a restore made), the wire as every
// attachment of ours has it; throws fb::Error when it cannot be reached or
// dropped.
void dropDatabaseFile(const fb::ConnectParams &params);

// The verdict's lines, written beside the backup as "<backup>.txt". False
// when the file could not be written.
bool writeCheckFile(const QString &backupFile, const BackupCheck &check, const QString &stamp);
