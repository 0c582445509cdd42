#pragma once

#include <QString>

// Where the program finds its files. The program folder is the folder of the
// program file; it holds the settings files, "image/", "sound/" and "lib/".
// The standalone database lives beside it in "../data/data_pomispt.fdb".
class AppPaths
{
public:
    explicit AppPaths(const QString &programFolder);

    const QString &programFolder() const { return m_folder; }
    QString file(const QString &relative) const;

    QString confFile() const;          // pomispt.conf
    QString iniFile() const;           // pomispt.ini
    QString saleInfoFile() const;      // SaleInfo.ini
    QString dormantIniFile() const;    // pomistd.ini
    QString installSettingsFile() const;
    QString standaloneDatabase() const;
    QString libFolder() const;

private:
    QString m_folder;
};
