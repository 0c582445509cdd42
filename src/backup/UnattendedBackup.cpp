/*
 * Runs a backup with nobody at the screen, logs its outcome, deletes old backups and switches the
 * systemd timer. The run picks the shared or the standalone path from the configured mode; both
 * count the live rows, write the backup, verify it by restoring, and only then send it by FTP if
 * that is set. Each path returns a BackupLogEntry that stays failed until the verification has
 * passed, with the reason filled in at the step that stopped it. Old backups are pruned only after
 * a fully successful run, and the entry is logged whatever the outcome. The log is plain text with
 * tab-separated fields, so writer and reader must agree on its format.
 */
#include "backup/UnattendedBackup.h"

#include "backup/FtpTransfer.h"
#include "backup/LocalBackup.h"
#include "backup/PrivateFiles.h"
#include "backup/RowCounts.h"
#include "backup/ServerBackup.h"
#include "store/AppPaths.h"
#include "store/AppSettings.h"
#include "store/Asker.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"
#include "store/IniFile.h"
#include "store/InstallSettings.h"
#include "store/uGlobalConst.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Used both to write and to parse the log's time stamps. After a change here, older log lines
// would no longer parse and lastBackupLogEntry would skip them.
const QString kStampFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// Nobody answers at a timer's run: questions are No, messages go to the log.
class UnattendedAsker : public Asker
{
public:
    explicit UnattendedAsker(std::function<void(const QString &)> say) : m_say(std::move(say)) {}
    void tell(Icon, const QString &title, const QString &text) override
    {
        // The last message is kept on one line because it becomes the reason in the log when an
        // FTP transfer fails. "\r\n" is replaced first so that it leaves one space, not two.
        m_last = text;
        m_last.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        if (m_say)
            m_say(title + u": "_s + m_last);
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString &) override { return false; }
    const QString &last() const { return m_last; }

private:
    std::function<void(const QString &)> m_say;
    QString m_last;
};

// Turns a missing key phrase into an empty string, so that a missing setting does not end the run
// with an exception.
QString keyPhraseOf(const InstallSettings &install)
{
    try {
        return install.cipherKeyPhrase();
    } catch (const MissingSetting &) {
        return {};
    }
}

// One line for the log: no line breaks, no tabs.
QString oneLine(QString text)
{
    // A tab separates the fields of a log line and a line break ends it, so neither may survive
    // inside a field. simplified() then shrinks runs of spaces to one.
    text.replace(u"\r\n"_s, u" "_s);
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
        text.replace(c, u' ');
    return text.simplified();
}

// The backup of a desk with its own database. Every early return leaves ok false and a reason set,
// so the caller can log the entry as it is.
BackupLogEntry standaloneBackup(const AppPaths &paths, const InstallSettings &install, const BackupSettings &settings,
                                const QDateTime &now, const UnattendedOptions &options, UnattendedAsker &asker)
{
    BackupLogEntry entry;
    entry.when = now;
    const QString database = paths.standaloneDatabase();
    // Comes before the first attach in this function, which uses the embedded engine.
    prepareEmbeddedEngine(paths.libFolder(), database);
    fb::ConnectParams params;
    params.database = database;
    params.embedded = true;
    // A missing user also skips the password. If only the password is missing, the user already
    // read is kept and the handler leaves it alone.
    try {
        params.user = install.embeddedUser();
        params.password = install.embeddedPassword();
    } catch (const MissingSetting &) {
        // The embedded engine reads no security database: any password attaches.
        if (params.user.isEmpty())
            params.user = u"SYSDBA"_s;
    }

    TableCounts live;
    try {
        fb::Attachment db = fb::Attachment::open(params);
        // Counted before the archive is written, since verify compares the restored rows with
        // these figures. The attachment is closed before the write starts.
        live = RowCounts(db).count();
        db.close();
    } catch (const fb::Error &e) {
        entry.reason = e.hasCode(isc_already_opened) ? u"프로그램이 데이터베이스를 사용하고 있어 백업하지 못했습니다."_s
                                                     : u"데이터베이스를 열 수 없습니다: "_s + e.text();
        return entry;
    }

    if (makePrivateFolder(settings.path) != 0) {
        entry.reason = u"저장 폴더 만들기 오류: "_s + QDir::toNativeSeparators(settings.path);
        return entry;
    }
    const QString archive = localArchiveName(settings.path, now);
    // Set before the write, so that the log names the intended file even when writing it fails.
    entry.file = archive;
    const LocalBackup backup(database);
    try {
        backup.write(archive, options.archivePassword);
    } catch (const LocalBackupError &e) {
        entry.reason = e.text();
        return entry;
    }
    const BackupVerdict verdict = backup.verify(archive, options.archivePassword, live, params);
    // A backup that failed its check is named so and never sent.
    const QString kept = verdict.ok ? archive : markBackupFailed(archive);
    entry.file = kept;
    LocalBackup::storeVerdict(kept, verdict, live);
    if (!verdict.ok) {
        entry.reason = verdict.statusText();
        return entry;
    }
    entry.ok = true;
    entry.reason = BackupVerdict::okText();
    // A failed transfer turns the entry into a failure although the archive is good, which also
    // keeps the caller from pruning. The reason is the last message the transfer told the asker.
    if (settings.ftp && !sendBackupByFtp(settings, install, asker, BackupKind::Local, archive, now, {})) {
        entry.ok = false;
        entry.reason = u"백업은 검증되었으나 FTP 전송에 실패했습니다: "_s + asker.last();
    }
    return entry;
}

// The backup of a shared database, made by the server itself. The file's path is one on the
// server, which may not be visible from this PC; the steps that touch the file directly allow for
// that.
BackupLogEntry serverBackup(const AppPaths &paths, const InstallSettings &install, const BackupSettings &settings,
                            const QDateTime &now, UnattendedAsker &asker)
{
    BackupLogEntry entry;
    entry.when = now;
    TDbInfo info;
    info.GetDatabaseInfo(paths.confFile(), keyPhraseOf(install));
    if (info.Ip().trimmed().isEmpty()) {
        entry.reason = u"서버 접속 설정이 없습니다."_s;
        return entry;
    }
    if (settings.serverFolder.trimmed().isEmpty()) {
        entry.reason = u"서버 컴퓨터의 저장할 위치가 설정되지 않았습니다."_s;
        return entry;
    }
    fb::ConnectParams params;
    params.database = info.databaseString();
    params.user = info.UserId();
    params.password = info.UserPassword();
    TableCounts live;
    try {
        fb::Attachment db = fb::Attachment::open(params);
        // The attachment goes out of scope with the try block, before the backup starts.
        live = RowCounts(db).count();
    } catch (const fb::Error &e) {
        entry.reason = u"데이터베이스에 연결할 수 없습니다: "_s + e.text();
        return entry;
    }
    const ServerBackup service({info.Ip() + u'/' + info.Port(), info.UserId(), info.UserPassword()});
    const QString folder = settings.serverFolder.trimmed();
    // The result is not looked at: with a server on another machine this folder need not be usable
    // from here, and one the server cannot write to shows as an error of the backup.
    makePrivateFolder(folder); // on the server PC the folder is ours to make
    const QString file = QDir::toNativeSeparators(serverBackupName(folder, now));
    entry.file = file;
    // The rows the backup wrote, table by table: what the check's restored
    // copy must hold, whatever other desks saved meanwhile.
    WrittenRows written;
    try {
        // The service's lines are read into written as they come. It has to be complete before
        // check, which fails when it holds no table.
        service.backup(ServerBackup::alias(), file, [&written](const QString &line) { written.read(line); });
    } catch (const fb::Error &e) {
        entry.reason = u"서버 백업에 실패했습니다: "_s + e.text();
        return entry;
    }
    const BackupCheck check = service.check(file, live, written);
    QString kept = file;
    // The failed file is renamed only if this PC can see it. Otherwise the entry keeps the name
    // the server used, and no verdict file is written beside it.
    if (!check.ok && QFileInfo::exists(file))
        kept = QDir::toNativeSeparators(markBackupFailed(file));
    entry.file = kept;
    if (QFileInfo::exists(kept))
        writeCheckFile(kept, check, now.toString(kStampFormat));
    if (!check.ok) {
        // The verdict's lines are joined into one, because the reason is a single field of the
        // log.
        entry.reason = check.lines().join(u' ');
        return entry;
    }
    entry.ok = true;
    entry.reason = BackupVerdict::okText();
    if (settings.ftp && !sendBackupByFtp(settings, install, asker, BackupKind::Server, file, now, {})) {
        entry.ok = false;
        entry.reason = u"백업은 검증되었으나 FTP 전송에 실패했습니다: "_s + asker.last();
    }
    return entry;
}

QString systemctlProgram(const QString &given)
{
    return given.isEmpty() ? u"systemctl"_s : given;
}

} // namespace

QString BackupLogEntry::toLine() const
{
    // Four fields: time, file, result word, reason. The file and the reason are flattened first,
    // so the number of tabs in a line is always three.
    return when.toString(kStampFormat) + u'\t' + oneLine(file) + u'\t' + (ok ? u"정상"_s : u"실패"_s) + u'\t'
           + oneLine(reason);
}

BackupLogEntry BackupLogEntry::fromLine(const QString &line)
{
    BackupLogEntry e;
    const QStringList parts = line.split(u'\t');
    // A line with fewer than three fields gives an entry whose time is invalid, which callers take
    // as no entry. The reason may be absent and is then empty.
    if (parts.size() < 3)
        return e;
    e.when = QDateTime::fromString(parts[0], kStampFormat);
    e.file = parts[1];
    e.ok = parts[2] == u"정상";
    e.reason = parts.value(3);
    return e;
}

QString backupLogFile(const AppPaths &paths)
{
    return QDir(paths.stateFolder()).filePath(u"backup.log"_s);
}

bool appendBackupLog(const QString &logFile, const BackupLogEntry &entry)
{
    QFile f(logFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = (entry.toLine() + u'\n').toUtf8();
    // A short write counts as a failure too: the number of bytes written must equal the length of
    // the encoded line.
    return f.write(line) == line.size() && f.flush();
}

BackupLogEntry lastBackupLogEntry(const QString &logFile)
{
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The last lines are enough: the log only grows at its end.
    if (f.size() > 65536)
        f.seek(f.size() - 65536);
    // The seek may land inside a line: a log of 100,000 bytes is read from byte 34,464. The cut
    // piece does no harm, as its first field is no valid time and the search below passes over it.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Goes backwards from the newest line and takes the first that parses, so a damaged last line
    // does not hide the entry before it.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const BackupLogEntry e = BackupLogEntry::fromLine(*it);
        if (e.when.isValid())
            return e;
    }
    return {};
}

QString lastBackupText(const BackupLogEntry &entry)
{
    if (!entry.when.isValid())
        return u"마지막 백업: 없음"_s;
    QString text = u"마지막 백업: "_s + entry.when.toString(u"yyyy-MM-dd hh:mm"_s) + u' '
                   + (entry.ok ? u"정상"_s : u"실패"_s);
    // Only the file's name is shown, not its folder. The separators are converted first because
    // the log holds native ones.
    if (!entry.file.isEmpty())
        text += u" ("_s + QFileInfo(QDir::fromNativeSeparators(entry.file)).fileName() + u')';
    if (!entry.ok && !entry.reason.isEmpty())
        text += u" - "_s + entry.reason;
    return text;
}

int keptBackups(const QString &iniFile)
{
    // An absent value, zero and negative numbers all give the default, so a bad setting cannot
    // lead to every backup being deleted.
    const int n = IniFile::fromFile(iniFile).readInteger(u"BACKUP"_s, u"KEEP"_s, kDefaultKeptBackups);
    return n > 0 ? n : kDefaultKeptBackups;
}

bool storeKeptBackups(const QString &iniFile, int count)
{
    // The file is read first and saved whole, so that its other settings survive. The count is
    // stored unchecked; keptBackups replaces one below 1 when it reads it.
    IniFile ini = IniFile::fromFile(iniFile);
    ini.writeInteger(u"BACKUP"_s, u"KEEP"_s, count);
    return ini.save(iniFile);
}

// Deletes the oldest backups of a folder and returns the paths of those really removed. Only names
// that match a pattern in full are candidates, such as "240131_093000.zip" or
// "PomiSports_240131_0930.fbk"; other files stay and do not count towards keep.
QStringList pruneBackups(const QString &folder, int keep)
{
    static const QRegularExpression local(u"^\\d{6}_\\d{6}\\.zip$"_s);
    static const QRegularExpression server(u"^PomiSports_(\\d{6}_\\d{4}(\\d{2})?)\\.fbk$"_s);
    const QDir dir(folder);
    QStringList deleted;
    const auto prune = [&](const QRegularExpression &pattern) {
        QStringList names;
        for (const QString &name : dir.entryList(QDir::Files)) {
            if (pattern.match(name).hasMatch())
                names << name;
        }
        // The names carry their moment: sorted by it, newest last.
        std::sort(names.begin(), names.end());
        // With five names and keep 3, i runs over 0 and 1, so the two oldest go. With no more
        // names than keep, nothing is deleted.
        for (qsizetype i = 0; i + keep < names.size(); ++i) {
            if (QFile::remove(dir.filePath(names[i]))) {
                // The verdict file goes only once its backup is gone, so a backup that could not
                // be deleted keeps its verdict.
                QFile::remove(dir.filePath(names[i] + u".txt"_s));
                deleted << dir.filePath(names[i]);
            }
        }
    };
    // Zero or less deletes nothing. The two kinds are pruned separately, so a folder holding both
    // keeps up to keep files of each.
    if (keep > 0) {
        prune(local);
        prune(server);
    }
    return deleted;
}

BackupLogEntry runUnattendedBackup(const AppPaths &paths, const QDateTime &now, const UnattendedOptions &options)
{
    const InstallSettings install(paths.installSettingsFile());
    const BackupSettings settings = BackupSettings::read(paths.iniFile(), paths.programFolder(), keyPhraseOf(install));
    UnattendedAsker asker(options.say);
    const AppType mode = ConfSettings::read(paths.confFile()).appType;
    BackupLogEntry entry;
    if (mode == AppType::Shared) {
        entry = serverBackup(paths, install, settings, now, asker);
    } else {
        // A desk that has not been started yet works standalone.
        entry = standaloneBackup(paths, install, settings, now, options, asker);
    }
    // A failed run deletes nothing, so a series of failures cannot use up the older good backups.
    if (entry.ok) {
        // A number given for this run goes before the one in the settings file.
        const int keep = options.keep > 0 ? options.keep : keptBackups(paths.iniFile());
        // For a shared database this is the server's folder as this PC sees it; if it does not
        // exist here, the listing is empty and nothing is deleted.
        const QString folder = mode == AppType::Shared ? settings.serverFolder.trimmed() : settings.path;
        const QStringList deleted = pruneBackups(QDir::fromNativeSeparators(folder), keep);
        if (options.say) {
            for (const QString &file : deleted)
                options.say(u"지난 백업 삭제: "_s + QDir::toNativeSeparators(file));
        }
    }
    // Logged after the pruning and for failures as well. If the log cannot be written, that is
    // only said, and the result of the backup stays as it was.
    if (!appendBackupLog(backupLogFile(paths), entry) && options.say)
        options.say(u"백업 기록을 저장할 수 없습니다: "_s + backupLogFile(paths));
    return entry;
}

QString backupTimerUnit()
{
    return u"pomispt-backup.timer"_s;
}

bool setBackupSchedule(bool daily, QString *problem, const QString &systemctl)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // "--now" starts or stops the timer at once, in addition to changing whether it starts at
    // boot.
    p.start(systemctlProgram(systemctl),
            {daily ? u"enable"_s : u"disable"_s, u"--now"_s, backupTimerUnit()});
    if (!p.waitForStarted() || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        if (problem) {
            // The channels are merged, so this also holds what systemctl wrote to its error
            // output. It is added to the message only when there is something to show.
            const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
            *problem = (daily ? u"자동 백업을 켤 수 없습니다."_s : u"자동 백업을 끌 수 없습니다."_s)
                       + u"\r\n관리자 권한으로 \"pomiadmin backup --schedule "_s + (daily ? u"daily"_s : u"off"_s)
                       + u"\"을 실행하세요."_s + (said.isEmpty() ? QString() : u"\r\n"_s + said);
        }
        return false;
    }
    return true;
}

bool isBackupScheduled(const QString &systemctl)
{
    QProcess p;
    p.start(systemctlProgram(systemctl), {u"is-enabled"_s, backupTimerUnit()});
    if (!p.waitForStarted() || !p.waitForFinished(10000))
        return false;
    // The word is compared as well as the exit code, because is-enabled also exits with 0 for some
    // other states, such as "static". A tool that does not start or takes over ten seconds counts
    // as not scheduled.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
           && QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed() == u"enabled";
}
