#pragma once

// The start-up timing of the desk program, written only when the environment
// variable POMI_STARTUP_LOG names a file: one line per start appended to it,
//
//   startup to-login=412 login-open=1830 after-login=380 total=792 rss=95.4 hwm=97.1
//
// to-login:    ms from the start of the process (its start time in
//              /proc/self/stat, so loading the libraries counts) to the login
//              dialog painted;
// login-open:  ms the dialog waited for the operator (to the last press of
//              "로그인"), left out of the total;
// after-login: ms from that press to the main window painted the first time;
// total:       to-login + after-login;
// rss, hwm:    VmRSS and VmHWM in MB when the main window has been painted.
//
// A login with a wrong password adds a line of its own, with the name as
// typed and the desk's time, never the password:
//
//   login-failed name=홍길동 at=2026-12-16 09:00:00
//
// Without the variable every call returns at once.

class QDateTime;
class QString;
class QWidget;

namespace StartupLog {

// The login dialog is being shown: its first paint is the time counted.
void loginShown(QWidget *dialog);
// "로그인" was pressed (Enter in the password box included).
void loginPressed();
// A wrong password for the name at the given time.
void loginFailed(const QString &name, const QDateTime &at);
// Writes the line once the window has been painted the first time; call it
// just before the main window is shown.
void watchMainWindow(QWidget *mainWindow);

// Milliseconds since the process started (CLOCK_BOOTTIME against the start
// time of /proc/self/stat); -1 when unknown.
double msSinceProcessStart();

} // namespace StartupLog
