/*
 * Talks to Firebird's service manager to back a database up and to prove that the file restores,
 * and runs gbak as a child process for backups made on this PC. A Service object starts one
 * request and then drains its output, which is also how the code waits for the task and learns of
 * its failure. The verbose lines of a backup must reach a WrittenRows before check runs, because
 * check compares the restored copy against them. The copy's name is derived from the backup's name
 * in one place, so restoring, counting and dropping all meet the same database. Engine errors
 * travel as fb::Error; check turns them into the text of its verdict.
 */
#include "backup/ServerBackup.h"

#include "backup/PrivateFiles.h"
#include "store/ChildProcess.h"
#include "store/FbClient.h"
#include "store/FbInternals.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <vector>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace {

using fb::detail::master;
using fb::detail::Status;
using fb::detail::toError;
using fb::detail::Xpb;

// The engine's interface calls report failure in the status they are given, so each call whose
// failure matters is followed by this; it turns a failed status into an fb::Error.
void check(Status &st)
{
    if (st.failed())
        throw toError(st.raw());
}

// One attachment to a service manager, detached when it goes.
class Service
{
public:
    explicit Service(const BackupEndpoint &endpoint)
    {
        // An empty password is left out of the block altogether instead of being sent as an empty
        // item. The configuration text depends on whether the endpoint is embedded, which an empty
        // server name means.
        Xpb spb(IXpbBuilder::SPB_ATTACH);
        spb.text(isc_spb_user_name, endpoint.user);
        if (!endpoint.password.isEmpty())
            spb.text(isc_spb_password, endpoint.password);
        spb.text(isc_spb_config, fb::detail::attachConfig(endpoint.server.isEmpty()));
        IProvider *provider = master()->getDispatcher();
        Status st;
        m_svc = provider->attachServiceManager(&st, endpoint.serviceManager().toUtf8().constData(), spb.length(),
                                               spb.buffer());
        // Released before the status is checked, so that a refused attach, which throws below,
        // does not leak the provider.
        provider->release();
        if (st.failed())
            m_svc = nullptr;
        check(st);
    }
    ~Service()
    {
        if (!m_svc)
            return;
        // A successful detach gives up the reference by itself; release is only for the case where
        // detach failed and the reference is still held. The status is not passed on, since a
        // destructor must not throw.
        Status st;
        m_svc->detach(&st);
        if (st.failed())
            m_svc->release();
    }
    // A copy would detach the same service handle a second time.
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    void start(Xpb &request)
    {
        Status st;
        m_svc->start(&st, request.length(), request.buffer());
        check(st);
    }

    // Reads the service's output line by line until it ends. The outcome of
    // the task (its error, if any) comes with the last answers.
    void readLines(const BackupLineSink &lines)
    {
        // Each query asks for one more line of output. The loop goes on until the service answers
        // with a line of length 0.
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> answer(16384);
        for (;;) {
            Status st;
            m_svc->query(&st, 0, nullptr, sizeof items, items, unsigned(answer.size()), answer.data());
            check(st);
            const unsigned char *p = answer.data();
            const unsigned char *end = p + answer.size();
            bool finished = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line) {
                    // The length is two bytes, low byte first: 05 00 means that five bytes of text
                    // follow. p then moves past the length and, further down, past the text to the
                    // next item.
                    const int length = int(isc_portable_integer(p, 2));
                    p += 2;
                    if (length == 0) {
                        finished = true;
                        break;
                    }
                    // Without a sink the lines are still consumed, so a caller can pass {} just to
                    // wait for the end of the task.
                    if (lines)
                        lines(QString::fromUtf8(reinterpret_cast<const char *>(p), length));
                    p += length;
                } else if (item == isc_info_truncated || item == isc_info_data_not_ready
                           || item == isc_info_svc_timeout) {
                    // This leaves only the inner loop. finished is still false, so the service is
                    // queried again: no data yet is not the end of the task.
                    break;
                } else {
                    throw fb::Error(u"백업 서비스의 응답을 읽을 수 없습니다."_s);
                }
            }
            if (finished)
                return;
        }
    }

private:
    IService *m_svc = nullptr;
};

// Parameters for attaching to the copy. The path gets the server's prefix here, whereas the
// service requests take it bare, because they already run on that server.
fb::ConnectParams copyParams(const BackupEndpoint &endpoint, const QString &path)
{
    fb::ConnectParams p;
    p.database = endpoint.databaseOn(path);
    p.user = endpoint.user;
    p.password = endpoint.password;
    p.embedded = endpoint.server.isEmpty();
    return p;
}

// "<file without .fbk>.check.fdb", in the folder and with the separators of the file.
QString copyName(const QString &file)
{
    // "a.FBK" gives "a.check.fdb"; a name without the suffix is kept whole, so "a.bak" gives
    // "a.bak.check.fdb".
    QString base = file;
    if (base.endsWith(u".fbk"_s, Qt::CaseInsensitive))
        base.chop(4);
    return base + u".check.fdb"_s;
}

} // namespace

void dropDatabaseFile(const fb::ConnectParams &params)
{
    Xpb dpb(IXpbBuilder::DPB);
    dpb.text(isc_dpb_user_name, params.user);
    if (!params.password.isEmpty())
        dpb.text(isc_dpb_password, params.password);
    dpb.text(isc_dpb_config, fb::detail::attachConfig(params.embedded));
    IProvider *provider = master()->getDispatcher();
    Status st;
    IAttachment *att = provider->attachDatabase(&st, params.database.toUtf8().constData(), dpb.length(), dpb.buffer());
    provider->release();
    check(st);
    // A successful drop also ends the attachment. After a failure it still exists and has to be
    // detached, with a second status so that the drop's own error, saved first, is the one thrown.
    att->dropDatabase(&st);
    if (st.failed()) {
        const fb::Error e = toError(st.raw());
        Status st2;
        att->detach(&st2);
        if (st2.failed())
            att->release();
        throw e;
    }
}

QString BackupEndpoint::serviceManager() const
{
    return server.isEmpty() ? u"service_mgr"_s : server + u":service_mgr"_s;
}

QString BackupEndpoint::databaseOn(const QString &pathOrAlias) const
{
    return server.isEmpty() ? pathOrAlias : server + u':' + pathOrAlias;
}

QStringList BackupCheck::lines() const
{
    if (ok)
        return {u"백업 검증 완료"_s};
    QStringList out{u"백업 검증 실패"_s};
    // The error may hold several gbak messages joined by line breaks; each becomes a line of its
    // own.
    if (!error.isEmpty())
        out << error.split(u'\n', Qt::SkipEmptyParts);
    out << differences;
    return out;
}

void ServerBackup::backup(const QString &database, const QString &file, const BackupLineSink &lines) const
{
    Service service(m_endpoint);
    Xpb request(IXpbBuilder::SPB_START);
    // The action must come first in the request. The verbose tag is what makes the service send
    // the lines that WrittenRows counts from.
    request.tag(isc_action_svc_backup).text(isc_spb_dbname, database).text(isc_spb_bkp_file, file)
        .tag(isc_spb_verbose);
    service.start(request);
    // start returns while the backup is still running; reading to the end is the wait, and a
    // failure of the backup is thrown from here.
    service.readLines(lines);
}

BackupCheck ServerBackup::check(const QString &file, const TableCounts &live, const WrittenRows &written) const
{
    BackupCheck result;
    if (written.counts().empty()) {
        result.error = u"백업이 쓴 행 수를 알 수 없습니다."_s;
        return result;
    }
    // A file shorter than the backup wrote is never handed to the restore:
    // at its end the restore asks for a next volume on the engine's standard
    // output, which in a server is whatever file or connection holds that
    // descriptor then. Only a file that this PC sees can be measured.
    if (const QFileInfo here(file); written.bytes() > 0 && here.isFile() && here.size() != written.bytes()) {
        result.error = u"백업 파일의 크기가 백업이 쓴 크기와 다릅니다(%1바이트 중 %2바이트)."_s.arg(written.bytes())
                           .arg(here.size());
        return result;
    }
    const fb::ConnectParams copy = copyParams(m_endpoint, copyName(file));
    bool restored = false;
    try {
        Service service(m_endpoint);
        Xpb request(IXpbBuilder::SPB_START);
        // isc_spb_res_create refuses to overwrite an existing database, so a file already at the
        // copy's name makes the restore fail.
        request.tag(isc_action_svc_restore).text(isc_spb_bkp_file, file).text(isc_spb_dbname, copyName(file))
            .integer(isc_spb_options, isc_spb_res_create).tag(isc_spb_verbose);
        service.start(request);
        restored = true; // from here on a copy may exist, complete or not
        // A backup cut short restores without an error as far as it goes:
        // only the restore's last line says that it reached the end.
        QStringList errors;
        bool finished = false;
        service.readLines([&](const QString &line) {
            const QString text = line.trimmed();
            // The prefix is 12 characters long, so "gbak: ERROR:disk full" is kept as "disk full".
            // The errors are collected and thrown together after the output has ended.
            if (text.startsWith(u"gbak: ERROR:"_s))
                errors << text.mid(12).trimmed();
            else if (text.endsWith(u"finishing, closing, and going home"_s))
                finished = true;
        });
        if (!errors.isEmpty())
            throw fb::Error(errors.join(u'\n'));
        if (!finished)
            throw fb::Error(u"백업 파일을 끝까지 복원하지 못했습니다."_s);
        TableCounts counts;
        {
            // The inner block closes this attachment before the copy is dropped, which needs the
            // database to itself.
            fb::Attachment db = fb::Attachment::open(copy);
            counts = RowCounts(db).count();
        }
        result.differences = backupContentProblems(live, written.counts(), counts);
        result.ok = result.differences.isEmpty();
    } catch (const fb::Error &e) {
        result.error = e.text();
    }
    if (restored) {
        try {
            try {
                dropDatabaseFile(copy);
            } catch (const fb::Error &) {
                // A restore that stopped half-way leaves its copy shut down:
                // brought online first, it can be dropped.
                Service service(m_endpoint);
                Xpb online(IXpbBuilder::SPB_START);
                online.tag(isc_action_svc_properties).text(isc_spb_dbname, copyName(file))
                    .integer(isc_spb_options, isc_spb_prp_db_online);
                service.start(online);
                // Waits until the copy is online before the second drop. If that drop fails too,
                // its error goes to the outer handler.
                service.readLines({});
                dropDatabaseFile(copy);
            }
        } catch (const fb::Error &e) {
            // A restore that failed half-way usually leaves nothing to drop;
            // a copy that was counted must go.
            if (result.error.isEmpty()) {
                // Even matching rows do not pass when the copy stays behind. An earlier error is
                // kept, as it tells more than the failed clean-up.
                result.ok = false;
                result.error = u"검증용 사본을 지우지 못했습니다: "_s + e.text();
            }
        }
    }
    return result;
}

QStringList ServerBackup::deskArguments(const DeskBackupCommand &command)
{
    return {u"-b"_s, u"-z"_s, command.database, command.file, u"-verbose"_s, u"-user"_s, command.user};
}

QString ServerBackup::findGbak()
{
    const QString found = QStandardPaths::findExecutable(u"gbak"_s);
    return found.isEmpty() ? u"/usr/bin/gbak"_s : found;
}

DeskBackupRun ServerBackup::backupOnDesk(const DeskBackupCommand &command, const BackupLineSink &lines,
                                         const std::function<void(qint64)> &started)
{
    DeskBackupRun run;
    QProcess process;
    // The tool inherits the whole environment of this process, with the two credentials added for
    // the child alone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"ISC_USER"_s, command.user);
    env.insert(u"ISC_PASSWORD"_s, command.password);
    process.setProcessEnvironment(env);
    // With both channels merged, the tool's error messages reach the sink among its verbose lines.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The .fbk gbak makes holds every member's data: 0640 from the start.
    keepDescriptorsFromChild(process, privateChildMask());
    process.start(command.program.isEmpty() ? findGbak() : command.program, deskArguments(command));
    if (!process.waitForStarted()) {
        run.error = process.errorString();
        return run;
    }
    if (started)
        started(process.processId());

    // While the tool runs, only complete lines are taken: of "abc\nde" the sink gets "abc", and
    // "de" waits for its end. With all set, an unterminated tail is delivered too.
    auto readLines = [&](bool all) {
        while (process.canReadLine() || (all && process.bytesAvailable() > 0)) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            if (lines && !line.isEmpty())
                lines(line);
        }
    };
    while (process.state() != QProcess::NotRunning) {
        // The wait of at most 100 ms also lets QProcess notice the exit without an event loop.
        process.waitForReadyRead(100);
        readLines(false);
    }
    readLines(true);
    // The exit code means something only after a normal exit, so the exit status is looked at
    // first.
    if (process.exitStatus() != QProcess::NormalExit)
        run.error = u"gbak이 비정상 종료되었습니다."_s;
    else if (process.exitCode() != 0)
        run.error = u"gbak 종료 코드 %1"_s.arg(process.exitCode());
    run.ok = run.error.isEmpty();
    return run;
}

bool writeCheckFile(const QString &backupFile, const BackupCheck &check, const QString &stamp)
{
    // Declared ahead of the open and alive to the end of the function, so it is in force when the
    // file is created.
    const PrivateFileMask mask;
    QFile f(backupFile + u".txt"_s);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = stamp + u"\r\n"_s + check.lines().join(u"\r\n"_s) + u"\r\n"_s;
    // write may only fill the buffer; a full disk can show up first in flush, so both must
    // succeed.
    return f.write(text.toUtf8()) >= 0 && f.flush();
}
