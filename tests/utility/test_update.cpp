// The update information and the program update, against a local HTTP server
// playing the maker: which versions are offered, and that only a file with the
// maker's signature ever replaces a program, keeps the old one in backup/ and
// is started.

#include "UpdateFixture.h"

#include "shell/UpdateCheck.h"
#include "shell/UpdateInfo.h"
#include "store/InstallSettings.h"
#include "store/NetLookup.h"
#include "utility/ProgramUpdate.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until the signal came (at most 20 s).
template <class Sender, class Signal>
bool waitFor(Sender *sender, Signal signal)
{
    // The signal must come after this call: one emitted earlier is missed and the loop then runs
    // its full 20 s. Callers therefore check that the work is still running, or has just been
    // started, before they wait.
    QEventLoop loop;
    bool came = false;
    // The loop is the context object, so the connection cannot outlive the locals that the lambda
    // captures by reference.
    const auto c = QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    // On a timeout the loop ends with came still false, which is how the caller tells it from the
    // signal. The timer is bound to the loop, so it does nothing once the loop is gone.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return came;
}

// Whether the server received a GET for exactly this path. The space after the path ends the
// match: asking for "/update/pomispt.txt" does not count a request for
// "/update/pomispt.txt.sha256".
bool requested(const TestHttpServer &http, const QByteArray &path)
{
    for (const QByteArray &head : http.requestHeads)
        if (head.startsWith(QByteArray("GET " + path + " ")))
            return true;
    return false;
}

} // namespace

TEST(UpdateInfo, PublishedTextsAndVersions)
{
    const struct
    {
        // The second text shows what the parser tolerates: a comment line, CRLF ends, a lower-case
        // section name and spaces around the equals sign. A written-out \n in its notice becomes a
        // CRLF. The others give no result at all: a version outside [Update], zero, a negative
        // number, trailing letters, or a page that is no information file.
        QByteArray text;
        std::optional<int> version;
        QString notice;
    } cases[] = {
        {"[Update]\nVersion=6\n", 6, {}},
        {"; maker\r\n[update]\r\n version = 12 \r\nNotice=새 버전\\n바뀐 점\r\n", 12, u"새 버전\r\n바뀐 점"_s},
        {"[Other]\nVersion=9\n[Update]\nNotice=x\n", std::nullopt, {}},
        {"[Update]\nVersion=0\n", std::nullopt, {}},
        {"[Update]\nVersion=-3\n", std::nullopt, {}},
        {"[Update]\nVersion=6a\n", std::nullopt, {}},
        {"<html>not found</html>", std::nullopt, {}},
    };
    for (const auto &c : cases) {
        const auto info = parseUpdateInfo(c.text);
        // A mismatch leaves the test here, so the expected version can be dereferenced below
        // whenever info holds a value.
        ASSERT_EQ(info.has_value(), c.version.has_value()) << c.text.toStdString();
        if (info) {
            EXPECT_EQ(info->version, *c.version) << c.text.toStdString();
            EXPECT_EQ(info->notice, c.notice) << c.text.toStdString();
        }
    }

    const struct
    {
        // The versions are compared as numbers: 10 against 9 is offered, which a comparison as
        // text would refuse. Equal and older versions are not offered.
        int published;
        int own;
        bool offered;
    } versions[] = {{6, 5, true}, {5, 5, false}, {4, 5, false}, {3, 2, true}, {10, 9, true}};
    for (const auto &v : versions)
        EXPECT_EQ(offersUpdate(UpdateInfo{v.published, {}}, v.own), v.offered) << v.published << " vs " << v.own;

    const struct
    {
        // The history's name is the program's name in lower case without .exe, with .txt added, so
        // "PomiSpt.exe" and "pomispt" share pomispt.txt.
        QString program;
        QString history;
    } names[] = {{u"pomispt"_s, u"pomispt.txt"_s}, {u"PomiSpt.exe"_s, u"pomispt.txt"_s},
                 {u"PomiUtil"_s, u"pomiutil.txt"_s}, {u"Pomi.EXE"_s, u"pomi.txt"_s}};
    for (const auto &n : names)
        EXPECT_EQ(updateHistoryName(n.program), n.history) << n.program.toStdString();
}

TEST(UpdateInfo, AddressesFromInstallConf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"install.conf"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Maker]\nUpdateUrl=https://up.example.com/pomi\nDownloadUrl=https://down.example.com\n");
    // Closing flushes the buffered text; the settings read the file by its name on the next line.
    f.close();
    const InstallSettings install(f.fileName());
    // A path in the base address is kept: ".../pomi" plus "/update/" plus the file name.
    EXPECT_EQ(updateInfoUrl(install, u"pomispt.inf"_s), QUrl(u"https://up.example.com/pomi/update/pomispt.inf"_s));
    // Without an install.conf there is no address, and the result is an empty URL instead of a
    // default server.
    EXPECT_TRUE(updateInfoUrl(InstallSettings(dir.filePath(u"none.conf"_s)), u"pomispt.inf"_s).isEmpty());

    // Program and history both come from DownloadUrl, while the information file above came from
    // UpdateUrl. The program keeps its spelling in the address, the history gets its lower-case
    // name, and the history is saved in the folder given last, not beside the program.
    const ProgramUpdate::Job job = ProgramUpdate::jobFor(install, u"/opt/pomi/bin"_s, u"PomiSpt.exe"_s, u"/home/desk"_s);
    EXPECT_EQ(job.programUrl, QUrl(u"https://down.example.com/upfile/PomiSpt.exe"_s));
    EXPECT_EQ(job.historyUrl, QUrl(u"https://down.example.com/update/pomispt.txt"_s));
    EXPECT_EQ(job.historyFile, u"/home/desk/pomispt.txt"_s);

    const struct
    {
        QString url;
        bool allowed;
    } addresses[] = {
        {u"https://up.example.com/x"_s, true}, {u"http://127.0.0.1:8080/x"_s, true},
        {u"http://localhost/x"_s, true},       {u"http://[::1]/x"_s, true},
        {u"http://up.example.com/x"_s, false}, {u"ftp://up.example.com/x"_s, false},
        {u"file:///etc/passwd"_s, false},
    };
    for (const auto &a : addresses)
        EXPECT_EQ(transportAllowed(QUrl(a.url)), a.allowed) << a.url.toStdString();
}

TEST(UpdateCheck, OutcomeOfWhatTheServerPublished)
{
    MakerServer server;
    server.publishInfo(u"newer.inf"_s, 6, "새 버전");
    server.publishInfo(u"same.inf"_s, 5);
    // The next four answers each break one rule: no [Update] section, a valid start followed by
    // 20000 bytes of padding, an answer after 3000 ms, and a redirect to plain http on another
    // host. The huge and the slow one carry version 6, so they would count as newer if size or
    // time were ignored.
    server.http.files["/update/junk.inf"] = {200, "<html></html>", {}};
    server.http.files["/update/huge.inf"] = {200, "[Update]\nVersion=6\n" + QByteArray(20000, ';'), {}};
    server.http.files["/update/slow.inf"] = {200, "[Update]\nVersion=6\n", {}, 3000};
    server.http.files["/update/away.inf"] = {302, {}, "http://93.184.216.34/update/pomispt.inf"};

    const struct
    {
        // Version 6 must come out as newer and 5 as current, so these two rows hold while
        // kDeskProgramVersion is 5. When that number is raised, the published versions here have
        // to move with it.
        QString url;
        UpdateCheck::Outcome outcome;
    } cases[] = {
        {server.http.url(u"/update/newer.inf"_s), UpdateCheck::Outcome::Newer},
        {server.http.url(u"/update/same.inf"_s), UpdateCheck::Outcome::Current},
        {server.http.url(u"/update/missing.inf"_s), UpdateCheck::Outcome::Failed},
        {server.http.url(u"/update/junk.inf"_s), UpdateCheck::Outcome::Failed},
        {server.http.url(u"/update/huge.inf"_s), UpdateCheck::Outcome::Failed},
        {server.http.url(u"/update/slow.inf"_s), UpdateCheck::Outcome::Failed},
        {server.http.url(u"/update/away.inf"_s), UpdateCheck::Outcome::Failed},
        {u"http://93.184.216.34/update/pomispt.inf"_s, UpdateCheck::Outcome::Failed},
    };
    for (const auto &c : cases) {
        UpdateCheck check;
        // One second lies well below the 3000 ms of slow.inf, so that case ends by the deadline,
        // and well above what a local answer needs.
        check.setDeadline(1000);
        check.start(QUrl(c.url), kDeskProgramVersion);
        // This also guards the wait below: a check that had already finished would have sent its
        // signal before anyone listened.
        EXPECT_TRUE(check.isRunning()) << "start() must not wait for the answer";
        ASSERT_TRUE(waitFor(&check, &UpdateCheck::finished)) << c.url.toStdString();
        EXPECT_EQ(check.outcome(), c.outcome) << c.url.toStdString();
    }

    UpdateCheck check;
    check.start(QUrl(server.http.url(u"/update/newer.inf"_s)), kDeskProgramVersion);
    ASSERT_TRUE(waitFor(&check, &UpdateCheck::finished));
    EXPECT_EQ(check.info().version, 6);
    EXPECT_EQ(check.info().notice, u"새 버전"_s);
    EXPECT_FALSE(requested(server.http, "/update/pomispt.inf")) << "an address elsewhere was asked";
}

namespace {

// One call of the starter, recorded instead of running a program.
struct Started
{
    QString program;
    QStringList args;
    QString folder;
};

// Runs real updates over the local server in a temporary program folder. Starting a program and
// opening a history are replaced by recorders, so a test can tell what would have happened on the
// desk.
class ProgramUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.publishHistory(u"pomispt.txt"_s, "2026-12 바뀐 점\n");
        folder.writeFile(u"pomispt"_s, "old program");
        // Read, write and execute for the owner, read and execute for the group. The group's
        // execute bit is what a test looks for afterwards, to see that the new file took over the
        // old permissions.
        QFile::setPermissions(folder.path(u"pomispt"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadGroup | QFile::ExeGroup);
        // Returning true reports a successful start to the update.
        update.setStarter([this](const QString &program, const QStringList &args, const QString &dir) {
            started.push_back({program, args, dir});
            return true;
        });
        update.setOpener([this](const QString &file) {
            opened.push_back(file);
            return true;
        });
    }

    ProgramUpdate::Result run(const QString &fileName, bool keepEarlierBackup = false, QStringList args = {})
    {
        // The addresses and the maker's key come from the folder's install.conf, as they would for
        // an installed program.
        ProgramUpdate::Job job = ProgramUpdate::jobFor(InstallSettings(folder.path(u"install.conf"_s)), folder.bin(),
                                                       fileName, folder.historyFolder());
        job.keepEarlierBackup = keepEarlierBackup;
        job.arguments = std::move(args);
        // Stays empty when no end is reported, which tells a timeout from each real result.
        std::optional<ProgramUpdate::Result> result;
        QEventLoop loop;
        // Connected before start(), so that an early end is not missed.
        const auto c = QObject::connect(&update, &ProgramUpdate::finished, &loop, [&](ProgramUpdate::Result r) {
            result = r;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        update.start(job);
        loop.exec();
        QObject::disconnect(c);
        EXPECT_TRUE(result.has_value()) << "no end within 20 s";
        // After a timeout the line above has already failed the test; the value here just lets
        // run() return.
        return result.value_or(ProgramUpdate::Result::DownloadFailed);
    }

    // Nothing but the program file, install.conf (and what the test put there) in the folder.
    QStringList folderEntries() const
    {
        // Hidden entries are listed too, so a leftover temporary file would show up. Sorting by
        // name lets the tests compare with a fixed list.
        return QDir(folder.bin()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The server is declared before the folder because the folder's install.conf is written from
    // the server's address and key.
    MakerServer server;
    ProgramFolder folder{server};
    ProgramUpdate update;
    std::vector<Started> started;
    QStringList opened;
};

} // namespace

TEST_F(ProgramUpdateTest, SignedFileReplacesTheProgramKeepsTheOldOneAndStarts)
{
    // 12 bytes repeated 20000 times, 240000 bytes, so that a whole download is compared and not
    // just a short text.
    const QByteArray program = QByteArray("new program ").repeated(20000);
    server.publishProgram(u"pomispt"_s, program);

    EXPECT_EQ(run(u"pomispt"_s), ProgramUpdate::Result::Done);

    const QString target = folder.path(u"pomispt"_s);
    EXPECT_EQ(fileContent(target), program);
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    EXPECT_TRUE(QFile::permissions(target).testFlag(QFile::ExeGroup)) << "the old file's permissions are kept";
    EXPECT_EQ(fileContent(folder.path(u"backup/pomispt"_s)), "old program");
    // The exact list proves that nothing but the backup folder was added.
    EXPECT_EQ(folderEntries(), QStringList({u"backup"_s, u"install.conf"_s, u"pomispt"_s}));

    const QString history = QDir(folder.historyFolder()).filePath(u"pomispt.txt"_s);
    EXPECT_EQ(fileContent(history), "2026-12 바뀐 점\n");
    // The history is opened from where it was saved, in the history folder.
    EXPECT_EQ(opened, QStringList{history});
    ASSERT_EQ(started.size(), size_t(1));
    EXPECT_EQ(started[0].program, target);
    EXPECT_EQ(started[0].folder, folder.bin());

    // A second update replaces the earlier copy with the program it replaces.
    server.publishProgram(u"pomispt"_s, "newest program");
    // keepEarlierBackup is false here, so the copy of "old program" gives way to the program
    // installed by the first run.
    EXPECT_EQ(run(u"pomispt"_s), ProgramUpdate::Result::Done);
    EXPECT_EQ(fileContent(target), "newest program");
    EXPECT_EQ(fileContent(folder.path(u"backup/pomispt"_s)), program);
}

TEST_F(ProgramUpdateTest, OwnUpdateKeepsAnEarlierBackupAndRestartsWithTheArgument)
{
    folder.writeFile(u"PomiUtil"_s, "utility 2");
    QDir(folder.bin()).mkpath(u"backup"_s);
    folder.writeFile(u"backup/PomiUtil"_s, "utility 1");
    server.publishProgram(u"PomiUtil"_s, "utility 3");
    server.publishHistory(u"pomiutil.txt"_s, "utility history\n");

    // With keepEarlierBackup set, "utility 1" stays in backup/ and the replaced "utility 2" is not
    // copied. The argument is handed on to the restarted program.
    EXPECT_EQ(run(u"PomiUtil"_s, true, {u"/+afterupgrade"_s}), ProgramUpdate::Result::Done);
    EXPECT_EQ(fileContent(folder.path(u"PomiUtil"_s)), "utility 3");
    EXPECT_EQ(fileContent(folder.path(u"backup/PomiUtil"_s)), "utility 1");
    ASSERT_EQ(started.size(), size_t(1));
    EXPECT_EQ(started[0].args, QStringList{u"/+afterupgrade"_s});

    // With no copy there yet, the running one is kept.
    QFile::remove(folder.path(u"backup/PomiUtil"_s));
    server.publishProgram(u"PomiUtil"_s, "utility 4");
    EXPECT_EQ(run(u"PomiUtil"_s, true), ProgramUpdate::Result::Done);
    EXPECT_EQ(fileContent(folder.path(u"backup/PomiUtil"_s)), "utility 3");
}

TEST_F(ProgramUpdateTest, FailedDownloadReplacesNothingFetchesNoHistoryAndStartsNothing)
{
    const SigningKey stranger;
    const struct
    {
        // Each case spoils one part of the publication. In the second the signature is the maker's
        // own and genuine, but made over other bytes, so checking who signed is not enough.
        const char *what;
        std::function<void()> publish;
    } cases[] = {
        {"signed by another key", [&] { server.publishProgram(u"pomispt"_s, "evil program", &stranger); }},
        {"signature of other bytes",
         [&] {
             server.publishProgram(u"pomispt"_s, "evil program");
             server.http.files["/upfile/pomispt.sig"].body = server.maker.sign("good program");
         }},
        {"no signature",
         [&] {
             server.publishProgram(u"pomispt"_s, "evil program");
             server.http.files.erase("/upfile/pomispt.sig");
         }},
        {"no program file", [&] { server.http.files.erase("/upfile/pomispt"); }},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty publication and an empty request list; otherwise a file
        // or request of the case before could decide the outcome.
        server.http.files.erase("/upfile/pomispt");
        server.http.files.erase("/upfile/pomispt.sha256");
        server.http.files.erase("/upfile/pomispt.sig");
        server.http.requestHeads.clear();
        c.publish();

        EXPECT_EQ(run(u"pomispt"_s), ProgramUpdate::Result::DownloadFailed) << c.what;
        EXPECT_EQ(fileContent(folder.path(u"pomispt"_s)), "old program") << c.what;
        // No backup folder either: the old program is not touched before the download has been
        // accepted.
        EXPECT_EQ(folderEntries(), QStringList({u"install.conf"_s, u"pomispt"_s})) << c.what;
        EXPECT_FALSE(requested(server.http, "/update/pomispt.txt")) << c.what;
        EXPECT_FALSE(QFile::exists(QDir(folder.historyFolder()).filePath(u"pomispt.txt"_s))) << c.what;
        // started and opened are never cleared between the cases, so they must stay empty through
        // all four.
        EXPECT_TRUE(started.empty()) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what;
    }
}

TEST_F(ProgramUpdateTest, MissingHistoryStillStartsTheNewProgram)
{
    // SetUp published this history, so it is taken away again. The program's result stays Done: a
    // missing history costs the user the text, not the update.
    server.http.files.erase("/update/pomispt.txt");
    server.publishProgram(u"pomispt"_s, "new program");
    EXPECT_EQ(run(u"pomispt"_s), ProgramUpdate::Result::Done);
    EXPECT_EQ(fileContent(folder.path(u"pomispt"_s)), "new program");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(started.size(), size_t(1));
}
