/*
 * Settles the program folder and the state folder once, as absolute paths, and derives the other
 * paths from them. Settings files come from the state folder through stateFile(), while file()
 * looks in the program folder first. Two equal folders mark the development layout; the test
 * compares plain text, so both must pass through absoluteFolder().
 */
#include "store/AppPaths.h"

#include "store/InstallSettings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Brings different spellings to one form: "/a/bin/../bin/" becomes "/a/bin". Symbolic links are
// not resolved.
QString absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

AppPaths::AppPaths(const QString &programFolder)
    : AppPaths(programFolder, stateFolderFor(programFolder))
{
}

AppPaths::AppPaths(const QString &programFolder, const QString &stateFolder)
    : m_folder(absoluteFolder(programFolder)),
      m_state(absoluteFolder(stateFolder))
{
}

QString AppPaths::stateFolderFor(const QString &programFolder)
{
#if defined(POMI_PACKAGED_PROGRAMS) && defined(POMI_STATE_DIR)
    const QString packagedPrograms = QStringLiteral(POMI_PACKAGED_PROGRAMS);
    const QString packagedState = QStringLiteral(POMI_STATE_DIR);
#else
    const QString packagedPrograms;
    const QString packagedState;
#endif
    // The environment is read here, so the overload with four arguments works only from what it is
    // given.
    return stateFolderFor(programFolder, qEnvironmentVariable("POMI_HOME"), packagedPrograms, packagedState);
}

QString AppPaths::stateFolderFor(const QString &programFolder, const QString &home, const QString &packagedPrograms,
                                 const QString &packagedState)
{
    if (!home.isEmpty())
        return absoluteFolder(home);
    const QString folder = absoluteFolder(programFolder);
    // The empty checks are needed because an empty path would turn into the current folder and
    // could match by chance.
    if (!packagedPrograms.isEmpty() && !packagedState.isEmpty() && folder == absoluteFolder(packagedPrograms))
        return absoluteFolder(packagedState);
    return folder;
}

QString AppPaths::file(const QString &relative) const
{
    const QString own = QDir::cleanPath(QDir(m_folder).absoluteFilePath(relative));
    // With a single folder the path is returned whether or not the file exists, so it can also
    // name a file yet to be written.
    if (m_state == m_folder || QFileInfo::exists(own))
        return own;
    return stateFile(relative);
}

QString AppPaths::stateFile(const QString &relative) const
{
    // Cleaning resolves the ".." parts: "/a/bin" with "../data/data_pomispt.fdb" gives
    // "/a/data/data_pomispt.fdb".
    return QDir::cleanPath(QDir(m_state).absoluteFilePath(relative));
}

QString AppPaths::confFile() const { return stateFile(u"pomispt.conf"_s); }
QString AppPaths::iniFile() const { return stateFile(u"pomispt.ini"_s); }
QString AppPaths::saleInfoFile() const { return stateFile(u"SaleInfo.ini"_s); }
QString AppPaths::dormantIniFile() const { return stateFile(u"pomistd.ini"_s); }
QString AppPaths::installSettingsFile() const { return stateFile(InstallSettings::fileName()); }

QString AppPaths::standaloneDatabase() const
{
    // The development layout keeps the database beside the program folder.
    if (m_state == m_folder)
        return stateFile(u"../data/data_pomispt.fdb"_s);
    return stateFile(u"data/data_pomispt.fdb"_s);
}

QString AppPaths::libFolder() const { return QDir::cleanPath(QDir(m_folder).absoluteFilePath(u"lib"_s)); }
