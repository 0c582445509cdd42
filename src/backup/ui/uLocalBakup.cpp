/*
 * Archives the standalone database from a modal dialog, then checks the archive and can send it by
 * FTP. runBackup() carries the whole sequence: it refuses while others are attached, counts the
 * live rows, closes the database, writes and verifies the archive, and reopens the database before
 * it reports. A failed check marks the archive and keeps it from being sent, but still counts as a
 * backup made, so the dialog closes; a failure to write leaves it open for another try. The path
 * and ticks are saved in done(), however the dialog ends.
 */
#include "backup/ui/uLocalBakup.h"

#include "backup/BackupSettings.h"
#include "backup/FtpTransfer.h"
#include "backup/LocalBackup.h"
#include "backup/OtherAttachments.h"
#include "backup/PrivateFiles.h"
#include "backup/RowCounts.h"
#include "backup/SystemErrors.h"
#include "backup/ui/LastBackupRow.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBarSteps = 1000;
const QString kInUse = u"다른 프로그램이 데이터베이스를 사용하고 있습니다(연결 %1개).\r\n"
                       "사용 중인 데이터베이스는 백업할 수 없습니다. 다른 프로그램을 모두 닫은 뒤 다시 백업하세요."_s;

// Enter in a box must not press the folder or account button, which QDialog would otherwise treat
// as auto-default. The backup button gets its default flag back in the constructor.
QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QProgressBar *progressBar(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, kBarSteps);
    bar->setValue(0);
    return bar;
}

// Bars run in steps of the whole, so files beyond the range of int fit.
void showBytes(QProgressBar *bar, qint64 done, qint64 total)
{
    // For example, 3 GiB of 4 GiB is 3221225472 * 1000 / 4294967296 = 750 steps, although neither
    // byte count fits an int. A total of 0 counts as finished and fills the bar. The immediate
    // repaint is needed because the backup runs inside a click handler, where no event loop
    // redraws the bar.
    bar->setValue(total > 0 ? int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps)) : kBarSteps);
    bar->repaint();
}

// The constructor and the FTP step of runBackup() call this without a handler for MissingSetting,
// so the exception has to end here; a local backup needs no key phrase.
QString keyPhrase(const TDm &dm)
{
    try {
        return dm.install().cipherKeyPhrase();
    } catch (const MissingSetting &) {
        return {}; // the stored FTP password then reads as empty
    }
}

} // namespace

TFrmLocalBakup::TFrmLocalBakup(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"데이터 백업"_s);
    setModal(true);

    m_chooseFolder = [this](const QString &current) {
        return QFileDialog::getExistingDirectory(this, u"폴더 선택"_s, current);
    };

    m_path = new QLineEdit(this);
    m_path->setObjectName(u"edtPath"_s);
    auto *btnPath = plainButton(u"..."_s, u"btnPath"_s, this);
    m_zipPassword = new QCheckBox(u"압축암호"_s, this);
    m_zipPassword->setObjectName(u"chkZipPassword"_s);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"edtZipPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    // Both password boxes start disabled and follow the tick through the toggled connections
    // below.
    m_password->setEnabled(false);
    m_passwordAgain = new QLineEdit(this);
    m_passwordAgain->setObjectName(u"edtZipPasswordConfirm"_s);
    m_passwordAgain->setEchoMode(QLineEdit::Password);
    m_passwordAgain->setEnabled(false);
    m_ftp = new QCheckBox(u"백업 사본 온라인(FTP) 전송"_s, this);
    m_ftp->setObjectName(u"chkFtp"_s);
    m_ftpSetup = plainButton(u"계정설정"_s, u"btnFtpSetup"_s, this);
    m_ftpSetup->setEnabled(false);
    m_compress = progressBar(u"pbCompress"_s, this);
    m_save = progressBar(u"pbSave"_s, this);
    m_upload = progressBar(u"pbUpload"_s, this);
    m_uploadLabel = new QLabel(u"업로드 진행"_s, this);
    m_uploadLabel->setObjectName(u"lblUpload"_s);
    m_status = new QLabel(this);
    m_status->setObjectName(u"lblStatus"_s);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setWordWrap(true);
    m_backup = plainButton(u"백업 후 닫기"_s, u"btnBackup"_s, this);
    // The dialog comes up as the desk closes: Enter makes the backup.
    m_backup->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"저장위치"_s, this), 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(btnPath, 0, 2);
    grid->addWidget(m_zipPassword, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(new QLabel(u"암호 확인"_s, this), 2, 0);
    grid->addWidget(m_passwordAgain, 2, 1);
    grid->addWidget(m_ftp, 3, 0, 1, 2);
    grid->addWidget(m_ftpSetup, 3, 2);
    grid->addWidget(new QLabel(u"압축 진행"_s, this), 4, 0);
    grid->addWidget(m_compress, 4, 1, 1, 2);
    grid->addWidget(new QLabel(u"저장 진행"_s, this), 5, 0);
    grid->addWidget(m_save, 5, 1, 1, 2);
    grid->addWidget(m_uploadLabel, 6, 0);
    grid->addWidget(m_upload, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backup);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_status);
    layout->addWidget(lastBackupRow(m_dm, this));
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    connect(btnPath, &QPushButton::clicked, this, &TFrmLocalBakup::btnPathClick);
    connect(m_zipPassword, &QCheckBox::toggled, m_password, &QWidget::setEnabled);
    connect(m_zipPassword, &QCheckBox::toggled, m_passwordAgain, &QWidget::setEnabled);
    connect(m_ftp, &QCheckBox::toggled, m_ftpSetup, &QWidget::setEnabled);
    connect(m_ftpSetup, &QPushButton::clicked, this, &TFrmLocalBakup::btnFtpSetupClick);
    connect(m_backup, &QPushButton::clicked, this, &TFrmLocalBakup::btnBackupClick);

    const BackupSettings settings =
        BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), keyPhrase(m_dm));
    // Filled after the connections are made: the toggled signals of these two ticks are what
    // enables the password boxes and the account button when the stored settings have them on.
    m_path->setText(QDir::toNativeSeparators(settings.path));
    m_ftp->setChecked(settings.ftp);
    m_zipPassword->setChecked(settings.zipPassword);
}

TFrmLocalBakup::~TFrmLocalBakup() = default;

void TFrmLocalBakup::done(int result)
{
    // Accepting, cancelling and closing the window all come through here, so path and ticks are
    // kept even when no backup was made. For the archive password just the tick is stored, not the
    // text.
    BackupSettings::storeLocal(m_dm.paths().iniFile(), m_path->text().trimmed(), m_ftp->isChecked());
    BackupSettings::storeZipPassword(m_dm.paths().iniFile(), m_zipPassword->isChecked());
    QDialog::done(result);
}

void TFrmLocalBakup::btnPathClick()
{
    const QString folder = m_chooseFolder ? m_chooseFolder(m_path->text()) : QString();
    if (!folder.isEmpty())
        m_path->setText(QDir::toNativeSeparators(folder));
}

void TFrmLocalBakup::btnFtpSetupClick()
{
    // The FTP transfer reads the account from the settings when it starts, so
    // an account changed here is used at once.
    if (m_ftpAccountDialog)
        m_ftpAccountDialog(this);
}

void TFrmLocalBakup::btnBackupClick()
{
    // Stops a second start while runBackup() is busy or shows one of its messages, which run an
    // event loop of their own.
    m_backup->setEnabled(false);
    const bool made = runBackup();
    m_backup->setEnabled(true);
    // A program ending because the database could not be reopened closes too.
    if (made || m_dm.terminated())
        accept();
}

void TFrmLocalBakup::showStatus(const QString &text)
{
    m_status->setText(text);
    // Draws at once, since control does not return to the event loop until runBackup() has
    // finished.
    m_status->repaint();
}

// Returns true when an archive was written, even if its check failed, and false when nothing
// usable came of the attempt and the dialog should stay open. Once the database has been closed,
// each way out passes the attempt to reopen it.
bool TFrmLocalBakup::runBackup()
{
    const QString folder = QDir::fromNativeSeparators(m_path->text().trimmed());
    if (folder.isEmpty()) {
        m_dm.asker().error(windowTitle(), u"저장할 경로를 입력하세요."_s);
        return false;
    }
    // A typo in a password typed once would make the archive unrecoverable.
    if (m_zipPassword->isChecked() && m_password->text() != m_passwordAgain->text()) {
        m_dm.asker().error(windowTitle(), u"암호가 일치하지 않습니다."_s);
        m_passwordAgain->setFocus();
        return false;
    }
    // Comes before the database is touched, so that a folder that cannot be made costs nothing but
    // the message.
    if (const int error = makePrivateFolder(folder); error != 0) {
        const QString why = systemErrorSentence(error);
        m_dm.asker().error(windowTitle(), u"저장 폴더 만들기 오류.\r"_s + QDir::toNativeSeparators(folder)
                                              + (why.isEmpty() ? QString() : u"\r\n"_s + why));
        return false;
    }

    // One time for the whole run: it names the archive and is handed to the FTP transfer as well.
    const QDateTime started = m_dm.clock().now();
    const QString archive = localArchiveName(folder, started);
    const LocalBackup backup(m_dm.paths().standaloneDatabase());
    // The password is used for this archive only and never stored.
    const QString password = m_zipPassword->isChecked() ? m_password->text() : QString();
    m_compress->setValue(0);
    m_save->setValue(0);
    m_upload->setValue(0);

    // What the copy must hold, read from the live database just before it closes.
    TableCounts live;
    QString countProblem;
    try {
        // The file is copied as it lies: while another program has it open
        // (PomiUtil, a second desk program), the copy would be torn.
        if (m_dm.Database().isOpen()) {
            // Counted while our own connection is open, since it is asked through that connection.
            // Returning here leaves the database open and the dialog ready for another try once
            // the other programs are closed.
            if (const int others = OtherAttachments(m_dm.Database()).count(); others > 0) {
                m_dm.asker().error(windowTitle(), kInUse.arg(others));
                return false;
            }
            live = RowCounts(m_dm.Database()).count();
        } else {
            countProblem = u"원본의 행 수를 읽지 못했습니다(연결 없음)"_s;
        }
    } catch (const fb::Error &e) {
        // A failed count does not stop the backup. The archive is still written, but the text kept
        // here turns its verdict into a failure further down, because there is nothing complete to
        // compare it with.
        countProblem = u"원본의 행 수를 읽지 못했습니다(%1)"_s.arg(e.text());
    }

    // Must follow the counting, which needs the connection, and come before the file's time and
    // size are taken, so that writes made by our own closing are not mistaken for another
    // program's.
    m_dm.Database().close();
    // A program that writes into the file while it is copied changes its
    // time: the copy may be torn even where the rows add up.
    const QFileInfo databaseFile(m_dm.paths().standaloneDatabase());
    const QDateTime modifiedBefore = databaseFile.lastModified();
    const qint64 sizeBefore = databaseFile.size();
    if (m_beforeArchive)
        m_beforeArchive();
    bool written = true;
    BackupVerdict verdict;
    QString kept = archive; // the archive's name once checked
    try {
        LocalBackup::Progress progress;
        progress.compress = [this](qint64 done, qint64 total) { showBytes(m_compress, done, total); };
        progress.save = [this](qint64 done, qint64 total) { showBytes(m_save, done, total); };
        backup.write(archive, password, progress);
    } catch (const LocalBackupError &e) {
        // The database is closed at this point, so the error must not leave the function: the flag
        // skips the check, and the reopening below still takes place.
        written = false;
        m_dm.asker().tellWithDetail(Asker::Icon::Error, windowTitle(), e.text(), e.detail());
    }
    if (written) {
        fb::ConnectParams copy;
        copy.user = m_dm.install().embeddedUser();
        try {
            copy.password = m_dm.install().embeddedPassword();
        } catch (const MissingSetting &) {
            // The embedded engine reads no security database: any password attaches.
        }
        verdict = backup.verify(archive, password, live, copy);
        // A fresh QFileInfo, because the earlier object may answer from its cache and hide a
        // change. It is taken after verify(), so a change during the check counts too. Either
        // difference is enough: a file with the same size but a new time still fails.
        const QFileInfo after(m_dm.paths().standaloneDatabase());
        if (after.lastModified() != modifiedBefore || after.size() != sizeBefore) {
            verdict.ok = false;
            verdict.lines.prepend(u"백업하는 동안 다른 프로그램이 데이터베이스 파일을 바꾸었습니다"_s);
        }
        if (!countProblem.isEmpty()) {
            verdict.ok = false;
            // Put in front last, so the missing count stands before the line about a changed file
            // when both apply. The status text is made after both additions.
            verdict.lines.prepend(countProblem);
        }
        showStatus(verdict.statusText());
        // The renaming comes before storeVerdict(), so that the verdict is stored under the name
        // the archive ends up with. After a good check kept remains equal to archive.
        if (!verdict.ok)
            kept = markBackupFailed(archive);
        if (!LocalBackup::storeVerdict(kept, verdict, live))
            m_dm.asker().warning(windowTitle(), u"검증 결과를 저장할 수 없습니다.\r\n"_s
                                                    + QDir::toNativeSeparators(LocalBackup::verdictFile(kept)));
    }

    // Reopened whether or not the archive was made: the program goes on with it.
    if (!m_dm.Database().isOpen() && !m_dm.ConnectDatabase())
        return written;
    try {
        // Trouble with the statistics is shown but changes neither the verdict nor the return
        // value, as the archive is complete by now.
        RowCounts(m_dm.Database()).refreshIndexStatistics();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, windowTitle());
    }
    if (!written)
        return false;
    if (!verdict.ok) {
        // Never sent: a copy on the FTP server is taken for a good one.
        QString text = verdict.statusText() + u"\r\n"_s + QDir::toNativeSeparators(kept);
        if (m_ftp->isChecked())
            text += u"\r\n검증에 실패한 백업은 FTP 서버로 보내지 않습니다."_s;
        m_dm.asker().tellWithDetail(Asker::Icon::Warning, windowTitle(), text, verdict.detail);
        return true;
    }

    if (m_ftp->isChecked()) {
        // The account is read now and not taken from the constructor's copy, while the decision to
        // send follows the box as it stands.
        const BackupSettings settings =
            BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), keyPhrase(m_dm));
        FtpTransferUi ui;
        ui.status = [this](const QString &text) { showStatus(text); };
        ui.progress = [this](qint64 sent, qint64 total) { showBytes(m_upload, sent, total); };
        // The original name is still right, since only failed archives are renamed and those
        // returned above. A transfer that fails leaves the result true: the local archive exists
        // and has passed its check.
        if (sendBackupByFtp(settings, m_dm.install(), m_dm.asker(), BackupKind::Local, archive, started, ui))
            m_uploadLabel->setText(u"전송 완료"_s);
    }
    return true;
}
