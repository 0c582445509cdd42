/*
 * Finds or makes the folder that only the desk's user may enter, and checks that a local socket's
 * peer has the same user id. The runtime folder is tried first, then one in the home folder;
 * either is returned only after isOwnPrivateFolder has accepted it.
 */
#include "store/OwnUser.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr mode_t kPrivateMode = S_IRWXU;

bool ownFolderStat(const QString &path, struct stat &st)
{
    // lstat does not follow a link, so a link to a folder fails S_ISDIR.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid();
}

} // namespace

bool isOwnPrivateFolder(const QString &path)
{
    struct stat st{};
    return ownFolderStat(path, st) && (st.st_mode & 07777) == kPrivateMode;
}

QString ownPrivateFolder(const QString &runtimeDir, const QString &home)
{
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir) && isOwnPrivateFolder(runtimeDir))
        return QDir::cleanPath(runtimeDir);
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {};
    const QString folder = QDir::cleanPath(home + u"/.pomispt"_s);
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), kPrivateMode) != 0 && errno != EEXIST)
        return {};
    struct stat st{};
    if (!ownFolderStat(folder, st))
        return {};
    // The umask may narrow mkdir's mode and an existing folder may have another one, so the mode
    // is set here, once ownership is established.
    if ((st.st_mode & 07777) != kPrivateMode && ::chmod(encoded.constData(), kPrivateMode) != 0)
        return {};
    return isOwnPrivateFolder(folder) ? folder : QString();
}

QString ownPrivateFolder()
{
    return ownPrivateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::homePath());
}

bool peerIsOwnUser(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}
