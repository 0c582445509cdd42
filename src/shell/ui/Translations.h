#pragma once

// Qt's own texts (the standard buttons of message boxes, the file dialogs,
// the context menus of edit fields) in Korean, as the rest of the desk is.

class QCoreApplication;

// Loads Qt's Korean catalogue from the system's translation folder into the
// application. False when it is not installed: the standard texts then stay
// in English and nothing else changes.
bool installKoreanTranslations(QCoreApplication &app);
