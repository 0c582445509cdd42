/*
 * Runs a goods sale: goods go into the basket, the payment is taken whole or split, and the sale
 * is stored as a new one or as a change. The screen hands itself to BasketPanel, which works on
 * the same m_basket, and supplies the goods search, the new lines and the cursor moves. Both ways
 * of paying fill a copy of m_pay and end in storeSale(), which stores, prints if ticked and
 * finishes. The customer has to be set before goods are added, because line prices are worked out
 * from m_cust.
 */
#include "goods/ui/uSales.h"

#include "controls/ui/CalculatorPanel.h"
#include "goods/ui/PayButtons.h"
#include "goods/ui/SplitPaymentPanel.h"
#include "goods/ui/uMiniPrn.h"
#include "members/PointRule.h"
#include "store/AppSettings.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
// These sections identify the kept tick boxes. With a changed spelling, choices saved earlier
// would no longer be found.
const QString kPrintSection = u"PrnRecipt"_s;
const QString kPriceFocusSection = u"DANGAFOCUS"_s;
const QString kCloseSection = u"PARENTSCLOSE"_s;

} // namespace

TFrmSales::TFrmSales(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"상품판매"_s);
    setReceiptPrinter(deskReceiptPrinter<QList<ReceiptBasketLine>>(m_dm));

    pnlBasket = new BasketPanel(m_dm, m_basket, *this,
                                {windowTitle(), u"상품검색 : 상품명을 입력후 엔터하세요."_s, u"GDOUTPAY"_s, u"판매가"_s,
                                 u"선택 취소"_s, u"판매 합계 금액"_s, u"dtSaleDate"_s,
                                 u"현 매출건에 대하여  필요한  메모 이곳에 입력하세요."_s, u"판매금액"_s},
                                this);
    pnlBasket->setObjectName(u"pnlBasket"_s);
    chkPriceFocus = new QCheckBox(u"추가후 단가 수정"_s, this);
    chkPriceFocus->setObjectName(u"chkPriceFocus"_s);
    chkCloseParent = new QCheckBox(u"매출완료후 고객화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    pnlBasket->addOption(chkPriceFocus);
    pnlBasket->addOption(chkCloseParent);

    chkPrintReceipt = new QCheckBox(u"영수증 인쇄"_s, this);
    chkPrintReceipt->setObjectName(u"chkPrintReceipt"_s);

    m_payButtons = new PayButtons(this);
    connect(m_payButtons, &PayButtons::payWholeClicked, this, &TFrmSales::payWhole);
    btnCancel = BasketPanel::plainButton(u"취소"_s, u"btnCancel"_s, this);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSales::btnCancelClick);

    pnlSplit = new SplitPaymentPanel(m_dm.asker(), this);
    // The amount is passed as a function, so the panel can ask for the total at that moment; the
    // basket is still empty when the screen is built.
    pnlSplit->setAmount([this] { return total(); });
    connect(pnlSplit, &SplitPaymentPanel::applyClicked, this, &TFrmSales::btnSplitApplyClick);
    // Both functions read the members when called, so they follow later changes of the basket and
    // of the customer.
    m_payButtons->setSplitPanel(
        pnlSplit, [this] { return !m_basket.isEmpty(); }, [this] { return m_cust.orgBonusPoint; });
    // A cancelled split is reset to zero amounts, so nothing typed before is left for the next
    // attempt.
    connect(m_payButtons, &PayButtons::splitCancelled, this, [this] {
        pnlSplit->showSplit(SplitPayment{});
        pnlBasket->focusSearch();
    });

    // The defaults go in before keepOption() takes over the boxes; set afterwards, they would
    // replace the kept choices.
    const IniOptions defaults;
    chkPrintReceipt->setChecked(defaults.printReceipt);
    chkPriceFocus->setChecked(defaults.unitPriceFocus);
    chkCloseParent->setChecked(defaults.closeMemberAfterSale);
    pnlBasket->keepOption(chkPrintReceipt, kPrintSection);
    pnlBasket->keepOption(chkPriceFocus, kPriceFocusSection);
    pnlBasket->keepOption(chkCloseParent, kCloseSection);
    pnlBasket->setLayoutSections(u"SALESGD"_s, u"SALESGS"_s);

    // Layout: search and goods on the left, basket, total and payment on the right.
    QHBoxLayout *saleLine = pnlBasket->documentLine();
    // The receipt box is inserted directly before the calculator button, wherever the panel has
    // placed that.
    saleLine->insertWidget(saleLine->indexOf(pnlBasket->calcButton()), chkPrintReceipt);
    QHBoxLayout *payButtons = m_payButtons->row();
    payButtons->addWidget(btnCancel);
    pnlBasket->addRow(saleLine);
    pnlBasket->addRow(payButtons);
    pnlBasket->addBesideCalculator(pnlSplit);

    auto *main = new QVBoxLayout(this);
    main->addWidget(pnlBasket, 1);
}

// Switches the screen to a given customer. Lines already in the basket are not priced again here.
void TFrmSales::setCustInfo(const TCustInfo &info)
{
    m_cust = info;
    m_walkIn = false;
    chkCloseParent->setEnabled(true);
    pnlSplit->setPointBalance(m_cust.orgBonusPoint);
}

// Sets up a sale without a member: customer number 0, price type 1, today as the last order date
// and no points to spend. There is no customer window to close, so that option is disabled, and
// storeSale() ignores its tick for a walk-in.
void TFrmSales::setWalkIn()
{
    TCustInfo walkIn;
    walkIn.CustNo = 0;
    walkIn.DangaType = 1;
    walkIn.LastOrdDate = m_dm.clock().today();
    m_cust = walkIn;
    m_walkIn = true;
    setWindowTitle(u"미등록 고객 판매"_s);
    chkCloseParent->setEnabled(false);
    pnlSplit->setPointBalance(Money());
}

bool TFrmSales::loadSale(const QString &saleCode)
{
    std::optional<GoodsSaleRecord> sale;
    // An error while reading and an unknown code both end here, before anything on the screen has
    // changed.
    if (!pnlBasket->tried([&] { sale = GoodsSales(m_dm.Database()).load(saleCode); }) || !sale)
        return false;
    // The payment data of the stored sale become the starting point for the next payment. Their
    // isEdit flag decides in storeSale() between a change and a new sale.
    m_pay = editPayInfo(*sale);
    // The stored lines and total stand as long as nothing in the basket changes.
    m_basket.setStored(basketOf(*sale), sale->salePay);
    pnlBasket->memoEdit()->setText(sale->memo);
    pnlBasket->showStoredDate(sale->saleDateTime.date());
    SplitPayment split;
    split.usePoint = sale->usePoint;
    split.card = sale->cardPay;
    split.cash = sale->cashPay;
    split.miPay = sale->miPay;
    split.etc = sale->etcPay;
    pnlSplit->showSplit(split);
    // The first line becomes current, or none (-1) if the sale has no lines.
    pnlBasket->showBasket(m_basket.isEmpty() ? -1 : 0);
    return true;
}

QList<ReceiptBasketLine> TFrmSales::receiptLines(const QList<GoodsSaleLine> &basket)
{
    QList<ReceiptBasketLine> lines;
    lines.reserve(basket.size());
    for (const GoodsSaleLine &l : basket)
        lines.append({l.name, l.unitPrice, double(l.qty), lineAmount(l)});
    return lines;
}

Money TFrmSales::total() const
{
    return m_basket.total();
}

// ---------------------------------------------------------------- adding goods

QList<QVariantList> TFrmSales::findGoods(const QString &text, bool scanned)
{
    const GoodsSales sales(m_dm.Database());
    // The rows found are also kept in m_goods, where addGoods() looks them up by id. The
    // customer's price type goes into the search, so the listed price depends on the customer.
    return goodsListRows(scanned ? sales.findByBarcode(text, m_cust.DangaType) : sales.findByName(text, m_cust.DangaType),
                         m_goods, [](const SaleGoodsRow &g) -> QVariantList {
                             // The list shows the price in whole units. The price of a basket line
                             // is not taken from here but worked out in addGoods().
                             return {g.id, g.name, g.standard, QVariant::fromValue(Money::fromUnits(g.outPay.wholeUnits())),
                                     g.barcode};
                         });
}

qsizetype TFrmSales::addGoods(int goodsId)
{
    const auto goods = m_goods.constFind(goodsId);
    // An id that is not among the goods found adds nothing, and -1 tells the caller so.
    if (goods == m_goods.cend())
        return -1;
    GoodsSaleLine line;
    line.goodsId = goods->id;
    line.name = goods->name;
    line.standard = goods->standard;
    line.unitPrice = goodsLinePrice(goods->prices, m_cust);
    return m_basket.add(line);
}

// Adds goods that are not in the goods list. The line has only a name and a price and keeps the
// default goods id.
qsizetype TFrmSales::addUnregistered(const QString &name, Money typedPrice)
{
    GoodsSaleLine line;
    line.name = name;
    line.unitPrice = typedLinePrice(typedPrice, m_cust);
    return m_basket.add(line);
}

// The tick box for editing the price wins over the way the goods were added. Without it, a scan
// leaves the cursor in the goods list and other additions return it to the search box.
void TFrmSales::lineAdded(qsizetype index, BasketAdd how)
{
    if (chkPriceFocus->isChecked())
        pnlBasket->editPrice(index);
    else if (how == BasketAdd::Scanned)
        pnlBasket->focusGoods();
    else
        pnlBasket->focusSearch();
}

// ---------------------------------------------------------------- payment

void TFrmSales::payWhole(PayKind kind)
{
    if (m_basket.isEmpty())
        return;
    // The payment is worked out on a copy. If storing fails, m_pay is unchanged and the operator
    // can pay again in another way.
    GoodsPayInfo pay = m_pay;
    applyGoodsWholePayment(pay, kind, total(), m_cust);
    storeSale(pay);
}

void TFrmSales::btnSplitApplyClick()
{
    if (m_basket.isEmpty())
        return;
    // A copy for the same reason as in payWhole(); the amounts typed into the split panel are set
    // against the current total.
    GoodsPayInfo pay = m_pay;
    applyGoodsSplitPayment(pay, pnlSplit->split(), total(), m_cust);
    storeSale(pay);
}

void TFrmSales::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

// ---------------------------------------------------------------- storing

void TFrmSales::storeSale(const GoodsPayInfo &pay)
{
    GoodsSaleEntry entry;
    entry.pay = pay;
    // The moment is taken once, so the sale code, the stored time and the receipt agree even if
    // midnight passes meanwhile.
    const QDateTime at = pnlBasket->savingMoment();
    const QDate saleDate = at.date();
    // Only a new sale gets a code; a change keeps its own. An empty code means that none could be
    // created, and nothing is stored then.
    if (!pay.isEdit) {
        entry.pay.SALESCODE = m_dm.CreateSalesCode(saleDate);
        if (entry.pay.SALESCODE.isEmpty()) {
            m_dm.asker().error(kErrorTitle, u"판매코드 생성 오류"_s);
            return;
        }
    }
    entry.custNo = m_cust.CustNo;
    entry.lastOrdDate = m_cust.LastOrdDate;
    entry.saleDateTime = at;
    entry.memo = pnlBasket->memoEdit()->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    entry.lines = m_basket.lines();
    const bool stored = pnlBasket->tried([&] {
        // The object lives exactly as long as the store call, and its destructor also runs when
        // that throws.
        const SavingDocument saving(m_cust.CustName, entry.pay.isEdit ? u"상품 판매 수정"_s : u"상품 판매"_s,
                                    entry.pay.Salepay);
        if (entry.pay.isEdit)
            GoodsSales(m_dm.Database()).update(entry, m_dm.LogInInfo());
        else
            GoodsSales(m_dm.Database()).store(entry);
    });
    // After a failure the screen stays open with basket, memo and payment as they were.
    if (!stored)
        return;
    // printReceipt() reads the code and the amounts from m_pay, so the stored payment has to be
    // taken over before printing.
    m_pay = entry.pay;
    if (chkPrintReceipt->isChecked())
        printReceipt(entry.saleDateTime);
    // Closing the customer window is requested only for a member and only if the box is ticked.
    if (m_walkIn || !m_cust.isMember())
        finish(SaleFinish::Saved);
    else
        finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmSales::printReceipt(const QDateTime &saleDateTime)
{
    // Points and unpaid amount are read after the sale is stored instead of being taken from
    // m_cust. If they can't be read, no receipt is printed, but the sale stands and storeSale()
    // goes on to finish.
    Money bonusPoint;
    Money misupay;
    if (!m_dm.GetCustPointAndMisupay(m_cust.CustNo, bonusPoint, misupay))
        return;
    const TPrnInfo info = memberReceiptInfo(m_cust, misupay, bonusPoint, m_pay.Salepay, paySplitOf(m_pay),
                                            m_dm.LogInInfo().FUserName, saleDateTime, m_pay.SALESCODE);
    printReceiptOf(info, receiptLines(m_basket.lines()));
}

void TFrmSales::finish(SaleFinish how)
{
    // The signal is sent only if the panel agrees to finish; otherwise whoever listens for it
    // hears nothing.
    if (pnlBasket->finish())
        emit finished(how);
}
