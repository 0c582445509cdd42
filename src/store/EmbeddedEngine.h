#pragma once

#include <QString>

// Prepares the process for the embedded engine before the first attachment:
// a bundled engine in libFolder, and a lock folder this user may write.
void prepareEmbeddedEngine(const QString &libFolder, const QString &databaseFile);
