#include "store/EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Prepares the embedded engine. A bundled engine in the program's "lib/"
// folder (with its own firebird.conf) takes the place of the system's Firebird
// installation. The engine keeps its lock files in /tmp/firebird, which only
// root and the group firebird may write; any other desk user gets a lock
// folder beside the database.
void prepareEmbeddedEngine(const QString &libFolder, const QString &databaseFile)
{
    if (QFileInfo::exists(QDir(libFolder).filePath(u"firebird.conf"_s)) && qEnvironmentVariableIsEmpty("FIREBIRD"))
        qputenv("FIREBIRD", QFile::encodeName(libFolder));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QFileInfo systemLocks(u"/tmp/firebird"_s);
        if (systemLocks.exists() ? !systemLocks.isWritable() : !QFileInfo(u"/tmp"_s).isWritable()) {
            const QString own = QFileInfo(databaseFile).absolutePath() + u"/fblock"_s;
            QDir().mkpath(own);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
        }
    }
}

