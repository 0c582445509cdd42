/*
 * Gives tests their surroundings: scripted answers to dialogs, databases, desk folders and
 * servers. Embedded databases are copies of a template file that is made once per structure
 * version and creation code, and the fixtures and desk folders all get theirs through
 * makeDatabaseFile(). Tests against a server take its address from the environment, and OwnServer
 * starts a further one beside it through a script.
 */
#include "support/TestSupport.h"

#include "store/Schema.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <dlfcn.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

void RecordingAsker::tell(Icon icon, const QString &title, const QString &text)
{
    messages.push_back({icon, title, text, {}, false});
}

void RecordingAsker::tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail)
{
    messages.push_back({icon, title, text, detail, false});
}

bool RecordingAsker::confirmLoss(const QString &title, const QString &text)
{
    const bool yes = askYesNo(title, text);
    // askYesNo() has just added its record at the back, so this marks that same question.
    messages.back().enterSaysNo = true;
    return yes;
}

bool RecordingAsker::askYesNo(const QString &title, const QString &text)
{
    messages.push_back({Icon::Question, title, text, {}, false});
    // With no answers queued every question is answered yes. Queued answers are used up in order,
    // one per question.
    if (m_answers.empty())
        return true;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

bool RecordingAsker::askText(const QString &title, const QString &prompt, QString &text)
{
    messages.push_back({Icon::Question, title, prompt, {}, false});
    // No queued text and a queued std::nullopt both act as a cancelled prompt: the result is false
    // and the caller's text stays as it was.
    if (m_texts.empty())
        return false;
    const std::optional<QString> answer = m_texts.front();
    m_texts.pop_front();
    if (!answer)
        return false;
    text = *answer;
    return true;
}

unsigned fileMode(const QString &path)
{
    struct stat st{};
    // Only the nine permission bits are kept, such as 0600 for a file its owner alone may read and
    // write. A path that cannot be looked up gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

fb::ConnectParams embeddedParams(const QString &file)
{
    fb::ConnectParams p;
    p.database = file;
    p.user = u"SYSDBA"_s;
    p.password = u"embedded"_s;
    p.embedded = true;
    return p;
}

namespace {

// Where the templates live: POMI_TEST_TEMPLATE_DIR (the test command gives a
// fresh one per run), else a folder of the build.
QString templateFolder()
{
    const QString folder = qEnvironmentVariable("POMI_TEST_TEMPLATE_DIR");
    return folder.isEmpty() ? QStringLiteral(POMI_TEST_TEMPLATE_DIR) : folder;
}

// What a template was made by: the creation script, the structure version and
// the library that holds the creation code (its size and time, so that a
// rebuilt project never copies a database its predecessor made).
QString templateKey(int structureVersion)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(creationScript().toUtf8());
    hash.addData(QByteArray::number(structureVersion));
    Dl_info info{};
    // Finds the binary that createDatabase() was loaded from. If that fails, the key rests on the
    // script and the version alone.
    if (dladdr(reinterpret_cast<void *>(&createDatabase), &info) != 0 && info.dli_fname != nullptr) {
        const QFileInfo library(QString::fromLocal8Bit(info.dli_fname));
        hash.addData(QByteArray::number(library.size()));
        hash.addData(QByteArray::number(library.lastModified().toMSecsSinceEpoch()));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// The template of a structure version, made the first time a test asks for
// it. Made under another name and renamed into place, so that tests running
// at the same moment either find a whole template or make their own.
QString templateDatabase(int structureVersion)
{
    const QString folder = templateFolder();
    const QString file = u"%1/schema-v%2-%3.fdb"_s.arg(folder).arg(structureVersion).arg(templateKey(structureVersion));
    if (QFileInfo::exists(file))
        return file;
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder of the test database templates");
    // The process id and a random number keep tests that make the same template at once from
    // writing to one file.
    const QString making =
        u"%1/making-%2-%3.fdb"_s.arg(folder).arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
    // The attachment it returns is dropped at the end of this statement, before the file is
    // renamed.
    createDatabase(embeddedParams(making), structureVersion);
    // A rename within one folder replaces the target in one step. When two tests race, the later
    // one puts its own whole template over the first.
    if (std::rename(QFile::encodeName(making).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(making);
        throw std::runtime_error("cannot put the test database template in place");
    }
    return file;
}

} // namespace

fb::ConnectParams makeDatabaseFile(const QString &file, int structureVersion)
{
    // A new database is a copy of the one the creation script makes: made
    // once, copied in a few milliseconds instead of the script's seconds of
    // synchronous page writes.
    if (!QFile::copy(templateDatabase(structureVersion), file))
        throw std::runtime_error("cannot copy the test database template");
    // Nothing is opened here; the caller gets the parameters to attach with. The file must not
    // exist beforehand, because QFile::copy() does not overwrite.
    return embeddedParams(file);
}

fb::ConnectParams makeEmbeddedDatabase(const QTemporaryDir &dir, const QString &name, int structureVersion)
{
    return makeDatabaseFile(dir.filePath(name), structureVersion);
}

// The database lives in the caller's folder, so `dir` must outlive the attachment. A fixture
// ensures this by declaring `dir` before `db`, since members are destroyed in reverse order.
fb::Attachment openNewEmbeddedDatabase(const QTemporaryDir &dir)
{
    if (!dir.isValid())
        throw std::runtime_error("cannot make a temporary folder for the test database");
    return fb::Attachment::open(makeEmbeddedDatabase(dir));
}

TestDatabase::TestDatabase()
    : db(openNewEmbeddedDatabase(dir))
{
}

QString DeskFolder::bin() const
{
    return root.filePath(u"bin"_s);
}

QString DeskFolder::database() const
{
    return root.filePath(u"data/data_pomispt.fdb"_s);
}

static void writeFile(const QString &path, const QString &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(content.toUtf8());
}

void DeskFolder::writeConf(const QString &content) const
{
    writeFile(bin() + u"/pomispt.conf"_s, content);
}

void DeskFolder::writeInstall(const QString &content) const
{
    writeFile(bin() + u"/install.conf"_s, content);
}

QString DeskFolder::defaultInstall()
{
    // The embedded user and password have to match embeddedParams(), and the key phrase has to
    // match the one a test encrypts a password with for pomispt.conf.
    return u"[Database]\nEmbeddedUser=SYSDBA\nEmbeddedPassword=embedded\nDefaultServerPassword=server\n"
           "[Cipher]\nKeyPhrase=0123456789ABCDEF0123456789ABCDEF\n"
           "[Operator]\nInitialPassword=first\n"_s;
}

void DeskFolder::makeStandalone(int structureVersion) const
{
    writeInstall(defaultInstall());
    writeConf(u"[APP]\nTYPE=1\n"_s);
    // QFile::copy() does not make missing folders, so the data folder must be there first.
    QDir().mkpath(QFileInfo(database()).path());
    makeDatabaseFile(database(), structureVersion);
}

std::optional<fb::ConnectParams> serverParams()
{
    const QString server = qEnvironmentVariable("POMI_TEST_SERVER");
    if (server.isEmpty())
        return std::nullopt;
    fb::ConnectParams p;
    // Gives host/port:alias, the form that OwnServer takes apart again to find the port.
    p.database = server + u':' + qEnvironmentVariable("POMI_TEST_SERVER_ALIAS", u"pomispt"_s);
    p.user = qEnvironmentVariable("POMI_TEST_SERVER_USER", u"SYSDBA"_s);
    QFile f(qEnvironmentVariable("POMI_TEST_SERVER_PASSWORD_FILE"));
    // The password stays empty when the file cannot be read; trimming drops the line end a text
    // file usually has.
    if (f.open(QIODevice::ReadOnly))
        p.password = QString::fromUtf8(f.readAll()).trimmed();
    return p;
}

fb::Attachment openServerDatabase()
{
    const auto p = serverParams();
    if (!p)
        throw std::runtime_error("no test server");
    try {
        return fb::Attachment::open(*p);
    } catch (const fb::Error &) {
        // Not there yet: the first test that needs it makes it.
        return createDatabase(*p);
    }
}

qint64 connectionId(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // RDB$DATABASE has exactly one row, so the query gives the connection's number once.
    fb::Statement st(tr, u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s);
    return st.executeReturning()->at(0).toInt64();
}

// Takes a statement as waiting when two looks in a row, about 20 ms apart, find the same one
// active. Seeing 41 and then 41 gives true; 41, nothing, 41 needs one more look, because the empty
// look sets `seen` back to -1. Gives false once the deadline has passed.
bool waitUntilStatementWaits(const fb::Attachment &observer, qint64 other, const QString &table,
                             std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    qint64 seen = -1;
    while (std::chrono::steady_clock::now() < end) {
        // The monitoring tables are a snapshot per transaction: a new one per look.
        fb::Transaction tr(observer, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT MON$STATEMENT_ID FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :other "
                             "AND MON$STATE = 1 AND MON$SQL_TEXT CONTAINING :table"_s);
        st.set(u"other"_s, other).set(u"table"_s, table);
        fb::ResultSet rs = st.query();
        const qint64 active = rs.next() ? rs.value(0).toInt64() : -1;
        rs.close();
        tr.commit();
        if (active >= 0 && active == seen)
            return true;
        seen = active;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TestDesk::TestDesk(const QDateTime &now) : clock(now)
{
    folder.makeStandalone();
    dm = std::make_unique<TDm>(AppPaths(folder.bin()), asker, clock);
    // A data module that did not start is dropped, so a test can check `dm` for null.
    if (!dm->DataModuleCreate())
        dm.reset();
}

TestDesk::~TestDesk() = default;

OwnServer::OwnServer(const QString &name, int portOffset, const QString &wireCrypt) : m_wireCrypt(wireCrypt)
{
    const auto server = serverParams();
    if (!server)
        return;
    // Set before the start, so that the destructor also stops and removes what a failed start left
    // behind.
    dir = u"/tmp/pomispt-%1-%2"_s.arg(name).arg(QCoreApplication::applicationPid());
    // From host/3060:alias the first section keeps 3060:alias and the second 3060; an offset of 1
    // then gives 3061. The server's name has to carry its port for this.
    port = server->database.section(u'/', 1).section(u':', 0, 0).toInt() + portOffset;
    if (!run({u"start"_s, dir, QString::number(port)}))
        return;
    QFile passwordFile(dir + u"/sysdba.password"_s);
    if (!passwordFile.open(QIODevice::ReadOnly))
        return;
    password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    // Set last: true means that the script succeeded and the password was read.
    started = true;
}

OwnServer::~OwnServer()
{
    // An empty `dir` means nothing was started. The return also matters for the removal below,
    // since a QDir of an empty path is the current folder.
    if (dir.isEmpty())
        return;
    // The server is stopped before its folder is removed from under it.
    run({u"stop"_s, dir});
    QDir(dir).removeRecursively();
}

bool OwnServer::run(const QStringList &args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"FB_TEST_WIRE_CRYPT"_s, m_wireCrypt);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(POMI_SCRIPTS_DIR) + u"/fb-test-server.sh"_s, args);
    // Counts as success only when the script ends by itself within 60 seconds with exit code 0; a
    // script that cannot be started gives false too.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
