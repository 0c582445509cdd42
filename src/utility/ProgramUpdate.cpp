#include "utility/ProgramUpdate.h"

#include "shell/Downloader.h"
#include "shell/UpdateInfo.h"
#include "store/ChildProcess.h"
#include "store/SystemTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcProgramUpdate, "pomi.update")

} // namespace

ProgramUpdate::Job ProgramUpdate::jobFor(const InstallSettings &install, const QString &folder,
                                         const QString &fileName, const QString &historyFolder)
{
    Job job;
    job.programUrl = Downloader::makerFileUrl(install, u"upfile/"_s + fileName);
    const QString history = updateHistoryName(fileName);
    job.historyUrl = Downloader::makerFileUrl(install, u"update/"_s + history);
    job.folder = folder;
    job.fileName = fileName;
    job.historyFile = QDir(historyFolder).absoluteFilePath(history);
    job.publicKey = Downloader::makerPublicKey(install);
    return job;
}

ProgramUpdate::ProgramUpdate(QObject *parent) : QObject(parent), m_downloader(new Downloader(this))
{
    m_start = [](const QString &program, const QStringList &args, const QString &folder) {
        return startDetachedProgram(program, args, folder);
    };
    connect(m_downloader, &Downloader::progress, this, [this](qint64 received, qint64 total) {
        if (!m_fetchingHistory)
            emit progress(received, total);
    });
    connect(m_downloader, &Downloader::finished, this, [this](bool ok) {
        if (m_fetchingHistory)
            historyDownloaded(ok);
        else
            programDownloaded(ok);
    });
}

ProgramUpdate::~ProgramUpdate()
{
    m_downloader->abort();
    // The temporary file is removed only while a job runs. Once the rename is done, nothing is
    // left under that name and the removal has no effect.
    if (m_running)
        QFile::remove(temporaryFile());
}

QString ProgramUpdate::target() const
{
    return QDir(m_job.folder).absoluteFilePath(m_job.fileName);
}

QString ProgramUpdate::temporaryFile() const
{
    // The temporary file lies in the program's own folder because rename works only within one
    // file system. For "pomispt" it is ".pomispt.new".
    return QDir(m_job.folder).absoluteFilePath(u"."_s + m_job.fileName + u".new"_s);
}

void ProgramUpdate::start(const Job &job)
{
    // A second call during a job is ignored, as m_job must stay the same until end().
    if (m_running)
        return;
    m_job = job;
    m_running = true;
    m_fetchingHistory = false;
    m_downloader->setProgramFile(true);
    m_downloader->setPublicKey(job.publicKey);
    m_downloader->start(job.programUrl, temporaryFile());
}

void ProgramUpdate::programDownloaded(bool ok)
{
    if (!ok)
        return end(Result::DownloadFailed, m_downloader->errorText());
    if (!replaceProgram())
        return end(Result::ReplaceFailed);
    emit programReplaced();

    // The flag must change before the second transfer starts, or its finished signal would be
    // taken for the program's.
    m_fetchingHistory = true;
    m_downloader->setProgramFile(false);
    emit historyFetching(m_job.historyUrl.toString());
    m_downloader->start(m_job.historyUrl, m_job.historyFile);
}

bool ProgramUpdate::replaceProgram()
{
    const QString program = target();
    const QString fresh = temporaryFile();
    if (QFileInfo::exists(program)) {
        const QString kept = QDir(m_job.folder).absoluteFilePath(u"backup/"_s + m_job.fileName);
        // An earlier backup is kept only if the job asks for it and the copy exists; otherwise the
        // present file must be copied, and a failed copy stops the replacement with the old
        // program untouched.
        const bool keep = m_job.keepEarlierBackup && QFileInfo::exists(kept);
        if (!keep && !CopyToBackupFolder(m_job.folder, m_job.fileName)) {
            qCWarning(lcProgramUpdate).noquote() << "cannot copy" << program << "into backup/";
            QFile::remove(fresh);
            return false;
        }
        // The rename brings the new file's permissions along, so they are set beforehand: an old
        // file with 0755 and a new one with 0600 give 0755.
        QFile::setPermissions(fresh, QFile::permissions(program) | QFile::permissions(fresh));
    }
    // This also covers a first installation, where there is no old file to take the executable bit
    // from.
    QFile::setPermissions(fresh, QFile::permissions(fresh) | QFile::ExeOwner | QFile::ExeUser);
    // rename(2) replaces the old file in one step; a running copy keeps its
    // open file, the next start finds the new one.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(program).toStdString(),
                            error);
    if (error) {
        qCWarning(lcProgramUpdate).noquote() << "cannot replace" << program << ":"
                                             << QString::fromStdString(error.message());
        QFile::remove(fresh);
        return false;
    }
    return true;
}

void ProgramUpdate::historyDownloaded(bool ok)
{
    m_fetchingHistory = false;
    if (ok) {
        emit historySaved(QFileInfo(m_job.historyFile).fileName());
        if (m_open)
            m_open(m_job.historyFile);
    } else {
        qCWarning(lcProgramUpdate).noquote() << "no change history from" << m_job.historyUrl.toString() << ":"
                                             << m_downloader->errorText();
    }
    // The start is tried whether or not the history arrived. If it fails, the new file is already
    // in place and stays there.
    if (!m_start || !m_start(target(), m_job.arguments, m_job.folder))
        return end(Result::StartFailed, u"cannot start "_s + target());
    end(Result::Done);
}

void ProgramUpdate::end(Result result, const QString &logText)
{
    // The state is cleared before the signal, so a slot of finished() may start another job.
    m_running = false;
    m_fetchingHistory = false;
    if (!logText.isEmpty())
        qCWarning(lcProgramUpdate).noquote() << "update of" << m_job.fileName << ":" << logText;
    emit finished(result);
}
