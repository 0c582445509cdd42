#pragma once

// Backups hold every member's data: their files are made readable by the
// owner and the desk's group only (0640), their folders 0750, from the moment
// they are created; nothing is opened up first and narrowed afterwards.

#include <QString>

#include <functional>

// While it lives, files and folders this process creates leave out write for
// the group and everything for the others (the creation mask gains 027). The
// mask belongs to the whole process, so the guard is held only around the
// writing of a backup.
class PrivateFileMask
{
public:
    PrivateFileMask();
    ~PrivateFileMask();
    PrivateFileMask(const PrivateFileMask &) = delete;
    PrivateFileMask &operator=(const PrivateFileMask &) = delete;

private:
    unsigned m_previous;
};

// The same mask for a program the backup starts (gbak on this PC): given to
// QProcess::setChildProcessModifier, it runs in the child before the program.
std::function<void()> privateChildMask();

// Makes the folder and whatever of its parents is missing, each 0750.
// Returns 0 when the folder is there afterwards, else the errno value.
int makePrivateFolder(const QString &folder);
