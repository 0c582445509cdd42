// The programs the desk starts get none of its open files: not the database,
// not the embedded engine's lock, not a file it has open, whether the desk
// waits for them or lets them run on; and a program that cannot be started
// is still reported as such.

#include "store/ChildProcess.h"
#include "store/SystemTools.h"
#include "support/EmbeddedDbTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What /proc/self/fd of the child holds, sorted: ls itself adds the one it
// reads the folder through.
using FdLister = std::function<QStringList(const QString &folder)>;

QStringList sortedLines(QStringList lines)
{
    lines.removeAll(QString());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The listing a program that runs on by itself leaves in the file.
QStringList listingWrittenTo(const QString &file)
{
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(file) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return sortedLines(QString::fromUtf8(f.readAll()).split(u'\n'));
}

QStringList listedByCommand(const QString &folder)
{
    QStringList output;
    EXPECT_EQ(RunCommand(u"exec ls /proc/self/fd"_s, folder, output), 0);
    return sortedLines(output);
}

QStringList listedByOwnProcess(const QString &)
{
    QProcess process;
    keepDescriptorsFromChild(process);
    process.start(u"/bin/ls"_s, {u"/proc/self/fd"_s});
    EXPECT_TRUE(process.waitForFinished(10000));
    return sortedLines(QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'));
}

QStringList listedByDetachedProgram(const QString &folder)
{
    const QString done = QDir(folder).filePath(u"fds.txt"_s);
    qint64 pid = 0;
    EXPECT_TRUE(startDetachedProgram(u"/bin/sh"_s, {u"-c"_s, u"ls /proc/self/fd > fds.tmp; mv fds.tmp fds.txt"_s},
                                     folder, &pid));
    EXPECT_GT(pid, 0);
    return listingWrittenTo(done);
}

// A stand-in for the desktop's opener, first on the search path, which lists
// its descriptors into the file it is asked to open.
QStringList listedByDesktopOpener(const QString &folder)
{
    QFile opener(QDir(folder).filePath(u"xdg-open"_s));
    EXPECT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nls /proc/self/fd > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n");
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder) + ':' + oldPath);
    const QString done = QDir(folder).filePath(u"fds.txt"_s);
    EXPECT_TRUE(hasDesktopOpener());
    EXPECT_TRUE(openWithDesktopOpener(done));
    qputenv("PATH", oldPath);
    return listingWrittenTo(done);
}

class ChildProcesses : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // An open file without close-on-exec, as a library might leave one.
        plainFd = ::open(dir.filePath(u"held.txt"_s).toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(plainFd, 3);
        held.setFileName(dir.filePath(u"held-by-qt.txt"_s));
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    }

    void TearDown() override { ::close(plainFd); }

    int plainFd = -1;
    QFile held;
};

TEST_F(ChildProcesses, GetNoDescriptorOfOursButTheStandardChannels)
{
    const struct
    {
        const char *start;
        FdLister list;
    } cases[] = {
        {"a command the desk waits for", &listedByCommand},
        {"a QProcess of our own", &listedByOwnProcess},
        {"a program left to run on", &listedByDetachedProgram},
        {"the desktop's opener of an address", &listedByDesktopOpener},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        QTemporaryDir folder;
        EXPECT_EQ(c.list(folder.path()), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
    }
}

TEST_F(ChildProcesses, ProgramThatCannotStartIsStillReported)
{
    // The start pipe of QProcess must outlive the descriptors' marking.
    const QString missing = dir.filePath(u"no-such-program"_s);
    EXPECT_FALSE(startDetachedProgram(missing, {}, dir.path()));

    QFile notAProgram(dir.filePath(u"plain.txt"_s));
    ASSERT_TRUE(notAProgram.open(QIODevice::WriteOnly));
    notAProgram.write("text\n");
    notAProgram.close();
    notAProgram.setPermissions(notAProgram.permissions() | QFileDevice::ExeOwner);
    QProcess process;
    keepDescriptorsFromChild(process);
    process.start(notAProgram.fileName(), {});
    EXPECT_FALSE(process.waitForStarted(10000));
    EXPECT_EQ(process.error(), QProcess::FailedToStart);
}

} // namespace
