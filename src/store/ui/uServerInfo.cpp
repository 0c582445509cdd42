#include "store/ui/uServerInfo.h"

#include "store/IniFile.h"
#include "store/NetLookup.h"
#include "store/SettingsCipher.h"
#include "store/ChildProcess.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmServerInfo::TFrmServerInfo(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"데이터가 있는 서버 컴퓨터 설정하기"_s);
    m_startProgram = [](const QString &program, const QStringList &args, const QString &folder) {
        return startDetachedProgram(program, args, folder);
    };
    m_localIp = [] { return GetLocalIP(); };

    edtComName = new QLineEdit(this);
    edtIp = new QLineEdit(this);
    edtUserId = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPort = new QLineEdit(this);
    edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edtPort));
    chkServer = new QCheckBox(u"서버PC"_s, this);
    auto *btnGetIp = new QPushButton(u"IP 구하기"_s, this);
    auto *btnGetComName = new QPushButton(u"컴퓨터명 구하기"_s, this);
    auto *btnSave = new QPushButton(u"저장"_s, this);
    auto *btnCancel = new QPushButton(u"취소"_s, this);

    auto *form = new QFormLayout;
    auto withButton = [](QWidget *edit, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        return row;
    };
    form->addRow(u"컴퓨터명"_s, withButton(edtComName, btnGetIp));
    form->addRow(u"서버 IP주소"_s, withButton(edtIp, btnGetComName));
    form->addRow(u"DB 아이디"_s, edtUserId);
    form->addRow(u"DB 비밀번호"_s, edtPassword);
    form->addRow(u"DB 포트번호"_s, edtPort);
    form->addRow(QString(), chkServer);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnGetIp, &QPushButton::clicked, this, &TFrmServerInfo::btnGetIpClick);
    connect(btnGetComName, &QPushButton::clicked, this, &TFrmServerInfo::btnGetComNameClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmServerInfo::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The stored password is never shown: the box proposes the installation's default.
    edtPassword->setText(m_dm.install().defaultServerPassword());
    const QString conf = m_dm.paths().confFile();
    if (QFileInfo::exists(conf)) {
        const IniFile ini = IniFile::fromFile(conf);
        edtComName->setText(ini.readString(u"DBMS"_s, u"COMNAME"_s));
        edtIp->setText(ini.readString(u"DBMS"_s, u"IP"_s));
        edtUserId->setText(ini.readString(u"DBMS"_s, u"ID"_s, u"SYSDBA"_s));
        edtPort->setText(ini.readString(u"DBMS"_s, u"PORT"_s, u"3050"_s));
    }
}

void TFrmServerInfo::btnGetIpClick()
{
    // The lookup needs a name to start from; an empty box ends here and leaves the address as it
    // is.
    if (edtComName->text().isEmpty()) {
        m_dm.asker().warning(u"알림"_s, u"컴퓨터 이름을 입력하세요."_s);
        return;
    }
    edtIp->setText(GetIPFromHostName(edtComName->text()));
}

void TFrmServerInfo::btnGetComNameClick()
{
    if (edtIp->text().isEmpty()) {
        m_dm.asker().warning(u"알림"_s, u"컴퓨터 IP를 입력하세요."_s);
        return;
    }
    edtComName->setText(GetHostNameFromIP(edtIp->text()));
}

void TFrmServerInfo::btnSaveClick()
{
    // Checked in this order, and the first empty box gets the focus. The computer name is not
    // among them, so it may stay blank.
    const struct
    {
        QLineEdit *edit;
        QString message;
    } required[] = {
        {edtIp, u"서버 IP 주소를 입력하세요"_s},
        {edtUserId, u"DB 아이디를 입력하세요"_s},
        {edtPassword, u"DB 비밀번호를 입력하세요"_s},
        {edtPort, u"DB 포트번호를 입력하세요"_s},
    };
    for (const auto &r : required) {
        if (r.edit->text().isEmpty()) {
            m_dm.asker().warning(u"알림"_s, r.message);
            r.edit->setFocus();
            return;
        }
    }
    QString storedPassword;
    // Encrypting comes before the utility is started and the file is written, so a missing key
    // phrase stops the save with nothing changed.
    try {
        storedPassword = EncryptSetting(edtPassword->text(), m_dm.install().cipherKeyPhrase());
    } catch (const MissingSetting &e) {
        m_dm.asker().error(u"오류"_s, e.text());
        return;
    }

    // The addresses are compared as plain text. The check box covers a server PC whose entry is
    // written differently, such as "localhost".
    if (edtIp->text() == m_localIp() || chkServer->isChecked()) {
        // This PC holds the data: the utility registers the database here.
        const QString utility = m_dm.paths().file(u"PomiUtil"_s);
        // The utility runs detached and is not waited for. If it cannot be started the operator is
        // warned, and the settings are still saved.
        if (!m_startProgram(utility, {u":pomispt"_s}, m_dm.paths().programFolder()))
            m_dm.asker().warning(u"알림"_s, u"\"%1\" 을(를) 실행할 수 없습니다."_s.arg(utility));
    }

    // The existing file is loaded first because it also holds other settings, such as the [APP]
    // TYPE written by TDm.
    IniFile ini = IniFile::fromFile(m_dm.paths().confFile());
    ini.writeString(u"DBMS"_s, u"COMNAME"_s, edtComName->text());
    ini.writeString(u"DBMS"_s, u"IP"_s, edtIp->text());
    ini.writeString(u"DBMS"_s, u"ID"_s, edtUserId->text());
    ini.writeString(u"DBMS"_s, u"PW"_s, storedPassword);
    ini.writeString(u"DBMS"_s, u"PORT"_s, edtPort->text());
    // On failure the dialog stays open with its entries, so that saving can be tried again; the
    // utility may have been started by then.
    if (!ini.save(m_dm.paths().confFile())) {
        m_dm.asker().error(u"오류"_s, u"설정 파일에 쓸 수 없습니다: "_s + m_dm.paths().confFile());
        return;
    }
    // Reached only after the file was written, so an accepted dialog means stored settings.
    accept();
}
