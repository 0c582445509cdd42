#pragma once

#include <QString>

// Where the program finds its files. The program folder is the folder of the
// program file; the state folder holds what the desk writes: the settings
// files, "backup/", and the standalone database in "data/".
//
// In the development layout (build/run/bin) the state folder is the program
// folder and the database lives beside it in "../data/data_pomispt.fdb". An
// installed desk keeps its programs read-only: a program in the packaged
// program folder keeps its state in the packaged state folder (both set only
// in the package build), and POMI_HOME names the state folder of any program.
class AppPaths
{
public:
    explicit AppPaths(const QString &programFolder); // the state folder from stateFolderFor()
    AppPaths(const QString &programFolder, const QString &stateFolder);

    // POMI_HOME when it is set; the packaged state folder for a program in the
    // packaged program folder; otherwise the program folder itself.
    static QString stateFolderFor(const QString &programFolder);
    static QString stateFolderFor(const QString &programFolder, const QString &home, const QString &packagedPrograms,
                                  const QString &packagedState);

    const QString &programFolder() const { return m_folder; }
    const QString &stateFolder() const { return m_state; }
    // The program folder's file when it is there (the programs, the pictures
    // and sounds shipped with them), else the state folder's.
    QString file(const QString &relative) const;

    QString confFile() const;          // pomispt.conf
    QString iniFile() const;           // pomispt.ini
    QString saleInfoFile() const;      // SaleInfo.ini
    QString dormantIniFile() const;    // pomistd.ini
    QString installSettingsFile() const;
    QString standaloneDatabase() const;
    QString libFolder() const;         // a bundled engine, beside the programs

private:
    QString stateFile(const QString &relative) const;

    QString m_folder;
    QString m_state;
};
