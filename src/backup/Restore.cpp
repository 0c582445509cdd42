/*
 * Brings a backup back as a checked copy of the database and then puts that copy into use, by
 * renaming files for an embedded database or by rewriting an alias for a server. Both prepare
 * methods end in checkRestoredDatabase, and the RestoredDatabase it returns is what the caller
 * later hands to swapIn or discard. swapIn looks for other attachments itself just before the
 * switch, because the check of the copy says nothing about who uses the live database. The helpers
 * at the top serve both ways: service tasks, table reading, and the building of errors with a
 * system, engine or libzip text as detail.
 */
#include "backup/Restore.h"

#include "backup/SystemErrors.h"
#include "store/FbInternals.h"
#include "store/FileTimes.h"
#include "store/Schema.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace {

using fb::detail::master;
using fb::detail::Status;
using fb::detail::toError;
using fb::detail::Xpb;

// Less room than this left after a failed restore means the disk filled up.
constexpr qint64 kFullDiskMargin = 256 * 1024;

// "자료를 복원할 수 없습니다." and why, in Korean; the engine's or the
// library's text only as the detail.
RestoreError cannotRestore(const QString &why, const QString &detail = {})
{
    return RestoreError(u"자료를 복원할 수 없습니다.\r\n"_s + why, detail);
}

// The errno value has to be taken before another call can change it. Callers that report ENOSPC
// pass an empty fallback, so they rely on systemErrorSentence having a sentence for that value.
QString systemWhy(int errnoValue, const QString &fallback)
{
    const QString sentence = systemErrorSentence(errnoValue);
    return sentence.isEmpty() ? fallback : sentence;
}

// One task of a service manager (a restore, a validation), its lines read to
// the end. The task's failure comes back as the status of a query.
void runServiceTask(const BackupEndpoint &endpoint, Xpb &request, const BackupLineSink &lines)
{
    // Two parameter blocks are in play: this one opens the service manager, while the caller's
    // request describes the task that start() launches.
    Xpb spb(IXpbBuilder::SPB_ATTACH);
    spb.text(isc_spb_user_name, endpoint.user);
    if (!endpoint.password.isEmpty())
        spb.text(isc_spb_password, endpoint.password);
    // On a server: the wire encrypted and SRP only, as every attachment of ours.
    spb.text(isc_spb_config, fb::detail::attachConfig(endpoint.server.isEmpty()));
    IProvider *provider = master()->getDispatcher();
    Status st;
    IService *svc = provider->attachServiceManager(&st, endpoint.serviceManager().toUtf8().constData(), spb.length(),
                                                   spb.buffer());
    // Released before the status is looked at, so that neither outcome leaves the provider behind.
    provider->release();
    if (st.failed())
        throw toError(st.raw());
    // A successful detach also gives up the service interface; only after a failed one is the
    // reference still there to release. It uses a Status of its own, so a failure here does not
    // disturb the error already being reported.
    const auto detach = [svc] {
        Status s;
        svc->detach(&s);
        if (s.failed())
            svc->release();
    };
    try {
        // start() only launches the task. It runs on while the loop below fetches its output, and
        // the loop is also what waits for its end.
        svc->start(&st, request.length(), request.buffer());
        if (st.failed())
            throw toError(st.raw());
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> answer(16384);
        // Each pass asks for the next line of output. The task is over when a line of length 0
        // arrives; an answer without a line item just leads to another query.
        for (bool finished = false; !finished;) {
            Status q;
            svc->query(&q, 0, nullptr, sizeof items, items, unsigned(answer.size()), answer.data());
            if (q.failed())
                throw toError(q.raw());
            const unsigned char *p = answer.data();
            const unsigned char *end = p + answer.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item != isc_info_svc_line)
                    break; // truncated, not ready or timed out: ask again
                // The item is followed by a two-byte length, low byte first, and then the text.
                // With the bytes 5 and 0 the length is 5, so p moves on by 2 and then by 5 to
                // reach the next item.
                const int length = int(isc_portable_integer(p, 2));
                p += 2;
                if (length == 0) {
                    finished = true;
                    break;
                }
                if (lines)
                    lines(QString::fromUtf8(reinterpret_cast<const char *>(p), length));
                p += length;
            }
        }
    } catch (...) {
        // Covers an exception thrown by the caller's line sink as well as the engine's errors, so
        // the service is detached on every way out.
        detach();
        throw;
    }
    detach();
}

// The attachments of everyone else (desks, tools) to the database.
qint64 otherAttachments(const fb::Attachment &db)
{
    fb::Transaction tr(db);
    qint64 others = 0;
    {
        // CURRENT_CONNECTION leaves out the attachment that asks, and the system flag leaves out
        // the engine's own background attachments. With two desks connected besides this program
        // the result is 2.
        fb::Statement st(tr, u"SELECT COUNT(*) FROM MON$ATTACHMENTS "
                             "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"_s);
        fb::ResultSet rs = st.query();
        others = rs.next() ? rs.value(0).toInt64() : 0;
    }
    tr.commit();
    return others;
}

// Names come from the system tables; quoted so that every name stays one.
QString quotedName(const QString &name)
{
    // A quote inside the name is doubled before the outer quotes go on: A"B becomes "A""B".
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

// Every user table read to its last row, in one read-only snapshot.
TableCounts readEveryTable(const fb::Attachment &db)
{
    fb::TxOptions options;
    options.isolation = fb::TxOptions::Isolation::Snapshot;
    options.readOnly = true;
    fb::Transaction tr(db, options);
    QStringList tables;
    {
        // A null system flag counts as a user table. The view and relation type conditions leave
        // out views, external tables, monitoring tables and global temporary tables, so only
        // ordinary stored tables are read.
        fb::Statement st(tr, u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "AND RDB$VIEW_BLR IS NULL AND RDB$RELATION_TYPE = 0 ORDER BY RDB$RELATION_NAME"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            tables << rs.value(0).toText().trimmed();
    }
    TableCounts counts;
    for (const QString &table : tables) {
        // Every row is fetched with all its columns instead of being counted by the engine, so a
        // record that cannot be read stops the check with an error rather than passing as part of
        // a number.
        fb::Statement st(tr, u"SELECT * FROM "_s + quotedName(table));
        fb::ResultSet rs = st.query();
        qint64 rows = 0;
        while (rs.next())
            ++rows;
        // An empty table gets an entry with 0 rows. Callers can therefore tell an empty table from
        // a missing one by looking for the key.
        counts[table] = rows;
    }
    tr.commit();
    return counts;
}

// Discards instead of closing, because the archives here are only read and nothing is to be
// written back.
struct ArchiveCloser
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

// The result of zip_fclose is lost here, so this serves the error paths; extractArchive closes the
// entry itself when it has read everything.
struct EntryCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

QString zipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // frees it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

// Only what follows the last dot counts, in any case: "a.FBK" is a server backup and "a.fbk.zip"
// an archive. The content is not looked at.
RestoreSource restoreSourceOf(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"zip")
        return RestoreSource::Archive;
    if (suffix == u"fbk")
        return RestoreSource::BackupFile;
    return RestoreSource::Unknown;
}

bool archiveNeedsPassword(const QString &archive)
{
    int code = 0;
    ArchiveHandle za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code));
    if (!za || zip_get_num_entries(za.get(), 0) < 1)
        return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The encryption method is read only when the valid mask says libzip filled it in. Just the
    // first entry is asked, which is enough because extractArchive accepts archives of exactly
    // one.
    return zip_stat_index(za.get(), 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD)
           && stat.encryption_method != ZIP_EM_NONE;
}

QStringList RestoredDatabase::countLines() const
{
    QStringList out;
    for (const auto &[table, rows] : counts)
        out << u"%1 %2건"_s.arg(table).arg(rows);
    return out;
}

RestoredDatabase checkRestoredDatabase(const BackupEndpoint &endpoint, const QString &file, const BackupLineSink &lines)
{
    QStringList problems;
    try {
        // The validation comes before this function opens its own attachment below, so the two do
        // not meet on the same file.
        Xpb request(IXpbBuilder::SPB_START);
        request.tag(isc_action_svc_validate).text(isc_spb_dbname, file);
        runServiceTask(endpoint, request, [&](const QString &line) {
            if (lines)
                lines(line);
            // The validation names what it found wrong: "... N ERRORS found".
            if (line.contains(u"error"_s, Qt::CaseInsensitive))
                problems << line.trimmed();
        });
    } catch (const fb::Error &e) {
        throw cannotRestore(u"복원한 데이터베이스의 검사에 실패했습니다."_s, e.text());
    }
    // The task can end without a failure and still have reported damage in its output. The
    // collected lines therefore decide, and they become the detail of the error.
    if (!problems.isEmpty())
        throw cannotRestore(u"복원한 데이터베이스가 손상되었습니다."_s, problems.join(u'\n'));

    RestoredDatabase restored;
    restored.file = file;
    fb::ConnectParams params;
    params.database = endpoint.databaseOn(file);
    params.user = endpoint.user;
    params.password = endpoint.password;
    // The same rule as in runServiceTask: an endpoint without a server means the embedded engine.
    params.embedded = endpoint.server.isEmpty();
    try {
        fb::Attachment db = fb::Attachment::open(params);
        restored.structureVersion = readStructureVersion(db);
        restored.counts = readEveryTable(db);
        // The copy must not stay attached, since the caller goes on to rename its file or to
        // delete it.
        db.close();
    } catch (const fb::Error &e) {
        throw cannotRestore(u"복원한 데이터베이스를 읽을 수 없습니다."_s, e.text());
    }
    // A copy with an older structure passes; only one above kNewestStructureVersion is refused.
    if (restored.structureVersion > kNewestStructureVersion)
        throw cannotRestore(u"새 버전의 프로그램이 만든 자료입니다. 프로그램을 먼저 업데이트하세요."_s);
    // The key is looked for, not the number of rows, so a database with no customers yet is still
    // accepted.
    if (restored.counts.find(u"TB_CUSTOMER"_s) == restored.counts.end())
        throw cannotRestore(u"이 프로그램의 자료가 아닙니다."_s);
    return restored;
}

QString keptDatabaseName(const QString &live, const QDateTime &now)
{
    const QString base = live + u'.' + now.toString(u"yyyy-MM-dd-hhmm"_s);
    QString name = base + u".before-restore"_s;
    // The name has to be free because rename on Unix silently replaces an existing file, which
    // would destroy the database kept by an earlier restore. A second restore within the same
    // minute gets "-2" between the time and the suffix.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'-' + QString::number(n) + u".before-restore"_s;
    return name;
}

// ---------------------------------------------------------------- standalone

fb::ConnectParams StandaloneRestore::params(const QString &file) const
{
    fb::ConnectParams p;
    p.database = file;
    p.user = m_user;
    p.password = m_password;
    p.embedded = true;
    return p;
}

// Writes the archive's single entry to target. When it throws, a partly written target may remain;
// prepare deletes it.
void StandaloneRestore::extractArchive(const QString &archive, const QString &password, const QString &target) const
{
    int code = 0;
    ArchiveHandle za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    // A file that cannot be opened is told apart from one that opens but is no sound archive.
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other, so some damage
    // already shows here.
    if (!za)
        throw cannotRestore(code == ZIP_ER_OPEN || code == ZIP_ER_NOENT ? u"백업 파일을 열 수 없습니다."_s
                                                                        : u"백업 파일이 손상되었습니다."_s,
                            zipText(code));
    // Everything below works on index 0, so an empty archive and one with several entries are both
    // refused first.
    if (zip_get_num_entries(za.get(), 0) != 1)
        throw cannotRestore(u"이 프로그램의 백업 파일이 아닙니다."_s);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The uncompressed size is needed twice: for the disk space check and for the comparison with
    // the bytes written at the end.
    if (zip_stat_index(za.get(), 0, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw cannotRestore(u"백업 파일이 손상되었습니다."_s, QString::fromUtf8(zip_strerror(za.get())));
    // Only the ending of the entry's name matters. The data goes to target, whatever name or
    // folder the entry carries.
    if (!QString::fromUtf8(stat.name).endsWith(u".fdb"_s, Qt::CaseInsensitive))
        throw cannotRestore(u"이 프로그램의 백업 파일이 아닙니다."_s);
    // The folder is asked because the target itself does not exist yet. A negative figure means
    // the free space is unknown, and then the extraction is simply tried.
    const QStorageInfo disk(QFileInfo(target).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < qint64(stat.size))
        throw cannotRestore(systemWhy(ENOSPC, {}));

    const QByteArray key = password.toUtf8();
    // An empty password is passed as null, so that libzip answers ZIP_ER_NOPASSWD for an encrypted
    // entry instead of trying an empty one. The operator is then asked for a password rather than
    // told it is wrong.
    std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index_encrypted(za.get(), 0, 0, key.isEmpty() ? nullptr : key.constData()));
    if (!entry) {
        const int why = zip_error_code_zip(zip_get_error(za.get()));
        if (why == ZIP_ER_WRONGPASSWD)
            throw cannotRestore(u"압축암호가 맞지 않습니다."_s);
        if (why == ZIP_ER_NOPASSWD)
            throw cannotRestore(u"압축암호가 필요합니다."_s);
        throw cannotRestore(u"백업 파일이 손상되었습니다."_s, QString::fromUtf8(zip_strerror(za.get())));
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw cannotRestore(systemWhy(errno, u"복원할 파일을 만들 수 없습니다."_s), out.errorString());
    // Reading in pieces of 1 << 20 = 1,048,576 bytes keeps the memory use the same for a database
    // of any size.
    std::vector<char> buffer(1 << 20);
    qint64 extracted = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) {
            // Reading to the end checks the CRC or, encrypted, the authentication code.
            const QString text = QString::fromUtf8(zip_file_strerror(entry.get()));
            throw cannotRestore(u"백업 파일이 손상되었습니다."_s, text);
        }
        if (n == 0)
            break;
        // A short write counts as a failure. Qt's ResourceError is reported as a full disk; for
        // other errors errno gives the reason.
        if (out.write(buffer.data(), n) != n)
            throw cannotRestore(systemWhy(out.error() == QFileDevice::ResourceError ? ENOSPC : errno,
                                          u"복원할 파일에 쓸 수 없습니다."_s),
                                out.errorString());
        extracted += n;
    }
    // The order matters: flush hands Qt's buffer to the system and fsync then forces it to the
    // disk. The other way round the last bytes would miss the sync, and after close() there is no
    // handle left to sync.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw cannotRestore(systemWhy(errno, u"복원할 파일에 쓸 수 없습니다."_s), out.errorString());
    out.close();
    // release() takes the entry from its owner so that it is not closed a second time. The result
    // is checked here, and so is the total: a stream that ended early without an error would
    // otherwise pass as a whole database.
    const int closed = zip_fclose(entry.release());
    if (closed != 0 || extracted != qint64(stat.size))
        throw cannotRestore(u"백업 파일이 손상되었습니다."_s, zipText(closed));
}

RestoredDatabase StandaloneRestore::prepare(const QString &source, const QString &password,
                                            const BackupLineSink &lines) const
{
    const RestoreSource kind = restoreSourceOf(source);
    if (kind == RestoreSource::Unknown)
        throw cannotRestore(u"복원할 수 있는 파일은 백업 파일(.zip)과 서버 백업 파일(.fbk)입니다."_s);
    if (!QFileInfo(source).isFile())
        throw cannotRestore(u"백업 파일이 없습니다: "_s + QDir::toNativeSeparators(source));
    // The copy lies in the live file's folder, which lets swapIn put it in place with a plain
    // rename; a rename cannot cross file systems.
    const QString copy = copyName();
    // A copy left by a restore that was cut short goes first.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw cannotRestore(u"지난 복원의 임시 파일을 지울 수 없습니다: "_s + QDir::toNativeSeparators(copy));
    // From here on any failure, in the extraction, in gbak or in the check, deletes the copy
    // before the error goes on to the caller.
    try {
        if (kind == RestoreSource::Archive) {
            extractArchive(source, password, copy);
        } else {
            const QStorageInfo disk(QFileInfo(copy).absolutePath());
            // A restored database takes at least as much room as its backup.
            if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < QFileInfo(source).size())
                throw cannotRestore(systemWhy(ENOSPC, {}));
            // gbak in a process of its own: the engine's restore in this
            // process would ask on the console for the next volume of a
            // backup that ends too early, and take what it read as complete.
            QProcess gbak;
            // The password reaches gbak through its environment and not as an argument, since
            // arguments show up in process listings.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"ISC_USER"_s, m_user);
            env.insert(u"ISC_PASSWORD"_s, m_password);
            gbak.setProcessEnvironment(env);
            // The error output has to be in the same text, because it is searched for the disk
            // message below and becomes the detail of the error.
            gbak.setProcessChannelMode(QProcess::MergedChannels);
            // A question from gbak then meets the end of its input at once instead of waiting for
            // an answer.
            gbak.setStandardInputFile(QProcess::nullDevice());
            // "-c" creates a database and does not overwrite one, which is why a leftover copy had
            // to be removed first.
            gbak.start(ServerBackup::findGbak(), {u"-c"_s, source, copy, u"-user"_s, m_user});
            // The -1 means no time limit, as a large restore may take long. The output is passed
            // to the sink only after gbak has ended, but also when it failed.
            const bool ran = gbak.waitForStarted() && gbak.waitForFinished(-1);
            const QString said = QString::fromLocal8Bit(gbak.readAll()).trimmed();
            if (lines) {
                for (const QString &line : said.split(u'\n', Qt::SkipEmptyParts))
                    lines(line.trimmed());
            }
            if (!ran)
                throw cannotRestore(u"gbak을 실행할 수 없습니다."_s, gbak.errorString());
            // The exit code means something only after a normal exit, so a crash is tested for
            // first.
            if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
                // The copy that filled the disk is still there: the disk says why.
                const QStorageInfo after(QFileInfo(copy).absolutePath());
                if (said.contains(u"No space left"_s) || (after.isValid() && after.bytesAvailable() >= 0
                                                           && after.bytesAvailable() < kFullDiskMargin))
                    throw cannotRestore(systemWhy(ENOSPC, {}), said);
                throw cannotRestore(u"서버 백업 파일을 복원할 수 없습니다. 파일이 손상되었거나 다른 종류의 파일입니다."_s,
                                    said);
            }
        }
        // The empty server name selects the embedded engine. Copies from an archive and from gbak
        // go through the same check.
        return checkRestoredDatabase({QString(), m_user, m_password}, copy, lines);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

void StandaloneRestore::requireUnused() const
{
    // Without a live file there is nobody to disturb; swapIn then just moves the copy into the
    // empty place.
    if (!QFileInfo::exists(m_live))
        return;
    const RestoreError inUse(u"다른 프로그램이 데이터베이스를 사용하고 있습니다.\r\n"
                             "이 PC의 다른 포미 프로그램을 모두 닫고 다시 하세요."_s);
    try {
        // Attaching is itself the first test, as it fails when another process holds the file. If
        // it succeeds, the monitoring table tells of other attachments, not counting this one.
        fb::Attachment db = fb::Attachment::open(params(m_live));
        const qint64 others = otherAttachments(db);
        db.close();
        if (others > 0)
            throw inUse;
    } catch (const fb::Error &e) {
        // The engine of another process holds the file. A live database that
        // is damaged is what a restore replaces: that is no refusal.
        if (e.hasCode(isc_already_opened) || e.isLockConflict())
            throw RestoreError(inUse.text(), e.text());
    }
}

QString StandaloneRestore::swapIn(const RestoredDatabase &copy, const QDateTime &now) const
{
    // Asked before anything is changed, so a refusal leaves both files as they were.
    requireUnused();
    const QString kept = keptDatabaseName(m_live, now);
    const bool hadLive = QFileInfo::exists(m_live);
#ifdef Q_OS_UNIX
    if (hadLive) {
        // The copy takes the live file's owner, group and mode, so that every
        // desk user of the group can open it as before.
        struct stat before {};
        const QByteArray live = QFile::encodeName(m_live);
        const QByteArray file = QFile::encodeName(copy.file);
        if (::stat(live.constData(), &before) == 0) {
            // EPERM is let pass: a process without the right to give files away keeps its own
            // owner on the copy. The mode is set after the owner because chown may clear mode
            // bits, and the mask drops the file type: 0100660 & 07777 is 0660.
            if (::chown(file.constData(), before.st_uid, before.st_gid) != 0 && errno != EPERM)
                throw cannotRestore(systemWhy(errno, u"복원한 파일의 소유자를 바꿀 수 없습니다."_s));
            ::chmod(file.constData(), before.st_mode & 07777);
        }
    }
#endif
    // The live file steps aside first so that the second rename finds its name free. Between the
    // two no database has the live name, but its data is whole under the kept name.
    if (hadLive && std::rename(QFile::encodeName(m_live).constData(), QFile::encodeName(kept).constData()) != 0)
        throw cannotRestore(systemWhy(errno, u"지금의 데이터베이스 파일의 이름을 바꿀 수 없습니다."_s));
    if (std::rename(QFile::encodeName(copy.file).constData(), QFile::encodeName(m_live).constData()) != 0) {
        // Saved at once, because the rename that puts the old database back may overwrite errno.
        const int why = errno;
        if (hadLive)
            std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(m_live).constData());
        throw cannotRestore(systemWhy(why, u"복원한 파일을 제자리에 놓을 수 없습니다."_s));
    }
    // An empty result tells the caller that there was no earlier database to keep.
    return hadLive ? kept : QString();
}

void StandaloneRestore::discard(const RestoredDatabase &copy) const
{
    QFile::remove(copy.file);
}

// ---------------------------------------------------------------- server

fb::ConnectParams ServerRestore::aliasParams() const
{
    fb::ConnectParams p;
    p.database = m_endpoint.databaseOn(m_alias);
    p.user = m_endpoint.user;
    p.password = m_endpoint.password;
    return p;
}

QString ServerRestore::livePath() const
{
    try {
        fb::Attachment db = fb::Attachment::open(aliasParams());
        fb::Transaction tr(db);
        QString path;
        {
            // The attachment is made by alias, but MON$DATABASE reports the file behind it, which
            // is the path the caller needs.
            fb::Statement st(tr, u"SELECT MON$DATABASE_NAME FROM MON$DATABASE"_s);
            fb::ResultSet rs = st.query();
            path = rs.next() ? rs.value(0).toText().trimmed() : QString();
        }
        tr.commit();
        return path;
    } catch (const fb::Error &e) {
        throw cannotRestore(u"서버의 데이터베이스에 연결할 수 없습니다."_s, e.text());
    }
}

bool ServerRestore::isFreeName(const QString &file) const
{
    fb::ConnectParams p = aliasParams();
    p.database = m_endpoint.databaseOn(file);
    try {
        // Attaching is the probe: if it works, a database has that name. A failure counts as free
        // only when the server reports that no such file exists; with any other error the name is
        // treated as taken.
        fb::Attachment db = fb::Attachment::open(p);
        return false;
    } catch (const fb::Error &e) {
        return e.text().contains(u"No such file or directory"_s);
    }
}

RestoredDatabase ServerRestore::prepare(const QString &backupFile, const QDateTime &now,
                                        const BackupLineSink &lines) const
{
    if (restoreSourceOf(backupFile) != RestoreSource::BackupFile)
        throw cannotRestore(u"서버에는 서버 백업 파일(.fbk)만 복원할 수 있습니다."_s);
    const QString live = livePath();
    // A name no file has yet: what a failed restore leaves there is then
    // ours to drop, and never a database restored before (perhaps the live one).
    const QString base = QFileInfo(live).absoluteDir().filePath(
        u"%1-restored-%2"_s.arg(m_alias, now.toString(u"yyyy-MM-dd-hhmm"_s)));
    QString copy = base + u".fdb"_s;
    // Tries the plain name, then "-2" up to "-99", which makes 99 names. The limit also ends the
    // loop when isFreeName keeps answering false for another reason, such as a server that no
    // longer responds.
    for (int n = 2; !isFreeName(copy); ++n) {
        if (n > 99)
            throw cannotRestore(u"복원할 데이터베이스의 이름을 정할 수 없습니다: "_s + base);
        copy = base + u'-' + QString::number(n) + u".fdb"_s;
    }
    try {
        // The server carries out the restore, so both paths are its own. With isc_spb_res_create
        // it makes a new database and does not replace an existing one.
        Xpb request(IXpbBuilder::SPB_START);
        request.tag(isc_action_svc_restore).text(isc_spb_bkp_file, backupFile).text(isc_spb_dbname, copy)
            .integer(isc_spb_options, isc_spb_res_create);
        runServiceTask(m_endpoint, request, lines);
    } catch (const fb::Error &e) {
        // A restore that stopped half-way may have left a copy behind.
        try {
            // A failure of this clean-up is swallowed, so that the operator gets the reason the
            // restore failed and not the reason the drop did.
            fb::ConnectParams p = aliasParams();
            p.database = m_endpoint.databaseOn(copy);
            dropDatabaseFile(p);
        } catch (const fb::Error &) {
        }
        throw cannotRestore(u"서버 백업 파일을 복원할 수 없습니다. 파일이 손상되었거나 서버가 읽을 수 없는 파일입니다."_s,
                            e.text());
    }
    try {
        return checkRestoredDatabase(m_endpoint, copy, lines);
    } catch (...) {
        // discard uses just the file name, so the version and the counts may stay empty.
        discard({copy, 0, {}});
        throw;
    }
}

QString ServerRestore::swapIn(const RestoredDatabase &copy) const
{
    // Read before the rewrite; afterwards the alias already leads to the copy and the old path
    // could no longer be asked for.
    const QString before = livePath();
    qint64 others = 0;
    try {
        fb::Attachment db = fb::Attachment::open(aliasParams());
        others = otherAttachments(db);
    } catch (const fb::Error &e) {
        throw cannotRestore(u"서버의 데이터베이스에 연결할 수 없습니다."_s, e.text());
    }
    if (others > 0)
        throw cannotRestore(u"다른 PC가 데이터베이스에 연결되어 있습니다(%1개). 모든 PC의 프로그램을 닫고 다시 하세요."_s
                                .arg(others));
    // The alias file is opened as an ordinary file, so this has to run where the server's
    // configuration can be reached and written.
    replaceAliasPath(m_aliasFile, m_alias, copy.file);
    return before;
}

void ServerRestore::discard(const RestoredDatabase &copy) const
{
    try {
        fb::ConnectParams p = aliasParams();
        // The copy's own path is named here and not the alias, which leads to the live database.
        p.database = m_endpoint.databaseOn(copy.file);
        dropDatabaseFile(p);
    } catch (const fb::Error &) {
        // nothing was left to drop
    }
}

void replaceAliasPath(const QString &aliasFile, const QString &alias, const QString &path)
{
    // These characters have a meaning in the alias file: "#" starts a comment, "=" separates name
    // and path, and a line break would begin another entry.
    if (!QDir::isAbsolutePath(path) || path.contains(u'\n') || path.contains(u'\r') || path.contains(u'#')
        || path.contains(u'='))
        throw cannotRestore(u"별칭에 쓸 수 없는 경로입니다: "_s + path);
    QFile in(aliasFile);
    if (!in.open(QIODevice::ReadOnly))
        throw cannotRestore(u"별칭 파일을 읽을 수 없습니다: "_s + aliasFile, in.errorString());
    // Splitting and joining at the same character gives the other lines back unchanged, including
    // a final line break, which becomes an empty last element.
    QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    in.close();
    // The alias is escaped so that a dot in it matches only a dot. Just white space may stand
    // around it before the "=", so "shop" matches neither "shop2 = ..." nor a commented "# shop =
    // ...".
    const QRegularExpression line(u"^\\s*%1\\s*="_s.arg(QRegularExpression::escape(alias)),
                                  QRegularExpression::CaseInsensitiveOption);
    bool found = false;
    for (QString &l : lines) {
        if (line.match(l).hasMatch()) {
            l = alias + u" = "_s + path;
            found = true;
        }
    }
    // A missing alias is not added: the file stays untouched and the operator is told.
    if (!found)
        throw cannotRestore(u"별칭 파일에 %1 이(가) 없습니다: "_s.arg(alias) + aliasFile);
    const QByteArray content = lines.join(u'\n').toUtf8();
#ifdef Q_OS_UNIX
    // Owner, mode and time are taken before the write, because the commit below puts a new file in
    // the old one's place and these would be lost.
    struct stat before {};
    const QByteArray nativePath = QFile::encodeName(aliasFile);
    const bool hadFile = ::stat(nativePath.constData(), &before) == 0;
#endif
    // QSaveFile writes to a temporary file and renames it on commit, so a reader finds either the
    // old content or the new, and a failed write leaves the old.
    QSaveFile out(aliasFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw cannotRestore(u"별칭 파일에 쓸 수 없습니다: "_s + aliasFile, out.errorString());
#ifdef Q_OS_UNIX
    // The server reads the file as its own user.
    if (hadFile) {
        if (::chown(nativePath.constData(), before.st_uid, before.st_gid) != 0 && errno != EPERM)
            throw cannotRestore(u"별칭 파일의 소유자를 되돌릴 수 없습니다: "_s + aliasFile);
        ::chmod(nativePath.constData(), before.st_mode & 07777);
        moveModificationPast(aliasFile, qint64(before.st_mtime)); // or the server keeps the old alias
    }
#endif
}
