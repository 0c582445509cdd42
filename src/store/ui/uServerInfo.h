#pragma once

// The server settings of shared mode: which PC holds the data, and how to log
// in to its database. Saving with this PC's own address (or "서버PC" ticked)
// starts the maintenance utility, which registers the database here.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class TDm;

class TFrmServerInfo : public QDialog
{
    Q_OBJECT

public:
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &args, const QString &folder)>;

    explicit TFrmServerInfo(TDm &dm, QWidget *parent = nullptr);

    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    // This PC's address; replaced in tests.
    void setLocalAddress(std::function<QString()> localIp) { m_localIp = std::move(localIp); }

    QLineEdit *edtComName = nullptr;
    QLineEdit *edtIp = nullptr;
    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLineEdit *edtPort = nullptr;
    QCheckBox *chkServer = nullptr;

public slots:
    void btnGetIpClick();
    void btnGetComNameClick();
    void btnSaveClick();

private:
    TDm &m_dm;
    ProgramStarter m_startProgram;
    std::function<QString()> m_localIp;
};
