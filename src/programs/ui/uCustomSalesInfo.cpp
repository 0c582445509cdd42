/*
 * Shows one member's account: details and photo above, five lists of documents in tabs below, and
 * sale screens that temporarily take the place of both. openMember() sets the id and readMember()
 * loads record, photo and lists; a saved sale or a deleted document leads back to readMember(), so
 * the balances and rows shown come from the database again. Sale screens come from replaceable
 * factories, and embed() and saleFinished() swap them in and out, with m_embedded allowing one at
 * a time. updateEntries() derives what is enabled from operator level, current rows and the
 * factories set, and the handlers check their conditions again before acting.
 */
#include "programs/ui/uCustomSalesInfo.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/EmbeddedSale.h"
#include "devices/VisitStore.h"
#include "devices/uSendSms.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "members/MemberContext.h"
#include "members/MemberPhotos.h"
#include "members/ui/uCapture.h"
#include "lockers/Lockers.h"
#include "members/ui/uCustomInfo.h"
#include "programs/MemberAccount.h"
#include "programs/ProgramSales.h"
#include "programs/ui/uProgramPause.h"
#include "programs/ui/uProgramRefund.h"
#include "programs/ui/uProgramSales.h"
#include "shell/ui/MainMessage.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/Money.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmCustomSalesInfo"_s;
const QString kErrorTitle = u"오류 메세지"_s;
const QString kDeleteTitle = u"확인"_s;
// Compared with PGSGJONG to recognise a refunded program sale, so it must match the stored text
// exactly.
const QString kRefunded = u"환불"_s;
// When the MDI area is smaller than this in either direction, the window is maximized at its first
// show.
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 650;

using Kind = GridColumn::Kind;

// Money columns mostly rely on the default width of 80; the other kinds usually pass their own.
GridColumn column(const QString &field, const QString &caption, Kind kind = Kind::Text, int width = 80)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    return c;
}

// The times of a program sale are kept to the minute.
GridColumn timeColumn(const QString &field, const QString &caption)
{
    GridColumn c = column(field, caption, Kind::Time, 60);
    c.format = u"hh:mm"_s;
    return c;
}

// An invisible column still carries its value in the grid, which is how ids and codes reach the
// handlers without being displayed. The field name doubles as the caption.
GridColumn hidden(const QString &field, Kind kind = Kind::Integer)
{
    GridColumn c = column(field, field, kind);
    c.visible = false;
    return c;
}

// Used to pick a grid's own fields out of the rows read, hidden ones included. Leaving those out
// would leave currentId() without an id to find.
QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &c : columns)
        fields << c.field;
    return fields;
}

// The field names are keys into the rows read, so they must keep their exact spelling.
// PROGSALESIDNO identifies the sale for edit, pause, refund and delete, and PGSGJONG tells whether
// it was refunded.
const QList<GridColumn> &programColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"PROGSALESIDNO"_s),
        column(u"PGSGJONG"_s, u"구분"_s, Kind::Text, 50),
        column(u"PGSDATETIME"_s, u"매출일시"_s, Kind::DateTime, 140),
        column(u"PGSYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 120),
        column(u"PROGRAMSPEC"_s, u"규격"_s, Kind::Text, 100),
        column(u"PROGMONTHS"_s, u"기간(월)"_s, Kind::Integer, 60),
        column(u"PG"_s, u"이용합산"_s, Kind::Text, 60),
        column(u"PROGCNT"_s, u"허용횟수"_s, Kind::Integer, 60),
        column(u"PROGWEEKS"_s, u"허용요일"_s, Kind::Text, 100),
        column(u"PGSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"PGENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        timeColumn(u"PGSTARTTIME"_s, u"시작시간"_s),
        timeColumn(u"PGENDTIME"_s, u"종료시간"_s),
        column(u"PGSBIGO"_s, u"비고"_s, Kind::Text, 150),
        column(u"PGSSALEPAY"_s, u"판매금액"_s, Kind::Money),
        column(u"PGSCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"PGSCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"PGSETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"PGSUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"PGSMIPAY"_s, u"미수금액"_s, Kind::Money),
        column(u"PGSBONUSPOINT"_s, u"적립액"_s, Kind::Money),
        column(u"PGPAUSESTART"_s, u"보류시작"_s, Kind::Date, 85),
        column(u"PGPAUESEEND"_s, u"보류종료"_s, Kind::Date, 85),
        column(u"PGPAUSESTATE"_s, u"보류"_s, Kind::Integer, 40),
        column(u"PGREFUNDDATE"_s, u"취소일"_s, Kind::Date, 85),
        column(u"PGREFUNDPAY"_s, u"환불액"_s, Kind::Money),
        column(u"PGSDAMDANG"_s, u"처리자"_s, Kind::Text, 70),
    };
    return columns;
}

// Goods sales and payments on account share this list, and SGJONG tells them apart. SALESIDNO is
// the key for deleting, SALECODE the key for editing and for viewing the lines, and SITEMS decides
// whether a double click opens anything.
const QList<GridColumn> &salesColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"SALESIDNO"_s),
        hidden(u"SALECODE"_s, Kind::Text),
        hidden(u"SITEMS"_s),
        column(u"SGJONG"_s, u"구분"_s, Kind::Text, 50),
        column(u"SDATETIME"_s, u"거래일시"_s, Kind::DateTime, 140),
        column(u"SYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"SSALEPAY"_s, u"판매금액"_s, Kind::Money),
        column(u"SCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"SCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"SETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"SUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"SMIPAY"_s, u"미수금액"_s, Kind::Money),
        column(u"SBONUSPOINT"_s, u"적립금액"_s, Kind::Money),
        column(u"SBIGO"_s, u"비고"_s, Kind::Text, 150),
        column(u"SDAMDANG"_s, u"담당자"_s, Kind::Text, 70),
    };
    return columns;
}

// This list is for viewing: its context menu holds just the layout entry, and the locker delete
// works on the rentals list below it.
const QList<GridColumn> &lockRentColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"LKUSEDIDNO"_s),
        column(u"LOCKERNAME"_s, u"사물함명"_s, Kind::Text, 100),
        column(u"LKNUMBER"_s, u"번호"_s, Kind::Integer, 50),
        column(u"LKSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"LKENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        column(u"LKDEPOSIT"_s, u"보증금"_s, Kind::Money),
        column(u"LKRENTPAY"_s, u"대여료"_s, Kind::Money),
    };
    return columns;
}

// LKSALESIDNO is the id that lockerSalesDelete() hands to the locker service.
const QList<GridColumn> &lockSalesColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"LKSALESIDNO"_s),
        column(u"LSDATETIME"_s, u"대여일시"_s, Kind::DateTime, 140),
        column(u"LSYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"LOCKERNAME"_s, u"사물함명"_s, Kind::Text, 100),
        column(u"LSNUMBER"_s, u"번호"_s, Kind::Integer, 50),
        column(u"LSSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"LSENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        column(u"LSREDATETIME"_s, u"반환일"_s, Kind::DateTime, 140),
        column(u"LSDEPOSIT"_s, u"보증금"_s, Kind::Money),
        column(u"LSPAY"_s, u"대여료"_s, Kind::Money),
        column(u"LSCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"LSCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"LSETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"LSUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"LSMIPAY"_s, u"미수금액"_s, Kind::Money),
    };
    return columns;
}

const QList<GridColumn> &visitColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"PROGUSEDIDNO"_s),
        column(u"PUDATETIME"_s, u"이용일시(최근500건)"_s, Kind::DateTime, 160),
        column(u"PUYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 150),
    };
    return columns;
}

// Gives an empty text for an invalid date, so that the field stays blank.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(kDateFormat) : QString();
}

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Keeps Enter from triggering the button through a dialog's auto-default handling.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmCustomSalesInfo::TFrmCustomSalesInfo(TDm &dm, TMyMenu &nav, QObject *mainWindow, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_nav(nav), m_mainWindow(mainWindow)
{
    setWindowTitle(u"고객정보"_s);

    // Default factories are set here and can be replaced through the setters. A salesCode of 0
    // means a new sale, as btnProgramClick() passes; programEdit() passes the id of the row, which
    // has to load first. If loading fails, the unique_ptr destroys the half-built screen and the
    // null result makes embed() do nothing.
    m_programSale = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        auto screen = std::make_unique<TFrmProgramSales>(m_dm, owner);
        // Read when the screen is made, not when the factory is set, so a printer handed over
        // after construction still reaches later sale screens.
        screen->setReceiptPrinter(m_programReceipt);
        screen->setCustInfo(info);
        if (salesCode != 0 && !screen->loadSale(salesCode))
            return nullptr;
        return screen.release();
    };
    // A pause applies to an existing sale, so unlike the sale factory this one always loads and
    // gives null when that fails.
    m_programPause = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        auto screen = std::make_unique<TFrmProgramPause>(m_dm, owner);
        screen->setCustInfo(info);
        return screen->loadSale(salesCode) ? screen.release() : nullptr;
    };
    m_programRefund = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        auto screen = std::make_unique<TFrmProgramRefund>(m_dm, owner);
        screen->setCustInfo(info);
        return screen->loadSale(salesCode) ? screen.release() : nullptr;
    };
    m_smsHandOff = [this](const QString &name, const QString &hp) { TSendSms(m_dm).SendOneceSms(name, hp); };
    // A cancelled capture comes back as a null image, which imgPhotoDblClick() takes as no change.
    m_runCapture = [this](QWidget *owner) {
        TFrmCapture capture(m_dm, owner);
        return capture.exec() == QDialog::Accepted ? capture.picture() : QImage();
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Both builders must run before updateEntries(), which uses the buttons, grids and actions
    // they create. The goods, payment and locker buttons start disabled, since their functions are
    // not set yet.
    buildTop();
    buildLists();
    layout->addWidget(m_top);
    layout->addWidget(m_tabs, 1);
    updateEntries();
    // Another operator may log in while this screen is open.
    if (auto *main = qobject_cast<TFrmMain *>(mainWindow))
        connect(main, &TFrmMain::operatorChanged, this, [this] { updateEntries(); });
}

TFrmCustomSalesInfo::~TFrmCustomSalesInfo()
{
    // Done in the destructor rather than on close, so the main window is asked to focus its search
    // however this screen goes away.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// ---------------------------------------------------------------- layout

QLineEdit *TFrmCustomSalesInfo::field(const QString &name)
{
    // The parent is m_top, so buildTop() has to create that panel before its first call of
    // field().
    auto *edit = new QLineEdit(m_top);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

void TFrmCustomSalesInfo::buildTop()
{
    m_top = new QWidget(this);
    m_top->setObjectName(u"pnlTop"_s);

    m_custName = field(u"CUSTNAME"_s);
    m_hp = field(u"HP"_s);
    m_homeTel = field(u"HOMETEL"_s);
    m_memo = field(u"MEMO1"_s);
    m_misuPay = field(u"MISUPAY"_s);
    m_regDate = field(u"REGDATE"_s);
    m_lastOrder = field(u"LASTORDER"_s);
    m_ordCnt = field(u"ORDCNT"_s);
    m_totAmount = field(u"TOTAMOUNT"_s);
    m_bonusPoint = field(u"BONUSPOINT"_s);
    m_homeJuso1 = field(u"HOMEJUSO1"_s);
    m_homeJuso2 = field(u"HOMEJUSO2"_s);
    m_yBirthday = field(u"YBIRTHDAY"_s);
    m_yMarryDay = field(u"YMARRYDAY"_s);
    m_cardNo = field(u"CARDNO"_s);
    m_groupName = field(u"CUSTGROUPNAME"_s);
    // Figures are aligned right, the purchase count included, so that their digits line up.
    for (QLineEdit *amount : {m_misuPay, m_ordCnt, m_totAmount, m_bonusPoint})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    // A caption and its field form a pair of grid columns: put(1, 3, ...) places the label in
    // column 6 and the field in column 7. The span counts real grid columns, not pairs.
    const auto put = [grid, this](int row, int col, const QString &caption, QWidget *w, int span = 1) {
        grid->addWidget(new QLabel(caption, m_top), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, u"성명"_s, m_custName);
    put(0, 1, u"휴대폰"_s, m_hp);
    put(0, 2, u"자택전화"_s, m_homeTel);
    put(0, 3, u"카드번호"_s, m_cardNo);
    put(1, 0, u"미수금액"_s, m_misuPay);
    put(1, 1, u"매출합계"_s, m_totAmount);
    put(1, 2, u"적립잔액"_s, m_bonusPoint);
    put(1, 3, u"그룹"_s, m_groupName);
    put(2, 0, u"등록일"_s, m_regDate);
    put(2, 1, u"최종구매"_s, m_lastOrder);
    put(2, 2, u"구매횟수"_s, m_ordCnt);
    put(2, 3, u"금년생일"_s, m_yBirthday);
    // With span 3 the address runs over columns 1 to 3, which is why row 3 has no pair 1 and
    // continues at pair 2.
    put(3, 0, u"주소"_s, m_homeJuso1, 3);
    put(3, 2, QString(), m_homeJuso2);
    put(3, 3, u"금년기념"_s, m_yMarryDay);
    put(4, 0, u"메모"_s, m_memo, 7);

    m_photo = new QLabel(m_top);
    m_photo->setObjectName(u"imgPhoto"_s);
    m_photo->setFixedSize(kMemberPhotoWidth / 2, kMemberPhotoHeight / 2);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setScaledContents(true);
    m_photo->setToolTip(u"사진 입력 : 더블클릭 하세요."_s);
    // The label reports no double click itself; eventFilter() of this screen watches for it.
    m_photo->installEventFilter(this);

    m_btnEdit = plainButton(u"수정"_s, u"btnEdit"_s, m_top);
    m_btnEdit->setToolTip(u"단축키 : F4"_s);
    m_btnDormancy = plainButton(u"휴면"_s, u"btnDormancy"_s, m_top);
    m_btnSms = plainButton(u"SMS"_s, u"btnSms"_s, m_top);
    m_btnSms->setToolTip(u"문자발송하기"_s);
    m_btnProgram = plainButton(u"등록"_s, u"btnProgram"_s, m_top);
    m_btnGoods = plainButton(u"판매"_s, u"btnGoods"_s, m_top);
    m_btnPayment = plainButton(u"입금"_s, u"btnPayment"_s, m_top);
    m_btnLocker = plainButton(u"사물함"_s, u"btnLocker"_s, m_top);
    m_btnVisit = plainButton(u"방문"_s, u"btnVisit"_s, m_top);
    m_btnRefresh = plainButton(u"새로고침"_s, u"btnRefresh"_s, m_top);
    m_btnClose = plainButton(u"닫기"_s, u"btnClose"_s, m_top);

    connect(m_btnEdit, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnEditClick);
    connect(m_btnDormancy, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnDormancyClick);
    connect(m_btnSms, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnSmsClick);
    connect(m_btnProgram, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnProgramClick);
    connect(m_btnGoods, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnGoodsClick);
    connect(m_btnPayment, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnPaymentClick);
    connect(m_btnLocker, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnLockerClick);
    connect(m_btnVisit, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnVisitClick);
    connect(m_btnRefresh, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnRefreshClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TFrmCustomSalesInfo::closeWindow);

    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    // Limits F4 to the window that holds the focus. Several member windows can be open side by
    // side, and a wider context would make the key ambiguous between them.
    f4->setContext(Qt::WidgetWithChildrenShortcut);
    // The key also arrives while the focus is in an embedded sale screen, because that is a child
    // of this one. The top panel is hidden then, so the visibility check keeps F4 from opening the
    // record in the middle of a sale.
    connect(f4, &QShortcut::activated, this, [this] {
        if (m_top->isVisible() && m_btnEdit->isEnabled())
            btnEditClick();
    });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_btnEdit, m_btnDormancy, m_btnSms})
        buttons->addWidget(b);
    buttons->addSpacing(16);
    for (QPushButton *b : {m_btnProgram, m_btnGoods, m_btnPayment, m_btnLocker, m_btnVisit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_btnRefresh);
    buttons->addWidget(m_btnClose);

    auto *fields = new QVBoxLayout;
    fields->addLayout(grid);
    fields->addLayout(buttons);

    auto *top = new QHBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    // The fields take the spare width, while the photo keeps its fixed size at the top right.
    top->addLayout(fields, 1);
    top->addWidget(m_photo, 0, Qt::AlignTop);
}

DataGrid *TFrmCustomSalesInfo::grid(const QString &name, const QString &section)
{
    auto *g = new DataGrid(this);
    g->setObjectName(name);
    // The section name travels with the grid as a property, and restoreLayouts() and saveLayouts()
    // read it back to find the grid's own part of the settings file.
    g->setProperty("layoutSection", section);
    // With this policy Qt builds the context menu from the actions added to the view, so entry()
    // has no menu of its own to manage.
    g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // What is allowed depends on the current row, so each move has to work out the entries again.
    connect(g, &DataGrid::currentRowChanged, this, [this] { updateEntries(); });
    return g;
}

// Adds one context menu entry to a grid's view and connects it to a method of this screen. Menu
// entries appear in the order of the calls.
QAction *TFrmCustomSalesInfo::entry(DataGrid *g, const QString &text, const QString &name,
                                    void (TFrmCustomSalesInfo::*slot)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    g->view()->addAction(action);
    return action;
}

void TFrmCustomSalesInfo::buildLists()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"pgcList"_s);

    // The objects must come first, since entry() attaches its actions to the views of these grids.
    m_programs = grid(u"grdPrograms"_s, u"PROGRAMS"_s);
    m_programs->setColumns(m_programs->fittedColumns(programColumns()));
    m_sales = grid(u"grdSales"_s, u"SALES"_s);
    m_sales->setColumns(m_sales->fittedColumns(salesColumns()));
    m_lockRent = grid(u"grdLockRent"_s, u"LOCKRENT"_s);
    m_lockRent->setColumns(m_lockRent->fittedColumns(lockRentColumns()));
    m_lockSales = grid(u"grdLockSales"_s, u"LOCKSALES"_s);
    m_lockSales->setColumns(m_lockSales->fittedColumns(lockSalesColumns()));
    m_visits = grid(u"grdVisits"_s, u"VISITS"_s);
    m_visits->setColumns(m_visits->fittedColumns(visitColumns()));

    m_actProgramEdit = entry(m_programs, u"프로그램 수정"_s, u"actProgramEdit"_s, &TFrmCustomSalesInfo::programEdit);
    m_actProgramDelete =
        entry(m_programs, u"프로그램 삭제"_s, u"actProgramDelete"_s, &TFrmCustomSalesInfo::programDelete);
    m_actProgramPause = entry(m_programs, u"프로그램 보류"_s, u"actProgramPause"_s, &TFrmCustomSalesInfo::programPause);
    m_actProgramRefund =
        entry(m_programs, u"프로그램 환불"_s, u"actProgramRefund"_s, &TFrmCustomSalesInfo::programRefund);
    m_actSalesEdit = entry(m_sales, u"내역 수정"_s, u"actSalesEdit"_s, &TFrmCustomSalesInfo::salesEdit);
    m_actSalesDelete = entry(m_sales, u"내역삭제"_s, u"actSalesDelete"_s, &TFrmCustomSalesInfo::salesDelete);
    m_actLockSalesDelete =
        entry(m_lockSales, u"내역삭제"_s, u"actLockSalesDelete"_s, &TFrmCustomSalesInfo::lockerSalesDelete);
    m_actVisitDelete = entry(m_visits, u"내역삭제"_s, u"actVisitDelete"_s, &TFrmCustomSalesInfo::visitDelete);
    // Runs after the entries above, so the separator and the layout entry close each menu. The
    // layout entry stores all five grids, whichever menu it is chosen from.
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        auto *store = new QAction(u"필드 위치 고정"_s, this);
        connect(store, &QAction::triggered, this, &TFrmCustomSalesInfo::saveLayouts);
        g->view()->addAction(separator);
        g->view()->addAction(store);
    }

    // The viewer is looked up at the double click, so it may be set later or not at all. A row
    // with SITEMS 0 has no lines to show and is ignored.
    connect(m_sales, &DataGrid::rowActivated, this, [this](int row) {
        if (m_saleLines && m_sales->value(row, u"SITEMS"_s).toInt() != 0)
            m_saleLines(m_sales->value(row, u"SALECODE"_s).toString());
    });

    auto *lockers = new QSplitter(Qt::Vertical, this);
    lockers->addWidget(m_lockRent);
    lockers->addWidget(m_lockSales);
    // Index 1 is the rentals list, which is favoured over the lockers held when the height is
    // shared out.
    lockers->setStretchFactor(1, 2);

    // The programs must stay at index 0: showEvent() and saleFinished() select that index and put
    // the focus on m_programs.
    m_tabs->addTab(m_programs, u"프로그램"_s);
    m_tabs->addTab(m_sales, u"상품 판매"_s);
    m_tabs->addTab(lockers, u"사물함"_s);
    m_tabs->addTab(m_visits, u"이용현황"_s);
}

// ---------------------------------------------------------------- reading

bool TFrmCustomSalesInfo::openMember(int id)
{
    // The id is set first because readMember() and the list and photo reads all work from
    // m_memberId. The result is false when the member is not found or the read fails.
    m_memberId = id;
    if (!readMember())
        return false;
    updateEntries();
    return true;
}

// Reads the record and, if that succeeds, refreshes the whole screen. A database error is shown to
// the operator, while a member that does not exist just gives false without a message.
bool TFrmCustomSalesInfo::readMember()
{
    std::optional<MemberRecord> member;
    try {
        member = MemberAccount(m_dm.Database()).member(m_memberId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!member)
        return false;
    // Replaced only after a successful read, so a failed refresh leaves the former details and
    // lists on screen.
    m_member = *member;
    showMember();
    readLists();
    return true;
}

void TFrmCustomSalesInfo::showMember()
{
    const MemberRecord &m = m_member;
    setWindowTitle(m.custName);
    m_custName->setText(m.custName);
    m_hp->setText(m.hp);
    m_homeTel->setText(m.homeTel);
    m_memo->setText(m.memo1);
    m_misuPay->setText(m.misuPay.display());
    m_regDate->setText(dateText(m.regDate));
    m_lastOrder->setText(dateText(m.lastOrder));
    // Money is used here just for its number format, so the count looks like the amounts.
    m_ordCnt->setText(Money::fromUnits(m.ordCnt).display());
    m_totAmount->setText(m.totAmount.display());
    m_bonusPoint->setText(m.bonusPoint.display());
    m_homeJuso1->setText(m.homeJuso1);
    m_homeJuso2->setText(m.homeJuso2);
    m_yBirthday->setText(dateText(m.yBirthday));
    m_yMarryDay->setText(dateText(m.yMarryDay));
    m_cardNo->setText(m.cardNo);

    // A failed lookup of the group is reported and leaves this name empty; the photo is still
    // loaded afterwards.
    QString group;
    try {
        group = MemberAccount(m_dm.Database()).groupName(m.groupId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"그룹 가져오기 오류"_s);
    }
    m_groupName->setText(group);
    loadPhoto();
}

void TFrmCustomSalesInfo::readLists()
{
    MemberAccount account(m_dm.Database());
    // Pairs each grid with the MemberAccount method that reads its rows, so all five go through
    // the same steps and error handling below.
    const std::pair<DataGrid *, GridRows (MemberAccount::*)(int)> lists[] = {
        {m_programs, &MemberAccount::programSales}, {m_sales, &MemberAccount::goodsSales},
        {m_lockRent, &MemberAccount::lockersHeld},  {m_lockSales, &MemberAccount::lockerRentals},
        {m_visits, &MemberAccount::visits},
    };
    for (const auto &[g, read] : lists) {
        // The try is inside the loop so that one failing list does not stop the others from being
        // read.
        try {
            const GridRows rows = (account.*read)(m_memberId);
            g->setRows(rows.pick(fieldsOf(g->columns())));
        } catch (const fb::Error &e) {
            // Emptied rather than left as it was, so that no entry can act on rows from an earlier
            // read.
            g->setRows({});
            m_dm.ShowError(e, kErrorTitle);
        }
        // Reached once per read, also when the goods list failed, and it covers all five grids. As
        // binding brings back the stored layout, columns moved but not stored return to their
        // stored places at each refresh.
        if (g == m_sales)
            restoreLayouts();
    }
    updateEntries();
}

void TFrmCustomSalesInfo::restoreLayouts()
{
    const QString ini = m_dm.paths().iniFile();
    // Without a settings file the grids stay unbound, and layoutBound stays unset for
    // saveLayouts() to notice.
    if (!QFileInfo::exists(ini))
        return;
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        g->setLayoutSection(ini, g->property("layoutSection").toString());
        g->setProperty("layoutBound", true);
    }
}

void TFrmCustomSalesInfo::saveLayouts()
{
    const QString ini = m_dm.paths().iniFile();
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        // Binding a grid to its section restores the stored layout: only a
        // grid not bound yet (no settings file when the lists were read) is.
        if (!g->property("layoutBound").toBool()) {
            // Happens at most once per grid here, because the flag is set right after; later calls
            // go straight to saving.
            g->setLayoutSection(ini, g->property("layoutSection").toString());
            g->setProperty("layoutBound", true);
        }
        g->saveLayout();
    }
}

// A member without a photo, data that cannot be decoded and a failed read all end in a null image.
// The label is cleared then, so no earlier picture stays beside the new details.
void TFrmCustomSalesInfo::loadPhoto()
{
    QImage photo;
    try {
        const QByteArray jpeg = MemberPhotos(m_dm.Database()).load(m_memberId);
        if (!jpeg.isEmpty())
            photo = QImage::fromData(jpeg);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    if (photo.isNull())
        m_photo->clear();
    else
        m_photo->setPixmap(QPixmap::fromImage(photo));
}

bool TFrmCustomSalesInfo::isManager() const
{
    // Asks for the current login each time instead of keeping the answer, so a change of operator
    // takes effect at once.
    return hasLevel1(m_dm.LogInInfo());
}

// True means refused, with the message already shown, so callers can place it in a chain of
// conditions and simply return.
bool TFrmCustomSalesInfo::refusedWithoutLevel1()
{
    if (isManager())
        return false;
    m_dm.ShowNoRight();
    return true;
}

// Entries follow the operator's level (again at every login) and whether the
// list has a current row; the screens that come later are enabled once they
// are wired.
void TFrmCustomSalesInfo::updateEntries()
{
    // Without a member loaded nobody counts as manager here, which keeps the level-bound entries
    // disabled until openMember() has succeeded.
    const bool manager = isManager() && m_memberId != 0;
    m_btnDormancy->setEnabled(manager);
    const bool program = m_programs->currentRow() >= 0;
    m_actProgramEdit->setEnabled(program && manager && bool(m_programSale));
    m_actProgramDelete->setEnabled(program && manager);
    // Pausing needs no level 1, in line with programPause(), which does not ask for it either.
    m_actProgramPause->setEnabled(program && bool(m_programPause));
    m_actProgramRefund->setEnabled(program && manager && bool(m_programRefund));

    const int saleRow = m_sales->currentRow();
    const bool payment = saleRow >= 0 && m_sales->value(saleRow, u"SGJONG"_s).toString() == u"입금"_s;
    // The edit needs the factory that fits the row. With just the goods factory set, a row marked
    // \"입금\" has its edit disabled, while its delete stays open to a manager.
    const bool editor = payment ? bool(m_payment) : bool(m_goodsSale);
    m_actSalesEdit->setEnabled(saleRow >= 0 && manager && editor);
    m_actSalesDelete->setEnabled(saleRow >= 0 && manager);
    m_actLockSalesDelete->setEnabled(m_lockSales->currentRow() >= 0 && manager);
    m_actVisitDelete->setEnabled(m_visits->currentRow() >= 0 && manager);

    // These start new documents, so they depend on the wired function alone and not on a row or
    // the operator's level.
    m_btnProgram->setEnabled(bool(m_programSale));
    m_btnGoods->setEnabled(bool(m_goodsSale));
    m_btnPayment->setEnabled(bool(m_payment));
    m_btnLocker->setEnabled(bool(m_lockerRoom));
}

bool TFrmCustomSalesInfo::isTopPanelVisible() const
{
    // Asks whether the panel is hidden within this screen, so the answer holds even while the
    // window itself is not shown. It is false while a sale is embedded.
    return m_top->isVisibleTo(this);
}

// ---------------------------------------------------------------- wiring

void TFrmCustomSalesInfo::setProgramSaleFactory(ProgramScreenFactory factory)
{
    // Like the other factory setters, this refreshes the entries afterwards, since an empty
    // function disables what depends on it and a set one enables it.
    m_programSale = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramPauseFactory(ProgramScreenFactory factory)
{
    m_programPause = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramRefundFactory(ProgramScreenFactory factory)
{
    m_programRefund = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setGoodsSaleFactory(GoodsScreenFactory factory)
{
    m_goodsSale = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setPaymentFactory(GoodsScreenFactory factory)
{
    m_payment = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setLockerRoomOpener(std::function<void(int, const QString &)> open)
{
    // The locker button is enabled by this alone; the function receives the member's id and name.
    m_lockerRoom = std::move(open);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramReceiptPrinter(TFrmProgramSales::ReceiptPrinter print)
{
    // No entry depends on the printer, so nothing is refreshed. The default program sale factory
    // uses it for screens made from now on; a factory set from outside has to see to its own
    // printer.
    m_programReceipt = std::move(print);
}

void TFrmCustomSalesInfo::setSaleLinesViewer(std::function<void(const QString &)> view)
{
    m_saleLines = std::move(view);
}

void TFrmCustomSalesInfo::setSmsHandOff(std::function<void(const QString &, const QString &)> handOff)
{
    m_smsHandOff = std::move(handOff);
}

void TFrmCustomSalesInfo::setCaptureRunner(CaptureRunner runner)
{
    m_runCapture = std::move(runner);
}

void TFrmCustomSalesInfo::setRecordSetUp(std::function<void(TFrmCustomInfo &)> setUp)
{
    // Called for each member record window that btnEditClick() opens, once the record has loaded.
    m_recordSetUp = std::move(setUp);
}

// ---------------------------------------------------------------- sale screens

TCustInfo TFrmCustomSalesInfo::memberInfo() const
{
    // Built from the record last read. The terms of the member's group are not part of it; callers
    // that need them add them with fillGroupTerms().
    return memberCustInfo(m_member.id, m_member.cardNo, m_member.custName, m_member.lastOrder, m_member.bonusPoint);
}

int TFrmCustomSalesInfo::currentId(DataGrid *g, const QString &column) const
{
    const int row = g->currentRow();
    // 0 stands for no current row, and the callers take it as nothing to act on.
    return row < 0 ? 0 : g->value(row, column).toInt();
}

void TFrmCustomSalesInfo::embed(EmbeddedSale *screen)
{
    // A factory gives null when its sale could not be loaded; the account then stays as it is.
    if (!screen)
        return;
    m_embedded = screen;
    // Changing the parent or the window flags hides a widget, so show() has to come after both.
    // Qt::Widget makes the screen part of this window instead of a window of its own.
    screen->setParent(this);
    screen->setWindowFlags(Qt::Widget);
    connect(screen, &EmbeddedSale::finished, this, &TFrmCustomSalesInfo::saleFinished);
    m_top->hide();
    m_tabs->hide();
    // The cast relies on the constructor having installed a QVBoxLayout. With both other widgets
    // hidden, the sale screen fills the window.
    static_cast<QVBoxLayout *>(layout())->addWidget(screen, 1);
    screen->show();
    screen->setFocus();
}

void TFrmCustomSalesInfo::saleFinished(SaleFinish how)
{
    if (m_embedded) {
        layout()->removeWidget(m_embedded);
        m_embedded->hide();
        // The signal comes from this very screen, so deleting it at once would destroy an object
        // still running its own code; deleteLater() waits for the event loop.
        m_embedded->deleteLater();
        // Has to be cleared, as every handler that opens a sale screen returns while m_embedded is
        // set.
        m_embedded = nullptr;
    }
    // The window goes away, so neither the panels nor the data are brought back.
    if (how == SaleFinish::SavedCloseOwner) {
        closeWindow();
        return;
    }
    m_top->show();
    m_tabs->show();
    m_tabs->setCurrentIndex(0);
    // Only a saved sale can have changed balances and lists; after any other finish the rows
    // already shown are kept.
    if (how == SaleFinish::Saved)
        readMember();
    m_programs->setFocus();
}

void TFrmCustomSalesInfo::btnProgramClick()
{
    // The button is disabled without a factory, but the check is needed here too, since calling an
    // empty std::function throws.
    if (!m_programSale || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::ProgramSale);
    embed(m_programSale(info, 0, this));
}

void TFrmCustomSalesInfo::btnGoodsClick()
{
    if (!m_goodsSale || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    // Passes a null sale code to start a new sale, where salesEdit() passes the SALECODE of its
    // row.
    embed(m_goodsSale(info, QString(), this));
}

void TFrmCustomSalesInfo::btnPaymentClick()
{
    if (!m_payment || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    embed(m_payment(info, QString(), this));
}

// Asked before an edit or a pause. True means the current sale is marked as refunded and the
// operator has been told; programRefund() does not use this check.
bool TFrmCustomSalesInfo::refusedWhenRefunded()
{
    const int row = m_programs->currentRow();
    if (row < 0 || m_programs->value(row, u"PGSGJONG"_s).toString() != kRefunded)
        return false;
    m_dm.asker().information(u"알림"_s, u"환불처리된 거래건입니다."_s);
    return true;
}

void TFrmCustomSalesInfo::programEdit()
{
    const int id = currentId(m_programs, u"PROGSALESIDNO"_s);
    // The silent checks come first and those with a message last, so a call without a row or
    // during a sale ends without bothering the operator.
    if (id == 0 || !m_programSale || m_embedded || refusedWithoutLevel1() || refusedWhenRefunded())
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::ProgramSale, true);
    embed(m_programSale(info, id, this));
}

void TFrmCustomSalesInfo::programPause()
{
    const int id = currentId(m_programs, u"PROGSALESIDNO"_s);
    if (id == 0 || !m_programPause || m_embedded || refusedWhenRefunded())
        return;
    // The pause screen gets the plain member data, without the group terms that the sale screens
    // receive.
    embed(m_programPause(memberInfo(), id, this));
}

void TFrmCustomSalesInfo::programRefund()
{
    const int id = currentId(m_programs, u"PROGSALESIDNO"_s);
    if (id == 0 || !m_programRefund || m_embedded || refusedWithoutLevel1())
        return;
    embed(m_programRefund(memberInfo(), id, this));
}

void TFrmCustomSalesInfo::salesEdit()
{
    const int row = m_sales->currentRow();
    if (row < 0 || m_embedded || refusedWithoutLevel1())
        return;
    const bool payment = m_sales->value(row, u"SGJONG"_s).toString() == u"입금"_s;
    // A reference, so the factory itself is not copied. The kind of the row chooses between the
    // payment screen and the goods screen, by the same test as in updateEntries().
    const GoodsScreenFactory &factory = payment ? m_payment : m_goodsSale;
    if (!factory)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    embed(factory(info, m_sales->value(row, u"SALECODE"_s).toString(), this));
}

// ---------------------------------------------------------------- deletes

void TFrmCustomSalesInfo::deleteDocument(DataGrid *grid, const QString &idField, const QString &kind,
                                         const QString &question,
                                         const std::function<void(int, const TLogInInfo &)> &remove)
{
    // Common path of the program, goods and locker deletes. The question is asked last, after the
    // row and the level are settled, so nobody confirms a delete that would then be refused.
    const int id = currentId(grid, idField);
    if (id == 0 || refusedWithoutLevel1() || !m_dm.asker().askYesNo(kDeleteTitle, question))
        return;
    try {
        // A connection lost in the middle names the document, to be checked later.
        const SavingDocument saving(m_member.custName, kind);
        remove(id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        // A document another desk deleted meanwhile: the lists show what is left.
        readMember();
        return;
    }
    // The whole member is read, not just the one list, because a delete may also change the
    // balances in the top panel.
    readMember();
}

void TFrmCustomSalesInfo::programDelete()
{
    deleteDocument(m_programs, u"PROGSALESIDNO"_s, u"프로그램 판매 삭제"_s, u"선택한 매출을 정말로 삭제하시겠습니까?"_s,
                   [this](int id, const TLogInInfo &by) { ProgramSales(m_dm.Database()).remove(id, by); });
}

void TFrmCustomSalesInfo::salesDelete()
{
    const int row = m_sales->currentRow();
    // Settled before the question and captured by value, so the document kind and the service
    // chosen below agree. Without a row it is false, and deleteDocument() then stops at id 0.
    const bool payment = row >= 0 && m_sales->value(row, u"SGJONG"_s).toString() == u"입금"_s;
    deleteDocument(m_sales, u"SALESIDNO"_s, payment ? u"입금 삭제"_s : u"상품 판매 삭제"_s, u"선택한 매출을 정말로 삭제하시겠습니까?"_s,
                   [this, payment](int id, const TLogInInfo &by) {
                       if (payment)
                           CustInpay(m_dm.Database()).remove(id, by);
                       else
                           GoodsSales(m_dm.Database()).remove(id, by);
                   });
}

void TFrmCustomSalesInfo::lockerSalesDelete()
{
    deleteDocument(m_lockSales, u"LKSALESIDNO"_s, u"사물함 매출 삭제"_s, u"선택한 사물함 매출을 정말로 삭제하시겠습니까?"_s,
                   [this](int id, const TLogInInfo &by) { Lockers(m_dm.Database()).removeRental(id, by); });
}

void TFrmCustomSalesInfo::visitDelete()
{
    // Kept apart from deleteDocument() because just the visits list is read again afterwards, not
    // the whole member.
    const int id = currentId(m_visits, u"PROGUSEDIDNO"_s);
    if (id == 0 || refusedWithoutLevel1()
        || !m_dm.asker().askYesNo(kDeleteTitle, u"선택한 이용내역을 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        VisitStore(m_dm.Database()).remove(id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Runs after a failed or refused delete as well, so the list shows what is really stored. If
    // this read fails, the rows already shown remain.
    try {
        m_visits->setRows(MemberAccount(m_dm.Database()).visits(m_memberId).pick(fieldsOf(m_visits->columns())));
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    updateEntries();
}

// ---------------------------------------------------------------- buttons

void TFrmCustomSalesInfo::btnEditClick()
{
    if (m_memberId == 0)
        return;
    // The record window can outlive this screen. The saved handler therefore checks a QPointer
    // before reading again, and it holds the menu by its own pointer instead of reaching it
    // through this.
    const QPointer<TFrmCustomSalesInfo> self(this);
    TMyMenu *nav = &m_nav;
    m_nav.openMemberRecord(m_memberId, [this, self, nav](QWidget *parent) -> QWidget * {
        auto record = std::make_unique<TFrmCustomInfo>(m_dm, m_mainWindow, parent);
        // Null tells the menu that no window was made; the unique_ptr has then already cleaned up
        // the record screen.
        if (!record->openExisting(m_memberId))
            return nullptr;
        if (m_recordSetUp)
            m_recordSetUp(*record);
        // Set after m_recordSetUp has run. When the record is saved, an account still open reloads
        // itself, and the menu is told the new name in either case.
        record->setSavedHandler([self, nav](int id, const QString &name) {
            if (self)
                self->readMember();
            nav->CustFormCaptionChanged(id, name);
        });
        return record.release();
    });
}

void TFrmCustomSalesInfo::btnDormancyClick()
{
    if (m_memberId == 0 || refusedWithoutLevel1()
        || !m_dm.asker().askYesNo(u"확인"_s, u"고객을 정말로 휴면화 하시겠습니까?"_s))
        return;
    try {
        // The operator and the application's clock are passed in, so the service does not have to
        // find out by itself who made the change and when.
        MemberAccount(m_dm.Database()).makeDormant(m_memberId, m_dm.LogInInfo(), m_dm.clock().now());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &) {
        return; // rolled back; the screen stays open without a message
    }
    // Reached only when the member was made dormant; a refusal or an error has returned above.
    closeWindow();
}

void TFrmCustomSalesInfo::btnSmsClick()
{
    if (m_smsHandOff)
        m_smsHandOff(m_custName->text(), m_hp->text());
}

void TFrmCustomSalesInfo::btnLockerClick()
{
    if (m_lockerRoom && m_memberId != 0)
        m_lockerRoom(m_memberId, m_member.custName);
}

void TFrmCustomSalesInfo::btnVisitClick()
{
    if (m_memberId != 0)
        m_nav.VisitCustomer(m_memberId);
}

void TFrmCustomSalesInfo::btnRefreshClick()
{
    readMember();
}

void TFrmCustomSalesInfo::imgPhotoDblClick()
{
    if (m_memberId == 0 || !m_runCapture)
        return;
    // Blocks until the capture dialog is closed.
    const QImage picture = m_runCapture(this);
    if (picture.isNull())
        return;
    const QByteArray jpeg = memberPhotoJpeg(picture);
    // Decodes the JPEG just made instead of showing the captured picture, so the panel displays
    // what is stored, with any loss from the encoding.
    m_photo->setPixmap(QPixmap::fromImage(QImage::fromData(jpeg)));
    try {
        MemberPhotos(m_dm.Database()).save(m_memberId, jpeg);
    } catch (const fb::Error &e) {
        // A lost connection gets no warning at this place; other errors are shown with their text.
        if (!e.isLostConnection())
            m_dm.asker().warning(kErrorTitle, u"사진 저장 에러 "_s + e.text());
    }
}

bool TFrmCustomSalesInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the label does not handle the double click as well.
    if (watched == m_photo && event->type() == QEvent::MouseButtonDblClick) {
        imgPhotoDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- window

QWidget *TFrmCustomSalesInfo::frameWidget()
{
    // Inside an MDI area the frame around this widget is what has a position and size, so
    // placement and maximizing must address the sub window. Standing alone, the widget is its own
    // frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void TFrmCustomSalesInfo::closeWindow()
{
    // Closing the sub window also closes the widget in it, so closeEvent() runs and the placement
    // is stored either way.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmCustomSalesInfo::closeEvent(QCloseEvent *event)
{
    // A close event can arrive more than once; the flag makes sure the placement is stored at the
    // first one only.
    if (!m_closing) {
        m_closing = true;
        savePlacement();
    }
    event->accept();
}

void TFrmCustomSalesInfo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show without an embedded sale starts at the programs tab. During a sale the tabs are
    // hidden and left alone.
    if (!m_embedded)
        m_tabs->setCurrentIndex(0);
    // Placement waits for the first show, when the sub window that frameWidget() looks for is in
    // place. Later shows must not undo what the operator has moved or resized since.
    if (!m_placed) {
        m_placed = true;
        restorePlacement();
        const QMdiArea *area = m_nav.mdiArea();
        // Checked after the restore so that it overrides the stored size. An area of 1024 by 600
        // is wide enough but lower than 650, so the window is maximized; at 1024 by 768 it keeps
        // its restored place.
        if (area && (area->width() < kMinimumWidth || area->height() < kMinimumHeight))
            frameWidget()->showMaximized();
        m_programs->setFocus();
    }
}

void TFrmCustomSalesInfo::restorePlacement()
{
    restoreChildPlacement(frameWidget(), m_dm.paths().iniFile(), kPlacementSection);
}

void TFrmCustomSalesInfo::savePlacement()
{
    // The section is the same for every member, so the window closed last decides where the next
    // one opens.
    saveChildPlacement(frameWidget(), m_dm.paths().iniFile(), kPlacementSection);
}
