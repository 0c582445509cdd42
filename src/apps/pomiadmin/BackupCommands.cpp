// "pomiadmin restore" and "pomiadmin backup": the restore of a backup into
// the embedded database or onto a server, and the unattended backup with its
// daily timer.

#include "BackupCommands.h"

#include "backup/Restore.h"
#include "backup/UnattendedBackup.h"
#include "store/AppPaths.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Turns the arguments of the two commands into calls on the restore and backup classes and their
// outcome into text and an exit code: 0 for done, 1 for a failure, 2 for wrong usage.
// runBackupCommand takes the command word out of the arguments and hands the rest to restore() or
// backup(), each with a parser of its own. A restore runs in two stages, prepare and then swapIn,
// and a copy that cannot be swapped in is discarded. Progress goes to out and failures to err, and
// the client library is shut down after the command has returned.
bool readPasswordFile(const QString &path, QString &password, QTextStream &err)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err << u"암호 파일을 읽을 수 없습니다: "_s << path << u'\n';
        return false;
    }
    // Trimming drops the line break an editor leaves at the end of the file, which would otherwise
    // count as part of the password. Spaces at either end go too, so a password cannot begin or
    // end with one here.
    password = QString::fromUtf8(f.readAll()).trimmed();
    return true;
}

// The texts of a RestoreError may carry CRLF line ends; they become plain LF for the terminal. The
// detail follows in brackets only when there is one.
void tellFailure(const RestoreError &e, QTextStream &err)
{
    err << QString(e.text()).replace(u"\r\n"_s, u"\n"_s) << u'\n';
    if (!e.detail().isEmpty())
        err << u"  ("_s << e.detail() << u")\n"_s;
}

// Both branches follow the same order: prepare a checked copy, print its row counts, swap it in,
// and report where the earlier database is. Nothing is swapped before prepare has returned, so an
// error thrown there leaves this function with no copy to discard.
int restore(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"pomiadmin restore: restores a backup, checks the restored copy (the engine's\n"
        "validation and every table read) and only then puts it in place.\n\n"
        "  --file F --database DB [--password-file P]\n"
        "      the standalone database file DB from a local archive (.zip, P holds\n"
        "      its password) or a server backup (.fbk); the database before is kept\n"
        "      as DB.yyyy-MM-dd-hhmm.before-restore. No program may have DB open.\n"
        "  --file F --server host/port:alias --alias-file databases.conf [--password-file P]\n"
        "      a server backup (.fbk, a path the server reads) into a new database\n"
        "      beside the alias's file; the alias is then pointed at it and the old\n"
        "      file stays where it was. P holds the database user's password\n"
        "      (else ISC_PASSWORD). No other attachment may use the alias."_s);
    parser.addHelpOption();
    const QCommandLineOption fileOpt(u"file"_s, u"The backup: .zip or .fbk."_s, u"path"_s);
    const QCommandLineOption databaseOpt(u"database"_s, u"The standalone database file."_s, u"path"_s);
    const QCommandLineOption serverOpt(u"server"_s, u"The server's database: host/port:alias."_s, u"database"_s);
    const QCommandLineOption aliasFileOpt(u"alias-file"_s, u"The server's databases.conf."_s, u"path"_s,
                                          u"/etc/firebird/3.0/databases.conf"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user (default SYSDBA)."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"The archive's or the user's password."_s,
                                             u"path"_s);
    parser.addOptions({fileOpt, databaseOpt, serverOpt, aliasFileOpt, userOpt, passwordFileOpt});
    // Comparing the two isSet results refuses both wrong cases at once: neither target given
    // (false == false) and both given (true == true). Exactly one of --database and --server gets
    // past this line.
    if (!parser.parse(arguments) || !parser.isSet(fileOpt) || parser.isSet(databaseOpt) == parser.isSet(serverOpt)) {
        err << parser.helpText();
        return 2;
    }
    QString password;
    if (parser.isSet(passwordFileOpt) && !readPasswordFile(parser.value(passwordFileOpt), password, err))
        return 1;
    // A relative path is resolved against the current folder here, once, so the later steps all
    // work with the same absolute path.
    const QString file = QDir(parser.value(fileOpt)).absolutePath();
    const QDateTime now = QDateTime::currentDateTime();
    const auto print = [&out](const QString &line) { out << line << u'\n'; };

    try {
        if (parser.isSet(databaseOpt)) {
            const QString database = QDir(parser.value(databaseOpt)).absolutePath();
            prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, database);
            const StandaloneRestore restore(database, parser.value(userOpt), QString());
            // A missing password is caught before prepare starts any work. The source kind is
            // tested first, so archiveNeedsPassword is asked about archives only and a server
            // backup passes without a password.
            if (restoreSourceOf(file) == RestoreSource::Archive && archiveNeedsPassword(file) && password.isEmpty()) {
                err << u"자료를 복원할 수 없습니다.\n압축암호가 필요합니다 (--password-file).\n"_s;
                return 1;
            }
            const RestoredDatabase copy = restore.prepare(file, password);
            out << u"복원한 자료를 검사했습니다 (구조 버전 %1).\n"_s.arg(copy.structureVersion);
            for (const QString &line : copy.countLines())
                print(u"  "_s + line);
            QString kept;
            try {
                // swapIn returns the path under which the database before was kept; when it is
                // empty, the line about the earlier database is left out below.
                kept = restore.swapIn(copy, now);
            } catch (const RestoreError &) {
                // The prepared copy is of no use once the swap has failed, so it is removed. The
                // rethrow then lets the outer handler print the reason and return 1.
                restore.discard(copy);
                throw;
            }
            out << u"복원 완료: "_s << database << u'\n';
            if (!kept.isEmpty())
                out << u"이전 데이터베이스: "_s << kept << u'\n';
        } else {
            // The environment is asked only when --password-file is absent. A given file wins even
            // if it turns out to be empty.
            if (!parser.isSet(passwordFileOpt))
                password = qEnvironmentVariable("ISC_PASSWORD");
            const QString target = parser.value(serverOpt);
            // The last colon separates the alias, so colons inside the host part stay with the
            // host. "desk1/3050:centre" gives the server "desk1/3050" and the alias "centre". No
            // colon (-1) and nothing before the colon (0) are both refused.
            const int colon = target.lastIndexOf(u':');
            if (colon <= 0) {
                err << u"--server: host/port:alias\n"_s;
                return 2;
            }
            const ServerRestore restore({target.left(colon), parser.value(userOpt), password},
                                        target.mid(colon + 1), parser.value(aliasFileOpt));
            const RestoredDatabase copy = restore.prepare(file, now);
            out << u"복원한 자료를 검사했습니다 (구조 버전 %1): %2\n"_s.arg(copy.structureVersion).arg(copy.file);
            for (const QString &line : copy.countLines())
                print(u"  "_s + line);
            QString before;
            try {
                // This is the step that moves the alias to copy.file. Until it succeeds the alias
                // still leads to the earlier database, whose path it returns for the closing
                // message.
                before = restore.swapIn(copy);
            } catch (const RestoreError &) {
                restore.discard(copy);
                throw;
            }
            out << u"복원 완료: 별칭 %1 = %2\n"_s.arg(target.mid(colon + 1), copy.file);
            out << u"이전 데이터베이스: "_s << before << u'\n';
        }
    } catch (const RestoreError &e) {
        // The progress lines are still buffered in out; flushing them first keeps them ahead of
        // the error text when both streams go to one terminal.
        out.flush();
        tellFailure(e, err);
        return 1;
    }
    return 0;
}

int backup(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"pomiadmin backup: one backup of the desk whose state folder --folder names\n"
        "(the local archive in standalone mode, the server backup in shared mode),\n"
        "checked as the desk checks its backups and sent by FTP when the desk's\n"
        "settings say so; keeps the newest --keep backups (default [BACKUP] KEEP of\n"
        "pomispt.ini, else 14) and writes the verdict into backup.log.\n"
        "  --schedule daily|off   switch the daily timer on or off instead."_s);
    parser.addHelpOption();
    const QCommandLineOption folderOpt(u"folder"_s, u"The desk's state folder."_s, u"path"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"The local archive's password."_s, u"path"_s);
    const QCommandLineOption keepOpt(u"keep"_s, u"How many backups to keep."_s, u"n"_s);
    const QCommandLineOption scheduleOpt(u"schedule"_s, u"daily or off."_s, u"when"_s);
    parser.addOptions({folderOpt, passwordFileOpt, keepOpt, scheduleOpt});
    if (!parser.parse(arguments)) {
        err << parser.errorText() << u'\n' << parser.helpText();
        return 2;
    }
    // Switching the timer ends the command here: no backup is made, and the other options have no
    // effect in the same call.
    if (parser.isSet(scheduleOpt)) {
        const QString when = parser.value(scheduleOpt);
        if (when != u"daily" && when != u"off") {
            err << u"--schedule: daily or off\n"_s;
            return 2;
        }
        QString problem;
        // problem is filled for the message when the switch fails. POMI_SYSTEMCTL is handed on as
        // it stands in the environment, and is an empty string when unset.
        if (!setBackupSchedule(when == u"daily", &problem, qEnvironmentVariable("POMI_SYSTEMCTL"))) {
            err << problem.replace(u"\r\n"_s, u"\n"_s) << u'\n';
            return 1;
        }
        out << (when == u"daily" ? u"자동 백업을 켰습니다: 매일 "_s : u"자동 백업을 껐습니다: "_s)
            << backupTimerUnit() << u'\n';
        return 0;
    }

    const QString programFolder = QCoreApplication::applicationDirPath();
    const AppPaths paths = parser.isSet(folderOpt) ? AppPaths(programFolder, QDir(parser.value(folderOpt)).absolutePath())
                                                   : AppPaths(programFolder);
    UnattendedOptions options;
    if (parser.isSet(passwordFileOpt) && !readPasswordFile(parser.value(passwordFileOpt), options.archivePassword, err))
        return 1;
    // Without --keep the default in options stays, which leaves the number to the desk's settings.
    // toInt gives 0 and clears ok for text such as "abc", so that, "0" and "-3" all end with exit
    // code 2.
    if (parser.isSet(keepOpt)) {
        bool ok = false;
        options.keep = parser.value(keepOpt).toInt(&ok);
        if (!ok || options.keep < 1) {
            err << u"--keep: 1 or more\n"_s;
            return 2;
        }
    }
    // The lambda holds out by reference; options is used only within this function, so the stream
    // outlives it.
    options.say = [&out](const QString &line) { out << line << u'\n'; };
    // The timer's service names a lock folder beside the database; the engine wants it there.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
    // A failed backup comes back as an entry with ok false. Its line then goes to err instead of
    // out, and the exit code tells the timer's service the same.
    const BackupLogEntry entry = runUnattendedBackup(paths, QDateTime::currentDateTime(), options);
    (entry.ok ? out : err) << entry.toLine() << u'\n';
    return entry.ok ? 0 : 1;
}

} // namespace

// Must name the same commands as runBackupCommand handles. That function takes whatever is not
// "restore" as a backup, so a caller has to ask here first.
bool isBackupCommand(const QString &command)
{
    return command == u"restore" || command == u"backup";
}

int runBackupCommand(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // arguments: the program, the command, its options.
    QStringList rest = arguments;
    // Needs at least two arguments. Taking the command out leaves the program name in front, where
    // the parser expects it: {pomiadmin, restore, --file, a.fbk} becomes {pomiadmin, --file,
    // a.fbk}.
    const QString command = rest.takeAt(1);
    const int rc = command == u"restore" ? restore(rest, out, err) : backup(rest, out, err);
    out.flush();
    err.flush();
    // Comes after restore() or backup() has returned, when their local objects, and what these
    // held open, are already gone.
    fb::shutdownClient();
    return rc;
}
