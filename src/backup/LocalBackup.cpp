/*
 * Packs the database file into a one-entry ZIP, checks such an archive by restoring it, and
 * records the outcome in a text file beside it. Writing reports failure by throwing, with messages
 * built by the cannotWrite overloads, while checking returns a verdict whose lines name what went
 * wrong. The check runs from cheap to costly: archive structure, entry metadata, full extraction,
 * then opening the copy and comparing its row counts with the caller's live counts. No state
 * passes between the steps except the database path and the archive on disk, so the caller
 * supplies the same password and the live counts itself.
 */
#include "backup/LocalBackup.h"

#include "backup/PrivateFiles.h"
#include "backup/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString errorText(int code)
{
    // The message belongs to the error object, so it is copied into a QString before
    // zip_error_fini releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Discards the archive without writing anything, so leaving write() early by an exception commits
// no half-built archive, and verify() never alters the one it reads.
struct ArchiveCloser
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

// Borrowed by the progress callback during zip_close, so both this object and the Progress it
// points to must live until the close returns.
struct CompressState
{
    const LocalBackup::Progress *progress;
    qint64 total;
};

// libzip reports the share of the whole close; with the database as the only
// entry that is the share of its bytes packed.
void onCompressProgress(zip_t *, double fraction, void *state)
{
    // With a total of 8,000,000 bytes, a fraction of 0.25 is reported as 2,000,000 of 8,000,000.
    const auto *s = static_cast<const CompressState *>(state);
    if (s->progress->compress)
        s->progress->compress(qint64(fraction * double(s->total)), s->total);
}

// "백업 파일을 만들 수 없습니다." with the archive and, when known, why in
// Korean; the library's text is only the detail.
LocalBackupError cannotWrite(const QString &archive, const QString &why, const QString &detail = {})
{
    QString text = u"백업 파일을 만들 수 없습니다.\r\n"_s + QDir::toNativeSeparators(archive);
    if (!why.isEmpty())
        text += u"\r\n"_s + why;
    return LocalBackupError(text, detail);
}

// The same for an error libzip reports: the system's cause, if it was one.
LocalBackupError cannotWrite(const QString &archive, zip_error_t *error)
{
    // Only a system-type error carries an errno value that can be turned into a sentence; for the
    // library's own errors the reason stays empty and the text goes into the detail. The error may
    // belong to an open archive, so this must run before that archive is discarded.
    const QString why = zip_error_system_type(error) == ZIP_ET_SYS
                            ? systemErrorSentence(zip_error_code_system(error))
                            : QString();
    return cannotWrite(archive, why, QString::fromUtf8(zip_error_strerror(error)));
}

} // namespace

QString BackupVerdict::statusText() const
{
    if (ok)
        return okText();
    return failedText() + u": "_s + lines.join(u", "_s);
}

void LocalBackup::write(const QString &archive, const QString &password, const Progress &progress) const
{
    const QFileInfo database(m_databaseFile);
    if (!database.isFile())
        throw cannotWrite(archive, u"데이터베이스 파일이 없습니다: "_s + QDir::toNativeSeparators(m_databaseFile));
    // An existing archive has to go first, because ZIP_EXCL below refuses to open over a file that
    // is already there.
    if (QFileInfo::exists(archive) && !QFile::remove(archive))
        throw cannotWrite(archive, u"같은 이름의 파일을 지울 수 없습니다."_s);
    // The archive holds every member's data: 0640 from its first byte on
    // (libzip writes a temporary file that takes the archive's name).
    const PrivateFileMask mask;

    // Opened from a file source, so that a refusal keeps the system's cause.
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *file = zip_source_file_create(QFile::encodeName(archive).constData(), 0, -1, &openError);
    ArchiveHandle za(file ? zip_open_from_source(file, ZIP_CREATE | ZIP_EXCL, &openError) : nullptr);
    if (!za) {
        // A failed open leaves the source with the caller, whereas a successful one hands it to
        // the archive. Hence it is freed only here.
        if (file)
            zip_source_free(file);
        // The exception copies its texts out of openError, so it is built before the error is
        // released and thrown after.
        const LocalBackupError error = cannotWrite(archive, &openError);
        zip_error_fini(&openError);
        throw error;
    }
    zip_error_fini(&openError);

    // This only describes where the data comes from; the bytes are read during zip_close, so the
    // database file must stay unchanged and closed until then.
    zip_source_t *source = zip_source_file(za.get(), QFile::encodeName(m_databaseFile).constData(), 0, 0);
    if (!source)
        throw cannotWrite(archive, zip_get_error(za.get()));
    const zip_int64_t index = zip_file_add(za.get(), database.fileName().toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only when it succeeds, so on failure it is freed here;
    // after success, freeing it would be a double free.
    if (index < 0) {
        zip_source_free(source);
        throw cannotWrite(archive, zip_get_error(za.get()));
    }
    const QByteArray key = password.toUtf8();
    if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0
        || (!key.isEmpty()
            && zip_file_set_encryption(za.get(), zip_uint64_t(index), ZIP_EM_AES_256, key.constData()) != 0))
        throw cannotWrite(archive, zip_get_error(za.get()));

    CompressState state{&progress, database.size()};
    // The precision 0.005 limits the calls to steps of about half a percent: for 200,000,000
    // bytes, roughly one per 1,000,000.
    if (progress.compress)
        zip_register_progress_callback_with_state(za.get(), 0.005, onCompressProgress, nullptr, &state);
    // The archive's size is not known yet, so the database size stands in as the total; the last
    // report switches both numbers to the size on disk.
    if (progress.save)
        progress.save(0, database.size());

    // The close packs and writes everything, into a temporary file that takes
    // the archive's name only when complete.
    if (zip_close(za.get()) != 0)
        throw cannotWrite(archive, zip_get_error(za.get()));
    // A successful zip_close has already freed the archive, so the handle must let go of it or the
    // closer would free it again. After a failed close the handle still owns it and discards it.
    za.release();

    if (progress.compress)
        progress.compress(database.size(), database.size());
    if (progress.save) {
        const qint64 written = QFileInfo(archive).size();
        progress.save(written, written);
    }
}

BackupVerdict LocalBackup::verify(const QString &archive, const QString &password, const TableCounts &live,
                                  const fb::ConnectParams &copyParams) const
{
    // The verdict starts as not ok and becomes ok only in the last step, so each early return
    // counts as a failure.
    BackupVerdict verdict;
    const auto failed = [&verdict](const QString &line, const QString &detail = {}) {
        verdict.lines << line;
        verdict.detail = detail;
        return verdict;
    };
    // A file operation of the check that the system refused: its cause in
    // Korean where there is a sentence for it, the system's text as detail.
    const auto refused = [&failed](const QString &line, int errnoValue, const QString &systemText) {
        const QString cause = systemErrorSentence(errnoValue);
        return failed(cause.isEmpty() ? line : line + u": "_s + cause, systemText);
    };
    const QString entryName = QFileInfo(m_databaseFile).fileName();

    int code = 0;
    ArchiveHandle za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za)
        return failed(u"백업 파일을 열 수 없습니다"_s, errorText(code));
    const zip_int64_t entries = zip_get_num_entries(za.get(), 0);
    // Exactly one entry is required, which is what lets the rest of the check use index 0.
    if (entries != 1)
        return failed(u"백업 파일의 항목이 %1개입니다"_s.arg(entries));

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(za.get(), 0, 0, &stat) != 0)
        return failed(u"백업 파일의 항목을 읽을 수 없습니다"_s, QString::fromUtf8(zip_strerror(za.get())));
    const QString name = QString::fromUtf8(stat.name);
    if (name != entryName)
        verdict.lines << u"항목 이름이 다릅니다(%1)"_s.arg(name);
    const QFileInfo database(m_databaseFile);
    // The size can be compared only while the original exists; without it this test is skipped.
    if (database.isFile() && qint64(stat.size) != database.size())
        verdict.lines << u"크기가 다릅니다(원본 %1, 백업 %2 바이트)"_s.arg(database.size()).arg(qint64(stat.size));
    // Tested explicitly because an unencrypted entry would also extract when a password is
    // supplied, and the missing protection would go unnoticed.
    if (!password.isEmpty() && stat.encryption_method == ZIP_EM_NONE)
        verdict.lines << u"압축암호가 걸려 있지 않습니다"_s;
    // Name, size and encryption differences are gathered and reported together, before any time is
    // spent on extraction.
    if (!verdict.lines.isEmpty())
        return verdict;

    // Removed with its contents when the function returns, on every path.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return failed(u"임시 폴더를 만들 수 없습니다"_s);
    const QString copy = scratch.filePath(entryName);
    {
        const QByteArray key = password.toUtf8();
        zip_file_t *entry = zip_fopen_index_encrypted(za.get(), 0, 0, key.isEmpty() ? nullptr : key.constData());
        if (!entry) {
            const int why = zip_error_code_zip(zip_get_error(za.get()));
            if (why == ZIP_ER_WRONGPASSWD)
                return failed(u"압축암호가 맞지 않습니다"_s);
            if (why == ZIP_ER_NOPASSWD)
                return failed(u"압축암호가 필요합니다"_s);
            return failed(u"압축을 풀 수 없습니다"_s, QString::fromUtf8(zip_strerror(za.get())));
        }
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly)) {
            // errno is saved at once, since closing the entry may overwrite it.
            const int why = errno;
            zip_fclose(entry);
            return refused(u"임시 파일을 만들 수 없습니다"_s, why, out.errorString());
        }
        // Reading to the end checks the entry's CRC (or, encrypted, its
        // authentication code); a mismatch fails the last read.
        std::vector<char> buffer(1 << 20);
        qint64 extracted = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
            if (n < 0) {
                const int why = zip_error_code_zip(zip_file_get_error(entry));
                const QString text = QString::fromUtf8(zip_file_strerror(entry));
                zip_fclose(entry);
                return why == ZIP_ER_CRC ? failed(u"CRC가 맞지 않습니다"_s) : failed(u"압축을 풀 수 없습니다"_s, text);
            }
            if (n == 0)
                break;
            // Flushing after each block of up to 1 MiB makes a full disk show up here, while errno
            // still belongs to the failed write.
            if (out.write(buffer.data(), n) != n || !out.flush()) {
                const int why = errno;
                zip_fclose(entry);
                return refused(u"임시 파일에 쓸 수 없습니다"_s, why, out.errorString());
            }
            extracted += n;
        }
        // zip_fclose returns a libzip error code, not an errno value, so it goes through
        // errorText. errno is taken right after the flush, before closing the file can change it.
        const int closed = zip_fclose(entry);
        const bool flushed = out.flush();
        const int why = errno;
        out.close();
        if (closed != 0)
            return failed(u"압축을 풀 수 없습니다"_s, errorText(closed));
        if (!flushed)
            return refused(u"임시 파일에 쓸 수 없습니다"_s, why, out.errorString());
        // Compares with the size recorded in the entry, so a stream that ends early is caught:
        // 5,000 recorded but 4,096 read fails.
        if (extracted != qint64(stat.size))
            return failed(u"풀린 크기가 다릅니다(%1, %2 바이트)"_s.arg(qint64(stat.size)).arg(extracted));
    }

    // The block above has ended, so the copy is closed before the engine opens it. User and
    // password come from the caller; only the database and the embedded mode are replaced.
    fb::ConnectParams params = copyParams;
    params.database = copy;
    params.embedded = true;
    TableCounts copied;
    try {
        fb::Attachment restored = fb::Attachment::open(params);
        copied = RowCounts(restored).count();
        restored.close();
    } catch (const fb::Error &e) {
        return failed(u"사본을 열 수 없습니다"_s, e.text());
    }
    // No differences means an empty list, and that alone makes the verdict ok.
    verdict.lines = countDifferences(live, copied);
    verdict.ok = verdict.lines.isEmpty();
    return verdict;
}

QString LocalBackup::verdictFile(const QString &archive)
{
    return archive + u".txt"_s;
}

bool LocalBackup::storeVerdict(const QString &archive, const BackupVerdict &verdict, const TableCounts &live)
{
    QString text = (verdict.ok ? BackupVerdict::okText() : BackupVerdict::failedText()) + u'\n';
    text += QFileInfo(archive).fileName() + u'\n';
    for (const QString &line : verdict.lines)
        text += line + u'\n';
    if (!verdict.detail.isEmpty())
        text += u"(%1)\n"_s.arg(verdict.detail);
    text += u"\n원본 행 수\n"_s;
    for (const auto &[table, rows] : live)
        text += u"%1\t%2\n"_s.arg(table).arg(rows);
    // Set before the file is opened, because the mask acts only at creation.
    const PrivateFileMask mask;
    QSaveFile file(verdictFile(archive));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The write result needs no check here: QSaveFile remembers a write error and commit() then
    // returns false, leaving an earlier verdict file as it was.
    file.write(text.toUtf8());
    return file.commit();
}
