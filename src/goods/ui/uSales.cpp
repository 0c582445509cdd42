#include "goods/ui/uSales.h"

#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/DataGrid.h"
#include "goods/ui/uMiniPrn.h"
#include "programs/ui/SplitPaymentPanel.h"
#include "members/PointRule.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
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
constexpr Money kMaxPrice = Money::fromUnits(999'999'999);
constexpr int kMaxQty = 99'999;

// Fields of the two lists.
const QString kGoodsId = u"GDIDNO"_s;
const QString kNum = u"NUM"_s;
const QString kDanga = u"DANGA"_s;
const QString kQty = u"QTY"_s;
const QString kSumPay = u"SUMPAY"_s;

Money moneyOf(const QLineEdit *edit)
{
    return Money::parse(edit->text()).value_or(Money());
}

// addToBasket, unless the basket would then be refused: the line's index, or nullopt.
std::optional<qsizetype> addedWithinRange(Asker &asker, QList<GoodsSaleLine> &basket, const GoodsSaleLine &line)
{
    QList<GoodsSaleLine> grown = basket;
    const qsizetype index = addToBasket(grown, line);
    if (refuseUnstorableBasket(asker, u"판매금액"_s, grown))
        return std::nullopt;
    basket = std::move(grown);
    return index;
}

QLineEdit *moneyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9,]*(\\.[0-9]*)?"_s), edit));
    return edit;
}

QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// True while a cell editor of the list has the keyboard: keys that reach
// the list then are the editor's, passed on.
bool editingIn(const QTableView *view)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != view && view->isAncestorOf(focus);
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

    // Goods search.
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"상품명을 입력하세요."_s);
    edtSearch->setToolTip(u"상품검색 : 상품명을 입력후 엔터하세요."_s);
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] {
        if (chkUnregistered->isChecked()) {
            edtPrice->setFocus();
            edtPrice->selectAll();
        } else {
            searchByName();
        }
    });
    chkUnregistered = new QCheckBox(u"미등록상품"_s, this);
    chkUnregistered->setObjectName(u"chkUnregistered"_s);
    connect(chkUnregistered, &QCheckBox::toggled, this, &TFrmSales::setUnregisteredMode);
    chkPriceFocus = new QCheckBox(u"추가후 단가 수정"_s, this);
    chkPriceFocus->setObjectName(u"chkPriceFocus"_s);
    chkCloseParent = new QCheckBox(u"매출완료후 고객화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    lblPrice = new QLabel(u"단가 "_s, this);
    edtPrice = moneyEdit(this, u"edtPrice"_s);
    connect(edtPrice, &QLineEdit::returnPressed, this, &TFrmSales::addUnregistered);
    lblPrice->hide();
    edtPrice->hide();

    using Kind = GridColumn::Kind;
    grdGoods = new DataGrid(this);
    grdGoods->setObjectName(u"grdGoods"_s);
    grdGoods->setColumns({
        {kGoodsId, u"코드"_s, Kind::Integer, 50},
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 180},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 100},
        {u"GDOUTPAY"_s, u"판매가"_s, Kind::Money, 80},
        {u"GDBARCODE"_s, u"바코드"_s, Kind::Text, 120},
    });
    grdGoods->view()->installEventFilter(this);

    // The basket.
    GridColumn price{kDanga, u"단가"_s, Kind::Money, 80};
    price.editable = true;
    GridColumn qty{kQty, u"수량"_s, Kind::Integer, 50};
    qty.editable = true;
    grdBasket = new DataGrid(this);
    grdBasket->setObjectName(u"grdBasket"_s);
    grdBasket->setColumns({
        {kNum, u"번호"_s, Kind::Integer, 40, false},
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 180},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 100},
        price,
        qty,
        {kSumPay, u"금액"_s, Kind::Money, 90},
    });
    grdBasket->view()->installEventFilter(this);
    connect(grdBasket, &DataGrid::cellEdited, this, &TFrmSales::basketCellEdited);

    btnQtyMinus = plainButton(u"수량 -"_s, u"btnQtyMinus"_s, this);
    btnQtyMinus->setToolTip(u"수량 빼기"_s);
    btnQtyPlus = plainButton(u"수량 +"_s, u"btnQtyPlus"_s, this);
    btnQtyPlus->setToolTip(u"수량 더하기"_s);
    btnDelete = plainButton(u"삭제"_s, u"btnDelete"_s, this);
    btnDelete->setToolTip(u"선택 취소"_s);
    connect(btnQtyMinus, &QPushButton::clicked, this, [this] { changeQty(-1); });
    connect(btnQtyPlus, &QPushButton::clicked, this, [this] { changeQty(1); });
    connect(btnDelete, &QPushButton::clicked, this, &TFrmSales::removeLine);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = lblTotal->font();
    totalFont.setBold(true);
    totalFont.setPointSizeF(totalFont.pointSizeF() * 2);
    lblTotal->setFont(totalFont);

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
    auto *options = new QHBoxLayout;
    options->addWidget(chkUnregistered);
    options->addWidget(chkPriceFocus);
    options->addWidget(chkCloseParent);
    options->addStretch();
    auto *search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    search->addWidget(lblPrice);
    search->addWidget(edtPrice);
    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addLayout(options);
    left->addWidget(grdGoods, 1);

    auto *basketButtons = new QHBoxLayout;
    basketButtons->addWidget(btnQtyMinus);
    basketButtons->addWidget(btnQtyPlus);
    basketButtons->addWidget(btnDelete);
    basketButtons->addStretch();
    basketButtons->addWidget(new QLabel(u"판매 합계 금액"_s, this));
    basketButtons->addWidget(lblTotal);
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
    auto *right = new QVBoxLayout;
    right->addWidget(grdBasket, 1);
    right->addLayout(basketButtons);
    right->addLayout(saleLine);
    right->addLayout(payButtons);
    right->addLayout(panels);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblCaption);
    main->addLayout(body, 1);
    showTotal();
}

TFrmSales::~TFrmSales()
{
    if (!m_finished) {
        writeOptions();
        if (m_optionsRead) {
            grdGoods->saveLayout();
            grdBasket->saveLayout();
        }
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
    m_basket = basketOf(*sale);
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
    showBasket(m_basket.isEmpty() ? -1 : 0);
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
    return saleTotal(m_basket);
}

void TFrmSales::showEvent(QShowEvent *event)
{
    EmbeddedSale::showEvent(event);
    if (m_optionsRead)
        return;
    readOptions();
    grdGoods->setLayoutSection(m_dm.paths().iniFile(), kGoodsLayout);
    grdBasket->setLayoutSection(m_dm.paths().iniFile(), kBasketLayout);
    edtSearch->setFocus();
}

// ---------------------------------------------------------------- adding goods

void TFrmSales::searchByName()
{
    try {
        m_goods = GoodsSales(m_dm.Database()).findByName(edtSearch->text().trimmed(), m_cust.DangaType);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    QList<QVariantList> rows;
    rows.reserve(m_goods.size());
    for (const SaleGoodsRow &g : m_goods)
        rows.append({g.id, g.name, g.standard, QVariant::fromValue(Money::fromUnits(g.outPay.wholeUnits())), g.barcode});
    grdGoods->setRows(rows);
    if (rows.isEmpty())
        return;
    grdGoods->setCurrentRow(0);
    grdGoods->view()->setFocus();
}

void TFrmSales::scan(const QString &barcode)
{
    QList<SaleGoodsRow> found;
    try {
        found = GoodsSales(m_dm.Database()).findByBarcode(barcode, m_cust.DangaType);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    if (found.isEmpty()) {
        m_dm.asker().error(u"제품 찾기"_s, u"등록된 제품이 없습니다."_s);
        return;
    }
    m_goods = found;
    QList<QVariantList> rows;
    for (const SaleGoodsRow &g : m_goods)
        rows.append({g.id, g.name, g.standard, QVariant::fromValue(Money::fromUnits(g.outPay.wholeUnits())), g.barcode});
    grdGoods->setRows(rows);
    grdGoods->setCurrentRow(0);
    grdGoods->view()->setFocus();
    if (found.size() == 1)
        addGoodsRow(0, true);
}

void TFrmSales::addGoodsRow(int row, bool scanned)
{
    if (row < 0 || row >= grdGoods->rowCount())
        return;
    const int id = grdGoods->value(row, kGoodsId).toInt();
    const auto goods = std::find_if(m_goods.cbegin(), m_goods.cend(), [id](const SaleGoodsRow &g) { return g.id == id; });
    if (goods == m_goods.cend())
        return;
    GoodsSaleLine line;
    line.goodsId = goods->id;
    line.name = goods->name;
    line.standard = goods->standard;
    line.unitPrice = goodsLinePrice(goods->prices, m_cust);
    if (const auto index = addedWithinRange(m_dm.asker(), m_basket, line))
        added(*index, scanned);
}

void TFrmSales::addUnregistered()
{
    const QString name = edtSearch->text().trimmed();
    if (name.isEmpty()) {
        edtSearch->setFocus();
        return;
    }
    const Money typed = moneyOf(edtPrice);
    if (typed > kMaxPrice || typed < -kMaxPrice) {
        QApplication::beep();
        edtPrice->selectAll();
        return;
    }
    GoodsSaleLine line;
    line.name = name;
    line.unitPrice = typedLinePrice(typed, m_cust);
    if (const auto index = addedWithinRange(m_dm.asker(), m_basket, line))
        added(*index, false);
    edtPrice->clear();
}

void TFrmSales::added(qsizetype index, bool scanned)
{
    showBasket(index);
    if (chkPriceFocus->isChecked()) {
        grdBasket->editCell(grdBasket->currentRow(), kDanga);
    } else if (scanned) {
        grdGoods->view()->setFocus();
    } else {
        edtSearch->setFocus();
        edtSearch->selectAll();
    }
}

void TFrmSales::setUnregisteredMode(bool on)
{
    lblPrice->setVisible(on);
    edtPrice->setVisible(on);
    edtSearch->setFocus();
}

// ---------------------------------------------------------------- the basket

void TFrmSales::showBasket(qsizetype current)
{
    QList<QVariantList> rows;
    rows.reserve(m_basket.size());
    for (qsizetype i = 0; i < m_basket.size(); ++i) {
        const GoodsSaleLine &l = m_basket.at(i);
        rows.append({int(i + 1), l.name, l.standard, QVariant::fromValue(l.unitPrice), l.qty,
                     QVariant::fromValue(lineAmount(l))});
    }
    grdBasket->setRows(rows);
    if (current >= 0) {
        for (int row = 0; row < grdBasket->rowCount(); ++row) {
            if (grdBasket->value(row, kNum).toInt() == current + 1) {
                grdBasket->setCurrentCell(row, kDanga);
                break;
            }
        }
    }
    showTotal();
}

void TFrmSales::showTotal()
{
    lblTotal->setText(total().display());
    pnlCalc->setSaleTotal(total());
}

qsizetype TFrmSales::basketIndex(int row) const
{
    if (row < 0 || row >= grdBasket->rowCount())
        return -1;
    const qsizetype index = grdBasket->value(row, kNum).toInt() - 1;
    return index >= 0 && index < m_basket.size() ? index : -1;
}

void TFrmSales::basketCellEdited(int row, const QString &field, const QVariant &value)
{
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    GoodsSaleLine &line = m_basket[index];
    const GoodsSaleLine before = line;
    const bool price = field == kDanga;
    // What a line can hold: a price up to 999,999,999 won, a quantity up to
    // 99,999 either way. Anything beyond goes back to what it was.
    if (price) {
        const Money typed = value.value<Money>();
        if (typed > kMaxPrice || typed < -kMaxPrice) {
            grdBasket->setValue(row, field, QVariant::fromValue(line.unitPrice));
            QApplication::beep();
            return;
        }
        line.unitPrice = typed;
    } else if (field == kQty) {
        const int typed = value.toInt();
        if (typed > kMaxQty || typed < -kMaxQty) {
            grdBasket->setValue(row, field, line.qty);
            QApplication::beep();
            return;
        }
        line.qty = typed;
    } else {
        return;
    }
    if (refuseUnstorableBasket(m_dm.asker(), u"판매금액"_s, m_basket)) {
        line = before;
        grdBasket->setValue(row, field, price ? QVariant::fromValue(line.unitPrice) : QVariant(line.qty));
        return;
    }
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(lineAmount(line)));
    showTotal();
    // Enter on the price goes on to the quantity, on the quantity back to the
    // search; once the editor has closed.
    QTimer::singleShot(0, this, [this, row, price] {
        if (price)
            grdBasket->editCell(row, kQty);
        else
            edtSearch->setFocus();
    });
}

void TFrmSales::changeQty(int delta)
{
    const int row = grdBasket->currentRow();
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    GoodsSaleLine &line = m_basket[index];
    line.qty += delta;
    if (refuseUnstorableBasket(m_dm.asker(), u"판매금액"_s, m_basket)) {
        line.qty -= delta;
        return;
    }
    grdBasket->setValue(row, kQty, line.qty);
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(lineAmount(line)));
    showTotal();
}

void TFrmSales::removeLine()
{
    const qsizetype index = basketIndex(grdBasket->currentRow());
    if (index < 0)
        return;
    m_basket.removeAt(index);
    showBasket(m_basket.isEmpty() ? -1 : std::min(index, m_basket.size() - 1));
}

bool TFrmSales::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return EmbeddedSale::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);

    if (watched == grdGoods->view()) {
        // The scanner types its digits into the list and ends with Enter.
        if (isEnter(key)) {
            const QString barcode = m_scan;
            m_scan.clear();
            if (!barcode.isEmpty())
                scan(barcode);
            else if (grdGoods->rowCount() == 0)
                edtSearch->setFocus();
            else
                addGoodsRow(grdGoods->currentRow(), false);
            return true;
        }
        if (key->key() == Qt::Key_Space && m_scan.isEmpty()) {
            edtSearch->setFocus();
            edtSearch->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_scan.clear();
            edtSearch->setFocus();
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_scan += text;
            return true;
        }
        return EmbeddedSale::eventFilter(watched, event);
    }

    if (watched == grdBasket->view() && !editingIn(grdBasket->view())) {
        if (key->key() == Qt::Key_Delete) {
            removeLine();
            return true;
        }
        if (isEnter(key)) {
            const int row = grdBasket->currentRow();
            if (row >= 0 && grdBasket->currentField() == kDanga)
                grdBasket->editCell(row, kQty);
            else
                edtSearch->setFocus();
            return true;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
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
    edtSearch->setFocus();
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
    entry.lines = m_basket;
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
        m_print(info, receiptLines(m_basket));
}

void TFrmSales::finish(SaleFinish how)
{
    if (m_finished)
        return;
    m_finished = true;
    writeOptions();
    if (m_optionsRead) {
        grdGoods->saveLayout();
        grdBasket->saveLayout();
    }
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
