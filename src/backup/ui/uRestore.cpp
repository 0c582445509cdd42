/*
 * Runs the restore dialog of the standalone database: a backup file is named, turned into a
 * separate checked copy and, once the operator agrees, swapped in for the live file. A path typed
 * by hand and one picked in the chooser go through the same text-changed handler, which decides
 * whether a password is asked for. The restore button then works in a fixed order: prepare, ask,
 * close the connection, swap, connect again. The prepared copy is either swapped in or discarded.
 */
#include "backup/ui/uRestore.h"

#include "backup/BackupSettings.h"
#include "backup/Restore.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A QDialog makes its push buttons auto-default, so Enter in the file or password box would
    // press one of them. With both flags off, Enter in those boxes starts nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TFrmRestore::TFrmRestore(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"자료 복원"_s);
    setModal(true);
    // The default chooser, which setFileChooser can replace. It gives an empty text on cancel, and
    // btnFileClick then leaves the path as it was.
    m_chooseFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, u"백업 파일 선택"_s, folder,
                                            u"백업 파일 (*.zip *.fbk);;모든 파일 (*)"_s);
    };

    m_file = new QLineEdit(this);
    m_file->setObjectName(u"edtFile"_s);
    auto *btnFile = plainButton(u"..."_s, u"btnFile"_s, this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"edtZipPassword"_s);
    m_password->setEchoMode(QLineEdit::Password);
    // Closed until fileChanged finds an archive that needs a password. btnRestoreClick relies on
    // this: a closed box means that no password has to be asked for.
    m_password->setEnabled(false);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(u"memLog"_s);
    m_log->setReadOnly(true);
    m_log->setMinimumSize(420, 180);
    m_status = new QLabel(this);
    m_status->setObjectName(u"lblStatus"_s);
    m_status->setWordWrap(true);
    m_restore = plainButton(u"복원"_s, u"btnRestore"_s, this);
    auto *btnClose = plainButton(u"닫기"_s, u"btnClose"_s, this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"백업 파일"_s, this), 0, 0);
    grid->addWidget(m_file, 0, 1);
    grid->addWidget(btnFile, 0, 2);
    grid->addWidget(new QLabel(u"압축암호"_s, this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_restore);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);

    connect(btnFile, &QPushButton::clicked, this, &TFrmRestore::btnFileClick);
    // textChanged is emitted for setText as well as for typing, so a path set by btnFileClick also
    // updates the password box.
    connect(m_file, &QLineEdit::textChanged, this, &TFrmRestore::fileChanged);
    connect(m_restore, &QPushButton::clicked, this, &TFrmRestore::btnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmRestore::~TFrmRestore() = default;

void TFrmRestore::btnFileClick()
{
    // The chooser starts in the folder of the file already named; an empty box names no folder, so
    // the one from the backup settings is used instead.
    QString folder = QFileInfo(QDir::fromNativeSeparators(m_file->text().trimmed())).absolutePath();
    if (m_file->text().trimmed().isEmpty())
        folder = BackupSettings::read(m_dm.paths().iniFile(), m_dm.paths().programFolder(), QString()).path;
    const QString file = m_chooseFile ? m_chooseFile(folder) : QString();
    if (!file.isEmpty())
        m_file->setText(QDir::toNativeSeparators(file));
}

void TFrmRestore::fileChanged()
{
    const QString file = QDir::fromNativeSeparators(m_file->text().trimmed());
    // The file is asked about a password only when its kind is an archive; for other kinds the
    // second test is not reached.
    const bool locked = restoreSourceOf(file) == RestoreSource::Archive && archiveNeedsPassword(file);
    m_password->setEnabled(locked);
    if (!locked)
        m_password->clear();
}

void TFrmRestore::addLog(const QString &line)
{
    m_log->appendPlainText(line);
    // Paints the new line while btnRestoreClick is still running. Clicks and key presses are held
    // back until later, so a second restore cannot be started from inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmRestore::btnRestoreClick()
{
    if (m_dm.appType() != AppType::Standalone) {
        m_dm.asker().error(windowTitle(), u"공유 모드의 자료는 서버 컴퓨터에서 복원합니다.\r\n"
                                          "서버 컴퓨터에서 \"pomiadmin restore --server\"로 복원하세요."_s);
        return;
    }
    const QString file = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (file.isEmpty()) {
        m_dm.asker().error(windowTitle(), u"복원할 백업 파일을 선택하세요."_s);
        return;
    }
    // Looks at the file once more: it may have been replaced under the same path, and an unchanged
    // text emits no textChanged.
    fileChanged();
    if (m_password->isEnabled() && m_password->text().isEmpty()) {
        m_dm.asker().error(windowTitle(), u"압축암호를 입력하세요."_s);
        m_password->setFocus();
        return;
    }

    QString user = m_dm.install().embeddedUser();
    QString password;
    try {
        password = m_dm.install().embeddedPassword();
    } catch (const MissingSetting &) {
        // The embedded engine reads no security database: any password attaches.
    }
    const StandaloneRestore restore(m_dm.paths().standaloneDatabase(), user, password);
    m_log->clear();
    m_status->setText(u"복원한 자료를 검사하는 중..."_s);
    // Off while the copy is prepared and swapped; a way out below that keeps the dialog open has
    // to switch it on again.
    m_restore->setEnabled(false);
    RestoredDatabase copy;
    try {
        // When this throws, nothing was assigned to copy, so the handler has nothing to discard.
        copy = restore.prepare(file, m_password->text());
    } catch (const RestoreError &e) {
        m_restore->setEnabled(true);
        m_status->setText(u"복원 실패"_s);
        m_dm.asker().tellWithDetail(Asker::Icon::Error, windowTitle(), e.text(), e.detail());
        return;
    }
    addLog(u"검사 완료 (구조 버전 %1)"_s.arg(copy.structureVersion));
    for (const QString &line : copy.countLines())
        addLog(line);
    m_status->setText(u"검사 완료"_s);

    // The same moment goes into the file name shown in the question and into swapIn, however long
    // the operator takes to answer.
    const QDateTime now = m_dm.clock().now();
    const QString kept = keptDatabaseName(m_dm.paths().standaloneDatabase(), now);
    // The question gives the rows of this table as the member count, and 0 when the copy has no
    // entry for it.
    const auto members = copy.counts.find(u"TB_CUSTOMER"_s);
    const QString question = u"복원한 자료(회원 %1명)로 지금의 자료를 바꿉니다.\r\n"
                             "지금의 자료는 다음 파일로 남습니다.\r\n%2\r\n\r\n바꿀까요?"_s
                                 .arg(members == copy.counts.end() ? 0 : members->second)
                                 .arg(QDir::toNativeSeparators(QFileInfo(kept).fileName()));
    if (!m_dm.asker().confirmLoss(windowTitle(), question)) {
        restore.discard(copy);
        m_status->setText(u"복원을 취소했습니다."_s);
        m_restore->setEnabled(true);
        return;
    }

    // The program lets go of the database while the files change places.
    m_dm.Database().close();
    // The outcome is kept in a flag because the connection was closed for a failed swap as well as
    // for a good one: both have to pass through ConnectDatabase before the dialog goes on.
    QString keptFile;
    bool swapped = false;
    try {
        keptFile = restore.swapIn(copy, now);
        swapped = true;
    } catch (const RestoreError &e) {
        restore.discard(copy);
        m_dm.asker().tellWithDetail(Asker::Icon::Error, windowTitle(), e.text(), e.detail());
    }
    if (!m_dm.ConnectDatabase()) {
        reject(); // the program is ending
        return;
    }
    m_restore->setEnabled(true);
    // The error was already told in the handler above; only the status line is left to set.
    if (!swapped) {
        m_status->setText(u"복원 실패"_s);
        return;
    }
    m_status->setText(u"복원 완료"_s);
    addLog(u"이전 자료: "_s + QDir::toNativeSeparators(keptFile));
    m_dm.asker().information(windowTitle(), u"자료를 복원했습니다.\r\n이전 자료: "_s
                                                + QDir::toNativeSeparators(keptFile));
}
