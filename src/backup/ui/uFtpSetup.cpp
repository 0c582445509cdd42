/*
 * Edits the FTP account in a modal dialog: the constructor reads the stored account into m_account
 * and the boxes, and applying checks the port and the key phrase, builds a changed copy and stores
 * it. m_account takes the new values only after the store succeeded, so account() reports what is
 * in the settings and not what is being typed. Ticking the maker's server fills in host and port
 * and locks the other account boxes.
 */
#include "backup/ui/uFtpSetup.h"

#include "store/InstallSettings.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLineEdit *line(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TFrmFtpSetup::TFrmFtpSetup(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"FTP 서버 계정 설정"_s);
    setModal(true);

    m_host = line(u"HOST"_s, this);
    m_user = line(u"UID"_s, this);
    m_password = line(u"UPW"_s, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_port = line(u"PORT"_s, this);
    // The validator limits typing but still lets an empty box or "0" stand as unfinished input,
    // and setText() goes past it altogether. btnApplyClick() therefore tests the box again.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_caFile = line(u"CAFILE"_s, this);
    auto *btnCaFile = plainButton(u"..."_s, u"btnCaFile"_s, this);
    m_chooseFile = [this](const QString &current) {
        return QFileDialog::getOpenFileName(this, u"CA 인증서 파일"_s, current,
                                            u"인증서 (*.pem *.crt *.cer);;모든 파일 (*)"_s);
    };
    m_zelta = new QCheckBox(u"포미 서버  사용"_s, this);
    m_zelta->setObjectName(u"ZELTA"_s);

    auto *note = new QLabel(u"포미서버 이용시\n업로드는 무료이나\n데이터의 복원은\n유료서비스입니다."_s, this);
    note->setObjectName(u"lblNote"_s);
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);

    auto *form = new QFormLayout;
    form->addRow(u"호스트"_s, m_host);
    form->addRow(u"사용자 아이디"_s, m_user);
    form->addRow(u"비밀번호"_s, m_password);
    form->addRow(u"포트번호"_s, m_port);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(btnCaFile);
    form->addRow(u"CA 인증서"_s, caRow);

    auto *side = new QVBoxLayout;
    side->addWidget(m_zelta);
    side->addWidget(note);
    side->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(side);

    auto *btnApply = plainButton(u"적용"_s, u"btnApply"_s, this);
    auto *btnCancel = plainButton(u"취소"_s, u"btnCancel"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Enter moves on to the next box that can take the focus, skipping disabled ones. No button
    // reacts to it, since plainButton() clears the default flags.
    for (QLineEdit *edit : {m_host, m_user, m_password, m_port})
        connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Connected to clicked, not toggled, so that the setChecked() below does not run
    // chkZeltaClick() and replace the stored host and port while the dialog is being filled.
    connect(m_zelta, &QCheckBox::clicked, this, &TFrmFtpSetup::chkZeltaClick);
    connect(btnApply, &QPushButton::clicked, this, &TFrmFtpSetup::btnApplyClick);
    connect(btnCaFile, &QPushButton::clicked, this, &TFrmFtpSetup::btnCaFileClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The password is not shown: the box starts empty, and "적용" keeps the
    // stored password unless something was typed into it.
    const QString keyPhrase = m_dm.install().value(u"Cipher"_s, u"KeyPhrase"_s);
    // Opening the dialog does not insist on a key phrase; btnApplyClick() fetches it through
    // cipherKeyPhrase() and refuses to store the account when it is missing.
    m_account = BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), keyPhrase);
    m_host->setText(m_account.host);
    m_user->setText(m_account.user);
    m_port->setText(QString::number(m_account.port));
    m_zelta->setChecked(m_account.makerServer);
    m_caFile->setText(QDir::toNativeSeparators(m_account.caFile));
    if (!m_account.password.isEmpty())
        m_password->setPlaceholderText(u"저장된 비밀번호 사용"_s);
    // Sets the same locks as chkZeltaClick(), which does not run during construction. The two
    // lists must stay alike, or a box would differ between opening the dialog and clicking the
    // tick.
    for (QWidget *w : {static_cast<QWidget *>(m_user), static_cast<QWidget *>(m_password),
                       static_cast<QWidget *>(m_port), static_cast<QWidget *>(m_caFile),
                       static_cast<QWidget *>(btnCaFile)})
        w->setEnabled(!m_account.makerServer);
    m_caFileButton = btnCaFile;
}

void TFrmFtpSetup::btnCaFileClick()
{
    const QString file = m_chooseFile ? m_chooseFile(m_caFile->text()) : QString();
    if (!file.isEmpty())
        m_caFile->setText(QDir::toNativeSeparators(file));
}

void TFrmFtpSetup::chkZeltaClick()
{
    const bool maker = m_zelta->isChecked();
    m_user->setEnabled(!maker);
    m_password->setEnabled(!maker);
    m_port->setEnabled(!maker);
    m_caFile->setEnabled(!maker);
    m_caFileButton->setEnabled(!maker);
    // Clearing the tick only unlocks the boxes; host and port keep the values put in here until
    // the operator changes them.
    if (maker) {
        m_host->setText(m_dm.install().value(u"Maker"_s, u"BackupFtpHost"_s));
        m_port->setText(u"21"_s);
    }
}

void TFrmFtpSetup::btnApplyClick()
{
    if (!m_port->hasAcceptableInput()) {
        m_dm.asker().error(u"오류"_s, u"포트번호를 확인하세요."_s);
        m_port->setFocus();
        return;
    }
    QString keyPhrase;
    try {
        keyPhrase = m_dm.install().cipherKeyPhrase();
    } catch (const MissingSetting &e) {
        m_dm.asker().error(u"오류"_s, e.text());
        return;
    }
    // Starts from the account as read, so fields without a box here, and the password when its box
    // is empty, are carried over unchanged. A failed store leaves m_account as it was and the
    // dialog open.
    BackupSettings account = m_account;
    account.host = m_host->text().trimmed();
    account.user = m_user->text();
    // An empty box keeps the stored password: the dialog never shows it, so
    // an operator who changes only the host must not lose it.
    if (!m_password->text().isEmpty())
        account.password = m_password->text();
    account.caFile = QDir::fromNativeSeparators(m_caFile->text().trimmed());
    // Cannot fail at this point: the validator has already accepted the text as a number from 1 to
    // 65535.
    account.port = m_port->text().toInt();
    account.makerServer = m_zelta->isChecked();
    if (!BackupSettings::storeFtpAccount(m_dm.paths().iniFile(), keyPhrase, account)) {
        m_dm.asker().error(u"오류"_s, u"설정 파일 \"%1\" 에 저장하지 못했습니다."_s.arg(m_dm.paths().iniFile()));
        return;
    }
    m_account = account;
    accept();
}
