#include "utility/ui/uMainForm.h"

#include "shell/UpdateCheck.h"
#include "shell/UpdateInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/Asker.h"
#include "store/ChildProcess.h"
#include "store/uGlobalConst.h"
#include "utility/AliasFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kDownloadFailed = u"서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."_s;
// Shown when the utility's own update is declined, cannot be set up or fails.
const QString kStopped = u"중지됨.."_s;

// The window has no frame: its picture is the handle that moves it.
class DragPicture : public QWidget
{
public:
    explicit DragPicture(QWidget *parent) : QWidget(parent), m_picture(u":/pictures/login.svg"_s)
    {
        setMinimumSize(120, 120);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Without a valid picture the area stays blank but still moves the window.
        if (m_picture.isValid())
            m_picture.render(&painter, QRectF(rect()));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Keeps the pointer's distance from the window's corner. With the window at (100, 80) and
        // a press at (130, 95) it is (30, 15); moving the pointer to (200, 150) then puts the
        // window at (170, 135).
        if (event->button() == Qt::LeftButton)
            m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            window()->move(event->globalPosition().toPoint() - m_grab);
    }

private:
    QSvgRenderer m_picture;
    QPoint m_grab;
};

// The utility itself, with or without the other system's ending.
bool isUtilityFile(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    // The ending is cut off before comparing, so the utility's name is recognised with or without
    // ".exe", in upper or lower case and in any folder.
    if (name.endsWith(u".exe"_s, Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(TMyMenu::utilityProgram(), Qt::CaseInsensitive) == 0;
}

} // namespace

TMainForm::TMainForm(const QString &argument, const QString &path, Asker &asker, QWidget *parent)
    : QMainWindow(parent),
      Path(QDir(path).absolutePath() + u'/'),
      m_asker(asker),
      m_install(QDir(path).absoluteFilePath(InstallSettings::fileName())),
      m_aliasFile(QString::fromUtf16(kServerAliasFile)),
      m_update(new ProgramUpdate(this))
{
    m_chooseFile = [this](const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, caption, folder, filter);
    };
    m_quit = [this] { close(); };
    // Through our own start where the desktop's opener is there, so that the
    // program that shows the file gets none of ours.
    m_update->setOpener([](const QString &file) {
        const QString url = QUrl::fromLocalFile(file).toString();
        return hasDesktopOpener() ? openWithDesktopOpener(url) : QDesktopServices::openUrl(QUrl(url));
    });
    buildWindow();

    connect(m_update, &ProgramUpdate::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            pbProgress->setRange(0, 1000);
            pbProgress->setValue(int(received * 1000 / total));
        } else {
            pbProgress->setRange(0, 0);
        }
    });
    connect(m_update, &ProgramUpdate::programReplaced, this, [this] {
        pbProgress->setRange(0, 1000);
        pbProgress->setValue(1000);
        lblStatus->setText(u"완료"_s);
    });
    connect(m_update, &ProgramUpdate::historyFetching, lblFile, &QLabel::setText);
    connect(m_update, &ProgramUpdate::historySaved, lblFile, &QLabel::setText);
    connect(m_update, &ProgramUpdate::finished, this,
            [this](ProgramUpdate::Result result) { updateFinished(result, m_ownUpdate); });

    if (argument.startsWith(u':')) {
        DBAlias = argument;
        DBAlias.remove(u':');
        btnAlias->setEnabled(true);
        setWindowTitle(windowTitle() + u"db :"_s + DBAlias);
    } else if (!argument.isEmpty() && !argument.startsWith(u'/')) {
        setFile(Path, QFileInfo(argument).fileName());
    }
}

TMainForm::~TMainForm() = default;

void TMainForm::setStarter(ProgramUpdate::Starter starter)
{
    m_update->setStarter(std::move(starter));
}

void TMainForm::setOpener(ProgramUpdate::Opener opener)
{
    m_update->setOpener(std::move(opener));
}

void TMainForm::buildWindow()
{
    // Without a frame there is no system title bar, so the window supplies its own caption, close
    // button and picture to drag.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    auto *central = new QWidget(this);
    central->setObjectName(u"pnlMain"_s);
    setCentralWidget(central);

    lblCaption = new QLabel(u"포미 유틸리티 ["_s + GetVersionText() + u']', central);
    lblCaption->setObjectName(u"lblCaption"_s);
    auto *btnClose = new QPushButton(u"닫기"_s, central);
    btnClose->setObjectName(u"btnClose"_s);
    // m_quit is looked up at the click, so the function it holds at that moment is called.
    connect(btnClose, &QPushButton::clicked, this, [this] { m_quit(); });
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(lblCaption, 1);
    captionRow->addWidget(btnClose);

    auto *picture = new DragPicture(central);
    picture->setObjectName(u"imgPicture"_s);

    auto *grpDownload = new QGroupBox(u"파일 다운로드 "_s, central);
    grpDownload->setObjectName(u"grpDownload"_s);
    btnSelect = new QPushButton(u"선택"_s, grpDownload);
    btnSelect->setObjectName(u"btnSelect"_s);
    btnDownload = new QPushButton(u"내려받기"_s, grpDownload);
    btnDownload->setObjectName(u"btnDownload"_s);
    // Stays disabled until setFile has a file name to download.
    btnDownload->setEnabled(false);
    lblFile = new QLabel(u"선택 :"_s, grpDownload);
    lblFile->setObjectName(u"lblFile"_s);
    auto *downloadRow = new QHBoxLayout;
    downloadRow->addWidget(btnSelect);
    downloadRow->addWidget(btnDownload);
    downloadRow->addStretch();
    auto *downloadBox = new QVBoxLayout(grpDownload);
    downloadBox->addLayout(downloadRow);
    downloadBox->addWidget(lblFile);
    connect(btnSelect, &QPushButton::clicked, this, &TMainForm::btnSelectClick);
    connect(btnDownload, &QPushButton::clicked, this, &TMainForm::btnDownloadClick);

    auto *grpRemote = new QGroupBox(u"원격 A/S 연결 요청"_s, central);
    grpRemote->setObjectName(u"grpRemote"_s);
    auto *lblRemote = new QLabel(u"원격 A/S 연결은 이 시스템에서 지원하지 않습니다."_s, grpRemote);
    lblRemote->setObjectName(u"lblRemote"_s);
    lblRemote->setWordWrap(true);
    (new QVBoxLayout(grpRemote))->addWidget(lblRemote);

    auto *grpData = new QGroupBox(u"데이터 설정"_s, central);
    grpData->setObjectName(u"grpData"_s);
    btnAlias = new QPushButton(u"데이터베이스 별칭 등록"_s, grpData);
    btnAlias->setObjectName(u"btnAlias"_s);
    btnAlias->setEnabled(false);
    (new QVBoxLayout(grpData))->addWidget(btnAlias);
    connect(btnAlias, &QPushButton::clicked, this, &TMainForm::btnAliasClick);

    auto *groups = new QVBoxLayout;
    groups->addWidget(grpDownload);
    groups->addWidget(grpRemote);
    groups->addWidget(grpData);
    auto *body = new QHBoxLayout;
    body->addWidget(picture);
    body->addLayout(groups, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(captionRow);
    layout->addLayout(body);

    lblStatus = new QLabel(u"진행"_s, this);
    lblStatus->setObjectName(u"lblStatus"_s);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(u"pbProgress"_s);
    pbProgress->setRange(0, 1000);
    pbProgress->setValue(0);
    statusBar()->addWidget(lblStatus);
    statusBar()->addWidget(pbProgress, 1);
    statusBar()->setSizeGripEnabled(false);
    resize(520, 300);
}

void TMainForm::setFile(const QString &folder, const QString &fileName)
{
    // Execfile and dFileName are set together: btnDownloadClick takes the name from the first and
    // the folder from the second.
    Execfile = fileName;
    const QString base = m_install.value(u"Maker"_s, u"DownloadUrl"_s).trimmed();
    SerFileName = base.isEmpty() ? QString() : base + (base.endsWith(u'/') ? u""_s : u"/"_s) + u"upfile/"_s + fileName;
    dFileName = QDir(folder).absoluteFilePath(fileName);
    lblFile->setText(u"파일 :"_s + fileName);
    btnDownload->setEnabled(true);
}

void TMainForm::btnSelectClick()
{
    // Once a file is set, by the argument or an earlier choice, a click sets the same one again
    // without opening the dialog.
    if (!Execfile.isEmpty()) {
        setFile(QFileInfo(dFileName).absolutePath(), Execfile);
        return;
    }
    const QString chosen = m_chooseFile(u"프로그램 선택"_s, Path, u"프로그램 (*)"_s);
    if (chosen.isEmpty())
        return;
    // The utility has its own way to update, through checkOwnUpdate, which also keeps an earlier
    // backup and closes this window afterwards.
    if (isUtilityFile(chosen)) {
        m_asker.warning(u"선택 오류"_s, u"유틸 자신은 다운로드 할 수 없습니다."_s);
        return;
    }
    const QFileInfo info(chosen);
    setFile(info.absolutePath(), info.fileName());
}

void TMainForm::btnDownloadClick()
{
    // The job for a running update must not be replaced, and without a name there is nothing to
    // fetch.
    if (Execfile.isEmpty() || m_update->isRunning())
        return;
    // jobFor throws before startUpdate is entered, so a missing setting leaves the buttons and the
    // progress bar as they were.
    try {
        startUpdate(ProgramUpdate::jobFor(m_install, QFileInfo(dFileName).absolutePath(), Execfile,
                                          QDir::currentPath()),
                    false);
    } catch (const MissingSetting &e) {
        m_asker.warning(u"오류"_s, e.text());
    }
}

void TMainForm::startUpdate(const ProgramUpdate::Job &job, bool ownUpdate)
{
    // Set before the update starts, since the handler of finished() reads it.
    m_ownUpdate = ownUpdate;
    setBusy(true);
    lblStatus->setText(u"진행"_s);
    pbProgress->setRange(0, 1000);
    pbProgress->setValue(0);
    m_update->start(job);
}

void TMainForm::updateFinished(ProgramUpdate::Result result, bool ownUpdate)
{
    // The buttons come back first, so the window can be used again after a failure.
    setBusy(false);
    if (result == ProgramUpdate::Result::Done) {
        // The new utility runs now; this one makes way for it.
        if (ownUpdate)
            m_quit();
        return;
    }
    pbProgress->setValue(0);
    if (ownUpdate)
        lblFile->setText(kStopped);
    // A failed start gets its own message with the program's path, because by then the new file is
    // already in place.
    if (result == ProgramUpdate::Result::StartFailed)
        m_asker.warning(u"오류"_s, u"\"%1\" 을(를) 실행할 수 없습니다."_s.arg(m_update->target()));
    else
        m_asker.error(u"오류"_s, kDownloadFailed);
}

void TMainForm::setBusy(bool busy)
{
    btnSelect->setEnabled(!busy);
    // After the utility's own update, the download button returns only if a file had been chosen;
    // otherwise it stays disabled.
    btnDownload->setEnabled(!busy && !Execfile.isEmpty());
}

void TMainForm::checkOwnUpdate()
{
    const QUrl info = updateInfoUrl(m_install, u"pomiutil.inf"_s);
    // An empty address means that no update server is configured. An existing m_check means the
    // check was already begun, so further calls do nothing.
    if (info.isEmpty() || m_check)
        return;
    m_check = new UpdateCheck(this);
    // Connected before start(), so that no result can be missed.
    connect(m_check, &UpdateCheck::finished, this, &TMainForm::ownUpdateChecked);
    m_check->start(info, kUtilityVersion);
}

void TMainForm::ownUpdateChecked()
{
    // A failed check passes silently, as does a version that is not newer. While a download runs
    // the offer is dropped, and since m_check stays set, this window does not ask again.
    if (m_check->outcome() != UpdateCheck::Outcome::Newer || m_update->isRunning())
        return;
    // The maker's notice replaces the standard question when one was published, so its text is
    // what the operator answers yes or no to.
    const QString notice = m_check->info().notice.isEmpty()
                               ? u"포미 유틸리티의 새 버전이 출시되었습니다.\r\n지금 업데이트 하시겠습니까?"_s
                               : m_check->info().notice;
    if (!m_asker.askYesNo(u"출시 안내"_s, notice)) {
        lblFile->setText(kStopped);
        return;
    }
    try {
        ProgramUpdate::Job job =
            ProgramUpdate::jobFor(m_install, Path, TMyMenu::utilityProgram(), QDir::currentPath());
        // A copy kept from an earlier update stays: it is the last one known to work.
        job.keepEarlierBackup = true;
        // Passed to the new utility when it is started; the leading slash keeps it from being read
        // as a file name.
        job.arguments = {u"/+afterupgrade"_s};
        startUpdate(job, true);
    } catch (const MissingSetting &e) {
        lblFile->setText(kStopped);
        m_asker.warning(u"오류"_s, e.text());
    }
}

void TMainForm::btnAliasClick()
{
    if (DBAlias.isEmpty())
        return;
    // The programs live in "bin", the database in the sibling folder "data".
    QString folder = Path;
    // With Path ending in "pomi/bin/", the dialog opens in "pomi/data". If the folder has another
    // name or there is no "data" beside it, the dialog opens in Path.
    const QDir dataFolder(QDir(Path).absoluteFilePath(u"../data"_s));
    if (QDir(Path).dirName().compare(u"bin"_s, Qt::CaseInsensitive) == 0 && dataFolder.exists())
        folder = dataFolder.absolutePath();
    const QString file = m_chooseFile(u"데이터베이스 파일 선택"_s, folder, u"데이터베이스 (*.fdb)"_s);
    // Cancelling leaves the window open, so the operator can try again.
    if (file.isEmpty())
        return;
    DataBaseFileName = QDir::toNativeSeparators(file);

    // For the two failures below, the message quotes the result of aliasLine with the same alias
    // and file, so a line added by hand matches the one that would have been written.
    switch (registerAlias(m_aliasFile, DBAlias, DataBaseFileName)) {
    case AliasOutcome::Written:
    case AliasOutcome::NoFile: // no server on this PC: nothing to register
        break;
    case AliasOutcome::NoRights:
        m_asker.information(u"알림"_s, u"%1 을(를) 고칠 권한이 없습니다.\r\n서버 관리자 권한으로 다음 줄을 "
                                       u"이 파일의 끝에 추가하십시오.\r\n\r\n%2"_s
                                           .arg(m_aliasFile, aliasLine(DBAlias, DataBaseFileName)));
        break;
    case AliasOutcome::Failed:
        m_asker.error(u"오류"_s, u"%1 에 쓸 수 없습니다.\r\n서버 관리자 권한으로 다음 줄을 추가하십시오.\r\n\r\n%2"_s
                                     .arg(m_aliasFile, aliasLine(DBAlias, DataBaseFileName)));
        break;
    }
    // Reached after every outcome, failures included: once a file was chosen, the window closes
    // when any message has been shown.
    m_quit();
}
