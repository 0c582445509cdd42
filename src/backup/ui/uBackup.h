#pragma once

// "데이터 백업 하기": the backup of the server's database in shared mode,
// either through the server's backup service (the .fbk is written on the
// server) or with gbak on this desk PC. Every backup is restored to a
// temporary copy and its rows compared with the live database; the verdict
// goes into the log and the status line and, where the backup can be reached
// from this PC, into "<backup>.txt" beside it. A service backup can then be
// sent to the FTP server. Modal; the navigator closes every child window
// before it opens this one.

#include "backup/BackupSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDm;
struct BackupCheck;

class TFrmBackup : public QDialog
{
    Q_OBJECT

public:
    TFrmBackup(TDm &dm, QWidget *parent = nullptr);
    ~TFrmBackup() override;

    // This PC's address (GetLocalIP by default); tests play the server PC or a desk PC.
    void setLocalAddressLookup(std::function<QString()> lookup) { m_localAddress = std::move(lookup); }
    // Asks for a folder, starting at the given one; empty text when the
    // operator cancels. A folder dialog by default; tests give a path.
    void setFolderChooser(std::function<QString(const QString &current)> chooser)
    {
        m_chooseFolder = std::move(chooser);
    }
    // Shows the FTP account dialog modally over the given parent ("계정 설정");
    // the account is read again from the settings afterwards. Nothing by default.
    void setFtpAccountDialog(std::function<void(QWidget *parent)> dialog) { m_ftpAccountDialog = std::move(dialog); }
    // gbak of the backup on this PC; found on PATH when empty.
    void setGbakProgram(const QString &program) { m_gbak = program; }
    // Runs once a service backup is made, before its check, with the file's
    // name. Nothing by default; tests damage the file then.
    void setAfterBackup(std::function<void(const QString &file)> hook) { m_afterBackup = std::move(hook); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fills the folders and the FTP account and decides which boxes this PC may use.
    void FormActivate();
    void chkLocalClick();
    void btnPathClick();
    void btnFtpSetupClick();
    void btnBackupClick();
    void backupThroughService();
    void backupOnThisPc();
    // Shows the verdict of a finished backup; one that failed is renamed
    // (markBackupFailed) where this PC sees it. Returns the backup's name then.
    QString showCheck(const BackupCheck &check, const QString &file);
    void addLog(const QString &line);
    void showStatus(const QString &text);
    bool isServerPc() const;

    TDm &m_dm;
    std::function<QString()> m_localAddress;
    std::function<QString(const QString &)> m_chooseFolder;
    std::function<void(QWidget *)> m_ftpAccountDialog;
    QString m_gbak;
    std::function<void(const QString &)> m_afterBackup;
    BackupSettings m_settings;
    QString m_thisPc;
    bool m_activated = false;
    bool m_serviceUsed = false;
    QLabel *m_pathLabel;
    QLineEdit *m_serverPath;
    QCheckBox *m_local;
    QLineEdit *m_localPath;
    QCheckBox *m_ftp;
    QPushButton *m_ftpSetup;
    QProgressBar *m_progress;
    QPlainTextEdit *m_log;
    QLabel *m_status;
    QPushButton *m_backup;
};
