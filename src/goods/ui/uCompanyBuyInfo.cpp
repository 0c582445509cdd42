/*
 * Shows the account of one supplier: its details, and its purchases and payments within a period.
 * openCompany has to be called first; it loads the supplier and then fills the list through
 * readList. A purchase or payment is entered in a screen that embed places inside this window, one
 * at a time, with m_embedded marking it until screenFinished takes it down. Deleting asks the user
 * first and then reads the list again or closes the window. The supplier record opens separately,
 * and its saved signal reloads the whole account.
 */
#include "goods/ui/uCompanyBuyInfo.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "goods/Purchases.h"
#include "goods/ui/uBuy.h"
#include "goods/ui/uCompanyInfo.h"
#include "goods/ui/uCompanyOutpay.h"
#include "goods/ui/uViewBuys.h"
#include "store/DateText.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmCompanyBuyInfo"_s;
const QString kLayoutSection = u"BUY"_s;
const QString kErrorTitle = u"오류 메세지"_s;
const QString kConfirmTitle = u"확인"_s;

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Inside a QDialog an auto-default button would be pressed by Enter typed in another field.
    button->setAutoDefault(false);
    return button;
}

// The field names do more than label columns: readList picks the account's values by them, and the
// row handlers read BITEMS and BCODE back by name. Renaming one here means changing those places
// too.
QList<GridColumn> accountColumns()
{
    using Kind = GridColumn::Kind;
    GridColumn date{u"BDATE"_s, u"매입일"_s, Kind::DateTime, 140};
    date.format = u"yyyy.MM.dd hh:mm:ss"_s;
    date.footerCaption = u"합계"_s;
    GridColumn buyPay{u"BUYPAY"_s, u"매입금액"_s, Kind::Money, 90};
    buyPay.footerSum = true;
    GridColumn paid{u"BOUTPAY"_s, u"결제금액"_s, Kind::Money, 90};
    paid.footerSum = true;
    GridColumn code{u"BCODE"_s, u"BCODE"_s, Kind::Text, 100};
    // Hidden but still filled, because editing, viewing and deleting a row take the document's
    // code from this column.
    code.visible = false;
    return {
        date,
        {u"BYOIL"_s, u"요일"_s, Kind::Text, 35},
        buyPay,
        paid,
        {u"BALANCE"_s, u"결제잔액"_s, Kind::Money, 90},
        {u"BBIGO"_s, u"비고"_s, Kind::Text, 200},
        {u"BDAMDANG"_s, u"담당자"_s, Kind::Text, 70},
        {u"BITEMS"_s, u"품목수"_s, Kind::Integer, 50},
        code,
    };
}

QDate firstOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

// Builds the empty window; no supplier is read here. The list comes after header and toolbar
// because its row signal leads to updateButtons, which touches buttons of both.
TFrmCompanyBuyInfo::TFrmCompanyBuyInfo(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    keepPlacement(dm.paths().iniFile(), kPlacementSection);
    buildHeader();
    buildToolbar();
    buildList();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pnlHeader);
    layout->addWidget(pnlToolbar);
    layout->addWidget(grdBuy, 1);
    updateButtons();
}

TFrmCompanyBuyInfo::~TFrmCompanyBuyInfo()
{
    // Sent from the destructor, so it goes out whichever way the window ends.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// ---------------------------------------------------------------- layout

void TFrmCompanyBuyInfo::buildHeader()
{
    pnlHeader = new QWidget(this);
    pnlHeader->setObjectName(u"pnlHeader"_s);
    // Read-only with click focus: the text can be selected and copied with the mouse, but Tab
    // passes over the fields.
    const auto field = [this](const QString &name) {
        auto *edit = new QLineEdit(pnlHeader);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };
    edtSangho = field(u"SANGHO"_s);
    edtSano = field(u"SANO"_s);
    edtTel = field(u"TEL"_s);
    edtHp1 = field(u"HP1"_s);
    edtHp2 = field(u"HP2"_s);
    edtFax = field(u"FAX"_s);
    edtCeoName = field(u"CEONAME"_s);
    edtDamdang = field(u"CDAMDANG"_s);
    edtUptae = field(u"UPTAE"_s);
    edtJongmok = field(u"JONGMOK"_s);
    edtJuso = field(u"JUSO"_s);
    edtMemo = field(u"MEMO1"_s);

    auto *grid = new QGridLayout;
    const std::pair<QString, QLineEdit *> cells[] = {
        {u"상호"_s, edtSangho},     {u"등록번호"_s, edtSano},   {u"전화번호"_s, edtTel},
        {u"이동전화"_s, edtHp1},    {u"이동전화"_s, edtHp2},    {u"팩스번호"_s, edtFax},
        {u"대표자"_s, edtCeoName},  {u"담당자"_s, edtDamdang}, {u"업태"_s, edtUptae},
        {u"종목"_s, edtJongmok},
    };
    int i = 0;
    for (const auto &[caption, edit] : cells) {
        // Three caption and field pairs share a row. The fifth cell has i = 4, so it lands in row
        // 1 with its caption in column 2 and its field in column 3.
        grid->addWidget(new QLabel(caption, pnlHeader), i / 3, (i % 3) * 2);
        grid->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    // Rounds up to the first free row: ten cells give (10 + 2) / 3 = 4, after rows 0 to 3.
    const int row = (i + 2) / 3;
    grid->addWidget(new QLabel(u"주소"_s, pnlHeader), row, 0);
    grid->addWidget(edtJuso, row, 1, 1, 5);
    grid->addWidget(new QLabel(u"메모"_s, pnlHeader), row + 1, 0);
    grid->addWidget(edtMemo, row + 1, 1, 1, 5);

    btnDeleteCompany = plainButton(u"삭제"_s, u"btnDeleteCompany"_s, pnlHeader);
    btnDeleteCompany->setToolTip(u"거래처 삭제"_s);
    btnEdit = plainButton(u"수정"_s, u"btnEdit"_s, pnlHeader);
    btnEdit->setToolTip(u"거래처 정보 수정"_s);
    connect(btnDeleteCompany, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnDeleteCompanyClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnEditClick);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDeleteCompany);
    buttons->addStretch();

    auto *top = new QHBoxLayout(pnlHeader);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
}

void TFrmCompanyBuyInfo::buildToolbar()
{
    pnlToolbar = new QWidget(this);
    pnlToolbar->setObjectName(u"pnlToolbar"_s);
    const QDate today = m_dm.clock().today();
    const auto dateEdit = [this](const QString &name, const QDate &day) {
        auto *edit = new QDateEdit(pnlToolbar);
        edit->setObjectName(name);
        edit->setDisplayFormat(kDateFormat.toString());
        edit->setCalendarPopup(true);
        edit->setDate(day);
        return edit;
    };
    dtFrom = dateEdit(u"dtFrom"_s, firstOfMonth(today));
    // Last day of the current month, whatever its length: from 10 February 2024 the steps are 1
    // February, 1 March, 29 February.
    dtTo = dateEdit(u"dtTo"_s, firstOfMonth(today).addMonths(1).addDays(-1));
    btnOpen = plainButton(u"열기"_s, u"btnOpen"_s, pnlToolbar);
    btnBuy = plainButton(u"매입"_s, u"btnBuy"_s, pnlToolbar);
    btnDelete = plainButton(u"삭제"_s, u"btnDelete"_s, pnlToolbar);
    btnPay = plainButton(u"결제"_s, u"btnPay"_s, pnlToolbar);
    btnClose = plainButton(u"닫기"_s, u"btnClose"_s, pnlToolbar);
    // Changing a date alone reads nothing; the list takes up the new period at this button or at
    // the next readList for another reason.
    connect(btnOpen, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnOpenClick);
    connect(btnBuy, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnBuyClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnDeleteClick);
    connect(btnPay, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::btnPayClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmCompanyBuyInfo::closeWindow);

    auto *bar = new QHBoxLayout(pnlToolbar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(dtFrom);
    bar->addWidget(new QLabel(u"~"_s, pnlToolbar));
    bar->addWidget(dtTo);
    for (QPushButton *b : {btnOpen, btnBuy, btnDelete, btnPay})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnClose);
}

void TFrmCompanyBuyInfo::buildList()
{
    grdBuy = new DataGrid(this);
    grdBuy->setObjectName(u"grdBuy"_s);
    grdBuy->setColumns(grdBuy->fittedColumns(accountColumns()));
    // Restores the stored layout and keeps it when the window goes.
    grdBuy->setLayoutSection(m_dm.paths().iniFile(), kLayoutSection);
    actEditRow = new QAction(u"내역 수정"_s, this);
    actEditRow->setObjectName(u"actEditRow"_s);
    connect(actEditRow, &QAction::triggered, this, &TFrmCompanyBuyInfo::editRow);
    grdBuy->addContextAction(actEditRow);
    connect(grdBuy, &DataGrid::rowActivated, this, &TFrmCompanyBuyInfo::viewLines);
    connect(grdBuy, &DataGrid::currentRowChanged, this, [this] { updateButtons(); });
}

// ---------------------------------------------------------------- reading

bool TFrmCompanyBuyInfo::openCompany(int companyId)
{
    // Set before reading, because readCompany takes the id from here; a successful read then
    // replaces the whole record.
    m_company.id = companyId;
    if (!readCompany())
        return false;
    readList();
    return true;
}

bool TFrmCompanyBuyInfo::readCompany()
{
    std::optional<SupplierRecord> company;
    try {
        company = Suppliers(m_dm.Database()).load(m_company.id);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Reached empty both after a read error, which has been shown, and for an id without a
    // supplier. The header then keeps its texts, and openCompany does not read the list.
    if (!company)
        return false;
    m_company = *company;
    setWindowTitle(m_company.sangho);
    edtSangho->setText(m_company.sangho);
    edtSano->setText(m_company.sano);
    edtTel->setText(m_company.tel);
    edtHp1->setText(m_company.hp1);
    edtHp2->setText(m_company.hp2);
    edtFax->setText(m_company.fax);
    edtCeoName->setText(m_company.ceoName);
    edtDamdang->setText(m_company.damdang);
    edtUptae->setText(m_company.uptae);
    edtJongmok->setText(m_company.jongmok);
    // With one of the two address parts empty, the join leaves a blank at an end, which trimmed()
    // removes.
    edtJuso->setText(QStringList{m_company.juso1, m_company.juso2}.join(u' ').trimmed());
    edtMemo->setText(m_company.memo);
    return true;
}

void TFrmCompanyBuyInfo::readList()
{
    // Taken from the grid itself, so that the picked values match the columns it has.
    QStringList fields;
    for (const GridColumn &c : grdBuy->columns())
        fields << c.field;
    try {
        const SupplierAccount account = Purchases(m_dm.Database()).account(m_company.id, dtFrom->date(), dtTo->date());
        m_opening = account.opening;
        grdBuy->setRows(account.rows.pick(fields));
    } catch (const fb::Error &e) {
        // Emptied on an error, so rows of an earlier period do not stay beside dates they do not
        // belong to.
        m_opening = Money();
        grdBuy->setRows({});
        m_dm.ShowError(e, kErrorTitle);
    }
    updateButtons();
}

// Called after whatever changes the row count, the current row or m_embedded. The disabled buttons
// are only the first barrier: the delete handlers test the level again, and remove() can still
// throw NoRightError.
void TFrmCompanyBuyInfo::updateButtons()
{
    const bool manager = hasLevel1(m_dm.LogInInfo());
    const bool rows = grdBuy->rowCount() > 0;
    btnDeleteCompany->setEnabled(manager);
    btnDelete->setEnabled(manager && rows);
    actEditRow->setEnabled(rows && !m_embedded);
}

bool TFrmCompanyBuyInfo::isHeaderVisible() const
{
    // Asks whether the header would show once this window does; isVisible() would be false
    // whenever the window itself is hidden.
    return pnlHeader->isVisibleTo(this);
}

// ---------------------------------------------------------------- purchases and payments

void TFrmCompanyBuyInfo::embed(EmbeddedSale *screen)
{
    // From here on the handlers for buying, paying, editing and deleting a document return at
    // once, which keeps a second screen from opening.
    m_embedded = screen;
    // Plain widget flags make the screen a part of this window; with window flags it would appear
    // on its own.
    screen->setWindowFlags(Qt::Widget);
    connect(screen, &EmbeddedSale::finished, this, &TFrmCompanyBuyInfo::screenFinished);
    pnlHeader->hide();
    pnlToolbar->setEnabled(false);
    // The cast holds because the constructor installs a QVBoxLayout. Stretch 2 against the list's
    // 1 gives the screen the larger share of the spare height.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, screen, 2);
    screen->showInOwner();
    updateButtons();
}

void TFrmCompanyBuyInfo::screenFinished(SaleFinish how)
{
    if (m_embedded) {
        layout()->removeWidget(m_embedded);
        m_embedded->hide();
        // This slot runs inside the screen's own finished signal, so deleting it directly would
        // destroy an object whose code is still running.
        m_embedded->deleteLater();
        // Cleared at once, since the object itself lives on until the event loop deletes it, while
        // updateButtons below must already see no screen.
        m_embedded = nullptr;
    }
    // The window is closing, so the header is not brought back and the list is not read again.
    if (how == SaleFinish::SavedCloseOwner) {
        closeWindow();
        return;
    }
    pnlHeader->show();
    pnlToolbar->setEnabled(true);
    // After a cancel the stored documents are unchanged and the rows on display are kept.
    if (how == SaleFinish::Saved)
        readList();
    updateButtons();
    grdBuy->view()->setFocus();
}

void TFrmCompanyBuyInfo::btnBuyClick()
{
    // A company id of 0 counts as no supplier opened.
    if (m_embedded || m_company.id == 0)
        return;
    auto *screen = new TFrmBuy(m_dm, this);
    screen->setNew(m_company.id);
    embed(screen);
}

void TFrmCompanyBuyInfo::btnPayClick()
{
    if (m_embedded || m_company.id == 0)
        return;
    auto *screen = new TFrmCompanyOutpay(m_dm, this);
    screen->setNew(m_company.id);
    embed(screen);
}

void TFrmCompanyBuyInfo::editRow()
{
    const int row = grdBuy->currentRow();
    if (row < 0 || m_embedded)
        return;
    const QString code = grdBuy->value(row, u"BCODE"_s).toString();
    // The item count tells the two kinds of row apart: 3 items open the purchase screen, 0 items
    // the payment screen.
    if (grdBuy->value(row, u"BITEMS"_s).toInt() != 0) {
        // Held by a unique_ptr although it has a parent: a screen that cannot load is deleted
        // right here and not only with this window. release() leaves it to the parent once it is
        // embedded.
        auto screen = std::make_unique<TFrmBuy>(m_dm, this);
        if (screen->loadPurchase(code))
            embed(screen.release());
    } else {
        auto screen = std::make_unique<TFrmCompanyOutpay>(m_dm, this);
        if (screen->loadPayment(code))
            embed(screen.release());
    }
}

// A purchase shows its lines; a payment has none to show.
void TFrmCompanyBuyInfo::viewLines(int row)
{
    if (row < 0 || grdBuy->value(row, u"BITEMS"_s).toInt() == 0)
        return;
    auto *viewer = new TFrmViewBuys(m_dm, this);
    // Set before loading, so that the close() after a failed showBuy deletes the viewer too,
    // though it was never shown.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    if (viewer->showBuy(grdBuy->value(row, u"BCODE"_s).toString()))
        viewer->show();
    else
        viewer->close();
}

// ---------------------------------------------------------------- buttons

void TFrmCompanyBuyInfo::btnOpenClick()
{
    readList();
}

void TFrmCompanyBuyInfo::btnDeleteClick()
{
    const int row = grdBuy->currentRow();
    // The question stands last in the condition, so a user is not asked about a deletion that
    // could not go ahead anyway.
    if (row < 0 || m_embedded || !hasLevel1(m_dm.LogInInfo())
        || !m_dm.asker().confirmLoss(kConfirmTitle, u"선택한 매입 거래을 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        Purchases(m_dm.Database()).remove(m_dm.LogInInfo(), grdBuy->value(row, u"BCODE"_s).toString());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle, Asker::Icon::Warning);
        return;
    }
    // Only a completed deletion gets here; both handlers above return with the list as it was.
    readList();
}

void TFrmCompanyBuyInfo::btnDeleteCompanyClick()
{
    // m_embedded is not tested here, because embed hides the header, and this button with it,
    // while a screen is open.
    if (m_company.id == 0 || !hasLevel1(m_dm.LogInInfo())
        || !m_dm.asker().confirmLoss(kConfirmTitle, u"거래처를 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        Suppliers(m_dm.Database()).remove(m_dm.LogInInfo(), m_company.id);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle, Asker::Icon::Warning);
        return;
    }
    closeWindow();
}

// The supplier record opens beside the account; once it is saved the account
// reads the supplier and its documents again and the record closes.
void TFrmCompanyBuyInfo::btnEditClick()
{
    if (m_company.id == 0)
        return;
    // One record per account: while it is open, a further click does not create another.
    if (m_record) {
        QWidget *frame = m_record->parentWidget() ? m_record->parentWidget() : m_record.data();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        frame->raise();
        return;
    }
    auto *sub = qobject_cast<QMdiSubWindow *>(frameWidget());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    // In an MDI area the record gets no parent, as addSubWindow will give it one; otherwise this
    // window owns it. If openExisting fails, the unique_ptr deletes the record on return.
    auto record = std::make_unique<TFrmCompanyInfo>(m_dm, m_mainWindow, area ? nullptr : this);
    if (!record->openExisting(m_company.id))
        return;
    // Only a second reference; ownership stays with the unique_ptr until one of the release()
    // calls below.
    m_record = record.get();
    connect(m_record, &TFrmCompanyInfo::saved, this, [this] {
        openCompany(m_company.id);
        // Tested again because openCompany has run in between.
        if (m_record)
            m_record->closeWindow();
    });
    record->setAttribute(Qt::WA_DeleteOnClose);
    if (area) {
        QMdiSubWindow *w = area->addSubWindow(record.release());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setProperty("tabIcon", 6);
        w->show();
        area->setActiveSubWindow(w);
    } else {
        // The record has this window as parent here, so without the flag it would be drawn inside
        // the account and not as a window of its own.
        record->setWindowFlag(Qt::Window);
        record.release()->show();
    }
}

// ---------------------------------------------------------------- window

void TFrmCompanyBuyInfo::closeEvent(QCloseEvent *event)
{
    // Saves the layout once even if several close events arrive, and does so before the base class
    // handles the event.
    if (!m_closing) {
        m_closing = true;
        grdBuy->saveLayout();
    }
    ChildWindow::closeEvent(event);
}

void TFrmCompanyBuyInfo::firstShown()
{
    grdBuy->view()->setFocus();
}
