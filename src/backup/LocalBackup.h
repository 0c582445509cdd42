#pragma once

// The local backup of the standalone database: a ZIP archive that holds the
// database file as its only entry (under its bare file name), protected with
// AES-256 when a password is given, and the check that the archive can be
// restored: the entry read back through its checksum, extracted, opened with
// the embedded engine and its tables counted against the live database.
//
// The database file must be closed while the archive is written; the caller
// closes the connection first and reopens it afterwards.

#include "backup/RowCounts.h"
#include "store/FbClient.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A failure to write the archive, with the text for the operator (Korean)
// and, as its detail, the library's or the system's own text (may be empty).
class LocalBackupError : public std::runtime_error
{
public:
    explicit LocalBackupError(const QString &text, const QString &detail = {})
        : std::runtime_error(text.toStdString())
        , m_text(text)
        , m_detail(detail)
    {
    }
    const QString &text() const { return m_text; }
    const QString &detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

// What the check of an archive found.
struct BackupVerdict
{
    bool ok = false;
    QStringList lines; // what failed or differed, in Korean; empty when ok
    // The system's, the archive library's or the engine's own text of a
    // failure: shown only as the detail behind the message.
    QString detail;

    static QString okText() { return QStringLiteral("백업 검증 완료"); }
    static QString failedText() { return QStringLiteral("백업 검증 실패"); }
    // "백업 검증 완료", or "백업 검증 실패: " followed by what differed.
    QString statusText() const;
};

class LocalBackup
{
public:
    struct Progress
    {
        // Bytes of the database file packed so far, of its size.
        std::function<void(qint64 done, qint64 total)> compress;
        // Bytes of the archive on disk, of its size; reported once the archive
        // is complete under its final name.
        std::function<void(qint64 done, qint64 total)> save;
    };

    explicit LocalBackup(const QString &databaseFile) : m_databaseFile(databaseFile) {}

    // Writes the archive, replacing one of the same name. With a non-empty
    // password the entry is encrypted with AES-256 (the password as UTF-8);
    // with an empty one it is not encrypted. Throws LocalBackupError.
    void write(const QString &archive, const QString &password, const Progress &progress = {}) const;

    // Reads the archive back: one entry named after the database file and as
    // large as it, its checksum right, extracted into a temporary folder and
    // opened with the embedded engine (user and password of copyParams; its
    // database is replaced by the extracted copy), whose row counts must equal
    // `live`. The extracted copy is deleted before returning. Never throws.
    BackupVerdict verify(const QString &archive, const QString &password, const TableCounts &live,
                         const fb::ConnectParams &copyParams) const;

    // The file beside the archive that keeps its verdict: "<archive>.txt".
    static QString verdictFile(const QString &archive);
    // Writes the verdict and the live row counts into verdictFile(archive);
    // false when the file could not be written.
    static bool storeVerdict(const QString &archive, const BackupVerdict &verdict, const TableCounts &live);

private:
    QString m_databaseFile;
};
