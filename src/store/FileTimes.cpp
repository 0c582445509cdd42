/*
 * Reads a file's modification time in whole seconds and, after a rewrite, moves it forward if it
 * has not advanced.
 */
#include "store/FileTimes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

qint64 modificationSecond(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtime);
}

void moveModificationPast(const QString &path, qint64 second)
{
    if (second < 0 || modificationSecond(path) > second)
        return;
    // UTIME_OMIT leaves the access time alone; for second 100 the modification time becomes
    // exactly 101.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(second + 1), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}
