#pragma once

// Every program the desk starts (the SMS sender, PomiUtil, gbak, a shell
// command) goes through here, so that it gets nothing of ours but standard
// input, output and error: not the database file, not the embedded engine's
// lock, not a socket. A helper that kept them open would keep the database
// from being replaced by a restore or reopened after a backup.
//
// Why the descriptors are marked close-on-exec instead of closed: QProcess
// reports a failed exec through a pipe of its own that the child holds open
// until exec. Closing every descriptor above 2 in the child would close that
// pipe too, and a program that cannot be started would look started. Marked,
// they all go at the exec itself, and a failed exec still has its pipe.

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// Marks every descriptor above 2 of the calling process close-on-exec. Safe
// between fork and exec (no allocation, no locks).
void markDescriptorsCloseOnExec();

// Makes the process's child drop our descriptors at its exec; the child runs
// alsoInChild, when given, before it (a file mode mask, say).
void keepDescriptorsFromChild(QProcess &process, std::function<void()> alsoInChild = {});

// Starts a program that lives on by itself (its own session, not our child),
// with our standard channels and nothing else of ours. False when it could
// not be started; the new process's id goes to pid when given.
bool startDetachedProgram(const QString &program, const QStringList &args, const QString &folder,
                          qint64 *pid = nullptr);

// Opens a web address or a file with the desktop's opener (xdg-open), started
// as above, so that a browser started for it gets none of our files either.
// False when there is no opener or it could not be started;
// hasDesktopOpener() tells the two apart.
bool hasDesktopOpener();
bool openWithDesktopOpener(const QString &url);
