// The SMS hand-off against a stand-in sender program: the text messages, the
// start of a sender that is not running, the recipient list of a bulk
// hand-off and what the operator is told of it, the refusal of an empty list,
// the download of a missing sender, and a listener of another user, which
// gets nothing.

#include "reports/uSendSms.h"
#include "store/OwnUser.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class SendSms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The .invalid domain is reserved and never resolves, so a download that got past the hook
        // could not reach a server.
        desk.writeInstall(DeskFolder::defaultInstall() + u"[Maker]\nDownloadUrl=https://download.invalid/files\n"_s);
        static int suiteRun = 0;
        // The process id keeps test programs running side by side apart, and the counter does so
        // for the tests within one process.
        socketName = u"pomisend-test-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++suiteRun);
        qputenv("SMS_RECEIVER_SOCKET", socketName.toUtf8());
        qputenv("SMS_RECEIVER_OUT", outFile().toUtf8());
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
    }

    void TearDown() override
    {
        if (receiver.state() != QProcess::NotRunning) {
            receiver.kill();
            receiver.waitForFinished();
        }
        // A killed process leaves its socket file behind, so it is removed here.
        QLocalServer::removeServer(socketName);
    }

    QString outFile() const { return desk.root.filePath(u"received.txt"_s); }
    QString listFile() const { return QDir(desk.bin()).filePath(u"custlist.db"_s); }
    QString program() const { return QDir(desk.bin()).filePath(u"PomiSend"_s); }

    // The stand-in takes the sender program's place in the program folder.
    void installSender() const { ASSERT_TRUE(QFile::link(QStringLiteral(SMS_RECEIVER), program())); }

    // A sender that is already running and listening.
    void runSender()
    {
        receiver.setWorkingDirectory(desk.bin());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SMS_RECEIVER_READY"_s, u"1"_s);
        receiver.setProcessEnvironment(env);
        receiver.start(QStringLiteral(SMS_RECEIVER), {});
        ASSERT_TRUE(receiver.waitForReadyRead(10000));
        ASSERT_EQ(receiver.readLine(), "ready\n");
    }

    TSendSms::Hooks hooks()
    {
        TSendSms::Hooks h;
        h.serverName = socketName;
        // Room for a slow start of the stand-in on a busy machine.
        h.startWaitMs = 10000;
        // Records the call as "program arguments in folder" and then really starts the program, so
        // a test can check both the call and its effect.
        h.start = [this](const QString &prog, const QStringList &args, const QString &folder) {
            starts << prog + u' ' + args.join(u' ') + u" in "_s + folder;
            return TSendSms::startDetached(prog, args, folder);
        };
        // Only records the request; nothing is fetched, so a missing sender stays missing.
        h.download = [this](const QString &url, const QString &target, const QString &explanation, bool programFile) {
            downloads << QStringList{url, target, explanation, programFile ? u"program"_s : u"file"_s};
        };
        return h;
    }

    QString received() const
    {
        QFile f(outFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    QString socketName;
    // Holds only the sender started by runSender(). One started through the hook is detached, and
    // TearDown neither sees nor stops it.
    QProcess receiver;
    QStringList starts;
    QList<QStringList> downloads;
};

TEST_F(SendSms, TextMessageGoesToTheRunningSenderWithoutStartingAnother)
{
    installSender();
    runSender();
    TSendSms sms(*dm, hooks());

    EXPECT_TRUE(sms.SendOneceSms(u"홍길동"_s, u"010-1234-5678"_s));

    ASSERT_TRUE(receiver.waitForFinished(10000));
    // Two spaces after "started" because it was run without an argument; a sender started for a
    // text message shows "1" there.
    EXPECT_EQ(received(), u"started  in "_s + desk.bin() + u"\nline {\"kind\":1,\"text\":\"홍길동;010-1234-5678\"}\n"_s);
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_TRUE(asker.messages.empty());
}

TEST_F(SendSms, SenderThatIsNotRunningIsStartedWithOneForTheMemberNumberMessage)
{
    installSender();
    TSendSms sms(*dm, hooks());

    EXPECT_TRUE(sms.SendCustNoBarcode(u"홍길동"_s, u"010-1234-5678"_s, u"포미 스포츠"_s, u"02-123-4567"_s));

    EXPECT_EQ(starts, QStringList{program() + u" 1 in "_s + desk.bin()});
    EXPECT_EQ(received(), u"started 1 in "_s + desk.bin()
                              + u"\nline {\"kind\":1,\"text\":\"홍길동;010-1234-5678;포미 스포츠;02-123-4567\"}\n"_s);
}

TEST_F(SendSms, BulkListHoldsOnlyMembersWhoAcceptTextMessagesNumberedFromOne)
{
    installSender();
    QFile old(listFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier list that is longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    old.close();
    TSendSms sms(*dm, hooks());

    SmsRecipient first{u"김철수"_s, u"010-1111-2222"_s, {}, QDate(2026, 3, 5), QDate(2026, 10, 9), {}, false};
    SmsRecipient refuses{u"이영희"_s, u"010-3333-4444"_s, {}, {}, {}, {}, true};
    SmsRecipient last{u"박민수, 주니어"_s, u"010-5555-6666"_s, {}, {}, {}, QDate(2026, 12, 31), false};
    // A mobile number without a digit counts as none.
    SmsRecipient noMobile{u"최민호"_s, u" - "_s, {}, {}, {}, {}, false};
    EXPECT_TRUE(sms.Append(first));
    EXPECT_FALSE(sms.Append(refuses));
    EXPECT_FALSE(sms.Append(noMobile));
    EXPECT_TRUE(sms.Append(last));
    // The two refused recipients are not kept, only counted for the message at the end.
    EXPECT_EQ(sms.RecordCount(), 2);

    EXPECT_TRUE(sms.SendBulkSms());

    // Numbers run over the accepted members, so the fourth one appended gets 2. A name with a
    // comma is quoted, and an empty date leaves its column empty.
    const QString list = u"Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY\r\n"
                         "1,김철수,010-1111-2222,,2026-03-05,2026-10-09,\r\n"
                         "2,\"박민수, 주니어\",010-5555-6666,,,,2026-12-31\r\n"_s;
    EXPECT_EQ(starts, QStringList{program() + u" 2 in "_s + desk.bin()});
    // The sender finds the whole list in place when the signal arrives.
    EXPECT_EQ(received(), u"started 2 in "_s + desk.bin() + u"\nline {\"kind\":0}\nlist\n"_s + list + u"end\n"_s);
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Information);
    EXPECT_EQ(asker.messages[0].title, u"알림"_s);
    EXPECT_EQ(asker.messages[0].text, u"문자 전송 프로그램에 발송 목록을 넘겼습니다.\r\n\r\n"
                                      "발송 대상 : 2 명\r\n제외 : 2 명 (수신 거부 1 명, 이동전화 없음 1 명)"_s);
}

TEST_F(SendSms, BulkListThatReachesNoSenderIsReportedWithItsCounts)
{
    installSender();
    QTemporaryDir silent;
    const QString silentSocket = silent.filePath(u"PomiSend"_s);
    QLocalServer neverAnswers;
    // The server listens, but nothing here accepts or answers. On Unix the connection still
    // succeeds from the listen queue, so the hand-off gets as far as waiting for its answer.
    ASSERT_TRUE(neverAnswers.listen(silentSocket));
    const QString counts = u"\r\n\r\n발송 대상 : 1 명\r\n제외 : 1 명 (수신 거부 1 명, 이동전화 없음 0 명)"_s;
    const struct
    {
        const char *sender;
        // What the start hook returns; no program is really started in these cases.
        bool starts;
        QString socket;
        TSendSms::Outcome outcome;
        QString text;
    } cases[] = {
        {"cannot be started", false, socketName, TSendSms::Outcome::NotStarted,
         u"문자 전송 프로그램을 시작할 수 없어 발송 목록을 넘기지 못했습니다."_s + counts},
        {"started but never listens", true, socketName, TSendSms::Outcome::NotListening,
         u"문자 전송 프로그램에 연결하지 못해 발송 목록을 넘기지 못했습니다."_s + counts},
        {"listens but never answers", true, silentSocket, TSendSms::Outcome::NoAnswer,
         u"문자 전송 프로그램이 응답하지 않습니다. 발송 목록을 받았는지 확인해 주십시오."_s + counts},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sender);
        // The asker is shared by the cases, and each must bring exactly one message.
        asker.messages.clear();
        auto h = hooks();
        h.serverName = c.socket;
        // These cases run until the wait is over, so both waits are kept short.
        h.startWaitMs = 300;
        h.answerWaitMs = 300;
        h.start = [&](const QString &, const QStringList &, const QString &) { return c.starts; };
        TSendSms sms(*dm, h);
        sms.Append({u"김철수"_s, u"010-1111-2222"_s, {}, {}, {}, {}, false});
        sms.Append({u"이영희"_s, u"010-3333-4444"_s, {}, {}, {}, {}, true});

        EXPECT_FALSE(sms.SendBulkSms());

        EXPECT_EQ(sms.lastOutcome(), c.outcome);
        ASSERT_EQ(asker.messages.size(), 1u);
        EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Error);
        EXPECT_EQ(asker.messages[0].text, c.text);
    }
}

TEST_F(SendSms, SocketIsInThePrivateFolderNotTheSharedTemporaryFolder)
{
    QTemporaryDir runtime;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", old); });
    // Has to be set before the name is asked for. Both the function and a newly made Hooks must
    // then give the path in this folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    EXPECT_EQ(TSendSms::serverNameDefault(), runtime.filePath(u"PomiSend"_s));
    EXPECT_EQ(TSendSms::Hooks{}.serverName, runtime.filePath(u"PomiSend"_s));
}

TEST_F(SendSms, ListenerOfAnotherUserGetsNothing)
{
    // Only root may switch the child process to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to start it";
    installSender();
    // Where the other user can listen: a folder open to everyone.
    QTemporaryDir shared;
    // Open to everyone with the sticky bit, as a shared temporary folder is, so that the other
    // user can create its socket and output file there.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString foreignSocket = shared.filePath(u"PomiSend"_s);
    const QString foreignOut = shared.filePath(u"received.txt"_s);

    const struct
    {
        const char *handOff;
        std::function<bool(TSendSms &)> send;
    } cases[] = {
        {"a text message", [](TSendSms &sms) { return sms.SendOneceSms(u"홍길동"_s, u"010-1234-5678"_s); }},
        {"a bulk list",
         [](TSendSms &sms) {
             sms.Append({u"홍길동"_s, u"010-1234-5678"_s, {}, {}, {}, {}, false});
             return sms.SendBulkSms();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handOff);
        asker.messages.clear();
        QFile::remove(foreignOut);
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These replace the values from SetUp that the copied environment already holds.
        env.insert(u"SMS_RECEIVER_SOCKET"_s, foreignSocket);
        env.insert(u"SMS_RECEIVER_OUT"_s, foreignOut);
        env.insert(u"SMS_RECEIVER_READY"_s, u"1"_s);
        other.setProcessEnvironment(env);
        other.setWorkingDirectory(shared.path());
        other.setChildProcessModifier([] {
            const gid_t nogroup = 65534;
            // Runs in the child between fork and exec, so it makes plain system calls only. The
            // groups go first and the user last, because after setuid the process has no right to
            // change its groups. Exit code 9 means that one of the steps failed.
            if (::setgroups(1, &nogroup) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(9);
        });
        other.start(QStringLiteral(SMS_RECEIVER), {});
        ASSERT_TRUE(other.waitForReadyRead(10000)) << other.exitCode();
        ASSERT_EQ(other.readLine(), "ready\n");

        auto h = hooks();
        h.serverName = foreignSocket;
        h.start = [this](const QString &, const QStringList &args, const QString &) {
            starts << args;
            // Refuses to start anything. The check on starts below shows that finding a foreign
            // listener does not lead to an attempt at a sender of its own.
            return false;
        };
        TSendSms sms(*dm, h);
        EXPECT_FALSE(c.send(sms));

        EXPECT_EQ(sms.lastOutcome(), TSendSms::Outcome::ForeignListener);
        // Here a text message is reported as well, although its other failures stay quiet.
        ASSERT_FALSE(asker.messages.empty());
        EXPECT_EQ(asker.messages.back().icon, Asker::Icon::Error);
        EXPECT_TRUE(asker.messages.back().text.startsWith(
            u"문자 전송 프로그램 자리에 다른 사용자의 프로그램이 있어 고객 정보를 보내지 않았습니다."_s));
        other.waitForFinished(10000);
        QFile got(foreignOut);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        // The start line and nothing more: the connection may be made, but no member data went
        // over it.
        EXPECT_EQ(got.readAll(), "started  in " + QFile::encodeName(shared.path()) + "\n");
        EXPECT_TRUE(starts.isEmpty());
    }
}

TEST_F(SendSms, EmptyBulkListIsRefusedAndNothingIsWrittenOrSent)
{
    installSender();
    runSender();
    TSendSms sms(*dm, hooks());
    sms.Append({u"이영희"_s, u"010-3333-4444"_s, {}, {}, {}, {}, true});
    // A blank name is left out even with a usable mobile number, so both appends leave the list
    // empty.
    sms.Append({u"  "_s, u"010-7777-8888"_s, {}, {}, {}, {}, false});

    EXPECT_FALSE(sms.SendBulkSms());

    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Error);
    EXPECT_EQ(asker.messages[0].title, u"알림"_s);
    EXPECT_EQ(asker.messages[0].text, u"발송할 고객이 없습니다."_s);
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    EXPECT_TRUE(starts.isEmpty());
    // The running sender has its start line only, so it was not told of a list either.
    EXPECT_EQ(received(), u"started  in "_s + desk.bin() + u'\n');
}

TEST_F(SendSms, MissingSenderIsDownloadedFirstAndTheHandOffGoesOnQuietly)
{
    auto h = hooks();
    h.startWaitMs = 200;
    TSendSms sms(*dm, h);

    // The download is asked for while TSendSms is being built, before anything is sent.
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0], (QStringList{u"https://download.invalid/files/upfile/PomiSend"_s, program(),
                                         u"포미 메세지 전송 프로그램을 다운로드 합니다."_s, u"program"_s}));
    // The download brought nothing: the start fails and the message is lost
    // without a message box.
    EXPECT_FALSE(sms.SendOneceSms(u"홍길동"_s, u"010-1234-5678"_s));
    // The start is still tried once, although the program file is missing.
    EXPECT_EQ(starts.size(), 1);
    EXPECT_TRUE(asker.messages.empty());

    installSender();
    TSendSms again(*dm, h);
    // The program is in place now, so building another TSendSms asks for no second download.
    EXPECT_EQ(downloads.size(), 1);
}

TEST_F(SendSms, SenderThatNeverListensLosesTheMessageQuietly)
{
    installSender();
    auto h = hooks();
    h.startWaitMs = 300;
    h.start = [this](const QString &, const QStringList &args, const QString &) {
        starts << args;
        // Claims a start that never happened, so the hand-off waits for a listener until
        // startWaitMs is over.
        return true;
    };
    TSendSms sms(*dm, h);

    EXPECT_FALSE(sms.SendOneceSms(u"홍길동"_s, u"010-1234-5678"_s));
    EXPECT_EQ(starts, QStringList{u"1"_s});
    // A lost text message brings no message box, unlike a bulk list that meets the same failure.
    EXPECT_TRUE(asker.messages.empty());
}

TEST_F(SendSms, ANameHoldingTheSeparatorAddsNoRecipient)
{
    installSender();
    runSender();
    TSendSms sms(*dm, hooks());

    // The semicolon separates the fields of the message, so one inside a name would pass for the
    // next field. It is replaced by a space.
    EXPECT_TRUE(sms.SendOneceSms(u"김철수;010-6666-6666"_s, u"010-1234-5678"_s));

    ASSERT_TRUE(receiver.waitForFinished(10000));
    EXPECT_TRUE(received().endsWith(u"\nline {\"kind\":1,\"text\":\"김철수 010-6666-6666;010-1234-5678\"}\n"_s))
        << received().toStdString();

    // Every text handed over, and the rows of the list.
    const struct
    {
        QString text;
        QString handed;
    } cases[] = {
        {u"김철수;010-6666-6666"_s, u"김철수 010-6666-6666"_s},
        {u";;"_s, u"  "_s},
        {u"이\x1b@영희\r\n"_s, u"이 @영희  "_s},
        {u"박민수, 주니어"_s, u"박민수, 주니어"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSendSms::recipientText(c.text), c.handed) << c.text.toStdString();
    TSendSms bulk(*dm, hooks());
    EXPECT_TRUE(bulk.Append({u"김철수;010-6666-6666"_s, u"010-1111-2222;9"_s, {}, {}, {}, {}, false}));
    // Append stores the cleaned text, for the mobile number as well as for the name.
    EXPECT_EQ(bulk.recipients().at(0).custName, u"김철수 010-6666-6666"_s);
    EXPECT_EQ(bulk.recipients().at(0).hp, u"010-1111-2222 9"_s);
}

TEST_F(SendSms, TheRecipientListIsReadableByItsOwnerOnly)
{
    // Gives the permission bits of the list, or -1 when there is no such file.
    const auto mode = [this] {
        struct stat st = {};
        return ::stat(QFile::encodeName(listFile()).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    auto h = hooks();
    h.start = [](const QString &, const QStringList &, const QString &) { return false; }; // no sender needed
    // With this mask a plainly created file gets mode 0644, whatever mask the test was started
    // with, so 0600 can only come from the code that writes the list.
    const mode_t umaskBefore = ::umask(022);
    for (const bool earlierList : {false, true}) {
        SCOPED_TRACE(earlierList ? "an earlier list of mode 0644" : "no list before");
        QFile::remove(listFile());
        if (earlierList) {
            QFile old(listFile());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            ASSERT_EQ(mode(), 0644);
        }
        TSendSms sms(*dm, h);
        ASSERT_TRUE(sms.Append({u"김철수"_s, u"010-1111-2222"_s, {}, {}, {}, {}, false}));
        // The result is false because no sender starts, but the list is written before the start
        // is tried.
        sms.SendBulkSms();
        // In the second round this also shows that the open mode of an earlier list is not carried
        // over to the new one.
        EXPECT_EQ(mode(), 0600);
        QFile list(listFile());
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_TRUE(list.readAll().contains(u"1,김철수,010-1111-2222"_s.toUtf8()));
    }
    ::umask(umaskBefore);
    // The list was written each time; only the missing sender is told.
    for (const auto &m : asker.messages)
        EXPECT_FALSE(m.text.contains(u"발송 목록 파일을 쓸 수 없습니다"_s)) << m.text.toStdString();
}

} // namespace
