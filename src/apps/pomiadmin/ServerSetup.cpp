// pomiadmin server-setup: the centre's Firebird server on a Debian machine.

#include "ServerCommands.h"
#include "ServerTools.h"

#include "AdminCommands.h"

#include "store/FbClient.h"
#include "store/Schema.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// This path and the guard's are also compared with the /proc exe links of running processes, so
// each must name the real binary and not a link to it.
const QString kServerProgram = u"/usr/sbin/firebird"_s;
const QString kGuardProgram = u"/usr/sbin/fbguard"_s;
const QString kIsql = u"/usr/bin/isql-fb"_s;
const QString kSystemSecurityDb = u"/var/lib/firebird/3.0/system/security3.fdb"_s;
const QString kSystemLogDir = u"/var/log/firebird"_s;
const QString kUnit = u"firebird3.0"_s;
// First line of a firebird.conf or databases.conf that is created for a private layout.
const QString kPrivateMarker = u"# The centre's server in a folder of its own, written by pomiadmin server-setup."_s;

// Where the server's files are: the machine's own server, or one kept
// entirely under --root-dir (a test's, or a second instance).
struct ServerLayout
{
    bool isPrivate = false;
    QString root;
    QString confDir;      // firebird.conf, databases.conf (the server's FIREBIRD in a private one)
    QString dataDir;
    QString securityDb;
    QString runDir;       // lock and temporary folders, pid file and log of a private one
    QString logDir;
    QString passwordFile; // SYSDBA's password, root only

    static ServerLayout system()
    {
        ServerLayout l;
        l.confDir = u"/etc/firebird/3.0"_s;
        l.dataDir = u"/var/lib/firebird/3.0/data"_s;
        l.securityDb = kSystemSecurityDb;
        l.runDir = u"/run/firebird3.0"_s;
        l.logDir = kSystemLogDir;
        l.passwordFile = u"/etc/pomispt/sysdba.password"_s;
        return l;
    }
    static ServerLayout under(const QString &root)
    {
        ServerLayout l;
        l.isPrivate = true;
        l.root = root;
        l.confDir = root + u"/conf"_s;
        l.dataDir = root + u"/data"_s;
        l.securityDb = root + u"/system/security3.fdb"_s;
        l.runDir = root + u"/run"_s;
        l.logDir = root + u"/log"_s;
        l.passwordFile = root + u"/pomispt/sysdba.password"_s;
        return l;
    }
    QString database() const { return dataDir + u"/pomispt.fdb"_s; }
    // A private server's own process id is written here by startServer. On the machine's own
    // server the guard writes its id to the file it gets with -pidfile.
    QString pidFile() const { return runDir + (isPrivate ? u"/server.pid"_s : u"/fbguard.pid"_s); }
};

struct SetupOptions
{
    int port = 3050;
    QString bind; // empty: every address
    // Matters for the machine's own server only: the process functions test isPrivate first.
    bool useSystemd = true;
    bool showPassword = false;
};

// The command prefix that runs a program as the server's user with only the
// given Firebird environment.
QStringList asServerUser(const ServerLayout &l)
{
    // The environment is cleared first, so Firebird variables set in root's shell cannot reach the
    // program. The list ends with "--", and callers append the program and its arguments after it.
    QStringList cmd{u"env"_s, u"-i"_s, u"PATH=/usr/sbin:/usr/bin:/sbin:/bin"_s, u"LANG=C.UTF-8"_s};
    if (l.isPrivate) {
        cmd << u"FIREBIRD="_s + l.confDir << u"FIREBIRD_LOCK="_s + l.runDir + u"/lock"_s
            << u"FIREBIRD_TMP="_s + l.runDir + u"/tmp"_s;
    }
    cmd << u"setpriv"_s << u"--reuid=firebird"_s << u"--regid=firebird"_s << u"--init-groups"_s << u"--"_s;
    return cmd;
}

bool systemdRuns()
{
    // This folder exists only where systemd is the running init system, which having its tools
    // installed does not prove.
    return QFileInfo(u"/run/systemd/system"_s).isDir();
}

// ---------------------------------------------------------------- the server's process

// The live server of a private layout: the server program with this layout's
// FIREBIRD in its environment; a recycled pid never matches.
bool isPrivateServer(qint64 pid, const ServerLayout &l)
{
    if (pid <= 0)
        return false;
    const QString exe = QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget();
    if (exe != kServerProgram)
        return false;
    QFile env(u"/proc/%1/environ"_s.arg(pid));
    if (!env.open(QIODevice::ReadOnly))
        return false;
    // Entries in environ are separated by zero bytes. Whole entries are compared, so the server of
    // /srv/a is not taken for the one of /srv/ab.
    return env.readAll().split('\0').contains((u"FIREBIRD="_s + l.confDir).toUtf8());
}

qint64 recordedPid(const ServerLayout &l)
{
    QFile f(l.pidFile());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number gives 0, like a missing file, and the callers treat 0 as not
    // running.
    return QString::fromUtf8(f.readLine()).trimmed().toLongLong();
}

// There are three ways to tell: a private server by its recorded process, the machine's server by
// asking systemd, and without systemd by the recorded guard process.
bool serverRuns(const ServerLayout &l, const SetupOptions &o)
{
    if (l.isPrivate)
        return isPrivateServer(recordedPid(l), l);
    if (o.useSystemd)
        return runTool(u"systemctl"_s, {u"is-active"_s, u"--quiet"_s, kUnit}).ok();
    const qint64 pid = recordedPid(l);
    return pid > 0 && QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget() == kGuardProgram;
}

// Returns at once when nothing runs, so setup can call it before the password step and again
// before the start. Failing to stop the systemd unit throws.
void stopServer(const ServerLayout &l, const SetupOptions &o)
{
    if (!serverRuns(l, o))
        return;
    if (!l.isPrivate && o.useSystemd) {
        const ToolRun run = runTool(u"systemctl"_s, {u"stop"_s, kUnit});
        if (!run.ok())
            throw fb::Error(u"서버를 멈출 수 없습니다: "_s + run.output.trimmed());
        return;
    }
    const qint64 pid = recordedPid(l);
    ::kill(pid_t(pid), SIGTERM);
    // Waits up to about ten seconds (100 rounds of 100 ms) for an orderly shutdown. The kill below
    // is sent only if the recorded process still passes the check, so an id that was reused
    // meanwhile is left alone.
    for (int i = 0; i < 100 && serverRuns(l, o); ++i)
        QThread::msleep(100);
    if (serverRuns(l, o)) {
        ::kill(pid_t(pid), SIGKILL);
        QThread::msleep(300);
    }
    QFile::remove(l.pidFile());
}

// Finds out by trying: the harmless "true" is run in a mount namespace of its own, which may be
// refused, for example in a container. startServer then goes on without the redirected log.
bool privateLogPossible()
{
    return QFileInfo(kSystemLogDir).isDir()
           && runTool(u"unshare"_s, {u"--mount"_s, u"--propagation"_s, u"private"_s, u"--"_s, u"true"_s}).ok();
}

void startServer(const ServerLayout &l, const SetupOptions &o)
{
    if (!l.isPrivate && o.useSystemd) {
        // A restart also starts a stopped unit, so one call serves both cases.
        const ToolRun run = runTool(u"systemctl"_s, {u"restart"_s, kUnit});
        if (!run.ok())
            throw fb::Error(u"서버를 시작할 수 없습니다: "_s + run.output.trimmed());
        return;
    }
    QStringList cmd;
    // In the shell command "pomi-server" becomes $0, the layout's log folder $1 and the system's
    // $2. After the mount, "shift 2" leaves just the server's command for exec.
    if (l.isPrivate && privateLogPossible()) {
        // The server writes its log under a compiled-in folder; in a mount
        // namespace of its own the layout's log folder stands in for it.
        cmd << u"unshare"_s << u"--mount"_s << u"--propagation"_s << u"private"_s << u"--"_s << u"sh"_s << u"-c"_s
            << u"mount -n --bind \"$1\" \"$2\" && shift 2 && exec \"$@\""_s << u"pomi-server"_s << l.logDir
            << kSystemLogDir;
    }
    // The change of user comes after the mount, because mounting needs root.
    cmd << asServerUser(l);
    if (l.isPrivate)
        cmd << kServerProgram;
    else
        cmd << kGuardProgram << u"-daemon"_s << u"-forever"_s << u"-pidfile"_s << l.pidFile();
    const qint64 pid = startDetachedTool(cmd, l.isPrivate ? l.runDir + u"/server.log"_s : QString());
    if (pid <= 0)
        throw fb::Error(u"서버를 시작할 수 없습니다: "_s + cmd.join(u' '));
    // The id from the start is recorded as the server's. That holds because unshare, the shell's
    // exec, env and setpriv each replace themselves with the next program instead of starting a
    // child; a wrapper that forks would break isPrivateServer.
    if (l.isPrivate) {
        writeFileAtomically(l.pidFile(), QByteArray::number(pid) + '\n');
        chownToServerUser(l.pidFile());
    }
}

// ---------------------------------------------------------------- settings

QString randomPassword()
{
    // Characters that are easily confused (I, O, l, 0, 1) are left out, which leaves 57. With
    // letters and digits only, the password fits into the quoted SQL text without escaping. Twenty
    // of them give about 116 bits.
    const QString alphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"_s;
    QString s;
    for (int i = 0; i < 20; ++i)
        s += alphabet[qsizetype(QRandomGenerator::system()->bounded(int(alphabet.size())))];
    return s;
}

// SYSDBA's password set in the security database with the embedded engine,
// as the server's user, while no server has the database open.
void setSysdbaPassword(const ServerLayout &l, const QString &password)
{
    // The statement is passed as input and not as an argument, so the password does not show in
    // the process list. With -b isql stops at the first error and reports it in its exit code.
    QStringList cmd = asServerUser(l);
    cmd << kIsql << u"-q"_s << u"-b"_s << u"-user"_s << u"SYSDBA"_s << l.securityDb;
    const ToolRun run = runTool(cmd.takeFirst(), cmd,
                                (u"CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp;\nCOMMIT;\n"_s.arg(password))
                                    .toUtf8());
    if (!run.ok())
        throw fb::Error(u"SYSDBA 암호를 정할 수 없습니다: "_s + run.output.trimmed());
}

// The folders and links of a private layout. Returns what it made.
QStringList preparePrivateLayout(const ServerLayout &l)
{
    QStringList made;
    // The root folder is not in this list: it is created when missing, but its owner and mode are
    // left as they are.
    const QStringList owned{l.confDir, l.dataDir, QFileInfo(l.securityDb).path(), l.runDir, l.runDir + u"/lock"_s,
                            l.runDir + u"/tmp"_s, l.logDir};
    for (const QString &dir : QStringList{l.root} + owned) {
        if (QFileInfo(dir).isDir())
            continue;
        if (!QDir().mkpath(dir))
            throw fb::Error(u"폴더를 만들 수 없습니다: "_s + dir);
        made << dir;
    }
    // Existing folders are included, so another run restores the owner and the mode: full access
    // for user and group, none for others.
    for (const QString &dir : owned) {
        chownToServerUser(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    }
    linkFirebirdFiles(l.confDir);
    // An existing security database is kept, since copying over it would lose the users and
    // passwords set earlier.
    if (!QFileInfo::exists(l.securityDb)) {
        if (!QFile::copy(kSystemSecurityDb, l.securityDb))
            throw fb::Error(u"보안 데이터베이스를 복사할 수 없습니다: "_s + l.securityDb);
        chownToServerUser(l.securityDb);
        QFile::setPermissions(l.securityDb, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::WriteGroup);
        made << l.securityDb;
    }
    return made;
}

// firebird.conf with the centre's settings. Returns the keys it changed.
QStringList writeServerConf(const ServerLayout &l, const SetupOptions &o)
{
    const QString path = l.confDir + u"/firebird.conf"_s;
    QString text;
    // A private layout may start from nothing, but the machine's own file comes with the package,
    // so its absence is an error and no substitute is written.
    if (QFileInfo::exists(path))
        text = QString::fromUtf8(readWholeFile(path));
    else if (l.isPrivate)
        text = kPrivateMarker + u'\n';
    else
        throw fb::Error(u"서버 설정 파일이 없습니다: "_s + path);

    // A key with no value is turned off in the file. An empty bind thus removes a restriction set
    // by an earlier run, and the server listens on every address again.
    std::vector<std::pair<QString, std::optional<QString>>> keys{
        {u"RemoteServicePort"_s, QString::number(o.port)},
        {u"RemoteBindAddress"_s, o.bind.isEmpty() ? std::nullopt : std::optional<QString>(o.bind)},
        {u"WireCrypt"_s, u"Required"_s},
        {u"AuthServer"_s, u"Srp"_s},
    };
    // The port is part of IpcName, so servers with different ports on one machine do not share the
    // name: port 3051 gives pomi_server_3051.
    if (l.isPrivate) {
        keys.push_back({u"ServerMode"_s, u"Super"_s});
        keys.push_back({u"SecurityDatabase"_s, l.securityDb});
        keys.push_back({u"UserManager"_s, u"Srp"_s});
        keys.push_back({u"IpcName"_s, u"pomi_server_%1"_s.arg(o.port)});
        keys.push_back({u"UdfAccess"_s, u"None"_s});
    }
    QStringList changed;
    for (const auto &[key, value] : keys) {
        if (setConfKey(text, key, value))
            changed << (value ? u"%1 = %2"_s.arg(key, *value) : key + u" (모든 주소)"_s);
    }
    // An unchanged file is not rewritten. The returned list also decides in setup whether a
    // running server is restarted.
    if (!changed.isEmpty()) {
        writeKeepingOwner(path, text.toUtf8());
        if (l.isPrivate)
            chownToServerUser(path);
    }
    return changed;
}

bool writeAlias(const ServerLayout &l)
{
    const QString path = l.confDir + u"/databases.conf"_s;
    if (!QFileInfo::exists(path) && l.isPrivate) {
        writeFileAtomically(path, (kPrivateMarker + u'\n').toUtf8());
        chownToServerUser(path);
    }
    // The bytes before and after are compared, so the result is true only when registering the
    // alias altered the file. Creating the file above does not count by itself.
    const QByteArray before = readWholeFile(path);
    registerAlias(path, u"pomispt"_s, l.database());
    return readWholeFile(path) != before;
}

bool waitForPort(const QString &address, int port, int seconds)
{
    // Ten tries a second: 15 seconds make 150 tries with 100 ms between them, plus the time that
    // the tries themselves take.
    for (int i = 0; i < seconds * 10; ++i) {
        if (portAccepts(address, port))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QStringList missingPackages()
{
    QStringList missing;
    for (const QString &package : {u"firebird3.0-server"_s, u"firebird3.0-utils"_s}) {
        const ToolRun run = runTool(u"dpkg-query"_s, {u"-W"_s, u"-f=${db:Status-Status}"_s, package});
        // The status text is checked as well, because dpkg-query also succeeds for a removed
        // package whose settings remain.
        if (!run.ok() || run.output.trimmed() != u"installed"_s)
            missing << package;
    }
    return missing;
}

// The address shown to the user for the desks. A server listening everywhere has no single one, so
// the machine's first IPv4 address that is not loopback is taken, or loopback when there is no
// other.
QString deskAddress(const SetupOptions &o)
{
    if (!o.bind.isEmpty() && o.bind != u"0.0.0.0"_s)
        return o.bind;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return u"127.0.0.1"_s;
}

// The order matters: settings and alias first, then the password while the server is stopped, then
// the start, and last the database through the running server. Each step looks at what is already
// there, so a second run with the same options finds nothing to change. Returns 0 or 1; failures
// in the helpers come as fb::Error.
int setup(const ServerLayout &l, const SetupOptions &o, QTextStream &out, QTextStream &err)
{
    if (::geteuid() != 0) {
        err << u"server-setup은 root 권한으로 실행해야 합니다 (sudo pomiadmin server-setup).\n"_s;
        return 1;
    }
    if (const QStringList missing = missingPackages(); !missing.isEmpty()) {
        err << u"서버에 필요한 패키지가 설치되어 있지 않습니다: %1\n"_s.arg(missing.join(u", "_s))
            << u"설치한 뒤 다시 실행하세요: apt-get install %1\n"_s.arg(missing.join(u' '));
        return 1;
    }
    if (!serverUserExists()) {
        err << u"서버의 사용자 firebird가 없습니다. firebird3.0-server를 다시 설치하세요.\n"_s;
        return 1;
    }

    QStringList changes;
    if (l.isPrivate) {
        for (const QString &made : preparePrivateLayout(l))
            changes << u"만들었습니다: "_s + made;
    }
    const QStringList confChanges = writeServerConf(l, o);
    for (const QString &c : confChanges)
        changes << u"firebird.conf: "_s + c;
    const bool aliasChanged = writeAlias(l);
    if (aliasChanged)
        changes << u"databases.conf: pomispt = "_s + l.database();

    QString password;
    // The password file is the sign that an earlier run set the password. When it is missing, a
    // new password is made and replaces SYSDBA's current one.
    const bool newPassword = !QFileInfo::exists(l.passwordFile);
    if (newPassword) {
        password = randomPassword();
        stopServer(l, o);
        // The file is written only after the password has been set. If isql fails, no file is left
        // behind and the next run tries again.
        setSysdbaPassword(l, password);
        QDir().mkpath(QFileInfo(l.passwordFile).path());
        writeRootOnly(l.passwordFile, (password + u'\n').toUtf8());
        changes << u"SYSDBA 암호를 새로 정했습니다: "_s + l.passwordFile;
    } else {
        password = QString::fromUtf8(readWholeFile(l.passwordFile)).trimmed();
    }

    // Asked after the password step, which may have stopped the server. A new password therefore
    // leads to a start here even when no setting changed.
    const bool running = serverRuns(l, o);
    if (!running || !confChanges.isEmpty() || aliasChanged) {
        stopServer(l, o);
        startServer(l, o);
        changes << (running ? u"서버를 다시 시작했습니다."_s : u"서버를 시작했습니다."_s);
    }
    // A server that listens on every address is reached over loopback; one bound to a single
    // address has to be asked there.
    const QString address = o.bind.isEmpty() || o.bind == u"0.0.0.0"_s ? u"127.0.0.1"_s : o.bind;
    if (!waitForPort(address, o.port, 15)) {
        err << u"서버가 %1 포트 %2에서 응답하지 않습니다.\n"_s.arg(address).arg(o.port);
        if (l.isPrivate)
            err << u"서버 기록: "_s << l.runDir << u"/server.log, "_s << l.logDir << u'\n';
        return 1;
    }

    fb::ConnectParams params;
    params.database = u"%1/%2:pomispt"_s.arg(address).arg(o.port);
    params.user = u"SYSDBA"_s;
    params.password = password;
    int version = 0;
    // The file is looked up on disk, but the database is created through the server under its
    // alias, so the new settings, the alias and the password are used together here.
    if (!QFileInfo::exists(l.database())) {
        fb::Attachment db = createDatabase(params);
        version = readStructureVersion(db);
        changes << u"데이터베이스를 만들었습니다: "_s + l.database();
    } else {
        // Opening an existing database also shows that the password in the file still works; if
        // not, the error ends the command.
        fb::Attachment db = fb::Attachment::open(params);
        version = readStructureVersion(db);
    }

    if (changes.isEmpty()) {
        out << u"바뀐 것이 없습니다 (nothing changed).\n"_s;
    } else {
        out << u"바꾼 것:\n"_s;
        for (const QString &c : changes)
            out << u"  "_s << c << u'\n';
    }
    out << u"서버가 응답합니다: %1 (구조 버전 %2)\n"_s.arg(params.database).arg(version)
        << u"SYSDBA 암호 파일 (root만 읽을 수 있음): "_s << l.passwordFile << u'\n';
    if (o.showPassword)
        out << u"SYSDBA 암호: "_s << password << u'\n';
    // The join command takes this address/port text as it is, and move-to-server takes it with
    // ":pomispt" added.
    const QString deskServer = u"%1/%2"_s.arg(deskAddress(o)).arg(o.port);
    out << u"\n데스크에 필요한 것: 주소 %1, 포트 %2, 별칭 pomispt\n"_s.arg(deskAddress(o)).arg(o.port)
        << u"방화벽에서 TCP 포트 %1을(를) 데스크 PC들에 열어 두세요.\n"_s.arg(o.port)
        << u"데스크를 연결하려면 (암호 파일을 그 PC로 안전하게 옮긴 뒤):\n"_s
        << u"  pomiadmin join --server %1 --folder <프로그램 폴더> --password-file <암호 파일>\n"_s.arg(deskServer)
        << u"단독으로 쓰던 데스크의 자료를 옮기려면:\n"_s
        << u"  pomiadmin move-to-server --file <data_pomispt.fdb> --server %1:pomispt --folder <프로그램 폴더> "
           "--password-file <암호 파일>\n"_s.arg(deskServer);
    return 0;
}

} // namespace

int serverSetupCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"pomiadmin server-setup: the centre's database server (run as root)."_s);
    const QCommandLineOption portOpt(u"port"_s, u"TCP port (default 3050)."_s, u"n"_s, u"3050"_s);
    const QCommandLineOption bindOpt(u"bind"_s, u"Address to listen on (default every address)."_s, u"address"_s);
    const QCommandLineOption rootOpt(u"root-dir"_s,
                                     u"Keep the server's settings, data and run folders under this folder instead "
                                     "of the machine's own server."_s,
                                     u"path"_s);
    const QCommandLineOption noSystemdOpt(u"no-systemd"_s, u"Start the server without systemd."_s);
    const QCommandLineOption showOpt(u"show-password"_s, u"Print SYSDBA's password."_s);
    parser.addOptions({portOpt, bindOpt, rootOpt, noSystemdOpt, showOpt});
    parser.addHelpOption();
    // parse() is used instead of process(), so errors and help go to the given streams and the
    // exit code is returned to the caller. The one positional argument allowed is the command's
    // own name.
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1) {
        err << parser.errorText() << u'\n' << parser.helpText();
        return 2;
    }
    if (parser.isSet(u"help"_s)) {
        out << parser.helpText();
        return 0;
    }
    SetupOptions o;
    bool ok = false;
    o.port = parser.value(portOpt).toInt(&ok);
    if (!ok || o.port < 1 || o.port > 65535) {
        err << u"--port: 1 to 65535\n"_s;
        return 2;
    }
    // The address goes into a line of firebird.conf and into the connection text, so spaces,
    // quotes and slashes are refused. An empty --bind is refused too; an empty bind stands for the
    // option not being given.
    static const QRegularExpression address(u"^[A-Za-z0-9.:-]+$"_s);
    o.bind = parser.value(bindOpt);
    if (parser.isSet(bindOpt) && !address.match(o.bind).hasMatch()) {
        err << u"--bind: an address or a host name\n"_s;
        return 2;
    }
    o.useSystemd = !parser.isSet(noSystemdOpt) && systemdRuns();
    o.showPassword = parser.isSet(showOpt);
    ServerLayout layout = ServerLayout::system();
    if (parser.isSet(rootOpt)) {
        // Cleaning removes a trailing slash and resolves "..", so "/srv/pomi/" and "/srv/pomi"
        // give the same paths. That matters because the FIREBIRD entry of a running server is
        // compared as text.
        const QString root = QDir::cleanPath(parser.value(rootOpt));
        static const QRegularExpression folder(u"^/[A-Za-z0-9._/-]+$"_s);
        if (!folder.match(root).hasMatch() || root == u"/"_s) {
            err << u"--root-dir: an absolute folder of letters, digits and . _ / -\n"_s;
            return 2;
        }
        layout = ServerLayout::under(root);
        o.useSystemd = false;
    }
    try {
        return setup(layout, o, out, err);
    } catch (const fb::Error &e) {
        // What was already reported goes out before the error text.
        out.flush();
        err << e.text() << u'\n';
        return 1;
    }
}
