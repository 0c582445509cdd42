/*
 * Backs up the server's database from a modal dialog, along one of two paths that the tick for
 * this PC selects. Both count the live rows first, feed each output line of the backup into
 * WrittenRows and the log, then restore and check the result against those two counts and pass the
 * verdict to showCheck(). The service path closes the program's own connection for the backup and
 * must reconnect before it checks; the desk path leaves it open. FTP sending belongs to the
 * service path and follows a good check. FormActivate() has to run first, as it loads the settings
 * and this PC's address.
 */
#include "backup/ui/uBackup.h"

#include "backup/FtpTransfer.h"
#include "backup/PrivateFiles.h"
#include "backup/RowCounts.h"
#include "backup/ServerBackup.h"
#include "backup/SystemErrors.h"
#include "backup/ui/LastBackupRow.h"
#include "store/NetLookup.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kLoopback = u"127.0.0.1"_s;
const QString kDone = u"백업 완료 -----------------------------"_s;
const QString kNotSent = u"검증에 실패한 백업은 FTP 서버로 보내지 않습니다."_s;

// Buttons in a QDialog are auto-default unless told otherwise, so Enter in one of the folder boxes
// would press one of them, possibly starting a backup. Clearing both flags leaves Enter without a
// button.
QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Turns a missing key phrase into an empty one. FormActivate() and btnFtpSetupClick() do not catch
// MissingSetting themselves, and folders and backups need no key phrase.
QString keyPhrase(const TDm &dm)
{
    try {
        return dm.install().cipherKeyPhrase();
    } catch (const MissingSetting &) {
        return {}; // the stored FTP password then reads as empty
    }
}

// Lets the log and the bars show what happened so far; the dialog is modal
// and its button is disabled meanwhile, so no input is taken.
void repaintNow()
{
    // Input events held back here are not dropped: Qt delivers them once events are processed
    // without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFrmBackup::TFrmBackup(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"데이터 백업 하기"_s);
    setModal(true);

    // Both defaults can be replaced through the setters between construction and the first show,
    // which is why the address is looked up in FormActivate() and not here.
    m_localAddress = [] { return GetLocalIP(); };
    m_chooseFolder = [this](const QString &current) {
        return QFileDialog::getExistingDirectory(this, u"폴더 선택"_s, current);
    };

    m_pathLabel = new QLabel(u"서버컴 백업 경로"_s, this);
    m_pathLabel->setObjectName(u"lblPath"_s);
    auto *serverLabel = new QLabel(u"서버 컴퓨터 저장 위치"_s, this);
    m_serverPath = new QLineEdit(this);
    m_serverPath->setObjectName(u"edtServerPath"_s);
    auto *btnPath = plainButton(u"지정"_s, u"btnPath"_s, this);
    m_local = new QCheckBox(u"현재PC로 백업"_s, this);
    m_local->setObjectName(u"chkLocal"_s);
    m_localPath = new QLineEdit(this);
    m_localPath->setObjectName(u"edtLocalPath"_s);
    m_ftp = new QCheckBox(u"FTP서버 백업"_s, this);
    m_ftp->setObjectName(u"chkFtp"_s);
    m_ftpSetup = plainButton(u"계정 설정"_s, u"btnFtpSetup"_s, this);
    m_ftpSetup->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"pbBackup"_s);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(u"memLog"_s);
    m_log->setReadOnly(true);
    m_log->setMinimumSize(480, 220);
    m_status = new QLabel(this);
    m_status->setObjectName(u"lblStatus"_s);
    m_backup = plainButton(u"백업"_s, u"btnBackup"_s, this);

    auto *folders = new QGridLayout;
    folders->addWidget(m_pathLabel, 0, 0, 1, 3);
    folders->addWidget(serverLabel, 1, 0);
    folders->addWidget(m_serverPath, 1, 1);
    folders->addWidget(btnPath, 1, 2);
    folders->addWidget(m_local, 2, 0);
    folders->addWidget(m_localPath, 2, 1);
    auto *ftpRow = new QHBoxLayout;
    ftpRow->addWidget(m_ftp);
    ftpRow->addWidget(m_ftpSetup);
    ftpRow->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_backup);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folders);
    layout->addLayout(ftpRow);
    layout->addWidget(m_progress);
    layout->addWidget(m_log, 1);
    layout->addWidget(lastBackupRow(m_dm, this));
    layout->addLayout(bottom);

    connect(m_local, &QCheckBox::toggled, this, &TFrmBackup::chkLocalClick);
    connect(m_ftp, &QCheckBox::toggled, m_ftpSetup, &QWidget::setEnabled);
    connect(btnPath, &QPushButton::clicked, this, &TFrmBackup::btnPathClick);
    connect(m_ftpSetup, &QPushButton::clicked, this, &TFrmBackup::btnFtpSetupClick);
    connect(m_backup, &QPushButton::clicked, this, &TFrmBackup::btnBackupClick);
}

TFrmBackup::~TFrmBackup() = default;

void TFrmBackup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it becomes visible again. Without the flag a later one
    // would read the settings anew and overwrite the folders and ticks the operator has changed.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TFrmBackup::FormActivate()
{
    m_settings = BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), keyPhrase(m_dm));
    m_serverPath->setText(m_settings.serverFolder);
    m_localPath->setText(m_settings.deskFolder);
    m_local->setChecked(false);
    // Called directly because toggled fires only on a change: when the box was already clear,
    // setChecked(false) emits nothing and the label would not be set.
    chkLocalClick();

    m_thisPc = m_localAddress ? m_localAddress() : QString();
    const QString server = m_dm.DbInfo().Ip().trimmed();
    const bool loopback = server == kLoopback;
    // Three cases: a server reached by loopback allows both boxes; a server PC known by its own
    // address allows FTP but not the backup on this PC; a desk PC allows the backup on this PC but
    // not FTP, since the service's file then lies on another machine.
    m_local->setEnabled(!isServerPc() || loopback);
    m_ftp->setEnabled(isServerPc() || loopback);
    if (!m_ftp->isEnabled())
        m_ftp->setChecked(false);
}

bool TFrmBackup::isServerPc() const
{
    // Depends on m_thisPc from FormActivate(). The test for an empty address matters when the
    // lookup gave nothing: with a blank server setting, empty would equal empty and a desk PC
    // would pass for the server.
    const QString server = m_dm.DbInfo().Ip().trimmed();
    return server == kLoopback || (!m_thisPc.isEmpty() && m_thisPc == server);
}

void TFrmBackup::chkLocalClick()
{
    m_pathLabel->setText(m_local->isChecked() ? u"백업 저장 경로"_s : u"서버컴 백업 경로"_s);
}

// On a desk PC the folder dialog can only show this PC's folders: it fills the
// folder of the backup on this PC; on the server PC the server's folder,
// unless the backup on this PC is chosen there.
void TFrmBackup::btnPathClick()
{
    const bool toDesk = !isServerPc() || m_local->isChecked();
    QLineEdit *target = toDesk ? m_localPath : m_serverPath;
    const QString folder = m_chooseFolder ? m_chooseFolder(target->text()) : QString();
    if (!folder.isEmpty())
        target->setText(QDir::toNativeSeparators(folder));
}

void TFrmBackup::btnFtpSetupClick()
{
    if (!m_ftpAccountDialog)
        return;
    m_ftpAccountDialog(this);
    // Read back from the settings whatever the dialog's outcome: after a cancel this yields the
    // account already stored. Just the account fields are copied, so the rest of m_settings stays
    // as FormActivate() read it.
    const BackupSettings account =
        BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), keyPhrase(m_dm));
    m_settings.host = account.host;
    m_settings.user = account.user;
    m_settings.password = account.password;
    m_settings.port = account.port;
    m_settings.makerServer = account.makerServer;
    m_settings.caFile = account.caFile;
}

void TFrmBackup::btnBackupClick()
{
    if (m_local->isChecked())
        backupOnThisPc();
    else
        backupThroughService();
}

void TFrmBackup::addLog(const QString &line)
{
    m_log->appendPlainText(line);
    repaintNow();
}

void TFrmBackup::showStatus(const QString &text)
{
    m_status->setText(text);
    repaintNow();
}

QString TFrmBackup::showCheck(const BackupCheck &check, const QString &file)
{
    // The check must supply at least one line, since first() is called without a test. The second
    // may be missing, as value(1) then gives an empty text. A good check shows its first line as
    // status, a failed one shows "first : second".
    const QStringList lines = check.lines();
    for (const QString &line : lines)
        addLog(line);
    showStatus(check.ok ? lines.first() : lines.first() + u" : "_s + lines.value(1));
    // A service backup lies on the server: renamed and its verdict beside it
    // only when this PC sees it.
    if (!QFileInfo::exists(file))
        return file;
    QString kept = file;
    if (!check.ok) {
        kept = QDir::toNativeSeparators(markBackupFailed(file));
        addLog(u"검증에 실패한 백업 파일: "_s + kept);
    }
    // Written after the renaming, so that the text file carries the backup's final name. Failure
    // to write it is logged and does not change the verdict.
    if (!writeCheckFile(kept, check, m_dm.clock().now().toString(u"yyyy-MM-dd hh:mm:ss"_s)))
        addLog(u"검증 결과를 저장하지 못했습니다: "_s + QDir::toNativeSeparators(kept + u".txt"_s));
    return kept;
}

void TFrmBackup::backupThroughService()
{
    const QString folder = m_serverPath->text().trimmed();
    if (folder.isEmpty()) {
        m_dm.asker().error(u"오류"_s, u"서버 컴퓨터의 저장할 위치를 입력하세요."_s);
        return;
    }

    // The rows of the moment, to compare the restored backup with.
    TableCounts live;
    try {
        // Needs the connection that is closed further down, so it comes first. If counting fails,
        // nothing has been closed or disabled yet and the operator can simply try again.
        live = RowCounts(m_dm.Database()).count();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, windowTitle());
        return;
    }

    const TDbInfo &info = m_dm.DbInfo();
    const ServerBackup service({info.Ip() + u'/' + info.Port(), info.UserId(), info.UserPassword()});
    const QDateTime started = m_dm.clock().now();
    m_dm.Database().close();
    m_log->clear();
    showStatus({});
    // From here the backup button stays disabled for the rest of this dialog's life: this path
    // does not enable it again, not even after a failed backup.
    m_serviceUsed = true;
    m_backup->setEnabled(false);
    // An empty range makes Qt show a busy bar, as the service reports lines of text and no total.
    // The range 0 to 1 set afterwards ends that and shows full for success or empty for failure.
    m_progress->setRange(0, 0);

    // On the server PC the folder is ours to make; elsewhere the server says
    // when it cannot write there.
    makePrivateFolder(folder);
    // The name uses the time taken before the connection was closed, and the same time goes to the
    // FTP transfer later, so both refer to one moment.
    const QString file = QDir::toNativeSeparators(serverBackupName(folder, started));
    bool made = false;
    WrittenRows written;
    try {
        service.backup(ServerBackup::alias(), file, [this, &written](const QString &line) {
            // The line is read for its row counts before it is logged; check() later gets these
            // counts together with the live ones.
            written.read(line);
            addLog(line);
        });
        addLog(kDone);
        made = true;
    } catch (const fb::Error &e) {
        addLog(u"Error : "_s + e.text());
    }
    m_progress->setRange(0, 1);
    m_progress->setValue(made ? 1 : 0);

    // Done before the result of the backup is looked at, because the program needs its connection
    // back after a failure too. No check and no sending follow when it cannot be restored.
    if (!m_dm.ConnectDatabase()) {
        reject(); // the program is ending
        return;
    }
    try {
        // A failure here is logged and leaves the backup's result untouched.
        RowCounts(m_dm.Database()).refreshIndexStatistics();
    } catch (const fb::Error &e) {
        addLog(u"Error : "_s + e.text());
    }
    BackupSettings::storeServerFolder(m_dm.paths().iniFile(), folder);
    if (!made)
        return;

    if (m_afterBackup)
        m_afterBackup(file);
    showStatus(u"백업 검증 중..."_s);
    const BackupCheck check = service.check(file, live, written);
    showCheck(check, file);
    // After a good check showCheck() has not renamed anything, so the transfer below can still use
    // the original file name.
    if (m_ftp->isChecked() && !check.ok) {
        addLog(kNotSent);
        return;
    }

    if (m_ftp->isChecked()) {
        FtpTransferUi ui;
        ui.status = [this](const QString &text) { showStatus(text); };
        ui.progress = [this](qint64 sent, qint64 total) {
            m_progress->setRange(0, 1000);
            // Works in thousandths of the whole: 1500 of 6000 bytes gives 1500 * 1000 / 6000 =
            // 250. The product is 64-bit, and the clamp keeps the value in the bar's range if more
            // is sent than announced. A total of 0 shows a full bar instead of dividing by zero.
            m_progress->setValue(total > 0 ? int(std::clamp<qint64>(sent * 1000 / total, 0, 1000)) : 1000);
            repaintNow();
        };
        if (sendBackupByFtp(m_settings, m_dm.install(), m_dm.asker(), BackupKind::Server, file, started, ui))
            showStatus(u"서버 전송 완료"_s);
    }
}

void TFrmBackup::backupOnThisPc()
{
    const QString folder = m_localPath->text().trimmed();
    if (folder.isEmpty()) {
        m_dm.asker().error(u"오류"_s, u"저장할 경로를 입력하세요."_s);
        return;
    }
    // An existing folder is taken as it is; makePrivateFolder() is called only when there is none.
    // It returns 0 or a system error number, which is why strerror() can explain it.
    if (!QFileInfo(folder).isDir()) {
        if (const int error = makePrivateFolder(folder); error != 0) {
            // The system's text only as the detail, behind the Korean cause.
            const QString why = systemErrorSentence(error);
            m_dm.asker().tellWithDetail(Asker::Icon::Error, u"오류"_s,
                                        u"저장 폴더 만들기 오류.\r"_s + QDir::toNativeSeparators(folder)
                                            + (why.isEmpty() ? QString() : u"\r\n"_s + why),
                                        QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
    }

    TableCounts live;
    try {
        live = RowCounts(m_dm.Database()).count();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, windowTitle());
        return;
    }

    const TDbInfo &info = m_dm.DbInfo();
    DeskBackupCommand command;
    command.program = m_gbak;
    command.database = info.databaseString();
    // The check and showCheck() below use this same name, so it is worked out once; a second call
    // would read a later clock and could name a file that does not exist.
    command.file = QDir::toNativeSeparators(deskBackupName(folder, m_dm.clock().now()));
    command.user = info.UserId();
    command.password = info.UserPassword();

    m_backup->setEnabled(false);
    m_progress->setRange(0, 0);
    showStatus({});
    WrittenRows written;
    const DeskBackupRun run = ServerBackup::backupOnDesk(command, [this, &written](const QString &line) {
        written.read(line);
        addLog(line);
    });
    m_progress->setRange(0, 1);
    m_progress->setValue(run.ok ? 1 : 0);
    if (!run.ok)
        addLog(u"Error : "_s + run.error);
    // The folder is remembered after a failed backup too, so the next opening starts with what was
    // typed.
    BackupSettings::storeDeskFolder(m_dm.paths().iniFile(), folder);
    if (run.ok) {
        showStatus(u"백업 검증 중..."_s);
        // The copy is restored here, by the embedded engine.
        const ServerBackup here({QString(), info.UserId(), info.UserPassword()});
        showCheck(here.check(command.file, live, written), command.file);
    }
    // Enabled again so that another backup can follow, unless the service has been used in this
    // dialog.
    m_backup->setEnabled(!m_serviceUsed);
}
