/*
 * Shows one member's record, photo and document lists in a child window, and gives its place to a
 * sale screen while one is open. Everything on display comes from readMember(), which works from
 * m_memberId and is run again after a refresh, a changed document, a saved record or a saved sale.
 * Buttons and list signals are passed on to the sale host, the lists, the navigator or functions
 * set from outside. Which of them are enabled is decided in updateEntries(), from the operator's
 * level and the functions set so far.
 */
#include "shell/ui/uCustomSalesInfo.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "members/MemberPhotos.h"
#include "members/ui/uCapture.h"
#include "members/ui/uCustomInfo.h"
#include "programs/MemberAccount.h"
#include "programs/ui/MemberDocumentLists.h"
#include "programs/ui/MemberHeaderPanel.h"
#include "reports/uSendSms.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"

#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmCustomSalesInfo"_s;
const QString kErrorTitle = u"오류 메세지"_s;
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 650;

} // namespace

TFrmCustomSalesInfo::TFrmCustomSalesInfo(TDm &dm, TMyMenu &nav, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_nav(nav), m_mainWindow(mainWindow)
{
    setWindowTitle(u"고객정보"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    // The text message and camera steps start with working defaults; setSmsHandOff() and
    // setCaptureRunner() replace them. A capture that is not accepted yields a null image, which
    // imgPhotoDblClick() takes as nothing to save.
    m_smsHandOff = [this](const QString &name, const QString &hp) { TSendSms(m_dm).SendOneceSms(name, hp); };
    m_runCapture = [this](QWidget *owner) {
        TFrmCapture capture(m_dm, owner);
        return capture.exec() == QDialog::Accepted ? capture.picture() : QImage();
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_top = new MemberHeaderPanel(this);
    m_tabs = new MemberDocumentLists(m_dm, this);
    // The sale host is given the document lists, so they have to be created first.
    m_sales = new EmbeddedSaleHost(m_dm, *this, m_member, *m_tabs);
    layout->addWidget(m_top);
    layout->addWidget(m_tabs, 1);

    connect(m_top->btnEdit, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnEditClick);
    connect(m_top->btnDormancy, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnDormancyClick);
    connect(m_top->btnSms, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnSmsClick);
    connect(m_top->btnProgram, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnProgramClick);
    connect(m_top->btnGoods, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnGoodsClick);
    connect(m_top->btnPayment, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnPaymentClick);
    connect(m_top->btnLocker, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnLockerClick);
    connect(m_top->btnVisit, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnVisitClick);
    connect(m_top->btnRefresh, &QPushButton::clicked, this, &TFrmCustomSalesInfo::btnRefreshClick);
    connect(m_top->btnClose, &QPushButton::clicked, this, &TFrmCustomSalesInfo::closeWindow);
    connect(m_top, &MemberHeaderPanel::photoDoubleClicked, this, &TFrmCustomSalesInfo::imgPhotoDblClick);

    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    f4->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f4, &QShortcut::activated, this, [this] {
        // While a sale screen covers the window the header is hidden, and F4 must not open the
        // member record from under it.
        if (m_top->isVisible() && m_top->btnEdit->isEnabled())
            btnEditClick();
    });

    connect(m_tabs, &MemberDocumentLists::entriesChanged, this, &TFrmCustomSalesInfo::updateEntries);
    connect(m_tabs, &MemberDocumentLists::documentsChanged, this, [this] { readMember(); });
    connect(m_tabs, &MemberDocumentLists::programEditRequested, this, &TFrmCustomSalesInfo::programEdit);
    connect(m_tabs, &MemberDocumentLists::programPauseRequested, this, &TFrmCustomSalesInfo::programPause);
    connect(m_tabs, &MemberDocumentLists::programRefundRequested, this, &TFrmCustomSalesInfo::programRefund);
    connect(m_tabs, &MemberDocumentLists::salesEditRequested, this, &TFrmCustomSalesInfo::salesEdit);
    connect(m_tabs, &MemberDocumentLists::saleLinesRequested, this, [this](const QString &saleCode) {
        // Tested when the signal comes, so the viewer may be set at any time after construction;
        // until then the request does nothing.
        if (m_saleLines)
            m_saleLines(saleCode);
    });

    // The sale screen takes over the window's area; saleFinished() brings the header and lists
    // back unless the whole window closes.
    connect(m_sales, &EmbeddedSaleHost::opened, this, [this] {
        m_top->hide();
        m_tabs->hide();
    });
    connect(m_sales, &EmbeddedSaleHost::finished, this, &TFrmCustomSalesInfo::saleFinished);

    updateEntries();
    // Another operator may log in while this screen is open.
    if (auto *main = qobject_cast<TFrmMain *>(mainWindow))
        connect(main, &TFrmMain::operatorChanged, this, [this] { updateEntries(); });
}

TFrmCustomSalesInfo::~TFrmCustomSalesInfo()
{
    // Sent from the destructor so that the search box is asked to take the focus however this
    // window came to be closed.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// ---------------------------------------------------------------- reading

bool TFrmCustomSalesInfo::openMember(int id)
{
    // readMember() takes the id from this field, so it is set before the read. It stays set when
    // the read fails. The entries are refreshed only after success, since the level 1 ones also
    // need a member.
    m_memberId = id;
    if (!readMember())
        return false;
    updateEntries();
    return true;
}

bool TFrmCustomSalesInfo::readMember()
{
    // The record is read into a local first, so a database error or a missing member leaves
    // m_member and the display as they were. An error is reported here; a member not found is told
    // only by the false result.
    std::optional<MemberRecord> member;
    try {
        member = MemberAccount(m_dm.Database()).member(m_memberId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!member)
        return false;
    m_member = *member;
    showMember();
    // The lists are read last, with the name from the record just fetched.
    m_tabs->read(m_memberId, m_member.custName);
    return true;
}

void TFrmCustomSalesInfo::showMember()
{
    setWindowTitle(m_member.custName);
    // A failure to read the group costs only its name: after the message the header is still
    // filled, with the group left empty.
    QString group;
    try {
        group = MemberAccount(m_dm.Database()).groupName(m_member.groupId);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"그룹 가져오기 오류"_s);
    }
    m_top->showMember(m_member, group);
    loadPhoto();
}

void TFrmCustomSalesInfo::saveLayouts()
{
    m_tabs->saveLayouts();
}

void TFrmCustomSalesInfo::loadPhoto()
{
    // Stays null when there is no stored photo or the read fails. It is passed to the header even
    // then, so that an earlier picture does not remain.
    QImage photo;
    try {
        const QByteArray jpeg = MemberPhotos(m_dm.Database()).load(m_memberId);
        if (!jpeg.isEmpty())
            photo = QImage::fromData(jpeg);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    m_top->showPhoto(photo);
}

bool TFrmCustomSalesInfo::isManager() const
{
    return hasLevel1(m_dm.LogInInfo());
}

bool TFrmCustomSalesInfo::refusedWithoutLevel1()
{
    // True means the operator has already been told and the caller must stop; false means it may
    // go on.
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
    // An open member is needed as well as level 1: a manager on a screen whose id is still 0 gets
    // false here.
    const bool manager = isManager() && m_memberId != 0;
    m_top->btnDormancy->setEnabled(manager);
    // An empty factory converts to false, so an action whose screen has not been wired stays
    // disabled whatever the operator's level.
    m_tabs->updateEntries(manager, {.programEdit = bool(m_sales->programSale),
                                    .programPause = bool(m_sales->programPause),
                                    .programRefund = bool(m_sales->programRefund),
                                    .goodsEdit = bool(m_sales->goodsSale),
                                    .paymentEdit = bool(m_sales->payment)});
    m_top->btnProgram->setEnabled(bool(m_sales->programSale));
    m_top->btnGoods->setEnabled(bool(m_sales->goodsSale));
    m_top->btnPayment->setEnabled(bool(m_sales->payment));
    m_top->btnLocker->setEnabled(bool(m_lockerRoom));
}

bool TFrmCustomSalesInfo::isTopPanelVisible() const
{
    // Asks whether the header would show inside this window, so the answer does not depend on the
    // window itself being on screen.
    return m_top->isVisibleTo(this);
}

// ---------------------------------------------------------------- wiring

void TFrmCustomSalesInfo::setProgramSaleFactory(ProgramScreenFactory factory)
{
    // The factory is stored before the entries are updated, because updateEntries() tests the
    // stored one. The other factory setters keep the same order.
    m_sales->programSale = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramPauseFactory(ProgramScreenFactory factory)
{
    m_sales->programPause = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramRefundFactory(ProgramScreenFactory factory)
{
    m_sales->programRefund = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setGoodsSaleFactory(GoodsScreenFactory factory)
{
    m_sales->goodsSale = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setPaymentFactory(GoodsScreenFactory factory)
{
    m_sales->payment = std::move(factory);
    updateEntries();
}

void TFrmCustomSalesInfo::setLockerRoomOpener(std::function<void(int, const QString &)> open)
{
    m_lockerRoom = std::move(open);
    updateEntries();
}

void TFrmCustomSalesInfo::setProgramReceiptPrinter(TFrmProgramSales::ReceiptPrinter print)
{
    // No entry depends on the printer, so unlike the factories it needs no update of the buttons.
    m_sales->programReceipt = std::move(print);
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
    m_recordSetUp = std::move(setUp);
}

// ---------------------------------------------------------------- sale screens

EmbeddedSale *TFrmCustomSalesInfo::embedded() const
{
    return m_sales->embedded();
}

void TFrmCustomSalesInfo::saleFinished(SaleFinish how)
{
    // The window is about to go, so the header and lists are neither shown again nor reread.
    if (how == SaleFinish::SavedCloseOwner) {
        closeWindow();
        return;
    }
    m_top->show();
    m_tabs->show();
    m_tabs->setCurrentIndex(0);
    // Only a saved sale can have changed the member's data; any other ending returns to the lists
    // as they were.
    if (how == SaleFinish::Saved)
        readMember();
    m_tabs->programs()->setFocus();
}

void TFrmCustomSalesInfo::btnProgramClick()
{
    m_sales->startProgramSale();
}

void TFrmCustomSalesInfo::btnGoodsClick()
{
    m_sales->startGoodsSale();
}

void TFrmCustomSalesInfo::btnPaymentClick()
{
    m_sales->startPayment();
}

void TFrmCustomSalesInfo::programEdit()
{
    m_sales->editProgram();
}

void TFrmCustomSalesInfo::programPause()
{
    m_sales->pauseProgram();
}

void TFrmCustomSalesInfo::programRefund()
{
    m_sales->refundProgram();
}

void TFrmCustomSalesInfo::salesEdit()
{
    m_sales->editSale();
}

// ---------------------------------------------------------------- deletes

void TFrmCustomSalesInfo::programDelete()
{
    m_tabs->programDelete();
}

void TFrmCustomSalesInfo::salesDelete()
{
    m_tabs->salesDelete();
}

void TFrmCustomSalesInfo::lockerSalesDelete()
{
    m_tabs->lockerSalesDelete();
}

void TFrmCustomSalesInfo::visitDelete()
{
    m_tabs->visitDelete();
}

// ---------------------------------------------------------------- buttons

void TFrmCustomSalesInfo::btnEditClick()
{
    if (m_memberId == 0)
        return;
    // The saved handler belongs to the record window, which may outlive this screen. The guarded
    // pointer lets it skip the reread then, while the separately captured navigator still gets the
    // new caption.
    const QPointer<TFrmCustomSalesInfo> self(this);
    TMyMenu *nav = &m_nav;
    m_nav.openMemberRecord(m_memberId, [this, self, nav](QWidget *parent) -> QWidget * {
        // Owned here until it is ready: if the member cannot be opened the record is deleted and
        // null goes back to the navigator, otherwise release() hands it over.
        auto record = std::make_unique<TFrmCustomInfo>(m_dm, m_mainWindow, parent);
        if (!record->openExisting(m_memberId))
            return nullptr;
        if (m_recordSetUp)
            m_recordSetUp(*record);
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
    // The order matters: without a member nothing happens, without level 1 the refusal is shown,
    // and only an operator who may go on is asked to confirm.
    if (m_memberId == 0 || refusedWithoutLevel1()
        || !m_dm.asker().askYesNo(u"확인"_s, u"고객을 정말로 휴면화 하시겠습니까?"_s))
        return;
    try {
        MemberAccount(m_dm.Database()).makeDormant(m_memberId, m_dm.LogInInfo(), m_dm.clock().now());
    } catch (const NoRightError &) {
        // makeDormant() can refuse for lack of rights too, and that is reported with the same
        // message as the check above.
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &) {
        return; // rolled back; the screen stays open without a message
    }
    closeWindow();
}

void TFrmCustomSalesInfo::btnSmsClick()
{
    // Name and number are taken from the header panel rather than from m_member.
    if (m_smsHandOff)
        m_smsHandOff(m_top->custName(), m_top->hp());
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
    // The result is not needed: when the read fails the old values stay on screen.
    readMember();
}

void TFrmCustomSalesInfo::imgPhotoDblClick()
{
    if (m_memberId == 0 || !m_runCapture)
        return;
    const QImage picture = m_runCapture(this);
    if (picture.isNull())
        return;
    // The picture is encoded first and the header shows the decoded JPEG, so the operator sees the
    // image with the quality that is stored.
    const QByteArray jpeg = memberPhotoJpeg(picture);
    m_top->showPhoto(QImage::fromData(jpeg));
    try {
        MemberPhotos(m_dm.Database()).save(m_memberId, jpeg);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle, Asker::Icon::Warning, u"사진 저장 에러 "_s);
    }
}

// ---------------------------------------------------------------- window

void TFrmCustomSalesInfo::showEvent(QShowEvent *event)
{
    // Showing the window returns it to the first list, except while a sale screen is embedded and
    // the lists are hidden.
    if (!m_sales->embedded())
        m_tabs->setCurrentIndex(0);
    ChildWindow::showEvent(event);
}

void TFrmCustomSalesInfo::firstShown()
{
    const QMdiArea *area = m_nav.mdiArea();
    // One short side is enough: an area of 1024 by 600 is wide enough for 900 but lower than 650,
    // so the window is maximized. Without an MDI area the size is left alone.
    if (area && (area->width() < kMinimumWidth || area->height() < kMinimumHeight))
        frameWidget()->showMaximized();
    m_tabs->programs()->setFocus();
}
