#include "store/AppPaths.h"

#include "store/InstallSettings.h"

#include <QDir>

using namespace Qt::StringLiterals;

AppPaths::AppPaths(const QString &programFolder)
    : m_folder(QDir::cleanPath(QDir(programFolder).absolutePath()))
{
}

QString AppPaths::file(const QString &relative) const
{
    return QDir::cleanPath(QDir(m_folder).absoluteFilePath(relative));
}

QString AppPaths::confFile() const { return file(u"pomispt.conf"_s); }
QString AppPaths::iniFile() const { return file(u"pomispt.ini"_s); }
QString AppPaths::saleInfoFile() const { return file(u"SaleInfo.ini"_s); }
QString AppPaths::dormantIniFile() const { return file(u"pomistd.ini"_s); }
QString AppPaths::installSettingsFile() const { return file(InstallSettings::fileName()); }
QString AppPaths::standaloneDatabase() const { return file(u"../data/data_pomispt.fdb"_s); }
QString AppPaths::libFolder() const { return file(u"lib"_s); }
