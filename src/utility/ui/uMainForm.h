#pragma once

// The maintenance utility's window. Its first command-line argument decides
// what it is for:
//
//   (none)      a program file may be chosen and downloaded;
//   ":pomispt"  registers the database under that alias on the server
//               (the server settings screen starts it so);
//   "/..."      nothing chosen (after it updated itself: "/+afterupgrade");
//   a name      downloads that program file of the utility's folder anew,
//               shows its change history and starts it ("프로그램 업데이트").
//
// On start it looks for a newer version of itself (UpdateCheck) and offers it.
// The remote-support client and the switches that only the other desk system
// has are left out.

#include "store/InstallSettings.h"
#include "utility/ProgramUpdate.h"

#include <QMainWindow>
#include <QString>

#include <functional>

class Asker;
class QLabel;
class QProgressBar;
class QPushButton;
class UpdateCheck;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for a file to open: caption, start folder, filter; empty when cancelled.
    using FileChooser = std::function<QString(const QString &caption, const QString &folder, const QString &filter)>;

    // path: the utility's own folder.
    TMainForm(const QString &argument, const QString &path, Asker &asker, QWidget *parent = nullptr);
    ~TMainForm() override;

    void setStarter(ProgramUpdate::Starter starter);
    void setOpener(ProgramUpdate::Opener opener);
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The server's alias file (kServerAliasFile unless told).
    void setAliasFile(const QString &file) { m_aliasFile = file; }
    // Ends the utility (closes the window unless told).
    void setQuitter(std::function<void()> quit) { m_quit = std::move(quit); }

    // Looks for a newer version of the utility in the background (nothing
    // when install.conf names no update server). The program calls it once
    // the window shows.
    void checkOwnUpdate();

    // The window's fields.
    QString Path;             // the utility's folder, with a trailing separator
    QString Execfile;         // the program file to download; empty when none
    QString SerFileName;      // where it is downloaded from
    QString dFileName;        // where it is saved
    QString DBAlias;          // the alias to register; empty unless in alias mode
    QString DataBaseFileName; // the database file chosen for the alias

public slots:
    void btnSelectClick();
    void btnDownloadClick();
    void btnAliasClick();

private:
    void buildWindow();
    void setFile(const QString &folder, const QString &fileName);
    void startUpdate(const ProgramUpdate::Job &job, bool ownUpdate);
    void updateFinished(ProgramUpdate::Result result, bool ownUpdate);
    void ownUpdateChecked();
    void setBusy(bool busy);

    Asker &m_asker;
    InstallSettings m_install;
    QString m_aliasFile;
    FileChooser m_chooseFile;
    std::function<void()> m_quit;
    ProgramUpdate *m_update;
    UpdateCheck *m_check = nullptr;
    bool m_ownUpdate = false;

    QLabel *lblCaption;
    QLabel *lblFile;
    QLabel *lblStatus;
    QProgressBar *pbProgress;
    QPushButton *btnSelect;
    QPushButton *btnDownload;
    QPushButton *btnAlias;
};
