/*
 * Builds the desk program's main window and routes input from the menus, the side buttons, the
 * search box, the card reader and the caller-ID unit to the navigator, which opens the screens.
 * The constructor builds a locked window; startUp then logs an operator in, and ApplyLevel opens
 * the entries for that operator's level. The devices are created only after the login. Card
 * numbers from the reader and from the search box meet in cardRead, telephone calls in
 * showMemberOrNotice. Requests posted to the window arrive in event(), and closeEvent refuses to
 * close while a child window stays open.
 */
#include "shell/ui/uMain.h"

#include "controls/ui/CallNotice.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "devices/uCid.h"
#include "devices/uReader.h"
#include "members/MemberLookup.h"
#include "shell/CallList.h"
#include "shell/ui/SideMenuIcons.h"
#include "board/ui/uDayBoard.h"
#include "shell/ui/uMyMenu.h"
#include "shell/ui/uNews.h"
#include "store/AppSettings.h"
#include "store/SystemTools.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSearchAreaWidth = 220;
constexpr int kCallListHeight = 230;

// The operation of the navigator behind a menu action, where there is one.
std::optional<MenuOp> operationOf(MenuAction a)
{
    using A = MenuAction;
    // Actions left out give nullopt: run() carries them out itself, as with arranging the windows,
    // or picks the operation when called, as with Backup, which depends on the kind of
    // installation.
    switch (a) {
    case A::DayBoard: return MenuOp::DayBoard;
    case A::CashBook: return MenuOp::Account;
    case A::Schedule: return MenuOp::Schedule;
    case A::SalesReport: return MenuOp::PayReport;
    case A::MemberGroups: return MenuOp::CustGroupCode;
    case A::NewMember: return MenuOp::ViewCustomer;
    case A::FindMember: return MenuOp::FindCustomer;
    case A::MemberList: return MenuOp::CustReport;
    case A::DormantMembers: return MenuOp::DormancyReport;
    case A::LockerCodes: return MenuOp::LockerCode;
    case A::LockerRoom: return MenuOp::LockerRoom;
    case A::LockerReport: return MenuOp::LockerReport;
    case A::ProgramCodes: return MenuOp::ProgramCode;
    case A::ProgramReport: return MenuOp::ProgReport;
    case A::GoodsCodes: return MenuOp::GoodsCode;
    case A::NewSupplier: return MenuOp::ViewCompany;
    case A::Purchase: return MenuOp::FindCompany;
    case A::StockView: return MenuOp::ReportJaego;
    case A::NonMemberSale: return MenuOp::NoneCustSales;
    case A::GoodsReport: return MenuOp::GoodsReport;
    case A::Employees: return MenuOp::Employee;
    case A::TimeSheet: return MenuOp::TimeSheet;
    case A::DeviceSettings: return MenuOp::Reader;
    case A::AddressBook: return MenuOp::ZipcodeFJuso;
    case A::Operators: return MenuOp::UserList;
    case A::BusinessInfo: return MenuOp::UserInfo;
    case A::AnniversaryRefresh: return MenuOp::ReCalculateDays;
    case A::Restore: return MenuOp::Restore;
    case A::MemberImport: return MenuOp::MemberImport;
    case A::About: return MenuOp::About;
    case A::Manual: return MenuOp::Help;
    case A::DownloadUtility: return MenuOp::DownloadUtil;
    case A::ProgramUpdate: return MenuOp::ProgUpdate;
    case A::Blog: return MenuOp::GotoBlog;
    default: return std::nullopt;
    }
}

// The background of the child-window area when there is no picture of the centre's own.
QPixmap defaultBackground()
{
    QPixmap tile(64, 64);
    tile.fill(QColor(0xe8, 0xee, 0xf4));
    QPainter p(&tile);
    p.setPen(QColor(0xd5, 0xde, 0xe8));
    p.drawLine(0, 63, 63, 0);
    return tile;
}

} // namespace

TFrmMain::TFrmMain(TDm &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setWindowTitle(u"포미 고객관리 스포츠 센터 (Pomi Sports) 버전"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    m_mdi->setBackground(QBrush(defaultBackground()));
    setCentralWidget(m_mdi);

    // The hooks look at m_reader and m_cid when they are called, since the units are not created
    // until after the login. Without a reader the card is looked up in the database directly;
    // without a caller-ID unit a number counts as unknown (0).
    m_hooks.findCustomerByCard = [this](const QString &card) {
        return m_reader ? m_reader->FindCustomerbyCard(card) : MemberLookup(m_dm.Database()).findByCard(card);
    };
    m_hooks.findCustomerByTel = [this](const QString &tel) { return m_cid ? m_cid->FindCustomerbyTel(tel) : 0; };
    m_hooks.chooseBackground = [this] {
        return QFileDialog::getOpenFileName(this, u"이미지 지정"_s, QString(),
                                            u"JPEG Image File (*.jpg *.jpeg)"_s);
    };
    m_hooks.showCallNotice = [this](const QString &title, const QString &text) {
        CallNotice::popUp(title, text, m_dm.paths().file(u"sound/call.wav"_s));
    };

    buildSidePanel();
    const QString bg = m_dm.paths().file(u"image/mainbg.bmp"_s);
    if (QFileInfo::exists(bg))
        setBackgroundPicture(bg);

    m_nav = new TMyMenu(m_dm, m_mdi, this);
    m_nav->setQuitter([this] { close(); });
    buildMenus();
    buildStatusBar();
    // Must come last, because ApplyLevel touches the menu actions, the side buttons, the call list
    // and the navigator built above. The window stays locked until Login() unlocks it.
    ApplyLevel(false);
}

TFrmMain::~TFrmMain()
{
    // Deleted by hand although the window is their parent: Qt would delete them as children only
    // after this class's own members are gone, while their callbacks still use those. When startUp
    // made no devices, deleting a null pointer does nothing.
    delete m_reader; // closes the ports before the window goes
    delete m_cid;
    // The SMS sender lives only as long as the desk program.
    EndProcessesNamed(u"PomiSend"_s);
}

// ---------------------------------------------------------------- building

void TFrmMain::buildMenus()
{
    QMenu *menu = nullptr;
    QString current;
    for (const MainMenuEntry &entry : mainMenuEntries()) {
        // A new menu starts whenever the name differs from the previous entry's, so the entries of
        // one menu must stand together in the table; one placed further down would open a second
        // menu of the same name.
        if (entry.menu != current) {
            menu = menuBar()->addMenu(entry.menu);
            current = entry.menu;
        }
        QAction *a = menu->addAction(entry.caption);
        const MenuAction action = entry.action;
        connect(a, &QAction::triggered, this, [this, action] { run(action); });
        m_actions.emplace_back(a, entry);
    }
}

void TFrmMain::buildSidePanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(kSearchAreaWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);

    m_search = new QLineEdit(panel);
    m_search->setPlaceholderText(u"카드/전화번호 검색"_s);
    m_search->setToolTip(u"카드번호 / 전화번호 검색"_s);
    m_search->installEventFilter(this);
    layout->addWidget(m_search);

    m_sideMenu = new QToolBox(panel);
    QMap<QString, QVBoxLayout *> groups;
    for (const SideMenuEntry &entry : sideMenuEntries()) {
        // Groups are found by name, so unlike the menus their entries need not stand together. The
        // pages appear in the order in which the groups first occur.
        if (!groups.contains(entry.group)) {
            auto *page = new QWidget(m_sideMenu);
            auto *pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(4, 4, 4, 4);
            pageLayout->addStretch();
            m_sideMenu->addItem(page, entry.group);
            groups.insert(entry.group, pageLayout);
        }
        QVBoxLayout *pageLayout = groups.value(entry.group);
        auto *button = new QToolButton(m_sideMenu);
        button->setText(entry.caption);
        button->setToolTip(entry.hint);
        button->setIcon(sideMenuIcon(entry.action));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAutoRaise(true);
        const MenuAction action = entry.action;
        connect(button, &QToolButton::clicked, this, [this, action] { run(action); });
        // Inserted before the trailing stretch, which keeps the buttons at the top: the first
        // button goes in at 0 (count 1), the second at 1 (count 2), and the stretch stays last.
        pageLayout->insertWidget(pageLayout->count() - 1, button);
        m_sideButtons.emplace_back(button, entry);
    }
    layout->addWidget(m_sideMenu, 1);

    m_callPanel = new QWidget(panel);
    m_callPanel->setFixedHeight(kCallListHeight);
    auto *callLayout = new QVBoxLayout(m_callPanel);
    callLayout->setContentsMargins(0, 0, 0, 0);
    m_calls = new DataGrid(m_callPanel);
    // Each column as wide as its widest text: a date-time of the list's format,
    // a telephone number with an area code.
    m_calls->setColumns(m_calls->fittedColumns(
        {
            {u"CALLTIME"_s, u"수신날짜시간"_s, GridColumn::Kind::DateTime, 0},
            {u"TEL"_s, u"번호(최근100건)"_s, GridColumn::Kind::Text, 0},
            {u"CALLIDNO"_s, u"번호"_s, GridColumn::Kind::Integer, 40, false},
        },
        {{u"TEL"_s, u"000-0000-0000"_s}}));
    callLayout->addWidget(m_calls);
    // The member is looked up anew on each activation, so a number registered since the call opens
    // the member's record.
    connect(m_calls, &DataGrid::rowActivated, this, [this](int row) {
        const QString tel = m_calls->value(row, u"TEL"_s).toString();
        showMemberOrNotice(tel, m_hooks.findCustomerByTel(tel), false);
    });
    m_callPanel->hide();
    layout->addWidget(m_callPanel);

    auto *dock = new QDockWidget(this);
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, dock);

    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(2000);
    m_logDock = new QDockWidget(u"장비 로그"_s, this);
    m_logDock->setWidget(m_log);
    addDockWidget(Qt::RightDockWidgetArea, m_logDock);
    m_logDock->hide();
}

void TFrmMain::buildStatusBar()
{
    // The other methods address the panes by number: 0 server address, 1 connection, 2 operator, 3
    // devices, 4 support contact, 5 version, 6 the "?" that toggles the device log. Pane 4 takes
    // the spare width. A change of order must be carried through to each of those uses.
    for (int i = 0; i < 7; ++i) {
        auto *pane = new QLabel(this);
        pane->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(pane, i == 4 ? 1 : 0);
        m_panes << pane;
    }
    m_panes[6]->setText(u"?"_s);
    m_panes[6]->installEventFilter(this);
    const TSalerInfo seller = ReadSalerInfo(m_dm.paths().saleInfoFile(), m_dm.install());
    m_panes[4]->setText(u"고객지원(유료) : "_s + seller.FSangho + u' ' + u"☎"_s + u' ' + seller.FTel + u' '
                        + seller.FNotice);
    m_panes[5]->setText(GetVersionText());
}

QLabel *TFrmMain::statusPane(int index) const
{
    return m_panes.value(index);
}

// ---------------------------------------------------------------- start and login

bool TFrmMain::startUp(bool connected)
{
    const bool standalone = m_dm.appType() == AppType::Standalone;
    m_panes[0]->setText(u"접속IP:"_s + (standalone ? u"127.0.0.1"_s : m_dm.DbInfo().Ip()));
    // Without a connection the result is still true: the window stays up, locked and without
    // devices. False comes from Login() alone, when the program is not to go on.
    if (!connected) {
        m_panes[1]->setText(u"연결 실패"_s);
        ApplyLevel(false);
        return true;
    }
    m_panes[1]->setText(standalone ? u"연결성공(단독)"_s : u"연결성공(공유)"_s);
    if (!Login())
        return false;
    m_dm.GetUserInfo();
    createDevices();
    return true;
}

void TFrmMain::createDevices()
{
    const QString conf = m_dm.paths().confFile();
    const DeviceLog log = [this](const QString &line) {
        if (m_logDock->isVisible())
            appendDeviceLog(line);
    };
    // Created before the reader's signal is connected, so that a reading from the device finds it
    // in cardRead. The actions are given by position. The visit and the new-member question bring
    // the main window forward first; raiseVisit leaves that to the navigator and hands back its
    // result.
    m_cardReads = std::make_unique<CardReads>(
        m_dm.clock(), ConfSettings::read(conf).visitRepeatSeconds,
        CardReads::Actions{[this](int memberId) {
                               bringToFront();
                               m_nav->VisitCustomer(memberId);
                           },
                           [this](int memberId) { return m_nav->raiseVisit(memberId); },
                           [this](const QString &cardNo) {
                               bringToFront();
                               askNewMember(cardNo);
                           },
                           log});
    m_reader = new TReaderInfo(m_dm, conf, log, m_hooks.transports, this);
    connect(m_reader, &TReaderInfo::OnReadDataEvent, this, &TFrmMain::ReaderReadData);
    m_cid = new TCidInfo(m_dm, conf, log, m_hooks.transports, this);
    connect(m_cid, &TCidInfo::OnCidDataEvent, this, &TFrmMain::CidCallData);
    // Connected only now that both units exist, because showDevicePane reads both. The added text
    // stays empty until a line first changes, so an undisturbed start shows just model and port.
    connect(m_reader, &TReaderInfo::lineChanged, this, [this](bool working) {
        m_readerLine = working ? u" 리더기 다시 연결됨"_s : u" 리더기 연결 끊김"_s;
        showDevicePane();
    });
    connect(m_cid, &TCidInfo::lineChanged, this, [this](bool working) {
        m_cidLine = working ? u" CID 다시 연결됨"_s : u" CID 연결 끊김"_s;
        showDevicePane();
    });
    showDevicePane();
    // Calls are listed only while a caller-ID unit works.
    m_callListOn = m_cid->State();
    m_callPanel->setVisible(m_callListOn);
    if (m_callListOn) {
        fitSidePanelToCalls();
        refreshCallList();
    }
}

void TFrmMain::showDevicePane()
{
    m_panes[3]->setText(u"장비:"_s + m_reader->FModel() + u':' + m_reader->FComport() + m_readerLine + u' '
                        + u"CID:"_s + m_cid->Model() + u':' + m_cid->Comport() + m_cidLine);
}

void TFrmMain::fitSidePanelToCalls()
{
    // The side panel keeps its width unless the call list needs more: room
    // for the columns, the list's frame and scroll bar, and the panel's margins.
    const QTableView *view = m_calls->view();
    // With a frame of 1, a scroll bar of 17 and visible columns of 200 together, needed is 219;
    // the margins of 2 and 2 make 223, so the panel grows from 220 to 223. Columns of 190 would
    // give 213, and the panel stays at 220.
    int needed = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    for (const GridColumn &c : m_calls->columns()) {
        if (c.visible)
            needed += c.width;
    }
    QWidget *panel = m_callPanel->parentWidget();
    const QMargins margins = panel->layout()->contentsMargins();
    panel->setFixedWidth(std::max(kSearchAreaWidth, needed + margins.left() + margins.right()));
}

bool TFrmMain::Login()
{
    // Without a wired login screen there is nothing to ask, and the program goes on with the
    // entries as they are.
    if (!m_nav->isWired(MenuOp::Login))
        return true;
    const int result = m_nav->open(MenuOp::Login);
    if (result == TMyMenu::kExitProgram)
        return false;
    if (!m_dm.LogInInfo().FLogIn)
        return false; // nobody has logged in yet: nothing to go on with
    // A later login that was abandoned leaves the previous operator in place.
    m_panes[2]->setText(u"로그인:"_s + m_dm.LogInInfo().FUserName);
    ApplyLevel(true);
    emit operatorChanged();
    return true;
}

void TFrmMain::openBoardAtStart()
{
    // The board opens only if all of this holds: an operator is logged in at level 1, the board is
    // wired, no child window is open yet, and the ini file allows it. The cursor then goes to the
    // search box.
    if (!m_dm.LogInInfo().FLogIn || m_dm.LogInInfo().FLevel != 1 || !m_nav->isWired(MenuOp::DayBoard)
        || !m_nav->mdiArea()->subWindowList().isEmpty() || !TFrmDayBoard::opensAtStart(m_dm.paths().iniFile()))
        return;
    m_nav->open(MenuOp::DayBoard);
    focusSearch();
}

bool TFrmMain::isAvailable(MenuAction action) const
{
    switch (action) {
    case MenuAction::Relogin:
    case MenuAction::CloseMain:
    case MenuAction::TileWindows:
    case MenuAction::CascadeWindows:
    case MenuAction::MaximizeAll:
    case MenuAction::MinimizeAll:
    case MenuAction::RestoreAll:
    case MenuAction::CloseAll:
    case MenuAction::ChangeBackground:
        return true;
    case MenuAction::Backup:
        return m_nav->isWired(m_dm.appType() == AppType::Standalone ? MenuOp::LocalBackup : MenuOp::Backup);
    default:
        break;
    }
    // An action without an operation is not available, so a new menu entry stays disabled until
    // operationOf or the cases above know it.
    const auto op = operationOf(action);
    return op && m_nav->isWired(*op);
}

void TFrmMain::ApplyLevel(bool enabled)
{
    // Menu entries outside the operator's level are disabled, while side buttons are hidden.
    // Either kind is also disabled when its screen is not wired, whatever the level. Login() calls
    // this each time, so a change of operator takes effect at once.
    m_unlocked = enabled;
    const int level = m_dm.LogInInfo().FLevel;
    for (auto &[action, entry] : m_actions)
        action->setEnabled(isMenuEntryEnabled(entry.level, level, enabled) && isAvailable(entry.action));
    for (auto &[button, entry] : m_sideButtons) {
        button->setVisible(isSideEntryVisible(entry.visible, level, enabled));
        button->setEnabled(isAvailable(entry.action));
    }
    m_calls->setEnabled(enabled);
}

// ---------------------------------------------------------------- menu actions

void TFrmMain::run(MenuAction action)
{
    using A = MenuAction;
    switch (action) {
    case A::Relogin:
        // Login() gives true when a new login is abandoned and the previous operator remains, so
        // the window closes only on a request to end the program or when nobody is logged in.
        // Without an open database the action does nothing.
        if (m_dm.Database().isOpen() && !Login())
            close();
        return;
    case A::CloseMain:
        close();
        return;
    case A::NewMember:
        m_nav->ViewCustomer(-1);
        return;
    case A::NewSupplier:
        m_nav->ViewCompany(-1);
        return;
    case A::Backup:
        if (m_dm.appType() == AppType::Standalone)
            m_nav->open(MenuOp::LocalBackup);
        else
            m_nav->Backup();
        return;
    case A::Restore:
        m_nav->runAlone(MenuOp::Restore);
        return;
    case A::BusinessInfo:
        m_nav->open(MenuOp::UserInfo);
        m_dm.GetUserInfo();
        return;
    case A::TileWindows:
        m_mdi->tileSubWindows();
        return;
    case A::CascadeWindows:
        m_mdi->cascadeSubWindows();
        return;
    case A::MaximizeAll:
    case A::MinimizeAll:
    case A::RestoreAll:
        for (QMdiSubWindow *w : m_mdi->subWindowList()) {
            if (action == A::MaximizeAll)
                w->showMaximized();
            else if (action == A::MinimizeAll)
                w->showMinimized();
            else
                w->showNormal();
        }
        if (action == A::MinimizeAll)
            focusSearch();
        return;
    case A::CloseAll:
        m_mdi->closeAllSubWindows();
        focusSearch();
        return;
    case A::ChangeBackground:
        changeBackground();
        return;
    default:
        break;
    }
    if (const auto op = operationOf(action))
        m_nav->open(*op);
}

void TFrmMain::setBackgroundPicture(const QString &bmpFile)
{
    const QImage image(bmpFile);
    if (image.isNull())
        return;
    // Stretched over the child-window area, kept in step with its size.
    m_mdi->setProperty("pomiBackground", bmpFile);
    // The size is raised to at least 1 by 1, since scaling to an empty size gives a null pixmap.
    // Proportions are not kept: a picture of 1600 by 900 in an area of 1000 by 800 becomes 1000 by
    // 800. The property set above lets event() repeat this from the file after a resize.
    m_mdi->setBackground(QBrush(QPixmap::fromImage(image).scaled(m_mdi->size().expandedTo(QSize(1, 1)))));
}

void TFrmMain::changeBackground()
{
    const QString source = m_hooks.chooseBackground();
    if (source.isEmpty())
        return;
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_dm.asker().error(u"오류"_s, reader.errorString());
        return;
    }
    // Saving does not create folders, so the folder is made first. The picture is stored as BMP
    // under the fixed name the constructor looks for, so it is back at the next start even if the
    // chosen file is gone.
    QDir().mkpath(m_dm.paths().file(u"image"_s));
    const QString target = m_dm.paths().file(u"image/mainbg.bmp"_s);
    if (!image.convertToFormat(QImage::Format_RGB888).save(target, "BMP")) {
        m_dm.asker().error(u"오류"_s, u"파일에 쓸 수 없습니다: "_s + target);
        return;
    }
    setBackgroundPicture(target);
}

// ---------------------------------------------------------------- search box

void TFrmMain::focusSearch()
{
    if (m_search->isEnabled()) {
        m_search->clear();
        m_search->setFocus();
    }
}

bool TFrmMain::childWindowHasInput() const
{
    // The field that activation gives the cursor back to: the one the operator
    // last worked in, e.g. before a message box took the screen.
    for (QWidget *w = focusWidget(); w && w != m_mdi; w = w->parentWidget()) {
        // The walk up from the last focused widget ends at the first child window found. A
        // minimised or hidden one does not count, and neither does the search box: it lies outside
        // the child-window area, so its walk finds none.
        if (const auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->isVisible() && !sub->isMinimized();
    }
    return false;
}

void TFrmMain::edtCardFindEnter()
{
    // Read at each Enter, so changed reader settings take effect without a restart;
    // searchBoxAction uses them to choose between a card and a telephone search.
    const ConfSettings conf = ConfSettings::read(m_dm.paths().confFile());
    const SearchBoxAction a = searchBoxAction(m_search->text(), conf.readerModel, conf.readerLeft, conf.readerLength);
    switch (a.kind) {
    case SearchBoxAction::Kind::Nothing:
        return;
    case SearchBoxAction::Kind::FindByPhone:
        m_search->clear();
        m_nav->FindCustomer(a.text);
        return;
    case SearchBoxAction::Kind::LookUpCard: {
        m_search->clear();
        int id = 0;
        // An id of 0 means an unregistered card and is passed on as such. A database error returns
        // instead, so that a failed lookup is not taken for an unregistered card.
        try {
            id = m_hooks.findCustomerByCard(a.text);
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"오류 메세지"_s);
            return;
        }
        cardRead(a.text, id);
        return;
    }
    }
}

void TFrmMain::askNewMember(const QString &cardNo)
{
    // On No nothing happens. On Yes the record opens with id 0 and the card number, unlike the
    // menu's new member, which passes -1 and no card.
    if (m_dm.asker().askYesNo(u"신규 고객 등록"_s, u"미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"_s))
        m_nav->ViewCustomer(0, cardNo);
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_search && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtCardFindEnter();
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            m_nav->FindCustomer();
            return true;
        }
    }
    // The search box can send events before the status bar is built, hence the test for empty
    // panes. Showing the log also starts its recording, as the log callback in createDevices drops
    // lines while it is hidden.
    if (!m_panes.isEmpty() && watched == m_panes.last() && e->type() == QEvent::MouseButtonDblClick) {
        m_logDock->setVisible(!m_logDock->isVisible());
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- devices

void TFrmMain::bringToFront()
{
    // Raised as it is: changing the window's flags would make its native
    // window again, which closes the menu the operator has open.
    if (isMinimized())
        showMaximized();
    show();
    raise();
    activateWindow();
}

void TFrmMain::ReaderReadData(const QString &cardNo, int memberId)
{
    cardRead(cardNo, memberId);
}

void TFrmMain::cardRead(const QString &cardNo, int memberId)
{
    // The usual way once createDevices has run. The lines below serve a card typed in without
    // devices, as after a start without a connection; visit or new member is then chosen at once.
    if (m_cardReads) {
        m_cardReads->read(cardNo, memberId);
        return;
    }
    bringToFront();
    if (memberId != 0)
        m_nav->VisitCustomer(memberId);
    else
        askNewMember(cardNo);
}

void TFrmMain::CidCallData(const QDateTime &time, const QString &tel, int memberId)
{
    // The call is stored first so that the list read next can include it. A failed store is
    // reported but does not keep the notice or the member's record from appearing.
    try {
        CallList(m_dm.Database()).add(time, tel);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
    }
    refreshCallList();
    showMemberOrNotice(tel, memberId, true);
}

void TFrmMain::showMemberOrNotice(const QString &tel, int memberId, bool front)
{
    if (memberId < 1) {
        m_hooks.showCallNotice(u"      전화왔습니다."_s, u"미등록 전화번호 입니다.\r\rTEL : "_s + tel);
        return;
    }
    if (front)
        bringToFront();
    m_nav->ViewCustomer(memberId);
}

void TFrmMain::refreshCallList()
{
    // The rows are gathered completely before the grid is touched, so a failed read keeps the old
    // list. The values follow the order of the grid's columns: time, number, id.
    QList<QVariantList> rows;
    try {
        for (const CallRecord &c : CallList(m_dm.Database()).recent())
            rows.append({c.time, c.tel, c.id});
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    m_calls->setRows(rows);
}

void TFrmMain::appendDeviceLog(const QString &line)
{
    m_log->appendPlainText(line);
}

// ---------------------------------------------------------------- window events

bool TFrmMain::event(QEvent *e)
{
    if (e->type() == MainMessageEvent::kType) {
        const auto *m = static_cast<MainMessageEvent *>(e);
        switch (m->action()) {
        case MainMessageEvent::FocusSearch:
            focusSearch();
            break;
        case MainMessageEvent::OpenNews:
            TFrmNews::showNews(m_dm, this);
            openBoardAtStart();
            break;
        case MainMessageEvent::ViewMember:
            m_nav->ViewCustomer(m->param());
            break;
        default:
            break;
        }
        return true;
    }
    // Coming back to the window readies the search box for the next card, unless a child window
    // had the cursor; focusSearch would take it away from the field being filled in.
    if (e->type() == QEvent::WindowActivate && !childWindowHasInput())
        focusSearch();
    if (e->type() == QEvent::Resize && m_mdi) {
        const QString bg = m_mdi->property("pomiBackground").toString();
        // Queued, so the picture is scaled after this event is dealt with, to the size the area
        // has by then. The default tile needs no such step, as it repeats over an area of whatever
        // size.
        if (!bg.isEmpty())
            QMetaObject::invokeMethod(this, [this, bg] { setBackgroundPicture(bg); }, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TFrmMain::closeEvent(QCloseEvent *e)
{
    // A child window that refuses to close stays in the list and keeps the program open. The
    // backup comes after that check, so it does not start for a closing that is refused.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    if (m_dm.appType() == AppType::Standalone && m_dm.Database().isOpen() && m_nav->isWired(MenuOp::LocalBackup))
        m_nav->open(MenuOp::LocalBackup);
    e->accept();
}

QAction *TFrmMain::menuAction(MenuAction action, const QString &menu) const
{
    for (const auto &[a, entry] : m_actions) {
        // With no menu name given, the first entry of that action in table order is taken; the
        // name picks one when several menus hold the action. Null when nothing matches.
        if (entry.action == action && (menu.isEmpty() || entry.menu == menu))
            return a;
    }
    return nullptr;
}

QToolButton *TFrmMain::sideButton(const QString &caption) const
{
    for (const auto &[button, entry] : m_sideButtons) {
        if (entry.caption == caption)
            return button;
    }
    return nullptr;
}
