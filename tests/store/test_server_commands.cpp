// The centre's server by pomiadmin: the settings it edits, a server set up in
// a folder of its own (twice, the second time changing nothing), a standalone
// centre moved onto it (a damaged source and a server that holds data
// refused), and a desk joined to it.

#include "ServerCommands.h"

#include "backup/RowCounts.h"
#include "store/IniFile.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs setConfKey over small configuration texts, comparing both the edited text and the return
// value. The cases fix these rules: a commented line never counts as a setting, key names match
// without regard to case, a key that merely begins with the name is another key, and a setting
// already in place is left byte for byte as it was.
TEST(ServerConfKeys, SetTurnOffAndKeepTheRest)
{
    const struct
    {
        QString text;
        QString key;
        // std::nullopt asks for the key to be turned off by commenting its line out; a string asks
        // for the key to be set to that value.
        std::optional<QString> value;
        QString expected;
    } cases[] = {
        // Debian's loopback-only default, turned off for every address.
        {u"UdfAccess = None\nRemoteBindAddress = localhost\n"_s, u"RemoteBindAddress"_s, std::nullopt,
         u"UdfAccess = None\n#RemoteBindAddress = localhost\n"_s},
        {u"#WireCrypt = Enabled\n"_s, u"WireCrypt"_s, u"Required"_s, u"#WireCrypt = Enabled\nWireCrypt = Required\n"_s},
        {u"  wirecrypt=Required\n"_s, u"WireCrypt"_s, u"Required"_s, u"  wirecrypt=Required\n"_s},
        // A later line would win over the one written.
        {u"WireCrypt = Enabled\nWireCrypt = Disabled\n"_s, u"WireCrypt"_s, u"Required"_s,
         u"WireCrypt = Required\n#WireCrypt = Disabled\n"_s},
        {u"RemoteServicePortX = 1"_s, u"RemoteServicePort"_s, u"3050"_s,
         u"RemoteServicePortX = 1\nRemoteServicePort = 3050\n"_s},
        {u"#RemoteBindAddress = 1.2.3.4\n"_s, u"RemoteBindAddress"_s, std::nullopt, u"#RemoteBindAddress = 1.2.3.4\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = c.text;
        const bool changed = setConfKey(text, c.key, c.value);
        // The return value must say whether the text really changed, so cases whose expected text
        // equals the input, such as the lower-case wirecrypt line, must return false.
        EXPECT_EQ(changed, c.expected != c.text);
        EXPECT_EQ(text, c.expected);
    }
}

namespace {

struct AdminRun
{
    // Stays -1 unless the process exited normally, so a crash or a killed run can't pass for exit
    // code 0.
    int code = -1;
    QString out;
    QString err;
};

// Runs the built admin program as a separate process and waits up to five minutes. A run that
// exceeds the limit is killed, and the second wait lets its exit status settle before it is read;
// the status is then not NormalExit and the code becomes -1.
AdminRun pomiadmin(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(POMIADMIN), args);
    AdminRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that can't be opened reads as an empty string, so callers see an empty password or, after
// conversion, pid 0 instead of an error.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One server set up by server-setup for the whole suite, in
// /tmp/pomispt-centre-<pid> on the test server's port + 2.
class CentreServer : public ::testing::Test
{
protected:
    // Returning early leaves s_root empty, which tells TearDownTestSuite there is nothing to stop
    // or delete. The result of the setup run is only stored here; SetUp checks it, so a failed
    // setup fails each test with the program's output.
    static void SetUpTestSuite()
    {
        const auto server = serverParams();
        if (!server || ::geteuid() != 0)
            return;
        s_root = u"/tmp/pomispt-centre-%1"_s.arg(QCoreApplication::applicationPid());
        s_port = server->database.section(u'/', 1).section(u':', 0, 0).toInt() + 2;
        s_first = pomiadmin({u"server-setup"_s, u"--root-dir"_s, s_root, u"--port"_s, QString::number(s_port),
                             u"--bind"_s, u"127.0.0.1"_s, u"--no-systemd"_s});
        s_password = readText(s_root + u"/pomispt/sysdba.password"_s).trimmed();
    }
    static void TearDownTestSuite()
    {
        // Without this check the removal below would run on an empty path, which QDir takes as the
        // current directory.
        if (s_root.isEmpty())
            return;
        // Only the server this suite started: the recorded pid runs the
        // server program with this folder's settings.
        const qint64 pid = readText(s_root + u"/run/server.pid"_s).trimmed().toLongLong();
        // Entries in /proc/<pid>/environ end in NUL, so splitting there compares whole entries and
        // a longer path with the same beginning doesn't match. A missing pid file gives 0, which
        // must not reach kill, where 0 means the caller's whole process group.
        QFile environ(u"/proc/%1/environ"_s.arg(pid));
        if (pid > 0 && environ.open(QIODevice::ReadOnly)
            && environ.readAll().split('\0').contains((u"FIREBIRD="_s + s_root + u"/conf"_s).toUtf8())) {
            ::kill(pid_t(pid), SIGTERM);
            // Waits at most 50 times 100 ms, five seconds, for the process to disappear, so that
            // its folder isn't deleted while it is still shutting down.
            for (int i = 0; i < 50 && QFileInfo::exists(u"/proc/%1"_s.arg(pid)); ++i)
                ::usleep(100000);
        }
        QDir(s_root).removeRecursively();
        s_root.clear();
    }
    void SetUp() override
    {
        if (!serverParams())
            GTEST_SKIP() << "no test server (run through scripts/test.sh)";
        if (::geteuid() != 0)
            GTEST_SKIP() << "server-setup needs root";
        ASSERT_EQ(s_first.code, 0) << s_first.out.toStdString() << s_first.err.toStdString();
    }

    // Host and port only. join is given this form, while move-to-server and params() add the
    // database name after a colon.
    static QString server() { return u"127.0.0.1/%1"_s.arg(s_port); }
    static fb::ConnectParams params()
    {
        fb::ConnectParams p;
        p.database = server() + u":pomispt"_s;
        p.user = u"SYSDBA"_s;
        p.password = s_password;
        return p;
    }
    static QString passwordFile() { return s_root + u"/pomispt/sysdba.password"_s; }

    // Shared by all tests of the suite, as is the server's data. The move test expects TB_CUSTOMER
    // to be empty at its start, so a test running before it must not leave customers behind.
    static inline QString s_root;
    static inline int s_port = 0;
    static inline AdminRun s_first;
    static inline QString s_password;
};

// A desk program folder with its installation settings, in standalone mode.
struct Desk
{
    QTemporaryDir dir;
    Desk()
    {
        EXPECT_EQ(pomiadmin({u"init-install"_s, u"--folder"_s, dir.path()}).code, 0);
        writeConf(u"[APP]\r\nTYPE=1\r\n"_s);
    }
    QString conf() const { return dir.filePath(u"pomispt.conf"_s); }
    // The constructor calls this after init-install and the file is truncated, so pomispt.conf
    // holds exactly the given text. Tests rely on that when they check that a refused command left
    // it untouched.
    void writeConf(const QString &text) const
    {
        QFile f(conf());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString keyPhrase() const
    {
        return IniFile::fromFile(dir.filePath(u"install.conf"_s)).readString(u"Cipher"_s, u"KeyPhrase"_s);
    }
};

// Opens a new attachment on each call, so the count reflects what the separate pomiadmin process
// has committed by then. It takes server and embedded parameters alike.
qint64 rows(const fb::ConnectParams &p, const QString &table)
{
    fb::Attachment db = fb::Attachment::open(p);
    return RowCounts(db).count().at(table);
}

} // namespace

TEST_F(CentreServer, ServerSetupAgainChangesNothingAndKeepsDatabaseAndPassword)
{
    EXPECT_TRUE(s_first.out.contains(u"데이터베이스를 만들었습니다"_s)) << s_first.out.toStdString();
    EXPECT_FALSE(s_password.isEmpty());
    EXPECT_FALSE(s_first.out.contains(s_password)) << "the password is printed only when asked";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(passwordFile()).constData(), &st), 0);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, readable and
    // writable by its owner only, and the next check requires that owner to be root.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, 0u);
    const QString conf = readText(s_root + u"/conf/firebird.conf"_s);
    for (const QString &line : {u"WireCrypt = Required"_s, u"AuthServer = Srp"_s, u"RemoteBindAddress = 127.0.0.1"_s,
                                u"RemoteServicePort = %1"_s.arg(s_port)})
        EXPECT_TRUE(conf.contains(line)) << line.toStdString();

    // A row the centre wrote in between must survive the second run.
    fb::runScript(fb::Attachment::open(params()),
                  u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (77, '20261216', 'kept')"_s);
    // The arguments repeat those of SetUpTestSuite exactly; another port or bind address would be
    // a real change to the settings.
    const AdminRun again = pomiadmin({u"server-setup"_s, u"--root-dir"_s, s_root, u"--port"_s, QString::number(s_port),
                                 u"--bind"_s, u"127.0.0.1"_s, u"--no-systemd"_s});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(u"nothing changed"_s)) << again.out.toStdString();
    EXPECT_EQ(readText(passwordFile()).trimmed(), s_password);
    EXPECT_EQ(rows(params(), u"TB_SCHEDULE"_s), 1);
    fb::runScript(fb::Attachment::open(params()), u"DELETE FROM TB_SCHEDULE WHERE SDIDNO = 77"_s);
}

TEST_F(CentreServer, MoveToServerRefusesADamagedSourceAndAServerWithDataAndMovesTheRest)
{
    Desk desk;
    const QString source = desk.dir.filePath(u"data_pomispt.fdb"_s);
    ASSERT_EQ(pomiadmin({u"create"_s, u"--file"_s, source}).code, 0);
    // The fixed --today keeps the generated data from depending on the day the test runs.
    const AdminRun generated = pomiadmin({u"generate"_s, u"--file"_s, source, u"--members"_s, u"60"_s, u"--years"_s,
                                     u"1"_s, u"--today"_s, u"2026-12-16"_s});
    ASSERT_EQ(generated.code, 0) << generated.err.toStdString();

    // A copy whose middle pages are overwritten.
    const QString damaged = desk.dir.filePath(u"damaged.fdb"_s);
    ASSERT_TRUE(QFile::copy(source, damaged));
    {
        // The inner block closes the file, which flushes the overwritten pages before pomiadmin
        // opens it. With 300 pages, for example, pages 100 to 199 are overwritten and the header
        // page at the start stays intact.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 16384;
        const qint64 pages = f.size() / pageSize;
        for (qint64 page = pages / 3; page < 2 * pages / 3; ++page) {
            f.seek(page * pageSize);
            f.write(QByteArray(int(pageSize), '\x5A'));
        }
    }

    const QStringList to{u"--server"_s, server() + u":pomispt"_s, u"--folder"_s, desk.dir.path(),
                         u"--password-file"_s, passwordFile()};
    const QString standalone = readText(desk.conf());
    // The damaged source is tried while the server is still empty, so the zero customer count
    // below shows that the refused move loaded none.
    const AdminRun refusedDamaged = pomiadmin(QStringList{u"move-to-server"_s, u"--file"_s, damaged} + to);
    EXPECT_NE(refusedDamaged.code, 0);
    EXPECT_TRUE(refusedDamaged.err.contains(u"손상"_s)) << refusedDamaged.err.toStdString();
    EXPECT_EQ(readText(desk.conf()), standalone) << "the desk stays standalone";
    EXPECT_EQ(rows(params(), u"TB_CUSTOMER"_s), 0);

    const AdminRun moved = pomiadmin(QStringList{u"move-to-server"_s, u"--file"_s, source} + to);
    ASSERT_EQ(moved.code, 0) << moved.out.toStdString() << moved.err.toStdString();
    EXPECT_TRUE(moved.out.contains(u"검사합이 원본과 같습니다"_s)) << moved.out.toStdString();
    for (const QString &table : {u"TB_CUSTOMER"_s, u"TB_PROGSALES"_s, u"TB_SALES_DETAIL"_s, u"TB_PROGUSED"_s})
        EXPECT_EQ(rows(params(), table), rows(embeddedParams(source), table)) << table.toStdString();
    const IniFile conf = IniFile::fromFile(desk.conf());
    // The desk started with TYPE=1, standalone; 0 is the shared mode. The default of -1 makes a
    // missing key fail the check.
    EXPECT_EQ(conf.readInteger(u"APP"_s, u"TYPE"_s, -1), 0);
    EXPECT_EQ(conf.readString(u"DBMS"_s, u"IP"_s), u"127.0.0.1"_s);
    EXPECT_EQ(conf.readString(u"DBMS"_s, u"PORT"_s), QString::number(s_port));
    // The password is stored encrypted, so it is decrypted with the key phrase from this desk's
    // install.conf before comparing.
    EXPECT_EQ(DecryptSetting(conf.readString(u"DBMS"_s, u"PW"_s), desk.keyPhrase()), s_password);

    // Another standalone desk onto the server that now holds the centre.
    Desk second;
    const QStringList toSecond{u"--file"_s, source, u"--server"_s, server() + u":pomispt"_s, u"--folder"_s,
                               second.dir.path(), u"--password-file"_s, passwordFile()};
    // The same source is refused now because the first move filled the server. The error has to
    // name the option that permits replacing the data, and the same arguments succeed once it is
    // added.
    const AdminRun refusedFull = pomiadmin(QStringList{u"move-to-server"_s} + toSecond);
    EXPECT_NE(refusedFull.code, 0);
    EXPECT_TRUE(refusedFull.err.contains(u"--overwrite"_s)) << refusedFull.err.toStdString();
    EXPECT_EQ(readText(second.conf()), u"[APP]\r\nTYPE=1\r\n"_s);
    const AdminRun overwritten = pomiadmin(QStringList{u"move-to-server"_s, u"--overwrite"_s} + toSecond);
    EXPECT_EQ(overwritten.code, 0) << overwritten.err.toStdString();
    EXPECT_EQ(IniFile::fromFile(second.conf()).readInteger(u"APP"_s, u"TYPE"_s, -1), 0);
}

TEST_F(CentreServer, JoinWritesTheSettingsOnlyWhenTheServerTakesThemAndTheDeskConnects)
{
    Desk desk;
    const QString standalone = readText(desk.conf());
    QTemporaryDir dir;
    const QString wrong = dir.filePath(u"wrong.password"_s);
    {
        QFile f(wrong);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not-the-password\n");
    }
    const AdminRun refused = pomiadmin({u"join"_s, u"--server"_s, server(), u"--folder"_s, desk.dir.path(),
                                   u"--password-file"_s, wrong});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(u"서버에 연결할 수 없습니다"_s)) << refused.err.toStdString();
    EXPECT_EQ(readText(desk.conf()), standalone);

    const AdminRun joined = pomiadmin({u"join"_s, u"--server"_s, server(), u"--folder"_s, desk.dir.path(),
                                  u"--password-file"_s, passwordFile()});
    ASSERT_EQ(joined.code, 0) << joined.err.toStdString();
    EXPECT_TRUE(joined.out.contains(u"시각 차이"_s)) << joined.out.toStdString();

    // The desk program reads what join wrote and works on the server.
    RecordingAsker asker;
    const FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    TDm::Hooks hooks;
    // If join left settings the desk can't connect with, being asked for new ones would fail the
    // test here. The two empty hooks keep the test process from being ended or delayed.
    hooks.showServerSettings = [](TDm &) { ADD_FAILURE() << "the server settings were asked for"; };
    hooks.terminate = [] {};
    hooks.sleep = [](int) {};
    TDm dm(AppPaths(desk.dir.path()), asker, clock, hooks);
    EXPECT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(dm.appType(), AppType::Shared);
    EXPECT_EQ(dm.Database().database(), server() + u":pomispt"_s);
}
