// The local archive against a real embedded database: what 7z reads from it,
// replacing an archive of the same name, and the check that restores the copy
// and finds damage.

#include "backup/LocalBackup.h"
#include "backup/RowCounts.h"
#include "backup/SystemErrors.h"
#include "support/EmbeddedDbTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Holds what one 7z run gave back: its exit code and its text, which the tests print when an
// expectation on the listing fails.
struct SevenZip
{
    int exitCode = -1;
    QString output;
};

// Runs 7z with stdin closed, so that a question for a password fails at once
// instead of waiting.
SevenZip run7z(const QStringList &args)
{
    QProcess p;
    // Merges stderr into stdout, so that 7z's error messages also land in the output the failing
    // assertions show.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(u"7z"_s, args);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A 7z that crashed has no meaningful exit code and is reported as -1, which cannot pass for
    // the 0 the tests ask for.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// 7z takes the password glued to its switch, so "pw" becomes "-ppw". An empty password gives no
// argument at all, because a bare "-p" is not the same as leaving it out.
QStringList passwordArgs(const QString &password)
{
    return password.isEmpty() ? QStringList() : QStringList{u"-p"_s + password};
}

// A file that cannot be opened gives a marker text instead of an empty array, so it is not
// mistaken for a file that exists and is empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// XOR with a constant other than zero changes the byte whatever its value was, and the file keeps
// its size. The ASSERT macros return from this helper only, so the calling test goes on after a
// failure here. The change is on disk once the QFile goes out of scope.
void flipByteAt(const QString &path, qint64 offset)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    char c = 0;
    ASSERT_TRUE(f.getChar(&c));
    // getChar moved the position one byte on; without seeking back, the changed byte would
    // overwrite the neighbour.
    ASSERT_TRUE(f.seek(offset));
    ASSERT_TRUE(f.putChar(char(c ^ 0x5A)));
}

} // namespace

// Each test starts with a closed database holding known rows, their counts in live, and an
// existing folder for the archive but no archive in it yet.
class LocalBackupTest : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        fb::runScript(db, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20260101', '새해');"
                          "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20260301', '삼일절');"_s);
        // The counts and the file's path are taken while the connection is still open; everything
        // after that works on the file alone.
        live = RowCounts(db).count();
        database = db.database();
        db.close(); // the archive is always made of the closed file
        archive = dir.filePath(u"backup/260101_093000.zip"_s);
        // Only the parent folder is made here. It has to exist beforehand, since write() fails for
        // a folder that is not there.
        QDir().mkpath(QFileInfo(archive).path());
    }

    // Checks the fixture's one archive against counts chosen by the caller, so a test can pass
    // live for a match or altered counts to provoke a mismatch.
    BackupVerdict verify(const QString &password, const TableCounts &counts) const
    {
        return LocalBackup(database).verify(archive, password, counts, embeddedParams(database));
    }

    TableCounts live;
    QString database;
    QString archive;
};

// Three rounds write to the same path: no password, an ASCII one and one with Korean letters. Each
// archive is read by 7z first and then by the project's own check, so writer and checker cannot
// merely agree with each other on a format 7z would refuse.
TEST_F(LocalBackupTest, SevenZipReadsTheArchiveAndTheCheckPasses)
{
    struct Case
    {
        QString password;
        QString method; // the start of the "Method = " line of 7z l -slt
        QString encrypted;
    };
    const Case cases[] = {
        {QString(), u"Method = Deflate"_s, u"Encrypted = -"_s},
        {u"s3cret!"_s, u"Method = AES-256 Deflate"_s, u"Encrypted = +"_s},
        {u"비밀번호2026"_s, u"Method = AES-256 Deflate"_s, u"Encrypted = +"_s},
    };
    // With no rows in the table, the later comparison of counts would prove little.
    ASSERT_GT(live.at(u"TB_SCHEDULE"_s), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        std::vector<std::pair<qint64, qint64>> packed;
        LocalBackup::Progress progress;
        progress.compress = [&packed](qint64 done, qint64 total) { packed.emplace_back(done, total); };
        LocalBackup(database).write(archive, c.password, progress);

        const SevenZip listing = run7z(QStringList{u"l"_s, u"-slt"_s} + passwordArgs(c.password) + QStringList{archive});
        ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
        EXPECT_TRUE(listing.output.contains(u"Path = test.fdb\n"_s)) << listing.output.toStdString();
        // With -slt, 7z prints a "Path = " line for the archive as well as for each entry, so one
        // entry makes two.
        EXPECT_EQ(listing.output.count(u"Path = "_s), 2) << "the archive itself and its one entry";
        EXPECT_TRUE(listing.output.contains(c.method)) << listing.output.toStdString();
        // The line break ties the match to the whole value of the line.
        EXPECT_TRUE(listing.output.contains(c.encrypted + u'\n')) << listing.output.toStdString();

        QTemporaryDir out;
        const SevenZip extracted =
            run7z(QStringList{u"x"_s, u"-y"_s, u"-o"_s + out.path()} + passwordArgs(c.password) + QStringList{archive});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.output.toStdString();
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole database files.
        EXPECT_TRUE(readAll(out.filePath(u"test.fdb"_s)) == readAll(database));

        ASSERT_FALSE(packed.empty());
        // The last progress call must report done equal to total, both being the size of the
        // unpacked database and not of the archive.
        EXPECT_EQ(packed.back(), std::make_pair(QFileInfo(database).size(), QFileInfo(database).size()));

        const BackupVerdict verdict = verify(c.password, live);
        EXPECT_TRUE(verdict.ok) << verdict.statusText().toStdString();
        EXPECT_EQ(verdict.statusText(), u"백업 검증 완료"_s);
    }
}

// The archive and its verdict hold the centre's data: owner and group only,
// whatever the creation mask of the desk program allows others.
TEST_F(LocalBackupTest, ArchiveAndVerdictAreNotWorldReadable)
{
    // A mask of 022 would leave a file created with 0666 at 0644, readable by others, so the 0640
    // expected below has to come from the code under test. The mask belongs to the whole process,
    // hence it is put back afterwards.
    const mode_t previous = ::umask(022);
    LocalBackup(database).write(archive, QString());
    const BackupVerdict verdict = verify(QString(), live);
    ASSERT_TRUE(LocalBackup::storeVerdict(archive, verdict, live));
    ::umask(previous);
    EXPECT_TRUE(verdict.ok);
    EXPECT_EQ(fileMode(archive), 0640u);
    EXPECT_EQ(fileMode(LocalBackup::verdictFile(archive)), 0640u);
}

// The first archive is encrypted and the second is not, so anything left of the first would show
// up as a second entry or as an encrypted one.
TEST_F(LocalBackupTest, TheSameSecondReplacesTheArchive)
{
    LocalBackup(database).write(archive, u"first"_s);
    LocalBackup(database).write(archive, QString());

    // The second archive has no password: 7z reads it without being asked.
    const SevenZip listing = run7z({u"l"_s, u"-slt"_s, archive});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains(u"Encrypted = -\n"_s)) << listing.output.toStdString();
    EXPECT_EQ(listing.output.count(u"Path = test.fdb\n"_s), 1);
    EXPECT_TRUE(verify(QString(), live).ok);
}

// Each case writes a fresh archive, spoils one thing (a byte, the password or the expected counts)
// and looks for the matching reason in the verdict.
TEST_F(LocalBackupTest, TheCheckFindsWhatIsWrong)
{
    struct Case
    {
        const char *what;
        QString writtenWith;
        QString checkedWith;
        bool damage;
        // The archive itself stays intact in this case; only the expected count is raised. With 2
        // rows in the copy the check is told 3, and the verdict reads "TB_SCHEDULE: 3 → 2", live
        // count first.
        QString tableOff; // a table whose live count is one more than the copy's
        QString expected; // part of the verdict
    };
    const Case cases[] = {
        {"a flipped byte in the packed data", QString(), QString(), true, QString(), u"검증 실패"_s},
        {"a flipped byte in the encrypted data", u"pw"_s, u"pw"_s, true, QString(), u"검증 실패"_s},
        {"a wrong password", u"pw"_s, u"wrong"_s, false, QString(), u"압축암호가 맞지 않습니다"_s},
        {"no password for an encrypted archive", u"pw"_s, QString(), false, QString(), u"압축암호가 필요합니다"_s},
        {"a password the archive does not have", QString(), u"pw"_s, false, QString(),
         u"압축암호가 걸려 있지 않습니다"_s},
        {"a table that lost a row", QString(), QString(), false, u"TB_SCHEDULE"_s,
         u"TB_SCHEDULE: %1 → %2"_s.arg(live.at(u"TB_SCHEDULE"_s) + 1).arg(live.at(u"TB_SCHEDULE"_s))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LocalBackup(database).write(archive, c.writtenWith);
        // A third of the way in lies within the packed data of a single large entry, away from the
        // zip's header at the start and its directory at the end. For an archive of 300000 bytes
        // that is offset 100000.
        if (c.damage)
            flipByteAt(archive, QFileInfo(archive).size() / 3);
        // A new copy in each round keeps the raised count from carrying over into the next case.
        TableCounts counts = live;
        if (!c.tableOff.isEmpty())
            ++counts[c.tableOff];

        const BackupVerdict verdict = verify(c.checkedWith, counts);
        EXPECT_FALSE(verdict.ok);
        EXPECT_TRUE(verdict.statusText().startsWith(u"백업 검증 실패: "_s)) << verdict.statusText().toStdString();
        EXPECT_FALSE(verdict.statusText().contains(u"완료"_s));
        EXPECT_TRUE(verdict.statusText().contains(c.expected)) << verdict.statusText().toStdString();
    }
}

// TMPDIR is pointed at an empty folder of the test's own, so whatever the check leaves behind can
// be seen there.
TEST_F(LocalBackupTest, TheExtractedCopyIsDeleted)
{
    LocalBackup(database).write(archive, QString());
    QTemporaryDir scratch;
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const BackupVerdict verdict = verify(QString(), live);
    qputenv("TMPDIR", before);
    // A passed check shows that the copy really was unpacked and opened; otherwise the empty
    // folder below could just mean that the check stopped early.
    EXPECT_TRUE(verdict.ok) << verdict.statusText().toStdString();
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(LocalBackupTest, VerdictIsKeptBesideTheArchive)
{
    LocalBackup(database).write(archive, QString());
    // No check runs here: the verdict is filled by hand, and one whose ok is not set is stored as
    // failed.
    BackupVerdict failed;
    failed.lines << u"TB_SCHEDULE: 3 → 2"_s;
    ASSERT_TRUE(LocalBackup::storeVerdict(archive, failed, live));
    const QString text = QString::fromUtf8(readAll(archive + u".txt"_s));
    // The order is fixed: the result, the archive's name without its folder, then the verdict's
    // lines. The live counts follow as table name, tab and number.
    EXPECT_TRUE(text.startsWith(u"백업 검증 실패\n260101_093000.zip\nTB_SCHEDULE: 3 → 2\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"TB_SCHEDULE\t%1\n"_s.arg(live.at(u"TB_SCHEDULE"_s)))) << text.toStdString();
}

TEST_F(LocalBackupTest, AFolderThatCannotBeWrittenIsAnError)
{
    // A plain file stands where the folder should be. Creating a file beneath it fails even for
    // root, which a folder with its permissions removed would not guarantee.
    const QString blocked = dir.filePath(u"file-not-folder"_s);
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_THROW(LocalBackup(database).write(blocked + u"/x.zip"_s, QString()), LocalBackupError);
    EXPECT_THROW(LocalBackup(dir.filePath(u"missing.fdb"_s)).write(archive, QString()), LocalBackupError);
}

// The operator reads the cause in Korean; the library's English text (here
// "Failure to create temporary file: No such file or directory") is only the
// detail behind the message.
TEST_F(LocalBackupTest, TheCauseIsKoreanAndTheSystemsTextOnlyTheDetail)
{
    const QString nowhere = dir.filePath(u"gone/x.zip"_s);
    // Caught by hand because the exception's text and detail are examined, not just its type.
    try {
        LocalBackup(database).write(nowhere, QString());
        FAIL() << "written into a folder that is not there";
    } catch (const LocalBackupError &e) {
        // Three lines: what failed, the path in the system's notation, and the sentence for the
        // system error.
        EXPECT_EQ(e.text(), u"백업 파일을 만들 수 없습니다.\r\n%1\r\n폴더나 파일을 찾을 수 없습니다."_s.arg(
                                QDir::toNativeSeparators(nowhere)));
        EXPECT_TRUE(e.detail().contains(u"No such file or directory"_s)) << e.detail().toStdString();
    }
}

// The check unpacks the copy into the temporary folder; on a disk without
// room for it (a small tmpfs, which needs root) the verdict says so in
// Korean, the system's text only as its detail.
TEST_F(LocalBackupTest, ACheckWithoutRoomForItsCopySaysSoInKorean)
{
    LocalBackup(database).write(archive, QString());
    const QString disk = dir.filePath(u"small-temp"_s);
    QDir().mkpath(disk);
    // The archive is already written by now, so only the check meets the 64 KB disk, which is too
    // small for the unpacked database.
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, disk}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk));
    const BackupVerdict verdict = verify(QString(), live);
    qputenv("TMPDIR", before);
    // Unmounted before the expectations and before the fixture's folder, which contains the mount
    // point, is cleaned up.
    QProcess::execute(u"umount"_s, {disk});
    EXPECT_FALSE(verdict.ok);
    // The whole list is compared, so the lack of room must be the only line and no follow-up
    // errors may be added to it.
    EXPECT_EQ(verdict.lines, QStringList{u"임시 파일에 쓸 수 없습니다: 디스크 공간이 부족합니다."_s});
    EXPECT_FALSE(verdict.detail.isEmpty());
    // The system's wording for this error is "No space left on device"; the word must not reach
    // the text the operator sees.
    EXPECT_FALSE(verdict.statusText().contains(u"space"_s, Qt::CaseInsensitive)) << verdict.statusText().toStdString();
}

// Related error codes share one sentence, such as a full disk and an exhausted quota; a code
// without a sentence gives an empty string.
TEST(SystemErrors, TheCausesADeskMeetsHaveAKoreanSentence)
{
    const struct
    {
        int value;
        QString sentence;
    } cases[] = {
        {ENOSPC, u"디스크 공간이 부족합니다."_s},
        {EDQUOT, u"디스크 공간이 부족합니다."_s},
        {EACCES, u"접근 권한이 없습니다."_s},
        {EPERM, u"접근 권한이 없습니다."_s},
        {ENOENT, u"폴더나 파일을 찾을 수 없습니다."_s},
        {ENOTDIR, u"폴더나 파일을 찾을 수 없습니다."_s},
        {EROFS, u"읽기 전용 디스크에는 쓸 수 없습니다."_s},
        {EIO, QString()}, // no sentence of its own: the message's first line stands alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(systemErrorSentence(c.value), c.sentence) << c.value;
}
