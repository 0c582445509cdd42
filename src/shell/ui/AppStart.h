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
