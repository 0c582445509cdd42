/*
 * Feeds the shared report window with six purchase and sales lists and adds two row actions for
 * the list of sales. goodsReportSetup() describes the captions, sums and hidden columns before the
 * base class is built. The rows of a list come through openSelection() or readSelection(), which
 * both read the period between startDate() and endDate() by way of a short-lived GoodsReports. The
 * slots of the row actions ask rowActionAllowed() again before they touch a row, and a successful
 * delete ends by opening the list anew.
 */
#include "goods/ui/uGoodsReport.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "goods/GoodsSales.h"
#include "goods/ui/uViewSales.h"
#include "reports/GoodsReports.h"
#include "store/DocumentCodes.h"
#include "store/FbError.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
// The kind of a goods sale in SGJONG. Both row actions compare the whole text, so it has to equal
// what the sales list delivers in that column.
const QString kSaleKind = u"판매"_s;

// The member's columns of the sales lists: the id and the opt-outs are read
// for the hand-offs and not shown.
const QStringList kHiddenMemberFields{u"CUSTOMERIDNO"_s, u"DMSMS"_s, u"DMEMAIL"_s, u"DMPOST"_s, u"DMTO"_s};

// The captions are keyed by field name and shared by the six lists, so a field has one caption
// here. A list that needs another wording sets it in its own captions, as the sale lines do for
// GOODSNAME.
ReportWindow::Setup goodsReportSetup()
{
    ReportWindow::Setup setup;
    setup.windowTitle = u"매입/매출 보고서"_s;
    setup.countCaption = u"매입/매출 보고서  [자료 : %1 건]"_s;
    setup.layoutKey = u"GOODSREPORT"_s;
    setup.placementSection = u"FrmGoodsReport"_s;
    setup.captions = {
        // Suppliers.
        {u"COMPANYIDNO"_s, u"일련번호"_s},  {u"SANGHO"_s, u"상호"_s},         {u"SANO"_s, u"사업자번호"_s},
        {u"UPTAE"_s, u"업태"_s},            {u"JONGMOK"_s, u"종목"_s},        {u"CEONAME"_s, u"대표자"_s},
        {u"ZIPCODE"_s, u"우편번호"_s},      {u"JUSO1"_s, u"주소1"_s},         {u"JUSO2"_s, u"주소2"_s},
        {u"TEL"_s, u"전화번호"_s},          {u"FAX"_s, u"팩스번호"_s},        {u"CDAMDANG"_s, u"담당자"_s},
        {u"HP1"_s, u"대표휴대폰"_s},        {u"HP2"_s, u"담당휴대폰"_s},      {u"EMAIL1"_s, u"대표이메일"_s},
        {u"EMAIL2"_s, u"담당이메일"_s},     {u"ONLINENO"_s, u"계좌번호"_s},   {u"BANKNAME"_s, u"은행명"_s},
        {u"ONLINENAME"_s, u"예금주"_s},
        // Purchases and their lines.
        {u"BUYIDNO"_s, u"일련번호"_s},      {u"BCODE"_s, u"매입코드"_s},      {u"BCOMPIDNO"_s, u"매입처코드"_s},
        {u"BDATE"_s, u"매입일"_s},          {u"BYOIL"_s, u"요일"_s},          {u"BUYPAY"_s, u"매입금액"_s},
        {u"BOUTPAY"_s, u"결제금액"_s},      {u"BBIGO"_s, u"비고"_s},          {u"BDAMDANG"_s, u"매입담당"_s},
        {u"BITEMS"_s, u"품목수"_s},         {u"BDIDNO"_s, u"일련번호"_s},     {u"BDCODE"_s, u"매입코드"_s},
        {u"BDGDCODE"_s, u"상품코드"_s},     {u"BDANGA"_s, u"매입단가"_s},     {u"BDQTY"_s, u"수량"_s},
        {u"BDBUYPAY"_s, u"금액"_s},         {u"BDBIGO"_s, u"비고"_s},         {u"BDCOMPIDNO"_s, u"매입처코드"_s},
        {u"GOODSNAME"_s, u"상품명"_s},      {u"GDSPEC"_s, u"규격"_s},
        // Per goods item.
        {u"GDIDNO"_s, u"상품코드"_s},       {u"GDINPAY"_s, u"매입단가"_s},    {u"BQTY"_s, u"매입수량"_s},
        {u"OQTY"_s, u"판매수량"_s},         {u"SALEPAY"_s, u"판매금액"_s},    {u"NETPAY"_s, u"이익추정액"_s},
        // Sales and their lines.
        {u"SALESIDNO"_s, u"일련번호"_s},    {u"SALECODE"_s, u"판매코드"_s},   {u"SCUSTIDNO"_s, u"고객번호"_s},
        {u"SGJONG"_s, u"구분"_s},           {u"SDATETIME"_s, u"판매일시"_s},  {u"SYOIL"_s, u"요일"_s},
        {u"SSALEPAY"_s, u"판매금액"_s},     {u"SCASHPAY"_s, u"현금"_s},       {u"SCARDPAY"_s, u"카드"_s},
        {u"SETCPAY"_s, u"기타"_s},          {u"SUSEPOINT"_s, u"적립사용"_s},  {u"SMIPAY"_s, u"미수금액"_s},
        {u"SBONUSPOINT"_s, u"적립금액"_s},  {u"SBIGO"_s, u"비고"_s},          {u"SDAMDANG"_s, u"담당자"_s},
        {u"SDIDNO"_s, u"일련번호"_s},       {u"SDCODE"_s, u"판매코드"_s},     {u"SDCUSTIDNO"_s, u"고객번호"_s},
        {u"SDGDCODE"_s, u"품목코드"_s},     {u"SDANGA"_s, u"단가"_s},         {u"SDQTY"_s, u"수량"_s},
        {u"SDSALEPAY"_s, u"금액"_s},
        // The customer of a sale.
        {u"CUSTOMERIDNO"_s, u"고객번호"_s}, {u"CUSTNAME"_s, u"고객성명"_s},   {u"HOMETEL"_s, u"자택전화"_s},
        {u"HP"_s, u"이동전화"_s},           {u"HOMEZIPCODE"_s, u"자택우편"_s}, {u"HOMEJUSO1"_s, u"자택주소1"_s},
        {u"HOMEJUSO2"_s, u"자택주소2"_s},   {u"OFFICETEL"_s, u"직장전화"_s},  {u"OFFICEEX"_s, u"내선"_s},
        {u"OFFICEZIPCODE"_s, u"직장우편"_s}, {u"OFFICEJUSO1"_s, u"직장주소1"_s}, {u"OFFICEJUSO2"_s, u"직장주소2"_s},
        {u"OFFICENAME"_s, u"직장명"_s},     {u"OFFPOSITION"_s, u"직위"_s},    {u"EMAIL"_s, u"전자우편"_s},
        {u"YBIRTHDAY"_s, u"금년생일"_s},    {u"YMARRYDAY"_s, u"금년기념"_s},
    };

    ReportSelection suppliers;
    suppliers.caption = u"매입처 등록 현황"_s;
    ReportSelection purchases;
    purchases.caption = u"기간 매입 현황"_s;
    // The footer refers to fields by name. The compiler can't check these texts, so a renamed
    // column has to be renamed here, in the captions and in the samples as well.
    purchases.footerCaption = u"BUYIDNO"_s;
    purchases.footerSums = {u"BUYPAY"_s, u"BOUTPAY"_s};
    ReportSelection purchaseLines;
    purchaseLines.caption = u"기간 매입 상세 현황"_s;
    purchaseLines.footerCaption = u"BDIDNO"_s;
    purchaseLines.footerSums = {u"BDBUYPAY"_s};
    ReportSelection perGoods;
    perGoods.caption = u"기간 상품별 매입 매출 현황"_s;
    perGoods.footerCaption = u"GDIDNO"_s;
    perGoods.footerSums = {u"BUYPAY"_s, u"SALEPAY"_s, u"NETPAY"_s};
    // These four lists carry no customer, so the hand-offs to the SMS sender and the address
    // labels are switched off. The loop changes the variables through pointers and has to run
    // before setup.selections takes its copies.
    for (ReportSelection *s : {&suppliers, &purchases, &purchaseLines, &perGoods}) {
        s->sms = false;
        s->labels = false;
    }
    // The two sales lists keep the default hand-offs, because their rows carry the customer, and
    // hide the fields that are read only for that purpose.
    ReportSelection sales;
    sales.caption = u"기간 매출 현황"_s;
    sales.hidden = kHiddenMemberFields;
    ReportSelection saleLines;
    saleLines.caption = u"기간 매출 상세 현황"_s;
    saleLines.captions = {{u"GOODSNAME"_s, u"품명"_s}};
    saleLines.hidden = kHiddenMemberFields;
    // The position in this list is the selection index that is later compared with
    // GoodsReports::PerGoods and GoodsReports::Sales. Moving or inserting an entry means changing
    // those indexes too.
    setup.selections = {suppliers, purchases, purchaseLines, perGoods, sales, saleLines};
    // Every purchase and sale code has the length of the widest.
    const QString widestCode = FormatDocumentCode(QDate(2028, 12, 28), 999'999);
    // The sample is built from a two-digit month, a two-digit day and the six-digit number 999999.
    // The purchase codes and the sale codes share it, in the lists of documents as well as in the
    // lists of their lines.
    for (const QString &field : {u"BCODE"_s, u"BDCODE"_s, u"SALECODE"_s, u"SDCODE"_s})
        setup.samples.insert(field, widestCode);
    return setup;
}

} // namespace

TFrmGoodsReport::TFrmGoodsReport(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ReportWindow(dm, goodsReportSetup(), parent)
    , m_mainWindow(mainWindow)
{
    // Both act on a row of the sales list: the lines of a sale (a payment on
    // account has none), and the delete of a sale no member's totals know of.
    actViewSale = addRowAction(u"상세 품목 보기"_s, u"actViewSale"_s, [this](int selection, int row) {
        // The selection is tested first, so SGJONG is not looked up in a list that has no such
        // column.
        return selection == GoodsReports::Sales && grid()->value(row, u"SGJONG"_s).toString() == kSaleKind;
    });
    actDeleteWalkIn = addRowAction(u"비고객 매출 삭제"_s, u"actDeleteWalkIn"_s, [this](int selection, int row) {
        // Customer number 0 stands for a walk-in sale. An empty value also converts to 0, so a
        // sale row without a customer number is accepted too.
        return selection == GoodsReports::Sales && grid()->value(row, u"SCUSTIDNO"_s).toLongLong() == 0
            && grid()->value(row, u"SGJONG"_s).toString() == kSaleKind;
    });
    connect(actViewSale, &QAction::triggered, this, &TFrmGoodsReport::viewSaleLines);
    connect(actDeleteWalkIn, &QAction::triggered, this, &TFrmGoodsReport::deleteWalkInSale);
}

TFrmGoodsReport::~TFrmGoodsReport()
{
    // The members still exist in the destructor body, and the QPointer reads as null if the main
    // window was destroyed first.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

std::unique_ptr<GridTableReader> TFrmGoodsReport::openSelection(int index)
{
    // The goods list is put together from several statements and is read whole.
    if (index == GoodsReports::PerGoods)
        return nullptr;
    // The reader outlives the temporary GoodsReports that opened it.
    return GoodsReports(m_dm.Database()).open(index, startDate(), endDate());
}

// Delivers a list as a complete table. This is the way for the per goods list, for which
// openSelection() returns null.
GridTable TFrmGoodsReport::readSelection(int index)
{
    return GoodsReports(m_dm.Database()).select(index, startDate(), endDate());
}

void TFrmGoodsReport::viewSaleLines()
{
    // The slot is public and can be called without the action, so the condition is tested here
    // before the current row is read.
    if (!rowActionAllowed(actViewSale))
        return;
    const QString saleCode = grid()->value(grid()->currentRow(), u"SALECODE"_s).toString();
    // The viewer frees itself when it closes, so neither branch deletes it. If showSale() returns
    // false, the window is closed without having been shown.
    auto *viewer = new TFrmViewSales(m_dm, this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    if (viewer->showSale(saleCode))
        viewer->show();
    else
        viewer->close();
}

void TFrmGoodsReport::deleteWalkInSale()
{
    if (!rowActionAllowed(actDeleteWalkIn))
        return;
    // The code is read before the question is asked, so the sale that gets deleted is the one that
    // was current when the action started.
    const QString saleCode = grid()->value(grid()->currentRow(), u"SALECODE"_s).toString();
    // The right is checked before the question, so a user without it is not asked in vain.
    // removeWalkIn() receives the login as well and can still refuse with NoRightError, which ends
    // in the same message.
    if (!hasLevel1(m_dm.LogInInfo())) {
        m_dm.ShowNoRight();
        return;
    }
    if (!m_dm.asker().confirmLoss(u"확인"_s, u"선택한 매출을 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        GoodsSales(m_dm.Database()).removeWalkIn(saleCode, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle, Asker::Icon::Warning);
        return;
    }
    // Reached only when the delete went through, since both handlers return. After an error the
    // list stays as it was.
    btnOpenClick();
}
