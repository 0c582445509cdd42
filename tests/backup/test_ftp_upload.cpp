// The FTP copy of a backup against a real FTP server on 127.0.0.1 (a small
// pyftpdlib script run by Debian's Python): the bytes and the name that
// arrive, the statuses of each failure, the operator's messages of both
// backup dialogs, and a TLS session whose certificate is checked.

#include "backup/FtpTransfer.h"
#include "backup/FtpUpload.h"
#include "store/InstallSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Readable failures of lists of names.
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join(u" | "_s).toStdString(); }

namespace {

// A user and password with the characters that would break an address if
// they went into one.
const QString kUser = u"desk@centre"_s;
// The characters @ : / # and ? all have a meaning in an address. The failure tests also search the
// messages for this text, so it should not resemble anything a message might contain.
const QString kPassword = u"p@ss:w/rd#?"_s;
// Logs in with kPassword as well, so a refusal of this user comes from the store command and not
// from the login.
const QString kReader = u"reader"_s; // may list but not store
// Gives the stamp 261216_090005 in the file names expected on the server.
const QDateTime kStarted(QDate(2026, 12, 16), QTime(9, 0, 5));

// The arguments are the root folder, the user, the password and the reader, in that order. Port 0
// lets the system choose a free port, and the script prints it at once; that line is the sign that
// the server is ready. Warnings go to the error output, so the port is all that appears on the
// standard output. With auth_failed_timeout at 0 a refused login is answered without a delay.
const char *const kServerScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, reader = sys.argv[1:5]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm='elradfmw')
auth.add_user(reader, password, root, perm='elr')
class Handler(FTPHandler):
    authorizer = auth
    auth_failed_timeout = 0
logging.basicConfig(level=logging.WARNING)
server = FTPServer(('127.0.0.1', 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

// A server that speaks only over TLS (AUTH TLS before the login, protected
// data connections) and stores what a STOR sends. Written out here because
// the library server above cannot protect its data connections for this
// client.
const char *const kTlsServerScript = R"(
import os, socket, ssl, sys, threading
root, user, password, reader, cert, key = sys.argv[1:7]
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
listener = socket.socket()
listener.bind(('127.0.0.1', 0))
listener.listen(5)
print(listener.getsockname()[1], flush=True)

def session(conn):
    reader_ = conn.makefile('rb')
    tls = prot = logged = False
    name = None
    data = {}
    def send(text):
        conn.sendall((text + '\r\n').encode())
    send('220 ready')
    while True:
        line = reader_.readline()
        if not line:
            return
        cmd, _, arg = line.decode().rstrip('\r\n').partition(' ')
        cmd = cmd.upper()
        if cmd == 'AUTH' and arg.upper() == 'TLS':
            send('234 go ahead')
            try:
                conn = ctx.wrap_socket(conn, server_side=True)
            except (OSError, ssl.SSLError):
                return  # the client did not trust the certificate
            reader_ = conn.makefile('rb')
            tls = True
        elif cmd == 'USER':
            name = arg
            send('331 password please' if tls else '530 TLS required')
        elif cmd == 'PASS':
            logged = tls and name == user and arg == password
            send('230 logged in' if logged else '530 denied')
        elif cmd in ('PBSZ', 'TYPE'):
            send('200 ok')
        elif cmd == 'PROT':
            prot = arg == 'P'
            send('200 ok' if prot else '536 only P')
        elif cmd == 'PWD':
            send('257 "/"')
        elif cmd == 'CWD':
            send('250 ok')
        elif cmd == 'PASV' and logged:
            passive = socket.socket()
            passive.bind(('127.0.0.1', 0))
            passive.listen(1)
            port = passive.getsockname()[1]
            def accept():
                c, _ = passive.accept()
                data['sock'] = ctx.wrap_socket(c, server_side=True) if prot else c
            data['thread'] = threading.Thread(target=accept, daemon=True)
            data['thread'].start()
            send('227 Entering Passive Mode (127,0,0,1,%d,%d)' % (port >> 8, port & 255))
        elif cmd == 'STOR' and logged and prot and 'thread' in data:
            send('150 send it')
            data['thread'].join()
            sock, chunks = data['sock'], []
            try:
                while True:
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    chunks.append(chunk)
            except (ssl.SSLEOFError, ssl.SSLZeroReturnError):
                pass
            sock.close()
            with open(os.path.join(root, os.path.basename(arg)), 'wb') as f:
                f.write(b''.join(chunks))
            send('226 stored')
        elif cmd == 'QUIT':
            send('221 bye')
            return
        else:
            send('502 not here')

while True:
    c, _ = listener.accept()
    threading.Thread(target=session, args=(c,), daemon=True).start()
)";

// The library server with its TLS handler, as a centre runs its own: TLS
// required before the login, over a certificate of its own. "tls13" lets only
// TLS 1.3 through, which the upload does not speak: the session is refused.
const char *const kLibraryTlsServerScript = R"(
import logging, sys
from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, reader, cert, key, mode = sys.argv[1:8]
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm='elradfmw')
ctx = SSL.Context(SSL.TLS_METHOD)
ctx.use_certificate_chain_file(cert)
ctx.use_privatekey_file(key)
if mode == 'tls13':
    ctx.set_min_proto_version(SSL.TLS1_3_VERSION)
class Handler(TLS_FTPHandler):
    authorizer = auth
    auth_failed_timeout = 0
    tls_control_required = True
    ssl_context = ctx
logging.basicConfig(level=logging.WARNING)
server = FTPServer(('127.0.0.1', 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

// The FTP server of one test: a root folder and the process, stopped by its
// own pid when the object goes.
class FtpServer
{
public:
    // Without a certificate this starts the plain library server. With one it starts the
    // hand-written TLS server, which takes the certificate and the key as its fifth and sixth
    // arguments.
    explicit FtpServer(const QString &certFile = {}, const QString &keyFile = {})
        : FtpServer(certFile.isEmpty() ? kServerScript : kTlsServerScript,
                    certFile.isEmpty() ? QStringList() : QStringList{certFile, keyFile})
    {
    }
    // Does not report a failure itself: if the script cannot be written, Python does not start, or
    // no port arrives within 20 seconds, m_port stays 0. Each user of the class has to check
    // port() before connecting.
    FtpServer(const char *scriptText, const QStringList &extraArgs)
    {
        const QString script = m_dir.filePath(u"ftpd.py"_s);
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly) || f.write(scriptText) < 0)
            return;
        // The script must be closed, and so written out completely, before Python reads it.
        f.close();
        QDir().mkpath(root());
        // The order must match the way the scripts unpack sys.argv: root, user, password, reader,
        // and then whatever the particular script needs (certificate, key, mode).
        QStringList args{script, root(), kUser, kPassword, kReader};
        args << extraArgs;
        // Server errors go straight to the test's own error output, which leaves the standard
        // output for the port line alone.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"/usr/bin/python3"_s, args);
        // The scripts print the port only after they have begun to listen, so a client can connect
        // as soon as it is known. Any text that is not a number becomes 0, the same as a server
        // that did not start.
        if (m_process.waitForReadyRead(20000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    // The process is stopped and waited for here, before the members are destroyed. Otherwise the
    // temporary folder would be removed while the server still works in it.
    ~FtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    int port() const { return m_port; }
    QString root() const { return m_dir.filePath(u"root"_s); }
    QStringList files() const { return QDir(root()).entryList(QDir::Files); }
    // A file that is not there gives the same empty result as an empty one, so the tests also look
    // for its name in files().
    QByteArray bytes(const QString &name) const
    {
        QFile f(QDir(root()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The last field, the CA file, stays empty; the TLS tests set it themselves where the
    // certificate is to be trusted.
    FtpAccount account(const QString &user = kUser, const QString &password = kPassword) const
    {
        return FtpAccount{u"127.0.0.1"_s, m_port, user, password, {}};
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// The fixed seed makes the data the same from run to run, so a failed transfer can be repeated.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

// The data reaches the disk when the QFile closes on return, so the path can be handed to an
// upload directly. It is valid only as long as the caller's temporary folder lives.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// A port nobody listens on: bound once, then let go.
int closedPort()
{
    QTcpServer probe;
    // With no port given the system picks a free one. It has to be read while the probe is still
    // listening; the return then releases it.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The file is closed before InstallSettings gets its path, so the settings see the full content. A
// second call with the same folder overwrites the first file, which the TLS test relies on when it
// calls this for each case.
InstallSettings installWith(const QTemporaryDir &dir, const QString &content)
{
    QFile f(dir.filePath(u"install.conf"_s));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content.toUtf8());
    f.close();
    return InstallSettings(f.fileName());
}

// One server process serves the whole suite, which saves starting Python for each test. The price
// is a shared root folder, so SetUp() empties it before each test; the local files in m_dir belong
// to a single test.
class FtpUploadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<FtpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running, so a server that did not
        // start gives one clear message and no string of connection errors.
        ASSERT_NE(s_server->port(), 0) << "the FTP server did not start";
        for (const QString &name : s_server->files())
            QFile::remove(QDir(s_server->root()).filePath(name));
    }

    static std::unique_ptr<FtpServer> s_server;
    QTemporaryDir m_dir;
};
std::unique_ptr<FtpServer> FtpUploadTest::s_server;

TEST_F(FtpUploadTest, BothDialogsSendTheFileWhole)
{
    // Three megabytes need many blocks, which makes the progress callback run more than once. The
    // odd 17 bytes leave a last block that is not full, so an upload that lost its tail would
    // show.
    const QByteArray data = randomBytes(3 * 1024 * 1024 + 17);
    const QString local = writeFile(m_dir, u"backup.bin"_s, data);
    BackupSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = s_server->port();
    settings.user = kUser;
    settings.password = kPassword;
    // The identifier loses its colon, slash, star, question mark and spaces on the way into the
    // remote name: "Centre: A/B *7?" becomes CentreAB7.
    const InstallSettings install = installWith(m_dir, u"[Install]\nId=Centre: A/B *7?\n"_s);

    // The kind of backup decides the extension on the server. The local file is called backup.bin
    // in both cases, so its own name plays no part.
    const struct
    {
        BackupKind kind;
        QString remote;
    } cases[] = {
        {BackupKind::Local, u"CentreAB7_261216_090005.zip"_s},
        {BackupKind::Server, u"CentreAB7_261216_090005.fbk"_s},
    };
    for (const auto &c : cases) {
        RecordingAsker asker;
        QStringList statuses;
        // Starting at -1 keeps a callback that never ran apart from one that reported 0 bytes.
        qint64 lastSent = -1, lastTotal = -1;
        int steps = 0;
        // The callbacks write to variables of this turn of the loop, so each case is judged by its
        // own statuses and steps.
        const FtpTransferUi ui{[&](const QString &s) { statuses << s; },
                               [&](qint64 sent, qint64 total) {
                                   ++steps;
                                   lastSent = sent;
                                   lastTotal = total;
                               }};
        EXPECT_TRUE(sendBackupByFtp(settings, install, asker, c.kind, local, kStarted, ui)) << c.remote.toStdString();
        EXPECT_TRUE(asker.messages.empty()) << c.remote.toStdString();
        // Exactly these two texts in this order: the connection is announced once and its end
        // once, with nothing in between.
        EXPECT_EQ(statuses, QStringList({u"127.0.0.1 연결 성공"_s, u"127.0.0.1 연결 해제"_s}));
        // The last report must reach the full size; a progress bar fed by it would otherwise stop
        // short of its end.
        EXPECT_EQ(lastSent, data.size());
        EXPECT_EQ(lastTotal, data.size());
        EXPECT_GT(steps, 1);
        EXPECT_TRUE(s_server->files().contains(c.remote)) << s_server->files().join(u' ').toStdString();
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both arrays of three
        // megabytes on a mismatch.
        EXPECT_TRUE(s_server->bytes(c.remote) == data) << c.remote.toStdString();
    }
}

TEST_F(FtpUploadTest, EachFailureHasItsStatus)
{
    const QString local = writeFile(m_dir, u"small.zip"_s, "PK\x05\x06 backup");
    const QString missing = m_dir.filePath(u"gone.zip"_s);
    // Each bad account is a copy of the working one with a single field changed, so the status can
    // only come from that field.
    FtpAccount refused = s_server->account();
    refused.port = closedPort();
    FtpAccount badHost = s_server->account();
    // Put into an address unchecked, the slash and the @ would split this text into other parts.
    // It must end as a failed connection and not reach some other host.
    badHost.host = u"127.0.0.1/x@evil"_s;
    // Listening, but never answering: the connection is taken by the system
    // and no greeting ever comes.
    QTcpServer silentServer;
    // The listener stays in scope until the loop is over. If it closed earlier, the case would
    // turn into a second closed port.
    ASSERT_TRUE(silentServer.listen(QHostAddress::LocalHost));
    FtpAccount silent = s_server->account();
    silent.port = silentServer.serverPort();

    using S = FtpResult::Status;
    // The connected column fixes the order of the steps. onConnected runs once the login is
    // accepted and before the local file is looked at: a missing file still reports a connection,
    // a wrong password does not. Where both are wrong, the login failure is the one reported. A
    // folder in place of the file counts as a missing file.
    const struct
    {
        const char *name;
        FtpAccount account;
        QString file;
        S status;
        bool connected;
    } cases[] = {
        {"wrong password", s_server->account(kUser, u"wrong"_s), local, S::LoginFailed, false},
        {"unknown user", s_server->account(u"nobody"_s), local, S::LoginFailed, false},
        {"closed port", refused, local, S::ConnectFailed, false},
        {"not a host name", badHost, local, S::ConnectFailed, false},
        {"no answer", silent, local, S::ConnectFailed, false},
        {"missing file", s_server->account(), missing, S::MissingFile, true},
        {"a folder for the file", s_server->account(), m_dir.path(), S::MissingFile, true},
        {"login failure before the missing file", s_server->account(kUser, u"wrong"_s), missing, S::LoginFailed,
         false},
        {"no store permission", s_server->account(kReader), local, S::UploadFailed, true},
    };
    for (const auto &c : cases) {
        FtpUpload upload;
        bool connected = false;
        upload.onConnected = [&] { connected = true; };
        const FtpResult r = upload.upload(c.account, c.file, u"x.zip"_s, 5);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.detail.toStdString();
        EXPECT_EQ(connected, c.connected) << c.name;
        // Every failure has to carry a detail text, and that text must not repeat the password
        // that was tried.
        EXPECT_FALSE(r.detail.isEmpty()) << c.name;
        EXPECT_FALSE(r.detail.contains(c.account.password)) << c.name;
        // The shared server speaks no TLS, so none of these sessions may claim to be encrypted.
        EXPECT_FALSE(r.encrypted) << c.name;
    }
    // Checked once after the loop: none of the failures, the refused store included, left even an
    // empty file on the server.
    EXPECT_TRUE(s_server->files().isEmpty());
}

TEST_F(FtpUploadTest, OperatorMessagesOfEachFailure)
{
    const QString local = writeFile(m_dir, u"small.zip"_s, "backup");
    const QString missing = m_dir.filePath(u"gone.zip"_s);
    // Settings that work with the shared server; the cases below spoil them one field at a time.
    BackupSettings own;
    own.host = u"127.0.0.1"_s;
    own.port = s_server->port();
    own.user = kUser;
    own.password = kPassword;
    // Changes a copy, so own stays usable for the cases that follow. The auto parameter accepts a
    // different lambda from each case.
    auto with = [&](auto change) {
        BackupSettings s = own;
        change(s);
        return s;
    };
    // The host, the user and the password of the settings are emptied, so an upload with them can
    // only succeed with the account from the [Maker] section.
    BackupSettings maker = with([](BackupSettings &s) {
        s.makerServer = true;
        s.host.clear();
        s.user.clear();
        s.password.clear();
    });
    const QString id = u"[Install]\nId=C1\n"_s;
    // The port fills %1, then the call with two arguments fills %2 and %3 in one pass. The
    // password has to come through install.conf with its # and / intact, or the maker's login
    // would be refused.
    const QString makerAccount = u"[Maker]\nBackupFtpHost=127.0.0.1\nBackupFtpPort=%1\nBackupFtpUser=%2\n"
                                 "BackupFtpPassword=%3\n"_s.arg(s_server->port())
                                     .arg(kUser, kPassword);

    const QString account = u"계정 설정 오류"_s;
    const QString hostText = u"FTP 호스트 설정에 문제가 있습니다.\r\n다시 설정하세요."_s;
    const QString localAccount = u"FTP계정 설정에 문제가 있습니다.\r\n다시 설정하세요."_s;
    // The two dialogs word an incomplete account differently, so the cases without a user or a
    // password appear once for each kind.
    const QString serverAccount = u"FTP계정 설정[ID, PW]에 문제가 있습니다.\r\n다시 설정하세요."_s;
    const QString connectText = u"서버 접속 중 에러가 발생하였습니다."_s;
    const QString loginText = u"FTP 서버가 로그인을 거부했습니다.\r\n사용자 아이디와 비밀번호를 확인하세요."_s;
    // A host of blanks counts as no host. An identifier made only of removed characters is cleaned
    // to nothing and gets the same message as an absent one. "<install>" stands for the path of
    // install.conf, which is not known until the case runs and creates the file.
    const struct
    {
        const char *name;
        BackupSettings settings;
        QString install;
        BackupKind kind;
        QString file;
        QString title;   // empty: the file arrives
        QString text;    // empty with a title: only the start of the text is fixed
        QString arrived; // the name on the server
    } cases[] = {
        {"no host", with([](auto &s) { s.host = u"  "_s; }), id, BackupKind::Local, local, account, hostText, {}},
        {"no user, local", with([](auto &s) { s.user.clear(); }), id, BackupKind::Local, local, account,
         localAccount, {}},
        {"no password, local", with([](auto &s) { s.password.clear(); }), id, BackupKind::Local, local, account,
         localAccount, {}},
        {"no user, server", with([](auto &s) { s.user.clear(); }), id, BackupKind::Server, local, account,
         serverAccount, {}},
        {"no password, server", with([](auto &s) { s.password.clear(); }), id, BackupKind::Server, local, account,
         serverAccount, {}},
        {"identifier missing", own, u"[Install]\n"_s, BackupKind::Local, local, u"오류"_s, {}, {}},
        {"identifier of removed characters only", own, u"[Install]\nId= :\\/|<>*\"?\n"_s, BackupKind::Local, local,
         u"오류"_s, {}, {}},
        {"maker server without its settings", maker, id, BackupKind::Local, local, u"오류"_s,
         MissingSetting(u"<install>"_s, u"Maker"_s, u"BackupFtpHost"_s).text(), {}},
        {"maker server", maker, id + makerAccount, BackupKind::Server, local, {}, {}, u"C1_261216_090005.fbk"_s},
        {"wrong password", with([](auto &s) { s.password = u"wrong"_s; }), id, BackupKind::Local, local, u"오류"_s,
         loginText, {}},
        {"closed port", with([](auto &s) { s.port = closedPort(); }), id, BackupKind::Server, local, u"오류"_s,
         connectText, {}},
        {"missing file", own, id, BackupKind::Local, missing, u"원본 파일 오류"_s,
         u"전송할 원본 파일이 없습니다."_s, {}},
        {"refused upload", with([](auto &s) { s.user = kReader; }), id, BackupKind::Server, local, u"오류"_s,
         u"업로드중 에러가 발생하였습니다."_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() clears the folder only once for the whole test. The maker's case leaves its file
        // on the server, and the cases after it expect the folder to be empty.
        for (const QString &name : s_server->files())
            QFile::remove(QDir(s_server->root()).filePath(name));
        QTemporaryDir dir;
        RecordingAsker asker;
        const InstallSettings install = installWith(dir, c.install);
        // No callbacks are passed here, so this also checks that an upload works for a caller that
        // shows no progress.
        const bool sent = sendBackupByFtp(c.settings, install, asker, c.kind, c.file, kStarted, {});
        EXPECT_EQ(sent, c.title.isEmpty());
        if (c.title.isEmpty()) {
            EXPECT_TRUE(asker.messages.empty());
            EXPECT_EQ(s_server->files(), QStringList{c.arrived});
            continue;
        }
        // An ASSERT, because the lines below read the first message and would run past the end of
        // an empty list.
        ASSERT_EQ(asker.messages.size(), 1u);
        EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Error);
        EXPECT_EQ(asker.messages[0].title, c.title);
        // The placeholder is replaced in a copy, since the cases are const; texts without it pass
        // through unchanged.
        if (!c.text.isEmpty())
            EXPECT_EQ(asker.messages[0].text, QString(c.text).replace(u"<install>"_s, install.path()));
        else
            EXPECT_TRUE(asker.messages[0].text.startsWith(u"설치 식별자가 없거나"_s)) << asker.messages[0].text.toStdString();
        EXPECT_FALSE(asker.messages[0].text.contains(kPassword));
        // A failure at the server keeps the library's text behind the message.
        if (c.text == connectText || c.text == loginText || c.text == u"업로드중 에러가 발생하였습니다."_s) {
            EXPECT_FALSE(asker.messages[0].detail.isEmpty());
        }
        EXPECT_FALSE(asker.messages[0].detail.contains(kPassword));
        // An upload that ended in a message must not leave part of a file that could later be
        // taken for a backup.
        EXPECT_TRUE(s_server->files().isEmpty());
    }
}

// A server that allows only TLS sessions: the upload goes through when its
// certificate is trusted, and is refused before the login (the password never
// sent) when it is not.
// A self-signed certificate for 127.0.0.1 and its key, made with openssl;
// false when openssl failed.
bool makeCertificate(const QString &cert, const QString &key)
{
    QProcess openssl;
    // With -nodes the key has no passphrase, so the server can load it unattended. The address is
    // named in subjectAltName because the client connects by address and checks the certificate
    // against it. Two days of validity are plenty for one test run.
    openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s,
                                 u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                 u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, key, u"-out"_s, cert});
    // If openssl is not installed, waitForFinished() returns false and the exit code is never
    // asked for. That code means something only after a normal exit, which is why the status is
    // tested before it.
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

TEST(FtpUploadTls, EncryptedWhenTheServerOffersIt)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s), key = dir.filePath(u"key.pem"_s);
    ASSERT_TRUE(makeCertificate(cert, key));
    FtpServer server(cert, key);
    ASSERT_NE(server.port(), 0) << "the FTP server did not start";
    // The data is 262144 bytes and the server reads at most 65536 at a time, so it has to put the
    // file together from several pieces.
    const QByteArray data = randomBytes(256 * 1024);
    const QString local = writeFile(dir, u"b.zip"_s, data);

    FtpAccount untrusted = server.account();
    // The account names no CA file, and nothing else vouches for a self-signed certificate. The
    // session therefore ends during the handshake, before a user name or a password is sent.
    const FtpResult refused = FtpUpload().upload(untrusted, local, u"refused.zip"_s, 5);
    EXPECT_EQ(refused.status, FtpResult::Status::CertificateUntrusted) << refused.detail.toStdString();

    FtpAccount trusted = server.account();
    // A self-signed certificate is its own authority, so naming the certificate itself as the CA
    // file is enough to trust it.
    trusted.caFile = cert;
    const FtpResult r = FtpUpload().upload(trusted, local, u"sent.zip"_s, 5);
    EXPECT_TRUE(r.ok()) << r.detail.toStdString();
    // The server accepts a STOR only after a login over TLS and a PROT P, so a stored file already
    // means that both connections were encrypted. The flag has to say the same.
    EXPECT_TRUE(r.encrypted);
    // The list must hold this one name, which also shows that refused.zip was never created.
    EXPECT_EQ(server.files(), QStringList{u"sent.zip"_s});
    // The sizes are compared first because a mismatch prints two numbers, where the comparison of
    // the contents only prints false.
    EXPECT_EQ(server.bytes(u"sent.zip"_s).size(), data.size());
    EXPECT_TRUE(server.bytes(u"sent.zip"_s) == data);
}

// A centre's own server over TLS with a certificate of its own: each way the
// session can fail has its own status and its own message, and the CA file
// of the settings lets it through.
TEST(FtpUploadTls, EachTlsFailureIsToldApart)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(u"cert.pem"_s), key = dir.filePath(u"key.pem"_s);
    const QString otherCert = dir.filePath(u"other.pem"_s), otherKey = dir.filePath(u"other-key.pem"_s);
    ASSERT_TRUE(makeCertificate(cert, key));
    // Made for the same name and address as the first certificate, so only its key sets it apart.
    // Trust has to follow the key and not the name.
    ASSERT_TRUE(makeCertificate(otherCert, otherKey));
    // The script looks only for the mode "tls13"; with any other word it leaves the TLS versions
    // unrestricted.
    FtpServer server(kLibraryTlsServerScript, {cert, key, u"any"_s});
    // Uses the same certificate as the other server, so a failure here comes from the TLS version
    // and not from trust.
    FtpServer newer(kLibraryTlsServerScript, {cert, key, u"tls13"_s});
    ASSERT_NE(server.port(), 0) << "the FTP server did not start (python3-openssl missing?)";
    ASSERT_NE(newer.port(), 0);
    // This server cannot protect a data connection for this client (see
    // above): each session ends after the login and the change of folder,
    // with the file missing as the only fault left.
    const QString missing = dir.filePath(u"gone.zip"_s);
    const QString install = u"[Install]\nId=C1\n"_s;

    using S = FtpResult::Status;
    // The first three cases differ only in the CA file: none, that of another authority, and a
    // path that does not exist. All three must end as an untrusted certificate with the same
    // advice. The fourth trusts the certificate but finds no common version. The fifth gets
    // through the handshake and fails at the login. The last passes both and stops only at the
    // local file.
    const struct
    {
        const char *name;
        int port;
        QString password;
        QString caFile;
        S status;
        QString text; // the operator's message
    } cases[] = {
        {"no authority named", server.port(), kPassword, QString(), S::CertificateUntrusted,
         u"FTP 서버의 인증서를 신뢰할 수 없습니다.\r\n"
         "서버 인증서를 발급한 기관의 CA 인증서 파일을 계정 설정에서 지정하세요."_s},
        {"another authority", server.port(), kPassword, otherCert, S::CertificateUntrusted,
         u"FTP 서버의 인증서를 신뢰할 수 없습니다.\r\n"
         "서버 인증서를 발급한 기관의 CA 인증서 파일을 계정 설정에서 지정하세요."_s},
        {"authority file missing", server.port(), kPassword, dir.filePath(u"gone.pem"_s), S::CertificateUntrusted,
         u"FTP 서버의 인증서를 신뢰할 수 없습니다.\r\n"
         "서버 인증서를 발급한 기관의 CA 인증서 파일을 계정 설정에서 지정하세요."_s},
        {"no TLS version in common", newer.port(), kPassword, cert, S::TlsFailed,
         u"FTP 서버와 암호화(TLS) 연결을 맺지 못했습니다.\r\n서버가 암호화 연결을 거부했습니다."_s},
        {"wrong password over TLS", server.port(), u"wrong"_s, cert, S::LoginFailed,
         u"FTP 서버가 로그인을 거부했습니다.\r\n사용자 아이디와 비밀번호를 확인하세요."_s},
        {"the centre's authority", server.port(), kPassword, cert, S::MissingFile, u"전송할 원본 파일이 없습니다."_s},
    };
    // Each case runs twice: once through FtpUpload for the status, then through sendBackupByFtp()
    // for the message the operator sees.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FtpAccount account{u"127.0.0.1"_s, c.port, kUser, c.password, c.caFile};
        FtpUpload upload;
        bool connected = false;
        upload.onConnected = [&] { connected = true; };
        const FtpResult r = upload.upload(account, missing, u"x.zip"_s, 5);
        EXPECT_EQ(r.status, c.status) << r.detail.toStdString();
        // The callback waits for an accepted login, so a finished handshake is not enough: the
        // wrong password over TLS must not report a connection.
        EXPECT_EQ(connected, c.status == S::MissingFile);
        // These two outcomes lie beyond the handshake, so the session must have been encrypted by
        // then. For the wrong password this means that it did not travel in clear.
        if (c.status == S::MissingFile || c.status == S::LoginFailed) {
            EXPECT_TRUE(r.encrypted);
        }

        // The same five values as the account above, so both runs meet the same fault.
        BackupSettings settings;
        settings.host = u"127.0.0.1"_s;
        settings.port = c.port;
        settings.user = kUser;
        settings.password = c.password;
        settings.caFile = c.caFile;
        RecordingAsker asker;
        // False for the trusted server as well, since the local file does not exist in any of the
        // cases.
        EXPECT_FALSE(sendBackupByFtp(settings, installWith(dir, install), asker, BackupKind::Local, missing,
                                     kStarted, {}));
        ASSERT_EQ(asker.messages.size(), 1u);
        EXPECT_EQ(asker.messages[0].title, c.status == S::MissingFile ? u"원본 파일 오류"_s : u"오류"_s);
        EXPECT_EQ(asker.messages[0].text, c.text);
        // The missing file is noticed on this side, so there is no library text to show behind the
        // message; the failures of the session must bring one.
        EXPECT_EQ(asker.messages[0].detail.isEmpty(), c.status == S::MissingFile);
    }
}

} // namespace
