#include "goods/ui/uSales.h"

#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/SplitPaymentPanel.h"
#include "goods/ui/uMiniPrn.h"
#include "members/PointRule.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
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
const QString kPrintSection = u"PrnRecipt"_s;
const QString kPriceFocusSection = u"DANGAFOCUS"_s;
const QString kCloseSection = u"PARENTSCLOSE"_s;
const QString kEnabled = u"ENABLED"_s;
const QString kGoodsLayout = u"SALESGD"_s;
const QString kBasketLayout = u"SALESGS"_s;
constexpr int kMemoLength = 100;

QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmSales::TFrmSales(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"상품판매"_s);
    m_print = [this](const TPrnInfo &info, const QList<ReceiptBasketLine> &lines) {
        TMiniPrnter printer(m_dm.paths(), m_dm.UserInfo());
        if (!printer.DoMiniPrnter(info, lines))
            m_dm.asker().error(kErrorTitle, printer.errorText());
    };

    auto *lblCaption = new QLabel(windowTitle(), this);
    QFont big = lblCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblCaption->setFont(big);

    pnlBasket = new BasketPanel(m_basket, *this, m_dm.asker(),
                                {u"상품검색 : 상품명을 입력후 엔터하세요."_s, u"GDOUTPAY"_s, u"판매가"_s, u"선택 취소"_s,
                                 u"판매 합계 금액"_s},
                                this);
    pnlBasket->setObjectName(u"pnlBasket"_s);
    chkPriceFocus = new QCheckBox(u"추가후 단가 수정"_s, this);
    chkPriceFocus->setObjectName(u"chkPriceFocus"_s);
    chkCloseParent = new QCheckBox(u"매출완료후 고객화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    pnlBasket->addOption(chkPriceFocus);
    pnlBasket->addOption(chkCloseParent);

    dtSaleDate = new QDateEdit(this);
    dtSaleDate->setObjectName(u"dtSaleDate"_s);
    dtSaleDate->setDisplayFormat(kDateFormat.toString());
    dtSaleDate->setCalendarPopup(true);
    dtSaleDate->setToolTip(u"매출일"_s);
    dtSaleDate->setDate(m_dm.clock().today());
    m_saleDay.filledWithToday(dtSaleDate->date());
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(u"현 매출건에 대하여  필요한  메모 이곳에 입력하세요."_s);
    chkPrintReceipt = new QCheckBox(u"영수증 인쇄"_s, this);
    chkPrintReceipt->setObjectName(u"chkPrintReceipt"_s);
    btnCalc = plainButton(u"계산기"_s, u"btnCalc"_s, this);
    btnCalc->setCheckable(true);
    pnlCalc = new CalculatorPanel(this);
    pnlCalc->setObjectName(u"pnlCalc"_s);
    pnlCalc->hide();
    connect(btnCalc, &QPushButton::toggled, this, [this](bool on) {
        pnlCalc->setSaleTotal(total());
        pnlCalc->setVisible(on);
        if (on)
            pnlCalc->setFocus();
    });

    btnCash = plainButton(u"현금"_s, u"btnCash"_s, this);
    btnCard = plainButton(u"카드"_s, u"btnCard"_s, this);
    btnEtc = plainButton(u"기타"_s, u"btnEtc"_s, this);
    btnSplit = plainButton(u"복합"_s, u"btnSplit"_s, this);
    btnCancel = plainButton(u"취소"_s, u"btnCancel"_s, this);
    connect(btnCash, &QPushButton::clicked, this, &TFrmSales::btnCashClick);
    connect(btnCard, &QPushButton::clicked, this, &TFrmSales::btnCardClick);
    connect(btnEtc, &QPushButton::clicked, this, &TFrmSales::btnEtcClick);
    connect(btnSplit, &QPushButton::clicked, this, &TFrmSales::btnSplitClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSales::btnCancelClick);

    pnlSplit = new SplitPaymentPanel(m_dm.asker(), this);
    pnlSplit->setAmount([this] { return total(); });
    connect(pnlSplit, &SplitPaymentPanel::applyClicked, this, &TFrmSales::btnSplitApplyClick);
    connect(pnlSplit, &SplitPaymentPanel::cancelClicked, this, &TFrmSales::btnSplitCancelClick);

    const IniOptions defaults;
    chkPrintReceipt->setChecked(defaults.printReceipt);
    chkPriceFocus->setChecked(defaults.unitPriceFocus);
    chkCloseParent->setChecked(defaults.closeMemberAfterSale);

    // Layout: search and goods on the left, basket, total and payment on the right.
    auto *saleLine = new QHBoxLayout;
    saleLine->addWidget(dtSaleDate);
    saleLine->addWidget(edtMemo, 1);
    saleLine->addWidget(chkPrintReceipt);
    saleLine->addWidget(btnCalc);
    auto *payButtons = new QHBoxLayout;
    for (QPushButton *b : {btnCash, btnCard, btnEtc, btnSplit})
        payButtons->addWidget(b);
    payButtons->addStretch();
    payButtons->addWidget(btnCancel);
    auto *panels = new QHBoxLayout;
    panels->addWidget(pnlSplit);
    panels->addWidget(pnlCalc);
    panels->addStretch();
    QVBoxLayout *right = pnlBasket->rightColumn();
    right->addLayout(saleLine);
    right->addLayout(payButtons);
    right->addLayout(panels);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblCaption);
    main->addWidget(pnlBasket, 1);
    connect(pnlBasket, &BasketPanel::changed, this, [this] { pnlCalc->setSaleTotal(total()); });
    pnlCalc->setSaleTotal(total());
}

TFrmSales::~TFrmSales()
{
    if (!m_finished) {
        writeOptions();
        if (m_optionsRead)
            pnlBasket->saveLayouts();
    }
}

void TFrmSales::setCustInfo(const TCustInfo &info)
{
    m_cust = info;
    m_walkIn = false;
    chkCloseParent->setEnabled(true);
    pnlSplit->setPointBalance(m_cust.orgBonusPoint);
}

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
    try {
        sale = GoodsSales(m_dm.Database()).load(saleCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!sale)
        return false;
    m_pay = editPayInfo(*sale);
    // The stored lines and total stand as long as nothing in the basket changes.
    m_basket.setStored(basketOf(*sale), sale->salePay);
    edtMemo->setText(sale->memo);
    {
        const QSignalBlocker block(dtSaleDate);
        dtSaleDate->setDate(sale->saleDateTime.date());
        m_saleDay.filledWithStored();
    }
    SplitPayment split;
    split.usePoint = sale->usePoint;
    split.card = sale->cardPay;
    split.cash = sale->cashPay;
    split.miPay = sale->miPay;
    split.etc = sale->etcPay;
    pnlSplit->showSplit(split);
    pnlBasket->showBasket(m_basket.isEmpty() ? -1 : 0);
    return true;
}

void TFrmSales::setReceiptPrinter(ReceiptPrinter print)
{
    m_print = std::move(print);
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

void TFrmSales::showEvent(QShowEvent *event)
{
    EmbeddedSale::showEvent(event);
    if (m_optionsRead)
        return;
    readOptions();
    pnlBasket->setLayoutSections(m_dm.paths().iniFile(), kGoodsLayout, kBasketLayout);
    pnlBasket->focusSearch();
}

// ---------------------------------------------------------------- adding goods

QList<QVariantList> TFrmSales::goodsRows() const
{
    QList<QVariantList> rows;
    rows.reserve(m_goods.size());
    for (const SaleGoodsRow &g : m_goods)
        rows.append({g.id, g.name, g.standard, QVariant::fromValue(Money::fromUnits(g.outPay.wholeUnits())), g.barcode});
    return rows;
}

std::optional<QList<QVariantList>> TFrmSales::findGoods(const QString &name)
{
    try {
        m_goods = GoodsSales(m_dm.Database()).findByName(name, m_cust.DangaType);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return std::nullopt;
    }
    return goodsRows();
}

std::optional<QList<QVariantList>> TFrmSales::scanGoods(const QString &barcode)
{
    QList<SaleGoodsRow> found;
    try {
        found = GoodsSales(m_dm.Database()).findByBarcode(barcode, m_cust.DangaType);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return std::nullopt;
    }
    if (!found.isEmpty())
        m_goods = found;
    return found.isEmpty() ? QList<QVariantList>() : goodsRows();
}

qsizetype TFrmSales::addGoods(int goodsId)
{
    const auto goods = std::find_if(m_goods.cbegin(), m_goods.cend(),
                                    [goodsId](const SaleGoodsRow &g) { return g.id == goodsId; });
    if (goods == m_goods.cend())
        return -1;
    GoodsSaleLine line;
    line.goodsId = goods->id;
    line.name = goods->name;
    line.standard = goods->standard;
    line.unitPrice = goodsLinePrice(goods->prices, m_cust);
    return m_basket.add(line);
}

qsizetype TFrmSales::addUnregistered(const QString &name, Money typedPrice)
{
    GoodsSaleLine line;
    line.name = name;
    line.unitPrice = typedLinePrice(typedPrice, m_cust);
    return m_basket.add(line);
}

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
    GoodsPayInfo pay = m_pay;
    applyGoodsWholePayment(pay, kind, total(), m_cust);
    storeSale(pay);
}

void TFrmSales::btnCashClick()
{
    payWhole(PayKind::Cash);
}

void TFrmSales::btnCardClick()
{
    payWhole(PayKind::Card);
}

void TFrmSales::btnEtcClick()
{
    payWhole(PayKind::Etc);
}

void TFrmSales::btnSplitClick()
{
    if (m_basket.isEmpty())
        return;
    pnlSplit->setPointBalance(m_cust.orgBonusPoint);
    setSplitPanelOpen(true);
    pnlSplit->open();
}

void TFrmSales::setSplitPanelOpen(bool open)
{
    pnlSplit->setVisible(open);
    for (QPushButton *b : {btnCash, btnCard, btnEtc, btnSplit})
        b->setEnabled(!open);
}

void TFrmSales::btnSplitApplyClick()
{
    if (m_basket.isEmpty())
        return;
    GoodsPayInfo pay = m_pay;
    applyGoodsSplitPayment(pay, pnlSplit->split(), total(), m_cust);
    storeSale(pay);
}

void TFrmSales::btnSplitCancelClick()
{
    pnlSplit->showSplit(SplitPayment{});
    setSplitPanelOpen(false);
    pnlBasket->focusSearch();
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
    const QDateTime at = m_saleDay.savingMoment(dtSaleDate->date(), m_dm.clock());
    const QDate saleDate = at.date();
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
    entry.memo = edtMemo->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    entry.lines = m_basket.lines();
    try {
        const SavingDocument saving(m_cust.CustName, entry.pay.isEdit ? u"상품 판매 수정"_s : u"상품 판매"_s,
                                    entry.pay.Salepay);
        GoodsSales sales(m_dm.Database());
        if (entry.pay.isEdit)
            sales.update(entry);
        else
            sales.store(entry);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    m_pay = entry.pay;
    if (chkPrintReceipt->isChecked())
        printReceipt(entry.saleDateTime);
    if (m_walkIn || !m_cust.isMember())
        finish(SaleFinish::Saved);
    else
        finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmSales::printReceipt(const QDateTime &saleDateTime)
{
    Money bonusPoint;
    Money misupay;
    if (!m_dm.GetCustPointAndMisupay(m_cust.CustNo, bonusPoint, misupay))
        return;
    const TPrnInfo info = memberReceiptInfo(m_cust, misupay, bonusPoint, m_pay.Salepay, paySplitOf(m_pay),
                                            m_dm.LogInInfo().FUserName, saleDateTime, m_pay.SALESCODE);
    if (m_print)
        m_print(info, receiptLines(m_basket.lines()));
}

void TFrmSales::finish(SaleFinish how)
{
    if (m_finished)
        return;
    m_finished = true;
    writeOptions();
    if (m_optionsRead)
        pnlBasket->saveLayouts();
    emit finished(how);
}

void TFrmSales::readOptions()
{
    const IniOptions options = IniOptions::read(m_dm.paths().iniFile());
    chkPrintReceipt->setChecked(options.printReceipt);
    chkPriceFocus->setChecked(options.unitPriceFocus);
    chkCloseParent->setChecked(options.closeMemberAfterSale);
    m_optionsRead = true;
}

void TFrmSales::writeOptions()
{
    if (!m_optionsRead)
        return;
    const QString path = m_dm.paths().iniFile();
    IniFile ini = IniFile::fromFile(path);
    ini.writeBool(kPrintSection, kEnabled, chkPrintReceipt->isChecked());
    ini.writeBool(kPriceFocusSection, kEnabled, chkPriceFocus->isChecked());
    ini.writeBool(kCloseSection, kEnabled, chkCloseParent->isChecked());
    ini.save(path);
}
