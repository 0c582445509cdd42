#pragma once

// What only the user who runs the desk may reach: the folder for the files
// and sockets the program makes for itself (the single-instance lock, the
// SMS sender's socket, the picture handed to the sender), and the check that
// the program at the other end of a local socket runs as the same user.
//
// The private folder is the user's runtime folder $XDG_RUNTIME_DIR when it is
// a folder of the user (not a link) with mode 0700; otherwise "~/.pomispt",
// made with mode 0700 when it is missing and used only when it is the user's
// own folder (not a link; a mode of ours that is wider is narrowed to 0700).
// Never the shared temporary folder, where anyone could make a file of the
// same name first.

#include <QString>

// The private folder from the process's environment; empty when there is
// none to be had.
QString ownPrivateFolder();
// The same from the given runtime folder and home folder (either may be empty).
QString ownPrivateFolder(const QString &runtimeDir, const QString &home);

// A folder of this user, not a link, that nobody else may enter.
bool isOwnPrivateFolder(const QString &path);

// True when the program at the other end of the connected local socket runs
// as this user.
bool peerIsOwnUser(qintptr socketDescriptor);
