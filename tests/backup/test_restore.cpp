// The restore of the standalone database from a local archive and from a
// server backup file, against real embedded databases: the data read back,
// the database before kept beside it, and every damaged or locked input
// refused with the live database unchanged. Also "pomiadmin restore" and
// "pomiadmin backup" as a timer runs them.

#include "backup/LocalBackup.h"
#include "backup/Restore.h"
#include "backup/ServerBackup.h"
#include "backup/UnattendedBackup.h"
#include "support/EmbeddedDbTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Digests a file's content to prove that it did not change by a single byte. A file that cannot be
// opened gives a text that is no hex digest, so a vanished database never equals its earlier
// digest.
QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

// Counts through an attachment of its own, so the database must be free to open. Attaching writes
// into the file's header, so a digest taken before this call should not be compared with one taken
// after it.
qint64 scheduleRows(const QString &database)
{
    fb::Attachment db = fb::Attachment::open(embeddedParams(database));
    return RowCounts(db).count().at(u"TB_SCHEDULE"_s);
}

// Creates the parent folder as needed and replaces existing content. The assertion returns only
// from this helper; the calling test goes on after a failure.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

struct AdminRun
{
    // Starts at -1, a value the tool's own results of 0 and 1 cannot be confused with.
    int exitCode = -1;
    QString output;
};

AdminRun pomiadmin(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(POMIADMIN), args);
    p.waitForFinished(120000);
    // A crash, or a run that has not ended when the two minutes are over, must not pass for a
    // regular refusal with code 1, so only a normal exit hands its code on.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

} // namespace

// The live database holds two schedule rows when the backups are made and a
// third one afterwards: a restore brings it back to two.
class RestoreTest : public EmbeddedDbTest
{
protected:
    // The order is what makes the tests work: two rows, then the three backups, then the third
    // row. Two rows therefore mean restored data and three mean the data from before the restore.
    void SetUp() override
    {
        fb::runScript(db, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20270101', '새해');"
                          "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20270301', '삼일절');"_s);
        live = db.database();
        // The database is closed before it is archived, so the file is complete on disk and nobody
        // is attached while it is copied.
        db.close();
        archive = dir.filePath(u"backup/270104_213000.zip"_s);
        lockedArchive = dir.filePath(u"backup/270104_213100.zip"_s);
        fbk = dir.filePath(u"backup/PomiSports_270104_2130.fbk"_s);
        QDir().mkpath(dir.filePath(u"backup"_s));
        LocalBackup(live).write(archive, QString());
        LocalBackup(live).write(lockedArchive, u"s3cret!"_s);
        const fb::ConnectParams p = embeddedParams(live);
        ServerBackup({QString(), p.user, p.password}).backup(live, fbk);
        fb::Attachment again = fb::Attachment::open(p);
        // This row goes in after the backups and so exists in the live database alone.
        fb::runScript(again, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (3, '20270505', '어린이날')"_s);
        again.close();
    }

    // Builds a fresh object on each call, so the tests prepare with one and swap with another.
    // What links the two steps is the returned RestoredDatabase and the files on disk, not state
    // in the object.
    StandaloneRestore restore() const
    {
        const fb::ConnectParams p = embeddedParams(live);
        return StandaloneRestore(live, p.user, p.password);
    }

    QString live;
    QString archive;
    QString lockedArchive;
    QString fbk;
    // A fixed time makes the name of the kept file predictable: 2027-01-04 21:30 becomes
    // ".2027-01-04-2130".
    const QDateTime now{QDate(2027, 1, 4), QTime(21, 30)};
};

// Runs the two steps of a restore for each kind of source. prepare builds and counts a copy beside
// the live database, and swapIn then puts that copy in its place and keeps the former file under a
// new name.
TEST_F(RestoreTest, EveryKindOfBackupComesBackInPlaceOfTheLiveDatabase)
{
    struct Case
    {
        const char *name;
        QString source;
        QString password;
    };
    const Case cases[] = {
        {"archive", archive, QString()},
        {"archive with a password", lockedArchive, u"s3cret!"_s},
        {"server backup", fbk, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RestoredDatabase copy = restore().prepare(c.source, c.password);
        EXPECT_EQ(copy.counts.at(u"TB_SCHEDULE"_s), 2);
        // Between the steps the live database must still hold its three rows; this is the point at
        // which an operator can still say no.
        EXPECT_EQ(scheduleRows(live), 3) << "the live database changed before the swap";
        const QString kept = restore().swapIn(copy, now);
        EXPECT_EQ(scheduleRows(live), 2);
        EXPECT_EQ(scheduleRows(kept), 3);
        // Only the start and the end of the name are checked, so something may stand between the
        // time and the suffix.
        EXPECT_TRUE(kept.startsWith(live + u".2027-01-04-2130"_s)) << kept.toStdString();
        EXPECT_TRUE(kept.endsWith(u".before-restore"_s)) << kept.toStdString();
        // The working copy becomes the live file in the swap, so nothing may be left under its
        // temporary name.
        EXPECT_FALSE(QFileInfo::exists(restore().copyName()));
        // Back to three rows for the next case.
        QFile::remove(live);
        // The restored file is removed first because QFile::rename does not overwrite an existing
        // target.
        ASSERT_TRUE(QFile::rename(kept, live));
    }
    EXPECT_TRUE(archiveNeedsPassword(lockedArchive));
    EXPECT_FALSE(archiveNeedsPassword(archive));
}

TEST_F(RestoreTest, DamagedOrLockedInputIsRefusedAndTheLiveDatabaseStays)
{
    const QString damaged = dir.filePath(u"backup/damaged.zip"_s);
    QFile::copy(archive, damaged);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 64 bytes are overwritten in the middle, which keeps the file's size and its beginning as
        // they were, so the damage cannot be noticed from the length or the first bytes.
        ASSERT_TRUE(f.seek(f.size() / 2));
        f.write(QByteArray(64, '\x5a'));
    }
    const QString truncated = dir.filePath(u"backup/truncated.fbk"_s);
    QFile::copy(fbk, truncated);
    // Half of a real server backup starts correctly and then breaks off, so the restore fails on
    // the way and not at the first read. The partial copy it may have begun must be cleaned up.
    QFile::resize(truncated, QFileInfo(fbk).size() / 2);
    const QString notABackup = dir.filePath(u"backup/notes.zip"_s);
    writeText(notABackup, "not an archive at all");

    struct Case
    {
        const char *name;
        QString source;
        QString password;
        QString says; // part of the operator's text
    };
    const Case cases[] = {
        {"wrong password", lockedArchive, u"wrong"_s, u"압축암호가 맞지 않습니다."_s},
        {"no password", lockedArchive, QString(), u"압축암호가 필요합니다."_s},
        {"damaged archive", damaged, QString(), u"백업 파일이 손상되었습니다."_s},
        {"truncated server backup", truncated, QString(), u"서버 백업 파일을 복원할 수 없습니다."_s},
        {"no archive", notABackup, QString(), u"백업 파일이 손상되었습니다."_s},
        {"other file kind", dir.filePath(u"backup/270104_213000.zip.txt"_s), QString(), u".fbk"_s},
    };
    // One digest serves for all cases, since none of them may alter the file. It is stricter than
    // counting rows: even a mere attachment to the live database would show.
    const QByteArray before = digestOf(live);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            restore().prepare(c.source, c.password);
            // Reached only when prepare did not throw. It records the failure and goes on, so the
            // checks after the block and the remaining cases still run.
            ADD_FAILURE() << "restored";
        } catch (const RestoreError &e) {
            EXPECT_TRUE(e.text().startsWith(u"자료를 복원할 수 없습니다."_s)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.says)) << e.text().toStdString();
        }
        EXPECT_EQ(digestOf(live), before);
        EXPECT_FALSE(QFileInfo::exists(restore().copyName())) << "the failed copy stayed";
    }
}

// The live database alone on a small disk of its own (a tmpfs, which needs
// root): no room for the restored copy.
TEST_F(RestoreTest, AFullDiskIsToldAndTheLiveDatabaseStays)
{
    const QString disk = dir.filePath(u"small-disk"_s);
    QDir().mkpath(disk);
    // The disk holds the live database plus 128 KiB. For a database of 2 MiB that leaves about
    // 0.125 MiB, far too little for a second copy of the same size.
    const qint64 size = QFileInfo(live).size() + 128 * 1024;
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1"_s.arg(size), u"tmpfs"_s, disk}) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString small = disk + u"/data_pomispt.fdb"_s;
    // The result is only remembered here and checked after the unmount. A fatal assertion at this
    // point would leave the test with the disk still mounted in its temporary folder.
    const bool copied = QFile::copy(live, small);
    const QByteArray before = digestOf(small);
    const fb::ConnectParams p = embeddedParams(small);
    for (const QString &source : {archive, fbk}) {
        SCOPED_TRACE(source.toStdString());
        try {
            StandaloneRestore(small, p.user, p.password).prepare(source, QString());
            ADD_FAILURE() << "restored onto a full disk";
        } catch (const RestoreError &e) {
            // The whole text is compared, so a full disk may not be reported as a damaged backup,
            // although writing fails in the middle of unpacking.
            EXPECT_EQ(e.text(), u"자료를 복원할 수 없습니다.\r\n디스크 공간이 부족합니다."_s);
        }
        EXPECT_EQ(digestOf(small), before);
        EXPECT_FALSE(QFileInfo::exists(small + u".restoring"_s));
    }
    QProcess::execute(u"umount"_s, {disk});
    EXPECT_TRUE(copied);
}

// Tries the same prepared copy three times: against another process, against an attachment of this
// process and finally with the database free. A refused swap must keep the copy, or the last try
// could not succeed.
TEST_F(RestoreTest, SwapIsRefusedWhileAnotherProgramHoldsTheDatabase)
{
    const RestoredDatabase copy = restore().prepare(archive, QString());
    // Another program of this PC with the database open: the engine of
    // another process holds the file.
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(u"isql-fb"_s, {u"-q"_s});
    ASSERT_TRUE(other.waitForStarted());
    // The query prints "held" only after the connection stands, so its appearance in the output
    // proves that the other process has the file open.
    other.write((u"CONNECT '%1' USER 'SYSDBA';\nSELECT 'held' FROM RDB$DATABASE;\n"_s.arg(live)).toUtf8());
    QByteArray said;
    // Output may arrive in pieces, so it is collected until the marker is complete or nothing more
    // comes for 20 seconds.
    while (!said.contains("held") && other.waitForReadyRead(20000))
        said += other.readAll();
    ASSERT_TRUE(said.contains("held")) << said.toStdString();

    try {
        restore().swapIn(copy, now);
        ADD_FAILURE() << "swapped while held";
    } catch (const RestoreError &e) {
        EXPECT_TRUE(e.text().startsWith(u"다른 프로그램이 데이터베이스를 사용하고 있습니다."_s)) << e.text().toStdString();
    }
    // The end of its input makes isql leave and release the database, and the wait ensures that
    // this has happened before rows are counted.
    other.closeWriteChannel();
    other.waitForFinished(20000);
    // An attachment writes into the file's header: the rows tell what it holds.
    const auto untouched = [&] {
        // A refused swap must leave the old rows in place, the prepared copy available and no file
        // renamed. Row counts are used here because a digest would differ after the attachments.
        EXPECT_EQ(scheduleRows(live), 3);
        EXPECT_TRUE(QFileInfo::exists(copy.file));
        EXPECT_TRUE(QDir(QFileInfo(live).path()).entryList({u"*.before-restore"_s}).isEmpty());
    };
    untouched();

    // An attachment of this process counts as well.
    {
        // The attachment lives only inside this block; its end frees the database for the check
        // after it and for the final swap.
        fb::Attachment mine = fb::Attachment::open(embeddedParams(live));
        EXPECT_THROW(restore().swapIn(copy, now), RestoreError);
    }
    untouched();
    EXPECT_NO_THROW(restore().swapIn(copy, now));
    EXPECT_EQ(scheduleRows(live), 2);
}

TEST_F(RestoreTest, AdminToolRestoresAnArchiveAndRefusesAWrongPassword)
{
    const QString wrong = dir.filePath(u"wrong.pw"_s);
    const QString right = dir.filePath(u"right.pw"_s);
    writeText(wrong, "nope\n");
    // Both password files end in a line break, as an editor or echo would leave them. The correct
    // one must still open the archive, so the line break may not count as part of the password.
    writeText(right, "s3cret!\n");
    const QByteArray before = digestOf(live);
    AdminRun run = pomiadmin({u"restore"_s, u"--file"_s, lockedArchive, u"--password-file"_s, wrong, u"--database"_s, live});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(u"압축암호가 맞지 않습니다."_s)) << run.output.toStdString();
    // The digest is compared before anything attaches to the database; a row count placed ahead of
    // it would change the header and spoil the comparison.
    EXPECT_EQ(digestOf(live), before);

    run = pomiadmin({u"restore"_s, u"--file"_s, lockedArchive, u"--password-file"_s, right, u"--database"_s, live});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(u"TB_SCHEDULE 2건"_s)) << run.output.toStdString();
    EXPECT_EQ(scheduleRows(live), 2);
    const QStringList kept = QDir(QFileInfo(live).path()).entryList({QFileInfo(live).fileName() + u".*.before-restore"_s});
    // Must hold before the next line takes the first entry of the list. A single kept file also
    // shows that the refused first run left none behind.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(scheduleRows(QFileInfo(live).dir().filePath(kept.first())), 3);
}

// A desk's state folder as the package makes it: install.conf, the settings
// in standalone mode keeping two archives, and (when made) the database
// under data/.
class UnattendedBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeText(state.filePath(u"install.conf"_s), DeskFolder::defaultInstall().toUtf8());
        writeText(state.filePath(u"pomispt.conf"_s), "[APP]\nTYPE=1\n");
        // The archive folder and the limit of two come from the settings file, so a run needs
        // nothing but the state folder on its command line.
        writeText(state.filePath(u"pomispt.ini"_s), (u"[BACKUP]\nPATH="_s + archives + u"\nKEEP=2\n"_s).toUtf8());
    }
    // Kept apart from SetUp so that a test can leave the database out and thereby make the backup
    // fail.
    void makeDatabase() const
    {
        QDir().mkpath(state.filePath(u"data"_s));
        makeDatabaseFile(state.filePath(u"data/data_pomispt.fdb"_s));
    }
    BackupLogEntry lastLogged() const { return lastBackupLogEntry(state.filePath(u"backup.log"_s)); }

    QTemporaryDir state;
    // Built from the temporary folder, so it has to be declared after it; members are initialized
    // in the order of declaration.
    const QString archives = state.filePath(u"archives"_s);
};

TEST_F(UnattendedBackupTest, OneRunMakesACheckedArchiveLogsItAndKeepsTheNewest)
{
    makeDatabase();
    // Older archives of ours, with their verdicts, and files that are not ours.
    for (const char *name : {"250101_010000.zip", "250102_010000.zip", "250103_010000.zip"}) {
        // Content does not matter here: the old archives are only candidates for deletion, which
        // is decided by name.
        writeText(archives + u'/' + QString::fromLatin1(name), "old");
        writeText(archives + u'/' + QString::fromLatin1(name) + u".txt"_s, "old verdict");
    }
    writeText(archives + u"/notes.zip"_s, "keep me");
    writeText(archives + u"/250101_010000.zip.copy"_s, "keep me");

    const AdminRun run = pomiadmin({u"backup"_s, u"--folder"_s, state.path()});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList ours = QDir(archives).entryList({u"??????_??????.zip"_s}, QDir::Files, QDir::Name);
    // Three old archives and the new one make four, and a limit of two leaves 250103 and the new
    // one. Sorting by name equals sorting by time because the names begin with year, month and
    // day.
    ASSERT_EQ(ours.size(), 2) << ours.join(u' ').toStdString();
    EXPECT_EQ(ours.first(), u"250103_010000.zip"_s);
    // A verdict has to go together with its archive, while the two foreign files stay, even the
    // one whose name merely begins like an archive of ours.
    EXPECT_FALSE(QFileInfo::exists(archives + u"/250101_010000.zip.txt"_s));
    EXPECT_TRUE(QFileInfo::exists(archives + u"/notes.zip"_s));
    EXPECT_TRUE(QFileInfo::exists(archives + u"/250101_010000.zip.copy"_s));

    const QString made = archives + u'/' + ours.last();
    QFile verdict(LocalBackup::verdictFile(made));
    ASSERT_TRUE(verdict.open(QIODevice::ReadOnly));
    EXPECT_TRUE(verdict.readAll().startsWith(BackupVerdict::okText().toUtf8()));

    const BackupLogEntry last = lastLogged();
    EXPECT_TRUE(last.ok) << last.reason.toStdString();
    // Only the file name is compared, so it does not matter in which form the log writes the
    // folder.
    EXPECT_EQ(QFileInfo(last.file).fileName(), ours.last());
    EXPECT_TRUE(lastBackupText(last).startsWith(u"마지막 백업: "_s));
    EXPECT_TRUE(lastBackupText(last).contains(u"정상 ("_s + ours.last() + u')'));
}

// The old archive is worth most when the new backup fails, so nothing may be cleared away then.
// The reason must also reach the log, since nobody watches a timer's output.
TEST_F(UnattendedBackupTest, AFailedRunIsLoggedWithItsReasonAndDeletesNothing)
{
    writeText(archives + u"/250101_010000.zip"_s, "old");
    // No database under data/.
    const AdminRun run = pomiadmin({u"backup"_s, u"--folder"_s, state.path(), u"--keep"_s, u"1"_s});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(archives + u"/250101_010000.zip"_s));
    const BackupLogEntry last = lastLogged();
    // Without this an entry that could not be read would pass for a failed run, as both would be
    // "not ok".
    ASSERT_TRUE(last.when.isValid());
    EXPECT_FALSE(last.ok);
    EXPECT_FALSE(last.reason.isEmpty());
    EXPECT_TRUE(lastBackupText(last).contains(u"실패 - "_s)) << lastBackupText(last).toStdString();
}
