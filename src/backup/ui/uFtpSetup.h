#pragma once

// "FTP 서버 계정 설정": the FTP account that both backup dialogs send their
// copies with ([BACKUP] HOST, UID, UPW, PORT, ZELTA of pomispt.ini). Modal.
//
// "적용" writes the account and closes with Accepted; "취소" writes nothing.
// The password box starts empty: left empty, the stored password stays.
// "CA 인증서" names the PEM file of the authority that signed an own TLS
// server's certificate ([BACKUP] CAFILE).
// A backup dialog that is open uses the new values at once: after exec()
// returns Accepted it takes account() (or reads BackupSettings::read again).

#include "backup/BackupSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class TDm;

class TFrmFtpSetup : public QDialog
{
    Q_OBJECT

public:
    TFrmFtpSetup(TDm &dm, QWidget *parent = nullptr);

    // Asks for the CA file, starting at the given one; empty text when the
    // operator cancels. A file dialog by default.
    void setFileChooser(std::function<QString(const QString &current)> chooser) { m_chooseFile = std::move(chooser); }

    // The account as "적용" stored it (the password in plain text); before
    // that, as read when the dialog opened (the password not shown).
    const BackupSettings &account() const { return m_account; }

private:
    void chkZeltaClick();
    void btnApplyClick();

    void btnCaFileClick();

    TDm &m_dm;
    std::function<QString(const QString &)> m_chooseFile;
    BackupSettings m_account;
    QLineEdit *m_caFile;
    QWidget *m_caFileButton = nullptr;
    QLineEdit *m_host;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_port;
    QCheckBox *m_zelta;
};
