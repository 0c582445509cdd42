/*
 * Restricts permissions at creation, through the process umask for files and an explicit mode for
 * folders.
 */
#include "backup/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr mode_t kPrivateMask = 027;
constexpr mode_t kFolderMode = 0750;

} // namespace

PrivateFileMask::PrivateFileMask()
{
    // umask can only be read by setting it, hence two calls: 022 becomes 027, while a stricter 077
    // stays 077.
    const mode_t previous = ::umask(kPrivateMask);
    ::umask(previous | kPrivateMask);
    m_previous = previous;
}

PrivateFileMask::~PrivateFileMask()
{
    ::umask(mode_t(m_previous));
}

std::function<void()> privateChildMask()
{
    return [] {
        const mode_t previous = ::umask(kPrivateMask);
        ::umask(previous | kPrivateMask);
    };
}

int makePrivateFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (path.isEmpty())
        return ENOENT;
    // The missing part of the path, outermost first.
    QStringList missing;
    // If only /a exists, /a/b/c yields /a/b, then /a/b/c.
    for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p);) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    for (const QString &p : missing) {
        // A folder created meanwhile by another process is accepted; the final isDir check rejects
        // a plain file.
        if (::mkdir(QFile::encodeName(p).constData(), kFolderMode) != 0 && errno != EEXIST)
            return errno;
    }
    return QFileInfo(path).isDir() ? 0 : ENOTDIR;
}
