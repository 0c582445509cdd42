#pragma once

// "데이터 백업": the local backup of the standalone database. Packs the
// database file into "yymmdd_hhmmss.zip" in the chosen folder (AES-256 when
// "압축암호" is ticked; the password is typed twice and must agree), checks
// the archive by restoring it into a temporary folder, sends it to the FTP
// server when asked and the check passed, and stores the folder, the
// "압축암호" tick and the FTP box whenever it closes. An archive that failed
// its check is renamed (failedBackupName) and never sent. While another
// program has the database open nothing is copied. Modal; the main window
// shows it on closing in standalone mode.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDm;

class TFrmLocalBakup : public QDialog
{
    Q_OBJECT

public:
    TFrmLocalBakup(TDm &dm, QWidget *parent = nullptr);
    ~TFrmLocalBakup() override;

    // Asks for the archive folder, starting at the given one; empty text when
    // the operator cancels. A folder dialog by default; tests give a path.
    void setFolderChooser(std::function<QString(const QString &current)> chooser)
    {
        m_chooseFolder = std::move(chooser);
    }
    // Shows the FTP account dialog modally over the given parent ("계정설정");
    // the account is read again from the settings afterwards. Nothing by default.
    void setFtpAccountDialog(std::function<void(QWidget *parent)> dialog) { m_ftpAccountDialog = std::move(dialog); }
    // Runs after the desk's connection closed and before the archive is
    // written: the moment another program could still open the database and
    // write into the file being copied. Nothing by default; tests write then.
    void setBeforeArchive(std::function<void()> hook) { m_beforeArchive = std::move(hook); }

    // Stores the folder and the FTP box on every close, with or without a backup.
    void done(int result) override;

private:
    void btnPathClick();
    void btnFtpSetupClick();
    void btnBackupClick();
    // Packs, checks and sends; false when no archive was made.
    bool runBackup();
    void showStatus(const QString &text);

    TDm &m_dm;
    std::function<QString(const QString &)> m_chooseFolder;
    std::function<void(QWidget *)> m_ftpAccountDialog;
    std::function<void()> m_beforeArchive;
    QLineEdit *m_path;
    QCheckBox *m_zipPassword;
    QLineEdit *m_password;
    QLineEdit *m_passwordAgain;
    QCheckBox *m_ftp;
    QPushButton *m_ftpSetup;
    QProgressBar *m_compress;
    QProgressBar *m_save;
    QProgressBar *m_upload;
    QLabel *m_uploadLabel;
    QLabel *m_status;
    QPushButton *m_backup;
};
