#include "store/ChildProcess.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace {

#ifndef CLOSE_RANGE_CLOEXEC
constexpr unsigned kCloseRangeCloexec = 1U << 2;
#else
constexpr unsigned kCloseRangeCloexec = CLOSE_RANGE_CLOEXEC;
#endif

// The upper end of the descriptor loop when the kernel has no close_range.
constexpr rlim_t kMostDescriptors = 1 << 16;

} // namespace

void markDescriptorsCloseOnExec()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, kCloseRangeCloexec) == 0)
        return;
#endif
    rlimit limit{};
    rlim_t last = kMostDescriptors;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        last = std::min(limit.rlim_cur, kMostDescriptors);
    for (int fd = 3; rlim_t(fd) < last; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

void keepDescriptorsFromChild(QProcess &process, std::function<void()> alsoInChild)
{
    if (!alsoInChild) {
        process.setChildProcessModifier(&markDescriptorsCloseOnExec);
        return;
    }
    process.setChildProcessModifier([also = std::move(alsoInChild)] {
        also();
        markDescriptorsCloseOnExec();
    });
}

bool startDetachedProgram(const QString &program, const QStringList &args, const QString &folder, qint64 *pid)
{
    // QProcess::startDetached does not run a child modifier (Qt 6.4), so the
    // program is started as an ordinary child that forks once more before
    // its exec: the first child ends at once, the second runs the program in
    // a session of its own and is nobody's child of ours. The second still
    // holds QProcess's start pipe, so a failed exec is reported as usual; its
    // id comes back through a pipe of our own.
    int idPipe[2];
    if (::pipe2(idPipe, O_CLOEXEC) != 0)
        return false;
    const int idWriter = idPipe[1];
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setChildProcessModifier([idWriter] {
        markDescriptorsCloseOnExec();
        const pid_t grandChild = ::_Fork();
        if (grandChild < 0)
            ::_exit(127);
        if (grandChild > 0) {
            const qint64 id = grandChild;
            const bool told = ::write(idWriter, &id, sizeof id) == ssize_t(sizeof id);
            ::_exit(told ? 0 : 127);
        }
        ::setsid();
    });
    process.start();
    ::close(idWriter);
    const bool started = process.waitForStarted(-1);
    // The first child ends right after its fork.
    process.waitForFinished(-1);
    qint64 id = 0;
    const bool gotId = ::read(idPipe[0], &id, sizeof id) == ssize_t(sizeof id);
    ::close(idPipe[0]);
    const bool ok = started && gotId && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok && pid)
        *pid = id;
    return ok;
}

namespace {

QString desktopOpener()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

bool hasDesktopOpener()
{
    return !desktopOpener().isEmpty();
}

bool openWithDesktopOpener(const QString &url)
{
    const QString opener = desktopOpener();
    return !opener.isEmpty() && startDetachedProgram(opener, {url}, QDir::homePath());
}
