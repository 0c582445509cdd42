#pragma once

// What both programs set up on their application object before the first
// window: their name, Qt's own texts in Korean and the Korean locale.

class QApplication;
class QString;

// The application's name (the settings, the single-instance key). No display
// name is set: the window system would add it to every window's title, dialogs
// included, where it cuts off the title the window gives itself (a window
// without a title shows the application's name). The default locale is Korean
// whatever the system's, so that the program's own dates (the weekday names of
// the schedule, the calendars of the date fields) read in Korean on a desk
// whose system runs in English or in the C locale.
void prepareApplication(QApplication &app, const QString &name);

// Qt takes the system's own date and time formats (the dates in the file
// dialogs' lists of files) from the environment once, while the application
// object is made, and the default locale does not reach them. Called before
// the application object is made, this has them read as Korean whatever the
// system's locale; prepareApplication() puts the environment back as it was,
// so that the C library and the programs the desk starts see the system's.
void beforeApplication();
