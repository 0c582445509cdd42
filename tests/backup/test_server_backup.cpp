// The server backup against the test command's Firebird server: the backup
// service with its verbose lines, the restore that checks a backup, gbak on
// this PC with the password kept off its command line, and an unreachable
// server.

#include "backup/ServerBackup.h"
#include "store/Schema.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A database of its own on the test server (so that no other test's rows
// move its counts), with a few rows, and a folder the server may write to.
class ServerBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SERVER();
        server = *serverParams();
        endpoint.server = server.database.section(u':', 0, 0);
        endpoint.user = server.user;
        endpoint.password = server.password;
        path = qEnvironmentVariable("POMI_TEST_SERVER_DIR") + u"/data/backup_test_%1_%2.fdb"_s.arg(
            QCoreApplication::applicationPid()).arg(++s_made);
        fb::ConnectParams p = server;
        p.database = endpoint.databaseOn(path);
        params = p;
        db = createDatabase(params);
        fb::runScript(db, u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME) VALUES (901, '일반');"
                          "INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME) VALUES (902, '학생');"
                          "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20261216', '백업')"_s);
        ASSERT_TRUE(folder.isValid());
        // The server runs as its own user and writes the backup itself.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther);
    }

    void TearDown() override
    {
        if (!db.isOpen())
            return;
        db.close();
        QFile::remove(path);
    }

    fb::ConnectParams server;
    fb::ConnectParams params;
    BackupEndpoint endpoint;
    QString path;
    fb::Attachment db;
    QTemporaryDir folder;
    static inline int s_made = 0;
};

QString copyOf(const QString &fbk)
{
    return fbk.chopped(4) + u".check.fdb"_s;
}

TEST_F(ServerBackupTest, ServiceBackupGivesVerboseLinesAndRestoresWithTheSameRows)
{
    const TableCounts live = RowCounts(db).count();
    ASSERT_EQ(live.at(u"TB_CUSTOMERGROUP"_s), 2);
    const QString fbk = folder.filePath(u"PomiSports_261216_090000.fbk"_s);
    QStringList lines;
    WrittenRows written;
    ServerBackup(endpoint).backup(path, fbk, [&](const QString &line) {
        lines << line;
        written.read(line);
    });

    EXPECT_TRUE(QFileInfo(fbk).size() > 0);
    // Verbose: a line per table written, the centre's among them.
    EXPECT_GT(lines.size(), 20);
    EXPECT_TRUE(lines.join(u'\n').contains(u"TB_CUSTOMERGROUP"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(written.counts(), live);

    // The check compares the restored copy with the rows the backup wrote; a
    // row saved after the backup fails nothing.
    const BackupCheck same = ServerBackup(endpoint).check(fbk, live, written);
    EXPECT_TRUE(same.ok) << same.lines().join(u'\n').toStdString();
    EXPECT_EQ(same.lines(), QStringList{u"백업 검증 완료"_s});
    EXPECT_FALSE(QFileInfo::exists(copyOf(fbk))) << "the restored copy is dropped";

    fb::runScript(db, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20261217', '추가')"_s);
    const BackupCheck later = ServerBackup(endpoint).check(fbk, RowCounts(db).count(), written);
    EXPECT_TRUE(later.ok) << later.lines().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(copyOf(fbk)));

    // Without the backup's own counts there is nothing to compare with.
    const BackupCheck unknown = ServerBackup(endpoint).check(fbk, live, WrittenRows());
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.lines().first(), u"백업 검증 실패"_s);

    BackupCheck moved;
    moved.differences = QStringList{u"TB_SCHEDULE: 2 → 1"_s};

    ASSERT_TRUE(writeCheckFile(fbk, moved, u"2026-12-16 09:00:00"_s));
    QFile verdict(fbk + u".txt"_s);
    ASSERT_TRUE(verdict.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(verdict.readAll()),
              u"2026-12-16 09:00:00\r\n백업 검증 실패\r\nTB_SCHEDULE: 2 → 1\r\n"_s);
}

TEST_F(ServerBackupTest, DamagedBackupFailsTheCheck)
{
    // Enough rows that the data lies over many pages of the backup.
    {
        fb::Transaction tr(db);
        // Rows of fixed content, so that the damage below lands the same way every run.
        tr.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 3000) DO BEGIN "
                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (:I, '20261216', "
                   "'일정 메모 ' || :I || ' / ' || (:I * 7919)); I = I + 1; END END"_s);
        tr.commit();
    }
    const TableCounts live = RowCounts(db).count();
    const QString fbk = folder.filePath(u"whole.fbk"_s);
    WrittenRows written;
    ServerBackup(endpoint).backup(path, fbk, [&](const QString &line) { written.read(line); });
    QFile whole(fbk);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    ASSERT_GT(bytes.size(), 64 * 1024);
    ASSERT_TRUE(ServerBackup(endpoint).check(fbk, live, written).ok);

    struct Damage
    {
        const char *name;
        QByteArray content;
        TableCounts live; // the database's tables the backup is checked against
    };
    QByteArray garbled = bytes;
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 512; ++i)
        garbled[i] = char(0xA5);
    // A page of 4 KiB in the rows' part with every bit flipped.
    QByteArray flipped = bytes;
    for (qsizetype i = bytes.size() * 2 / 3; i < bytes.size() * 2 / 3 + 4096; ++i)
        flipped[i] = char(~flipped[i]);
    TableCounts withMore = live;
    withMore[u"TB_LATER"_s] = 0;
    const std::vector<Damage> damages{
        {"cut in half", bytes.left(bytes.size() / 2), live},
        {"last page missing", bytes.left(bytes.size() - 4096), live},
        {"bytes overwritten in the middle", garbled, live},
        {"a page flipped", flipped, live},
        {"empty", QByteArray(), live},
        {"a table of the database missing", bytes, withMore},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        const QString broken = folder.filePath(u"broken.fbk"_s);
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.content);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ReadOther);
        const BackupCheck check = ServerBackup(endpoint).check(broken, d.live, written);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.lines().first(), u"백업 검증 실패"_s);
        EXPECT_TRUE(!check.error.isEmpty() || !check.differences.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copyOf(broken)));
        // The server and its other databases came through the restore.
        EXPECT_EQ(RowCounts(db).count(), live);
    }
}

// Other desks keep saving while the server writes the backup: the rows they
// add after the count read before the backup belong to neither snapshot, and
// a good backup is reported good.
TEST_F(ServerBackupTest, BackupWhileAnotherDeskWritesIsGood)
{
    {
        fb::Transaction tr(db);
        tr.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 10; BEGIN WHILE (I < 20000) DO BEGIN "
                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (:I, '20261216', "
                   "UUID_TO_CHAR(GEN_UUID())); I = I + 1; END END"_s);
        tr.commit();
    }
    std::atomic<int> saved{0};
    std::atomic<bool> stop{false}, failed{false};
    std::thread writer([&] {
        try {
            fb::Attachment desk = fb::Attachment::open(params);
            for (int id = 100000; !stop; ++id) {
                fb::Transaction tr(desk);
                tr.execute(u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (%1, '20261218', '다른 데스크')"_s
                               .arg(id));
                tr.commit();
                ++saved;
            }
        } catch (const fb::Error &) {
            failed = true;
        }
    });
    const auto waitForRows = [&](int more) {
        const int until = saved + more;
        while (saved < until && !failed)
            std::this_thread::yield();
    };
    waitForRows(5);
    const TableCounts before = RowCounts(db).count();
    const int savedAtCount = saved;
    waitForRows(5); // rows saved between the count and the backup's start
    const QString fbk = folder.filePath(u"busy.fbk"_s);
    WrittenRows written;
    int savedDuring = -1;
    ServerBackup(endpoint).backup(path, fbk, [&](const QString &line) {
        if (savedDuring < 0)
            savedDuring = saved;
        written.read(line);
    });
    const int savedAfter = saved;
    stop = true;
    writer.join();
    ASSERT_FALSE(failed) << "the other desk could not write";

    EXPECT_GT(written.counts().at(u"TB_SCHEDULE"_s), before.at(u"TB_SCHEDULE"_s));
    EXPECT_GT(savedAfter, savedAtCount + 5);
    EXPECT_GT(savedAfter, savedDuring) << "the other desk saved while the backup ran";
    const BackupCheck check = ServerBackup(endpoint).check(fbk, before, written);
    EXPECT_TRUE(check.ok) << check.lines().join(u'\n').toStdString();
}

// gbak on this PC gets the password only in its environment: the command
// line, which every user can read from /proc, never holds it, and the
// backup still authenticates and restores with the embedded engine.
TEST_F(ServerBackupTest, DeskBackupKeepsThePasswordOffTheCommandLine)
{
    const TableCounts live = RowCounts(db).count();
    DeskBackupCommand command;
    command.database = endpoint.databaseOn(path);
    command.file = folder.filePath(u"PomiSports_261216_0900.fbk"_s);
    command.user = server.user;
    command.password = server.password;
    ASSERT_FALSE(command.password.isEmpty());

    // Read while gbak writes its lines: right after the start the kernel may
    // not show the new command line yet.
    qint64 pid = 0;
    QByteArray cmdline;
    QStringList lines;
    const DeskBackupRun run = ServerBackup::backupOnDesk(
        command,
        [&](const QString &line) {
            lines << line;
            QFile f(u"/proc/%1/cmdline"_s.arg(pid));
            if (cmdline.isEmpty() && f.open(QIODevice::ReadOnly))
                cmdline = f.readAll();
        },
        [&](qint64 started) { pid = started; });
    ASSERT_TRUE(run.ok) << run.error.toStdString() << "\n" << lines.join(u'\n').toStdString();
    ASSERT_FALSE(cmdline.isEmpty());
    EXPECT_FALSE(cmdline.contains(command.password.toUtf8())) << cmdline.toStdString();
    EXPECT_EQ(cmdline.split('\0').mid(1, 7),
              (QList<QByteArray>{"-b", "-z", command.database.toUtf8(), command.file.toUtf8(), "-verbose", "-user",
                                 command.user.toUtf8()}));
    EXPECT_TRUE(lines.join(u'\n').contains(u"TB_CUSTOMERGROUP"_s)) << lines.join(u'\n').toStdString();

    WrittenRows written;
    for (const QString &line : lines)
        written.read(line);
    const BackupCheck check =
        ServerBackup({QString(), u"SYSDBA"_s, u"embedded"_s}).check(command.file, live, written);
    EXPECT_TRUE(check.ok) << check.lines().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(copyOf(command.file)));
    // The backup holds every member's data: owner and group only, from the start.
    EXPECT_EQ(fileMode(command.file), 0640u);
}

TEST_F(ServerBackupTest, UnreachableServerGivesTheErrorText)
{
    BackupEndpoint nowhere = endpoint;
    nowhere.server = u"127.0.0.1/1"_s; // nothing listens there
    try {
        ServerBackup(nowhere).backup(ServerBackup::alias(), folder.filePath(u"x.fbk"_s));
        FAIL() << "backup without a server";
    } catch (const fb::Error &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }

    DeskBackupCommand command;
    command.database = nowhere.databaseOn(ServerBackup::alias());
    command.file = folder.filePath(u"y.fbk"_s);
    command.user = server.user;
    command.password = server.password;
    QStringList lines;
    const DeskBackupRun run = ServerBackup::backupOnDesk(command, [&](const QString &l) { lines << l; });
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_FALSE(lines.isEmpty()) << "gbak says why";
}

// A server of its own, started for this test on the next port and killed while
// its backup service is writing: the backup ends with the engine's error
// instead of hanging or counting as made. Starting a server needs root, as the
// test command has.
TEST(ServerGoneMidBackup, TheBackupFailsWithTheError)
{
    SKIP_WITHOUT_SERVER();
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a server of its own needs root";
    const OwnServer own(u"gone"_s, 7);
    ASSERT_TRUE(own.started);
    const QString &dir = own.dir;
    BackupEndpoint endpoint;
    endpoint.server = u"127.0.0.1/%1"_s.arg(own.port);
    endpoint.user = u"SYSDBA"_s;
    endpoint.password = own.password;
    fb::ConnectParams params;
    params.database = endpoint.databaseOn(dir + u"/data/gone.fdb"_s);
    params.user = endpoint.user;
    params.password = endpoint.password;
    {
        fb::Attachment db = createDatabase(params);
        fb::Transaction tr(db);
        // Rows that do not compress, so the backup has data to write after its first lines.
        tr.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE M VARCHAR(8000) CHARACTER SET UTF8; BEGIN "
                   "WHILE (I <= 3000) DO BEGIN "
                   "M = ''; WHILE (CHAR_LENGTH(M) < 3000) DO M = M || UUID_TO_CHAR(GEN_UUID()); "
                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (:I, '20261216', :M); I = I + 1; END END"_s);
        tr.commit();
    }

    QFile pidFile(dir + u"/server.pid"_s);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t serverPid = pid_t(QString::fromUtf8(pidFile.readLine()).trimmed().toInt());
    ASSERT_GT(serverPid, 0);

    QStringList lines;
    QString error;
    try {
        ServerBackup(endpoint).backup(dir + u"/data/gone.fdb"_s,
                                      dir + u"/data/gone.fbk"_s, [&](const QString &line) {
                                          if (lines.isEmpty())
                                              ::kill(serverPid, SIGKILL); // the server goes while it works
                                          lines << line;
                                      });
    } catch (const fb::Error &e) {
        error = e.text();
    }
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_FALSE(error.isEmpty()) << "a backup whose server went away counts as made; lines: "
                                  << lines.join(u'\n').toStdString();
}

} // namespace
