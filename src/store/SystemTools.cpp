/*
 * Runs a shell command while handing its output over line by line, copies a file into a backup
 * sub-folder, and sends SIGTERM to processes found by program name through /proc. The functions
 * share no state and report failure only through their return values.
 */
#include "store/SystemTools.h"

#include "store/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

int RunCommand(const QString &command, const QString &folder, QStringList &output,
               const std::function<void(bool)> &busy)
{
    output.clear();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    keepDescriptorsFromChild(process);
    process.start(u"/bin/sh"_s, {u"-c"_s, command});
    if (!process.waitForStarted())
        return -1;
    if (busy)
        busy(true);
    // Bytes wait here until their newline arrives, so a UTF-8 character split between two reads is
    // decoded whole.
    QByteArray pending;
    auto take = [&](bool flushAll) {
        pending += process.readAll();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            QString line = QString::fromUtf8(pending.left(nl));
            if (line.endsWith(u'\r'))
                line.chop(1);
            output << line;
            pending.remove(0, nl + 1);
        }
        if (flushAll && !pending.isEmpty()) {
            output << QString::fromUtf8(pending);
            pending.clear();
        }
    };
    // Poll every 100 ms so that the output list grows while the command runs.
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(100);
        take(false);
    }
    // A last line without a newline is still pending after the loop and is added here.
    take(true);
    if (busy)
        busy(false);
    // A shell ended by a signal gives -1 too, the same value as a failed start.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool CopyToBackupFolder(const QString &folder, const QString &fileName)
{
    const QDir backup(QDir(folder).absoluteFilePath(u"backup"_s));
    if (!backup.exists() && !QDir().mkpath(backup.path()))
        return false;
    const QString source = QFileInfo(fileName).isAbsolute() ? fileName : QDir(folder).absoluteFilePath(fileName);
    // Only the last part of the name is kept: data/a.txt becomes backup/a.txt.
    const QString target = backup.absoluteFilePath(QFileInfo(fileName).fileName());
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

#include <QDirIterator>

#include <signal.h>
#include <unistd.h>

int EndProcessesNamed(const QString &programName)
{
    int ended = 0;
    const QDir proc(u"/proc"_s);
    const auto ownUid = ::getuid();
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Non-numeric entries of /proc are no processes; the caller's own process is left running.
        if (!isPid || pid == qint64(::getpid()))
            continue;
        const QFileInfo exe(proc.filePath(entry + u"/exe"_s));
        if (exe.ownerId() != ownUid)
            continue;
        if (QFileInfo(exe.symLinkTarget()).fileName() != programName)
            continue;
        // Counts accepted signals without waiting for the processes to exit.
        if (::kill(pid_t(pid), SIGTERM) == 0)
            ++ended;
    }
    return ended;
}
