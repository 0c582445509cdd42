// pomiadmin move-to-server and join: a desk switched to the centre's server.

#include "ServerCommands.h"
#include "ServerTools.h"

#include "backup/RowCounts.h"
#include "backup/ServerBackup.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"
#include "store/IniFile.h"
#include "store/InstallSettings.h"
#include "store/Schema.h"
#include "store/SettingsCipher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Switches a desk from its own database to the server, either taking its data along (moveToServer)
// or only connecting (join). runServerCommand picks the command; readTarget turns the shared
// options into a DeskTarget, from which both the connection and the new settings are made. A move
// reads and backs up the source, checks the target, restores, and compares row counts and
// checksums. In both commands writeSharedSettings comes last, so a failure in an earlier step
// leaves the desk's settings as they were.
constexpr long kIoError = 335544344L; // isc_io_error: the database file is not there
// Compared with the size of the difference, whichever clock is ahead: 60 seconds still passes, 61
// brings a warning. The warning does not stop the join.
constexpr qint64 kClockToleranceSeconds = 60;

// The members and the documents, whose content is compared after a move.
const QStringList kCheckedTables{u"TB_CUSTOMER"_s, u"TB_PROGSALES"_s,  u"TB_PROGUSED"_s,
                                 u"TB_LOCKERSALES"_s, u"TB_SALES"_s,   u"TB_SALES_DETAIL"_s,
                                 u"TB_BUY"_s,       u"TB_BUY_DETAIL"_s, u"TB_ACCOUNT"_s};

// "address/port:alias", the port and the alias optional.
struct ServerName
{
    QString address;
    int port = 3050;
    QString alias = u"pomispt"_s;

    QString server() const { return u"%1/%2"_s.arg(address).arg(port); }
    // The form the Firebird client expects for a remote database, for example
    // "desk1/3050:pomispt".
    QString database() const { return server() + u':' + alias; }

    // Returns nothing for text that does not fit the form or for a port out of range. Parts left
    // out keep the defaults above, so "desk1" alone means port 3050 and alias pomispt.
    static std::optional<ServerName> parse(const QString &text)
    {
        // The address may itself contain colons, so it is matched lazily: in "desk1:centre" it
        // stops at "desk1" and leaves "centre" to the alias group. A greedy match would swallow
        // the alias into the address.
        static const QRegularExpression form(u"^([A-Za-z0-9.:-]+?)(?:/([0-9]{1,5}))?(?::([A-Za-z][A-Za-z0-9_]*))?$"_s);
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        ServerName n;
        n.address = m.captured(1);
        if (m.hasCaptured(2) && !m.captured(2).isEmpty())
            n.port = m.captured(2).toInt();
        if (m.hasCaptured(3) && !m.captured(3).isEmpty())
            n.alias = m.captured(3);
        // Five digits let numbers such as 70000 through the pattern, and 0 fits it as well; both
        // are refused here.
        if (n.port < 1 || n.port > 65535)
            return std::nullopt;
        return n;
    }
};

// Puts a text of several lines on one. CRLF is replaced first, so that such a pair becomes one
// space and not two.
QString plain(const QString &text)
{
    return QString(text).replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
}

// One line that says why, with the engine's text as its detail.
void tellFailure(QTextStream &err, const QString &sentence, const fb::Error &e)
{
    // The sentence is printed unchanged, so callers can join a second line to it with a line
    // break; only the engine's text is flattened.
    err << sentence << u'\n';
    if (e.isWireCryptRefused())
        err << plain(e.text()) << u'\n';
    else
        err << u"  자세한 내용: "_s << plain(e.text()) << u'\n';
}

// The common options of both commands, read the same way.
struct DeskTarget
{
    ServerName server;
    QString folder;
    QString user;
    QString password;
    QString keyPhrase;
};

// Returns nothing only when the given file cannot be read. With neither the option nor
// ISC_PASSWORD set the result is an empty password, and the command goes on to try it.
std::optional<QString> readPassword(const QCommandLineParser &parser, const QCommandLineOption &opt,
                                    QTextStream &err)
{
    if (!parser.isSet(opt))
        return qEnvironmentVariable("ISC_PASSWORD");
    QFile f(parser.value(opt));
    if (!f.open(QIODevice::ReadOnly)) {
        err << u"암호 파일을 읽을 수 없습니다: "_s << f.fileName() << u'\n';
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll()).trimmed();
}

fb::ConnectParams serverParams(const DeskTarget &t)
{
    fb::ConnectParams p;
    p.database = t.server.database();
    p.user = t.user;
    p.password = t.password;
    return p;
}

// pomispt.conf of the desk in shared mode, as the first start's "아니요" and
// the server settings dialog leave it: the type and the [DBMS] keys, the
// password encrypted with the installation's key phrase.
void writeSharedSettings(const DeskTarget &t)
{
    const QString path = QDir(t.folder).absoluteFilePath(u"pomispt.conf"_s);
    // Starts from the desk's present file and changes just the keys below, so its other settings
    // are carried into the saved one.
    IniFile conf = IniFile::fromFile(path);
    conf.writeInteger(u"APP"_s, u"TYPE"_s, 0);
    conf.writeString(u"DBMS"_s, u"COMNAME"_s, QSysInfo::machineHostName());
    conf.writeString(u"DBMS"_s, u"IP"_s, t.server.address);
    conf.writeString(u"DBMS"_s, u"ID"_s, t.user);
    // The key phrase comes from install.conf in the same desk folder, so the stored password
    // belongs to that installation and cannot be copied to a desk with another phrase.
    conf.writeString(u"DBMS"_s, u"PW"_s, EncryptSetting(t.password, t.keyPhrase));
    conf.writeString(u"DBMS"_s, u"PORT"_s, QString::number(t.server.port));
    // The callers do not test for a result; the exception travels up to the command functions,
    // which print it and return 1.
    if (!conf.save(path))
        throw fb::Error(u"설정 파일에 쓸 수 없습니다: "_s + path);
}

// Parses the options both commands share; nothing after telling what is wrong.
std::optional<DeskTarget> readTarget(QCommandLineParser &parser, const QStringList &arguments,
                                     const QList<QCommandLineOption> &more, QTextStream &out, QTextStream &err)
{
    const QCommandLineOption serverOpt(u"server"_s, u"The centre's server: address/port[:pomispt]."_s, u"server"_s);
    const QCommandLineOption folderOpt(u"folder"_s, u"The desk's program folder (install.conf, pomispt.conf)."_s,
                                       u"path"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user (default SYSDBA)."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordOpt(u"password-file"_s,
                                         u"File holding the server's password (else ISC_PASSWORD)."_s, u"path"_s);
    parser.addOptions({serverOpt, folderOpt, userOpt, passwordOpt});
    parser.addOptions(more);
    parser.addHelpOption();
    // The command word is still among the arguments and is the one positional argument expected. A
    // stray word, as in "join now", makes two and is refused.
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 1) {
        err << parser.errorText() << u'\n' << parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(u"help"_s)) {
        out << parser.helpText();
        return std::nullopt;
    }
    if (!parser.isSet(serverOpt) || !parser.isSet(folderOpt)) {
        err << u"--server and --folder are required\n"_s << parser.helpText();
        return std::nullopt;
    }
    DeskTarget t;
    const auto server = ServerName::parse(parser.value(serverOpt));
    if (!server) {
        err << u"--server: address/port:pomispt\n"_s;
        return std::nullopt;
    }
    t.server = *server;
    // The settings written for the desk hold an address and a port but no alias, so another alias
    // given here would be lost.
    if (t.server.alias != u"pomispt"_s) {
        err << u"데스크는 서버의 별칭 pomispt로 연결합니다: "_s << parser.value(serverOpt) << u'\n';
        return std::nullopt;
    }
    t.folder = parser.value(folderOpt);
    t.user = parser.value(userOpt);
    const auto password = readPassword(parser, passwordOpt, err);
    if (!password)
        return std::nullopt;
    t.password = *password;
    // The phrase is read now, although it is needed only for the settings at the very end. A desk
    // without one thus fails before the server is contacted or changed.
    try {
        t.keyPhrase = InstallSettings(QDir(t.folder).absoluteFilePath(InstallSettings::fileName())).cipherKeyPhrase();
    } catch (const MissingSetting &e) {
        err << plain(e.text()) << u'\n';
        return std::nullopt;
    }
    return t;
}

// ---------------------------------------------------------------- what a move compares

// A digest of every row of the table in key order, column by column.
QByteArray tableChecksum(fb::Transaction &tr, const QString &table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The digest depends on the order of the rows, so the same data has to be read in the same
    // order from both databases; hence the explicit sort.
    fb::Statement st(tr, u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        for (const fb::Value &v : rs.row()) {
            // The position of the held type in the variant marks each value, so two values of
            // different types do not hash alike merely because their text is the same.
            const QByteArray kind = QByteArray::number(int(v.data().index()));
            // Dates and times are written in a fixed ISO form with milliseconds, so a difference
            // below one second still changes the digest. Binary values go in byte for byte.
            QByteArray bytes;
            if (const auto *b = std::get_if<QByteArray>(&v.data()))
                bytes = *b;
            else if (const auto *dt = std::get_if<QDateTime>(&v.data()))
                bytes = dt->toString(Qt::ISODateWithMs).toUtf8();
            else if (const auto *t = std::get_if<QTime>(&v.data()))
                bytes = t->toString(Qt::ISODateWithMs).toUtf8();
            else
                bytes = v.toText().toUtf8();
            // The length in front keeps neighbouring columns apart. Without it "ab","c" and
            // "a","bc" would feed the same bytes; with it they start with lengths 2 and 1 and
            // differ.
            hash.addData(QByteArray(kind + ':' + QByteArray::number(bytes.size()) + ':'));
            hash.addData(bytes);
        }
        hash.addData("\n");
    }
    return hash.result().toHex();
}

std::map<QString, QByteArray> contentChecksums(const fb::Attachment &db)
{
    std::map<QString, QByteArray> sums;
    fb::TxOptions snapshot = fb::TxOptions::readOnlyCommitted();
    // A snapshot gives all the tables one common state. With read committed, a sale booked during
    // the run could appear in one table and be missing from another read earlier.
    snapshot.isolation = fb::TxOptions::Isolation::Snapshot;
    fb::Transaction tr(db, snapshot);
    for (const QString &table : kCheckedTables)
        sums[table] = tableChecksum(tr, table);
    tr.commit();
    return sums;
}

// Rows of members or documents: a database the centre already works in.
qint64 dataRows(const TableCounts &counts)
{
    // A table missing from counts adds nothing, so a database without these tables counts as
    // empty. The sum decides whether a move needs --overwrite.
    qint64 rows = 0;
    for (const QString &table : kCheckedTables) {
        if (const auto it = counts.find(table); it != counts.end())
            rows += it->second;
    }
    return rows;
}

// A FIREBIRD root for the restore tool whose client settings ask for the
// encrypted wire, as this program's own attachments do.
QString prepareClientRoot(const QString &folder)
{
    // The folder has to exist before firebird.conf is written into it. The returned path goes to
    // the restore tool in its FIREBIRD variable, which is how the tool comes to read these
    // settings.
    QDir().mkpath(folder);
    writeFileAtomically(folder + u"/firebird.conf"_s, "WireCrypt = Required\nAuthClient = Srp256, Srp\n");
    linkFirebirdFiles(folder);
    return folder;
}

// Returns 0 when the desk has been switched and 1 otherwise. The standalone file is only read and
// backed up, never replaced, so the desk can go on with it after a failed move.
int moveToServer(const DeskTarget &t, const QString &sourceFile, bool overwrite, QTextStream &out, QTextStream &err)
{
    const QString keep = u"옮기지 않았습니다. 이 데스크는 단독으로 그대로 쓸 수 있습니다."_s;
    if (!QFileInfo(sourceFile).isFile()) {
        err << u"단독 데이터베이스 파일이 없습니다: "_s << sourceFile << u'\n' << keep << u'\n';
        return 1;
    }
    const QString install = QDir(t.folder).absoluteFilePath(InstallSettings::fileName());
    fb::ConnectParams source;
    source.database = QFileInfo(sourceFile).absoluteFilePath();
    source.embedded = true;
    // The account comes from the desk's install.conf, with SYSDBA when no name is set there. The
    // same name and password serve the attachment and the backup below.
    source.user = InstallSettings(install).value(u"Database"_s, u"EmbeddedUser"_s);
    if (source.user.isEmpty())
        source.user = u"SYSDBA"_s;
    source.password = InstallSettings(install).value(u"Database"_s, u"EmbeddedPassword"_s);
    // Has to run before the first embedded attachment is opened further down.
    prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, source.database);

    // 1. The source, read whole: a damaged file fails here.
    TableCounts sourceCounts;
    std::map<QString, QByteArray> sourceSums;
    int sourceVersion = 0;
    // Holds the backup file and the client settings of the restore tool. The folder is deleted
    // with its content when work goes out of scope, on the early returns as well as at the end.
    QTemporaryDir work(QDir::tempPath() + u"/pomispt-move-XXXXXX"_s);
    if (!work.isValid()) {
        err << u"임시 폴더를 만들 수 없습니다.\n"_s << keep << u'\n';
        return 1;
    }
    const QString backupFile = work.filePath(u"standalone.fbk"_s);
    try {
        {
            // The inner block closes this attachment before the backup opens the same file by its
            // path.
            fb::Attachment db = fb::Attachment::open(source);
            sourceVersion = readStructureVersion(db);
            // A structure newer than this program knows is refused, and a negative version means
            // that the file is no pomispt database. Both end the move before anything is sent to
            // the server.
            if (sourceVersion > kNewestStructureVersion) {
                err << plain(newerStructureText(sourceVersion)) << u'\n' << keep << u'\n';
                return 1;
            }
            if (sourceVersion < 0) {
                err << u"pomispt 데이터베이스가 아닙니다: "_s << sourceFile << u'\n' << keep << u'\n';
                return 1;
            }
            sourceCounts = RowCounts(db).count();
            // Counts and checksums are taken before the backup. A change made to the source in
            // between would be in the backup but not in them, and the comparison in step 4 would
            // report it.
            sourceSums = contentChecksums(db);
        }
        ServerBackup(BackupEndpoint{QString(), source.user, source.password}).backup(source.database, backupFile);
    } catch (const fb::Error &e) {
        tellFailure(err, u"단독 데이터베이스를 끝까지 읽을 수 없습니다. 파일이 손상되었을 수 있습니다: "_s + sourceFile
                             + u"\n"_s + keep,
                    e);
        return 1;
    }
    out << u"백업했습니다: %1 (표 %2개, 회원과 문서 %3행)\n"_s.arg(sourceFile).arg(sourceCounts.size())
               .arg(dataRows(sourceCounts));

    // 2. The target: refused while the centre works in it, unless told.
    const fb::ConnectParams target = serverParams(t);
    try {
        // The attachment ends with the try block, so this program is no longer connected when the
        // restore replaces the database.
        fb::Attachment db = fb::Attachment::open(target);
        const qint64 rows = dataRows(RowCounts(db).count());
        // A database with no rows in the checked tables is replaced without --overwrite; a single
        // member or document is enough to require it.
        if (rows > 0 && !overwrite) {
            err << u"서버의 데이터베이스 %1에 이미 회원이나 문서가 %2행 있습니다. 덮어쓰려면 --overwrite를 주세요.\n"_s
                       .arg(target.database)
                       .arg(rows)
                << keep << u'\n';
            return 1;
        }
    } catch (const fb::Error &e) {
        // Only a missing database file lets the move continue. A wrong password or an unreachable
        // server has another code and stops it here.
        if (!e.hasCode(kIoError)) {
            tellFailure(err, u"서버의 데이터베이스에 연결할 수 없습니다: "_s + target.database + u"\n"_s + keep, e);
            return 1;
        }
        // No file under the alias yet: the restore makes it.
    }

    // 3. The restore onto the server, by the client tool from this PC's copy.
    const QString clientRoot = prepareClientRoot(work.filePath(u"client"_s));
    // With -rep gbak replaces the database under the alias or creates it if there is none. The
    // password travels in the environment, so it does not appear among the tool's arguments.
    const ToolRun restore = runTool(ServerBackup::findGbak(),
                                    {u"-rep"_s, u"-user"_s, t.user, backupFile, target.database}, {},
                                    {u"ISC_PASSWORD="_s + t.password, u"FIREBIRD="_s + clientRoot});
    if (!restore.ok()) {
        err << u"서버에 복원하지 못했습니다: "_s << target.database << u'\n' << keep << u'\n';
        for (const QString &line : restore.output.split(u'\n', Qt::SkipEmptyParts))
            err << u"  "_s << line << u'\n';
        return 1;
    }

    // 4. The same rows and the same content, table by table.
    try {
        // Opened anew, because the database behind the alias is now the restored one.
        fb::Attachment db = fb::Attachment::open(target);
        const QStringList differences = countDifferences(sourceCounts, RowCounts(db).count());
        QStringList changedTables;
        // Both maps are built from kCheckedTables and so have the same keys. The checksums find
        // what the counts cannot: a table with as many rows as before but a changed value in one
        // of them.
        for (const auto &[table, sum] : contentChecksums(db)) {
            if (sourceSums[table] != sum)
                changedTables << table;
        }
        if (!differences.isEmpty() || !changedTables.isEmpty()) {
            err << u"서버에 복원한 자료가 원본과 다릅니다. 데스크 설정은 바꾸지 않았습니다.\n"_s;
            for (const QString &d : differences)
                err << u"  "_s << d << u'\n';
            for (const QString &table : changedTables)
                err << u"  "_s << table << u": 내용이 다릅니다\n"_s;
            return 1;
        }
        out << u"서버에 복원했습니다: %1 (구조 버전 %2)\n"_s.arg(target.database).arg(readStructureVersion(db))
            << u"표 %1개의 행 수가 원본과 같습니다.\n"_s.arg(sourceCounts.size())
            << u"회원과 문서의 검사합이 원본과 같습니다 (%1).\n"_s.arg(kCheckedTables.join(u", "_s));
    } catch (const fb::Error &e) {
        tellFailure(err, u"복원한 자료를 확인할 수 없습니다. 데스크 설정은 바꾸지 않았습니다."_s, e);
        return 1;
    }

    // 5. Only now the desk goes over.
    writeSharedSettings(t);
    out << u"이 데스크는 이제 서버 %1을(를) 씁니다 (%2).\n"_s.arg(target.database,
                                                               QDir(t.folder).absoluteFilePath(u"pomispt.conf"_s))
        << u"단독 데이터베이스 %1은(는) 그대로 남겨 두었습니다.\n"_s.arg(sourceFile);
    return 0;
}

// Connects with the very address, user and password that are to be stored, so settings that do not
// work are never written. Returns 0 once the desk is switched, 1 otherwise.
int join(const DeskTarget &t, QTextStream &out, QTextStream &err)
{
    const fb::ConnectParams params = serverParams(t);
    int version = 0;
    qint64 clockDifference = 0;
    try {
        fb::Attachment db = fb::Attachment::open(params);
        version = readStructureVersion(db);
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // RDB$DATABASE always has exactly one row, which makes it the usual source for a single
        // value; this is why the result can be read without a check for an empty answer.
        fb::Statement st(tr, u"SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"_s);
        const QDateTime here = QDateTime::currentDateTime();
        const QDateTime there = st.executeReturning()->at(0).toDateTime();
        // Positive when the server is ahead: 10:00:00 here and 10:01:30 there give 90, which is
        // over the tolerance and brings the warning.
        clockDifference = here.secsTo(there);
        tr.commit();
    } catch (const fb::Error &e) {
        tellFailure(err, u"서버에 연결할 수 없습니다: "_s + params.database + u"\n데스크 설정은 바꾸지 않았습니다."_s, e);
        return 1;
    }
    // Tested before the version is compared with the newest one; a negative number would otherwise
    // pass for an old structure that only needs upgrading.
    if (version < 0) {
        err << u"서버의 데이터베이스가 pomispt 데이터베이스가 아닙니다: "_s << params.database << u'\n';
        return 1;
    }
    if (version > kNewestStructureVersion) {
        err << plain(newerStructureText(version)) << u'\n';
        return 1;
    }
    out << u"서버에 연결했습니다: %1 (구조 버전 %2)\n"_s.arg(params.database).arg(version);
    if (version < kNewestStructureVersion)
        out << u"구조 버전이 이 프로그램(%1)보다 낮습니다. 데스크가 처음 연결할 때 구조 단계를 적용합니다.\n"_s.arg(
            kNewestStructureVersion);
    if (qAbs(clockDifference) > kClockToleranceSeconds)
        out << u"경고: 이 컴퓨터의 시각이 서버와 %1초 다릅니다. 방문과 판매의 시각이 어긋나지 않도록 시각을 맞추세요.\n"_s.arg(
            qAbs(clockDifference));
    else
        out << u"서버와의 시각 차이: %1초\n"_s.arg(clockDifference);
    writeSharedSettings(t);
    out << u"이 데스크를 서버에 연결하도록 설정했습니다: "_s << QDir(t.folder).absoluteFilePath(u"pomispt.conf"_s)
        << u'\n';
    return 0;
}

} // namespace

int moveToServerCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"pomiadmin move-to-server: a standalone desk's data onto the centre's server."_s);
    const QCommandLineOption fileOpt(u"file"_s, u"The standalone database (data_pomispt.fdb)."_s, u"path"_s);
    const QCommandLineOption overwriteOpt(u"overwrite"_s, u"Replace a server database that holds data."_s);
    const auto target = readTarget(parser, arguments, {fileOpt, overwriteOpt}, out, err);
    // readTarget returns nothing both after printing the help and after an error. The help option
    // tells them apart, so that asking for help ends with 0.
    if (!target)
        return parser.isSet(u"help"_s) ? 0 : 2;
    if (!parser.isSet(fileOpt)) {
        err << u"--file is required\n"_s;
        return 2;
    }
    // Catches what moveToServer does not handle itself, such as the settings file that cannot be
    // saved in its last step.
    try {
        return moveToServer(*target, parser.value(fileOpt), parser.isSet(overwriteOpt), out, err);
    } catch (const fb::Error &e) {
        err << plain(e.text()) << u'\n';
        return 1;
    }
}

// Has no options beyond the shared ones, so the empty list goes to readTarget and nothing is left
// to check afterwards.
int joinCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"pomiadmin join: this desk in shared mode on the centre's server."_s);
    const auto target = readTarget(parser, arguments, {}, out, err);
    if (!target)
        return parser.isSet(u"help"_s) ? 0 : 2;
    try {
        return join(*target, out, err);
    } catch (const fb::Error &e) {
        err << plain(e.text()) << u'\n';
        return 1;
    }
}

// An empty result means that the command is not one of these and the caller may look elsewhere; in
// that case neither the streams nor the client library have been touched.
std::optional<int> runServerCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &command = arguments[1];
    int rc = 0;
    // The arguments are passed on whole, command word included, because readTarget counts on
    // finding it as the positional argument.
    if (command == u"server-setup"_s)
        rc = serverSetupCommand(arguments, out, err);
    else if (command == u"move-to-server"_s)
        rc = moveToServerCommand(arguments, out, err);
    else if (command == u"join"_s)
        rc = joinCommand(arguments, out, err);
    else
        return std::nullopt;
    out.flush();
    err.flush();
    // The command has returned by now and its attachments, all local objects, are closed; the
    // client library must not be shut down under an open one.
    fb::shutdownClient();
    return rc;
}
