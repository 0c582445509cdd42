#include "shell/ui/uMyMenu.h"

#include "controls/ui/MainMessage.h"
#include "goods/SupplierLookup.h"
#include "members/MemberLookup.h"
#include "store/ChildProcess.h"
#include "store/uDm.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Holds the MenuOp plus one. A window without the property reads as 0, so it cannot be mistaken
// for ViewCustomer, whose own value is 0.
const char *const kScreenProperty = "pomiScreen";
const char *const kRecordProperty = "pomiRecord";
// Kept apart from kRecordProperty so that one member can have an account window and a record
// screen open together without either search finding the other's window.
const char *const kMemberRecordProperty = "pomiMemberRecord";

} // namespace

QString menuOpName(MenuOp op)
{
    static const char *const names[] = {
        "ViewCustomer", "FindCustomer", "VisitCustomer", "FindCompany", "ViewCompany", "NoneCustSales",
        "CustGroupCode", "GoodsCode", "GoodsReport", "ReportJaego", "PayReport", "ProgramCode", "ProgReport",
        "LockerCode", "LockerRoom", "LockerReport", "CustReport", "DormancyReport", "ZipcodeFJuso", "Employee",
        "TimeSheet", "Schedule", "Account", "ReCalculateDays", "Reader", "UserInfo", "UserList", "Login", "About",
        "LocalBackup", "Backup", "Restore", "DownloadUtil", "ProgUpdate", "Help", "GotoBlog", "DayBoard",
        "MemberImport",
    };
    return QString::fromLatin1(names[int(op)]);
}

TMyMenu::TMyMenu(TDm &dm, QMdiArea *mdiArea, QWidget *owner)
    : QObject(owner), m_dm(dm), m_mdi(mdiArea), m_owner(owner)
{
    m_runDialog = [](QDialog &d) { return d.exec(); };
    m_startProgram = [](const QString &program, const QStringList &args, const QString &folder) {
        return startDetachedProgram(program, args, folder);
    };
    // Through our own start where the desktop's opener is there, so that the
    // browser gets none of our files.
    m_openUrl = [](const QString &url) {
        return hasDesktopOpener() ? openWithDesktopOpener(url) : QDesktopServices::openUrl(QUrl(url));
    };
}

TMyMenu::~TMyMenu() = default;

QString TMyMenu::utilityProgram()
{
    return u"PomiUtil"_s;
}

QString TMyMenu::manualFile()
{
    return u"pomispt.chm"_s;
}

// ---------------------------------------------------------------- wiring

void TMyMenu::wireSingle(MenuOp op, SingleChild child) { m_single[op] = std::move(child); }
// Wiring the same operation again replaces the earlier factory. An operation wired both as single
// and as modal opens as a child window, since open() asks m_single first.
void TMyMenu::wireModal(MenuOp op, ModalFactory factory) { m_modal[op] = std::move(factory); }
void TMyMenu::wireMembers(RecordScreens screens) { m_members = std::move(screens); }
void TMyMenu::wireSuppliers(RecordScreens screens) { m_suppliers = std::move(screens); }
void TMyMenu::wireVisit(std::function<QWidget *(int, QWidget *)> open) { m_visit = std::move(open); }
void TMyMenu::wireNoneCustSales(std::function<QWidget *(QWidget *)> create) { m_noneCustSales = std::move(create); }
void TMyMenu::wireDownload(Downloader download) { m_download = std::move(download); }

void TMyMenu::wireFinder(MenuOp op, std::function<int(const QString &, QWidget *)> finder)
{
    m_finders[op] = std::move(finder);
}

bool TMyMenu::isWired(MenuOp op) const
{
    // Each case mirrors the test the operation itself makes before it acts; change both together,
    // or a menu entry may be enabled for an operation that does nothing.
    switch (op) {
    case MenuOp::ViewCustomer:
        return bool(m_members.openExisting) && bool(m_members.openNew);
    case MenuOp::ViewCompany:
        return bool(m_suppliers.openExisting) && bool(m_suppliers.openNew);
    case MenuOp::FindCustomer:
    case MenuOp::FindCompany:
        return m_finders.count(op) > 0;
    case MenuOp::VisitCustomer:
        return bool(m_visit);
    case MenuOp::NoneCustSales:
        return bool(m_noneCustSales);
    case MenuOp::DownloadUtil:
    case MenuOp::ProgUpdate:
    case MenuOp::Help:
        return bool(m_download);
    case MenuOp::GotoBlog:
        // Needs no factory. A missing BlogUrl setting is reported when the operation runs.
        return true;
    default:
        return m_single.count(op) > 0 || m_modal.count(op) > 0;
    }
}

QList<MenuOp> TMyMenu::wiredOperations() const
{
    QList<MenuOp> ops;
    for (int i = 0; i <= int(kLastMenuOp); ++i) {
        if (isWired(MenuOp(i)))
            ops << MenuOp(i);
    }
    return ops;
}

// ---------------------------------------------------------------- child windows

QMdiSubWindow *TMyMenu::findChild(MenuOp op, int recordId) const
{
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Walks from the newest window to the oldest, so if several match, the one created last is
    // returned.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QMdiSubWindow *w = *it;
        if (w->property(kScreenProperty).toInt() == int(op) + 1 && w->property(kRecordProperty).toInt() == recordId)
            return w;
    }
    return nullptr;
}

bool TMyMenu::bringToFront(MenuOp op, int recordId)
{
    QMdiSubWindow *w = findChild(op, recordId);
    if (!w)
        return false;
    // Activating alone would leave a minimized window as a bare title bar, so it is restored
    // first.
    if (w->isMinimized())
        w->showNormal();
    m_mdi->setActiveSubWindow(w);
    w->raise();
    return true;
}

// Every child window passes through here, and the stamps set here are what findChild() depends on.
// The widget must not be null. An empty caption keeps the title the widget gave itself.
QMdiSubWindow *TMyMenu::addChild(QWidget *widget, MenuOp op, int recordId, const QString &caption, int tabIcon)
{
    widget->setAttribute(Qt::WA_DeleteOnClose);
    if (!caption.isEmpty())
        widget->setWindowTitle(caption);
    QMdiSubWindow *w = m_mdi->addSubWindow(widget);
    // A closed window has to leave the area's list: a merely hidden one would still be found by
    // findChild() and would make Backup() believe that a window had refused to close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setProperty(kScreenProperty, int(op) + 1);
    w->setProperty(kRecordProperty, recordId);
    w->setProperty("tabIcon", tabIcon);
    w->show();
    m_mdi->setActiveSubWindow(w);
    return w;
}

int TMyMenu::open(MenuOp op)
{
    if (auto single = m_single.find(op); single != m_single.end()) {
        if (!bringToFront(op, 0))
            addChild(single->second.create(m_mdi), op, 0, single->second.caption, single->second.tabIcon);
        return 0;
    }
    if (auto modal = m_modal.find(op); modal != m_modal.end()) {
        // The dialog is owned here and lives until the return, so its exit property can still be
        // read after it has closed.
        std::unique_ptr<QDialog> dialog = modal->second(m_owner);
        if (!dialog)
            return 0;
        const int result = m_runDialog(*dialog);
        // The exit property outranks the dialog's own result: a login closed with result 0 but
        // with the property set returns -1, and the caller can tell it from a plain cancel.
        return dialog->property(kExitProgramProperty).toBool() ? kExitProgram : result;
    }
    switch (op) {
    case MenuOp::Backup:
        Backup();
        break;
    case MenuOp::ProgUpdate:
        ProgUpdate();
        break;
    case MenuOp::Help:
        Help();
        break;
    case MenuOp::GotoBlog:
        GotoBlog();
        break;
    case MenuOp::DownloadUtil:
        DownloadUtil();
        break;
    case MenuOp::FindCustomer:
        FindCustomer();
        break;
    case MenuOp::FindCompany:
        FindCompany();
        break;
    case MenuOp::NoneCustSales:
        NoneCustSales();
        break;
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------- records

void TMyMenu::openRecord(MenuOp op, RecordScreens &screens, int id, const QString &cardNo)
{
    const bool member = op == MenuOp::ViewCustomer;
    if (!screens.openExisting || !screens.openNew)
        return;
    if (id != 0 && id != -1) {
        if (bringToFront(op, id))
            return;
        if (QWidget *w = screens.openExisting(id, m_mdi))
            addChild(w, op, id, QString(), screens.tabIcon);
        return;
    }

    // A member is asked for its name, a supplier for its firm's name; nothing
    // typed opens nothing, as a cancel does.
    QString name;
    if (!m_dm.asker().askText(u"신규 등록"_s, member ? u"성명을 입력하세요"_s : u"상호를 입력하세요"_s, name)
        || name.trimmed().isEmpty())
        return;
    try {
        const bool exists = member ? MemberLookup(m_dm.Database()).nameExists(name)
                                   : SupplierLookup(m_dm.Database()).nameExists(name);
        if (exists) {
            const QString question = member ? u"이미 등록된 이름이 있습니다.\r\n\r\n등록할까요?"_s
                                            : u"이미 등록된 상호가 있습니다.\r\n\r\n등록할까요?"_s;
            if (!m_dm.asker().askYesNo(u"확인"_s, question)) {
                postMainMessage(m_owner, MainMessageEvent::FocusSearch);
                return;
            }
        }
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, member ? u"성명 확인 오류 알림"_s : u"상호 확인 오류 알림"_s);
        postMainMessage(m_owner, MainMessageEvent::FocusSearch);
        return;
    }
    QWidget *w = screens.openNew(name, cardNo, m_mdi);
    if (!w)
        return;
    const QString caption = member ? u"신규 등록 ["_s + cardNo + u']' : u"신규 거래처 등록"_s;
    // New records are never looked for again: they carry no record id.
    addChild(w, op, -1, caption, screens.newTabIcon);
}

void TMyMenu::ViewCustomer(int id, const QString &cardNo)
{
    openRecord(MenuOp::ViewCustomer, m_members, id, cardNo);
}

void TMyMenu::ViewCompany(int id)
{
    openRecord(MenuOp::ViewCompany, m_suppliers, id, QString());
}

void TMyMenu::CustFormCaptionChanged(int memberId, const QString &name)
{
    // Reaches only the account window stamped with this id. Windows opened for new records carry
    // -1 and keep their caption.
    if (QMdiSubWindow *w = findChild(MenuOp::ViewCustomer, memberId))
        w->setWindowTitle(name);
}

QMdiSubWindow *TMyMenu::openMemberRecord(int memberId, const std::function<QWidget *(QWidget *)> &create)
{
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    for (QMdiSubWindow *w : windows) {
        // The isValid() test matters because a window without the property would read as 0 and
        // match member 0.
        if (w->property(kMemberRecordProperty).isValid() && w->property(kMemberRecordProperty).toInt() == memberId) {
            if (w->isMinimized())
                w->showNormal();
            m_mdi->setActiveSubWindow(w);
            w->raise();
            return w;
        }
    }
    QWidget *widget = create ? create(m_mdi) : nullptr;
    if (!widget)
        return nullptr;
    // Record screens are not account windows: they carry no record id of their own.
    QMdiSubWindow *w = addChild(widget, MenuOp::ViewCustomer, -1, QString(), m_members.tabIcon);
    w->setProperty(kMemberRecordProperty, memberId);
    return w;
}

void TMyMenu::FindCustomer(const QString &tel)
{
    auto finder = m_finders.find(MenuOp::FindCustomer);
    if (finder == m_finders.end())
        return;
    // Only a positive id opens a window. Passing 0 on would make ViewCustomer() start a new
    // registration after a cancelled search.
    if (const int id = finder->second(tel, m_owner); id > 0)
        ViewCustomer(id);
}

void TMyMenu::FindCompany()
{
    auto finder = m_finders.find(MenuOp::FindCompany);
    if (finder == m_finders.end())
        return;
    if (const int id = finder->second(QString(), m_owner); id > 0)
        ViewCompany(id);
}

void TMyMenu::VisitCustomer(int id)
{
    if (!m_visit)
        return;
    QWidget *w = m_visit(id, m_owner);
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own, but kept above the main window by the window
    // manager: the operator sees who came in without looking for it.
    if (m_owner) {
        w->winId();
        if (QWindow *own = w->windowHandle(); own && m_owner->window()->windowHandle())
            own->setTransientParent(m_owner->window()->windowHandle());
    }
    for (auto it = m_visits.begin(); it != m_visits.end();)
        it = it->second ? std::next(it) : m_visits.erase(it);
    m_visits[id] = w;
    w->show();
    w->raise();
    w->activateWindow();
}

bool TMyMenu::raiseVisit(int id)
{
    const auto it = m_visits.find(id);
    if (it == m_visits.end() || !it->second || !it->second->isVisible())
        return false;
    QWidget *w = it->second;
    w->raise();
    w->activateWindow();
    return true;
}

void TMyMenu::NoneCustSales()
{
    // The -1 stamp keeps each sale separate, so a second call opens another window beside the
    // first.
    if (m_noneCustSales)
        addChild(m_noneCustSales(m_mdi), MenuOp::NoneCustSales, -1, u"미등록 고객 판매"_s, 12);
}

// ---------------------------------------------------------------- other operations

void TMyMenu::Backup()
{
    runAlone(MenuOp::Backup);
}

void TMyMenu::runAlone(MenuOp op)
{
    auto modal = m_modal.find(op);
    if (modal == m_modal.end())
        return;
    if (!m_mdi->subWindowList().isEmpty()) {
        if (!m_dm.asker().askYesNo(u"확인"_s, u"사용중인 모든 화면을 종료합니다.\r\n종료할까요?"_s))
            return;
        m_mdi->closeAllSubWindows();
        if (!m_mdi->subWindowList().isEmpty())
            return; // a window refused to close
    }
    std::unique_ptr<QDialog> dialog = modal->second(m_owner);
    if (dialog)
        m_runDialog(*dialog);
}

void TMyMenu::showDownload(const QString &serverPath, const QString &target, const QString &explanation)
{
    if (!m_download)
        return;
    QString base;
    try {
        base = m_dm.install().require(u"Maker"_s, u"DownloadUrl"_s);
    } catch (const MissingSetting &e) {
        m_dm.asker().warning(u"오류"_s, e.text());
        return;
    }
    // Guarantees one slash at the joint: a base ending in "files" and one ending in "files/" both
    // give "files/upfile/PomiUtil".
    if (!base.endsWith(u'/'))
        base += u'/';
    // Tells the downloader whether the target is the utility program or a plain file such as the
    // manual.
    const bool programFile = target == utilityProgram();
    m_download(base + serverPath, m_dm.paths().file(target), explanation, programFile);
}

void TMyMenu::DownloadUtil()
{
    showDownload(u"upfile/"_s + utilityProgram(), utilityProgram(), u"포미 유틸리티를 다운로드 합니다."_s);
}

void TMyMenu::ProgUpdate()
{
    const QString utility = m_dm.paths().file(utilityProgram());
    // False for a missing file and also for one that may not be executed; both lead to the
    // download question.
    if (QFileInfo(utility).isExecutable()) {
        const QString self = QCoreApplication::applicationFilePath();
        // The utility receives this program's file name without its folder, and the program folder
        // as its working directory. Quitting follows only a successful start, so a failure leaves
        // the program running with a warning.
        if (m_startProgram(utility, {QFileInfo(self).fileName()}, m_dm.paths().programFolder())) {
            if (m_quit)
                m_quit();
            return;
        }
        m_dm.asker().warning(u"오류"_s, u"\"%1\" 을(를) 실행할 수 없습니다."_s.arg(utility));
        return;
    }
    if (m_dm.asker().askYesNo(u"확인"_s, u"포미 유틸리티가 없습니다.\r\n다운받으겠습니까?"_s))
        DownloadUtil();
}

void TMyMenu::Help()
{
    const QString manual = m_dm.paths().file(manualFile());
    if (QFileInfo::exists(manual)) {
        // The path is turned into a file URL because m_openUrl takes its argument as a URL.
        m_openUrl(QUrl::fromLocalFile(manual).toString());
        return;
    }
    if (m_dm.asker().askYesNo(u"확인"_s, u"포미 고객관리 도움말 파일이  없습니다.\r\n다운받으겠습니까?"_s))
        showDownload(u"help/"_s + manualFile(), manualFile(), u"포미 고객관리 도움말 파일를 다운로드 합니다."_s);
}

void TMyMenu::GotoBlog()
{
    try {
        m_openUrl(m_dm.install().require(u"Maker"_s, u"BlogUrl"_s));
    } catch (const MissingSetting &e) {
        m_dm.asker().warning(u"오류"_s, e.text());
    }
}
