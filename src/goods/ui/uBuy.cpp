#include "goods/ui/uBuy.h"

#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/DataGrid.h"
#include "goods/LabelSheets.h"
#include "goods/ui/uPrnBarcode.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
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
const QString kCloseSection = u"PARENTBCLOSE"_s;
const QString kEnabled = u"ENABLED"_s;
const QString kGoodsLayout = u"BUYGD"_s;
const QString kBasketLayout = u"BUYGS"_s;
constexpr int kMemoLength = 100;
constexpr Money kMaxPrice = Money::fromUnits(999'999'999);
constexpr int kMaxQty = 99'999;

// Fields of the two lists.
const QString kGoodsId = u"GDIDNO"_s;
const QString kNum = u"NUM"_s;
const QString kDanga = u"DANGA"_s;
const QString kQty = u"QTY"_s;
const QString kSumPay = u"SUMPAY"_s;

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

TFrmBuy::TFrmBuy(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"상품매입"_s);

    auto *lblCaption = new QLabel(windowTitle(), this);
    QFont big = lblCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblCaption->setFont(big);

    // Goods search.
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"상품명을 입력하세요."_s);
    edtSearch->setToolTip(u"상품검색 : 상품명을 입력하고 엔터하세요."_s);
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
    connect(chkUnregistered, &QCheckBox::toggled, this, &TFrmBuy::setUnregisteredMode);
    chkCloseParent = new QCheckBox(u"매입완료후 거래처화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    chkCloseParent->setChecked(IniOptions().closeSupplierAfterBuy);
    lblPrice = new QLabel(u"단가 "_s, this);
    edtPrice = moneyEdit(this, u"edtPrice"_s);
    connect(edtPrice, &QLineEdit::returnPressed, this, &TFrmBuy::addUnregistered);
    lblPrice->hide();
    edtPrice->hide();

    using Kind = GridColumn::Kind;
    grdGoods = new DataGrid(this);
    grdGoods->setObjectName(u"grdGoods"_s);
    grdGoods->setColumns({
        {kGoodsId, u"코드"_s, Kind::Integer, 50},
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 180},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 100},
        {u"GDINPAY"_s, u"매입가"_s, Kind::Money, 80},
        {u"GDBARCODE"_s, u"바코드"_s, Kind::Text, 120},
    });
    grdGoods->view()->installEventFilter(this);
    connect(grdGoods, &DataGrid::rowActivated, this, &TFrmBuy::addGoodsRow);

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
    connect(grdBasket, &DataGrid::cellEdited, this, &TFrmBuy::basketCellEdited);
    actPrintBarcode = new QAction(u"바코드 출력"_s, this);
    actPrintBarcode->setObjectName(u"actPrintBarcode"_s);
    actPrintBarcode->setEnabled(false);
    connect(actPrintBarcode, &QAction::triggered, this, &TFrmBuy::actPrintBarcodeClick);
    grdBasket->addContextAction(actPrintBarcode);

    btnQtyMinus = plainButton(u"수량 -"_s, u"btnQtyMinus"_s, this);
    btnQtyMinus->setToolTip(u"수량 빼기"_s);
    btnQtyPlus = plainButton(u"수량 +"_s, u"btnQtyPlus"_s, this);
    btnQtyPlus->setToolTip(u"수량 더하기"_s);
    btnDelete = plainButton(u"삭제"_s, u"btnDelete"_s, this);
    btnDelete->setToolTip(u"선택 삭제"_s);
    connect(btnQtyMinus, &QPushButton::clicked, this, [this] { changeQty(-1); });
    connect(btnQtyPlus, &QPushButton::clicked, this, [this] { changeQty(1); });
    connect(btnDelete, &QPushButton::clicked, this, &TFrmBuy::removeLine);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = lblTotal->font();
    totalFont.setBold(true);
    totalFont.setPointSizeF(totalFont.pointSizeF() * 2);
    lblTotal->setFont(totalFont);
    edtPaid = moneyEdit(this, u"edtPaid"_s);
    edtPaid->setFont(totalFont);
    edtPaid->setText(m_paid.display());
    connect(edtPaid, &QLineEdit::editingFinished, this, &TFrmBuy::paidEdited);

    dtBuyDate = new QDateEdit(this);
    dtBuyDate->setObjectName(u"dtBuyDate"_s);
    dtBuyDate->setDisplayFormat(kDateFormat.toString());
    dtBuyDate->setCalendarPopup(true);
    dtBuyDate->setToolTip(u"매출일"_s);
    dtBuyDate->setDate(m_dm.clock().today());
    m_buyDay.filledWithToday(dtBuyDate->date());
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(u"현 매입건에 대하여  필요한  메모 이곳에 입력하세요."_s);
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

    btnApply = plainButton(u"적용"_s, u"btnApply"_s, this);
    btnCancel = plainButton(u"취소"_s, u"btnCancel"_s, this);
    connect(btnApply, &QPushButton::clicked, this, &TFrmBuy::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmBuy::btnCancelClick);

    // Layout: search and goods on the left, basket, amounts and buttons on the right.
    auto *options = new QHBoxLayout;
    options->addWidget(chkUnregistered);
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
    basketButtons->addWidget(new QLabel(u"매입 합계 금액"_s, this));
    basketButtons->addWidget(lblTotal);
    auto *paidLine = new QHBoxLayout;
    paidLine->addStretch();
    paidLine->addWidget(new QLabel(u"매입 결제 금액"_s, this));
    paidLine->addWidget(edtPaid);
    auto *buyLine = new QHBoxLayout;
    buyLine->addWidget(dtBuyDate);
    buyLine->addWidget(edtMemo, 1);
    buyLine->addWidget(btnCalc);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *panels = new QHBoxLayout;
    panels->addWidget(pnlCalc);
    panels->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(grdBasket, 1);
    right->addLayout(basketButtons);
    right->addLayout(paidLine);
    right->addLayout(buyLine);
    right->addLayout(buttons);
    right->addLayout(panels);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(right, 3);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblCaption);
    main->addLayout(body, 1);
    showTotal();
}

TFrmBuy::~TFrmBuy()
{
    if (!m_finished) {
        writeOptions();
        if (m_optionsRead) {
            grdGoods->saveLayout();
            grdBasket->saveLayout();
        }
    }
}

void TFrmBuy::setNew(int companyId)
{
    m_isEdit = false;
    m_buyCode.clear();
    m_orgItemCnt = 0;
    m_companyId = companyId;
    m_basket.clear();
    m_paid = Money();
    edtPaid->setText(m_paid.display());
    edtMemo->clear();
    dtBuyDate->setDate(m_dm.clock().today());
    m_buyDay.filledWithToday(dtBuyDate->date());
    showBasket(-1);
}

bool TFrmBuy::loadPurchase(const QString &buyCode)
{
    std::optional<PurchaseRecord> stored;
    try {
        stored = Purchases(m_dm.Database()).load(buyCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    if (!stored)
        return false;
    m_isEdit = true;
    m_buyCode = stored->code;
    m_orgItemCnt = stored->items;
    m_companyId = stored->companyId;
    m_basket = stored->lines;
    m_paid = stored->paid;
    edtPaid->setText(m_paid.display());
    edtMemo->setText(stored->memo);
    dtBuyDate->setDate(stored->at.date());
    m_buyDay.filledWithStored();
    showBasket(m_basket.isEmpty() ? -1 : 0);
    return true;
}

Money TFrmBuy::total() const
{
    return purchaseTotal(m_basket);
}

void TFrmBuy::showEvent(QShowEvent *event)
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

void TFrmBuy::searchByName()
{
    QList<BuyGoodsRow> found;
    try {
        found = Purchases(m_dm.Database()).findByName(edtSearch->text().trimmed());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    m_goods = found;
    showGoods();
    if (m_goods.isEmpty())
        return;
    grdGoods->setCurrentRow(0);
    grdGoods->view()->setFocus();
}

void TFrmBuy::scan(const QString &barcode)
{
    QList<BuyGoodsRow> found;
    try {
        found = Purchases(m_dm.Database()).findByBarcode(barcode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    if (found.isEmpty()) {
        m_dm.asker().error(u"제품 찾기"_s, u"등록된 제품이 없습니다."_s);
        return;
    }
    m_goods = found;
    showGoods();
    grdGoods->setCurrentRow(0);
    grdGoods->view()->setFocus();
    if (found.size() == 1)
        addGoodsRow(0);
}

void TFrmBuy::showGoods()
{
    QList<QVariantList> rows;
    rows.reserve(m_goods.size());
    for (const BuyGoodsRow &g : m_goods)
        rows.append({g.id, g.name, g.standard, QVariant::fromValue(g.inPay), g.barcode});
    grdGoods->setRows(rows);
}

void TFrmBuy::addGoodsRow(int row)
{
    if (row < 0 || row >= grdGoods->rowCount())
        return;
    const int id = grdGoods->value(row, kGoodsId).toInt();
    const auto goods = std::find_if(m_goods.cbegin(), m_goods.cend(), [id](const BuyGoodsRow &g) { return g.id == id; });
    if (goods == m_goods.cend())
        return;
    const QList<PurchaseLine> before = m_basket;
    // The same goods item again counts one more on its line, at the line's price.
    auto line = std::find_if(m_basket.begin(), m_basket.end(),
                             [id](const PurchaseLine &l) { return l.goodsId != 0 && l.goodsId == id; });
    qsizetype index = 0;
    if (line != m_basket.end()) {
        ++line->qty;
        index = line - m_basket.begin();
    } else {
        PurchaseLine added;
        added.goodsId = goods->id;
        added.name = goods->name;
        added.standard = goods->standard;
        added.barcode = goods->barcode;
        added.autoBarcode = goods->autoBarcode;
        added.unitPrice = goods->inPay;
        added.qty = 1;
        m_basket.append(added);
        index = m_basket.size() - 1;
    }
    if (refuseUnstorableBasket(m_dm.asker(), u"매입금액"_s, m_basket)) {
        m_basket = before;
        return;
    }
    showBasket(index);
    // The quantity of a registered goods item is what is typed next.
    grdBasket->editCell(basketRow(index), kQty);
}

void TFrmBuy::addUnregistered()
{
    const QString name = edtSearch->text().trimmed();
    if (name.isEmpty()) {
        edtSearch->setFocus();
        return;
    }
    const std::optional<Money> typed = Money::parse(edtPrice->text());
    const Money unitPrice = typed.value_or(Money());
    if ((!typed && !edtPrice->text().trimmed().isEmpty()) || unitPrice > kMaxPrice || unitPrice < -kMaxPrice) {
        QApplication::beep();
        edtPrice->selectAll();
        return;
    }
    PurchaseLine line;
    line.name = name;
    line.unitPrice = unitPrice;
    line.qty = 1;
    m_basket.append(line);
    if (refuseUnstorableBasket(m_dm.asker(), u"매입금액"_s, m_basket)) {
        m_basket.removeLast();
        return;
    }
    showBasket(m_basket.size() - 1);
    edtPrice->clear();
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void TFrmBuy::setUnregisteredMode(bool on)
{
    lblPrice->setVisible(on);
    edtPrice->setVisible(on);
    edtSearch->setFocus();
}

// ---------------------------------------------------------------- the basket

void TFrmBuy::showBasket(qsizetype current)
{
    QList<QVariantList> rows;
    rows.reserve(m_basket.size());
    for (qsizetype i = 0; i < m_basket.size(); ++i) {
        const PurchaseLine &l = m_basket.at(i);
        rows.append({int(i + 1), l.name, l.standard, QVariant::fromValue(l.unitPrice), l.qty,
                     QVariant::fromValue(purchaseLineAmount(l))});
    }
    grdBasket->setRows(rows);
    if (current >= 0) {
        const int row = basketRow(current);
        if (row >= 0)
            grdBasket->setCurrentCell(row, kDanga);
    }
    actPrintBarcode->setEnabled(!m_basket.isEmpty());
    showTotal();
}

void TFrmBuy::showTotal()
{
    lblTotal->setText(total().display());
    pnlCalc->setSaleTotal(total());
}

qsizetype TFrmBuy::basketIndex(int row) const
{
    if (row < 0 || row >= grdBasket->rowCount())
        return -1;
    const qsizetype index = grdBasket->value(row, kNum).toInt() - 1;
    return index >= 0 && index < m_basket.size() ? index : -1;
}

int TFrmBuy::basketRow(qsizetype index) const
{
    for (int row = 0; row < grdBasket->rowCount(); ++row) {
        if (grdBasket->value(row, kNum).toInt() == index + 1)
            return row;
    }
    return -1;
}

void TFrmBuy::basketCellEdited(int row, const QString &field, const QVariant &value)
{
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    PurchaseLine &line = m_basket[index];
    const PurchaseLine before = line;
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
    if (refuseUnstorableBasket(m_dm.asker(), u"매입금액"_s, m_basket)) {
        line = before;
        grdBasket->setValue(row, field, price ? QVariant::fromValue(line.unitPrice) : QVariant(line.qty));
        return;
    }
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(purchaseLineAmount(line)));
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

void TFrmBuy::changeQty(int delta)
{
    const int row = grdBasket->currentRow();
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    PurchaseLine &line = m_basket[index];
    line.qty += delta;
    if (refuseUnstorableBasket(m_dm.asker(), u"매입금액"_s, m_basket)) {
        line.qty -= delta;
        return;
    }
    grdBasket->setValue(row, kQty, line.qty);
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(purchaseLineAmount(line)));
    showTotal();
}

void TFrmBuy::removeLine()
{
    const qsizetype index = basketIndex(grdBasket->currentRow());
    if (index < 0)
        return;
    m_basket.removeAt(index);
    showBasket(m_basket.isEmpty() ? -1 : std::min(index, m_basket.size() - 1));
}

bool TFrmBuy::eventFilter(QObject *watched, QEvent *event)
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
                addGoodsRow(grdGoods->currentRow());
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

// ---------------------------------------------------------------- amounts and labels

// The amount paid takes what reads as a number and shows it in the money
// format; anything else goes back to the amount it had.
void TFrmBuy::paidEdited()
{
    const QString typed = edtPaid->text().trimmed();
    const std::optional<Money> value = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (value)
        m_paid = *value;
    else
        QApplication::beep();
    edtPaid->setText(m_paid.display());
}

void TFrmBuy::actPrintBarcodeClick()
{
    if (m_basket.isEmpty())
        return;
    QList<BarcodeBasketLine> lines;
    lines.reserve(m_basket.size());
    for (const PurchaseLine &l : m_basket)
        lines.append({l.name, l.barcode, l.unitPrice, l.qty, l.autoBarcode});
    TFrmPrnBarcode(m_dm, lines, this).exec();
}

// ---------------------------------------------------------------- storing

void TFrmBuy::btnApplyClick()
{
    if (m_basket.isEmpty())
        return;
    // An amount still being typed counts as it stands, or is refused.
    const QString typed = edtPaid->text().trimmed();
    const std::optional<Money> paid = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (!paid) {
        QApplication::beep();
        edtPaid->setFocus();
        edtPaid->selectAll();
        return;
    }
    m_paid = *paid;

    const QDateTime at = m_buyDay.savingMoment(dtBuyDate->date(), m_dm.clock());
    const QDate day = at.date();
    PurchaseEntry entry;
    entry.code = m_isEdit ? m_buyCode : m_dm.CreateBuyCode(day);
    if (entry.code.isEmpty()) {
        m_dm.asker().error(kErrorTitle, u"매입코드 생성 오류"_s);
        return;
    }
    entry.companyId = m_companyId;
    entry.at = at;
    entry.paid = m_paid;
    entry.memo = edtMemo->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    entry.lines = m_basket;
    try {
        const SavingDocument saving(QString(), m_isEdit ? u"상품 매입 수정"_s : u"상품 매입"_s, total());
        Purchases purchases(m_dm.Database());
        if (m_isEdit)
            purchases.update(entry);
        else
            purchases.store(entry);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmBuy::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

void TFrmBuy::finish(SaleFinish how)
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

void TFrmBuy::readOptions()
{
    chkCloseParent->setChecked(IniOptions::read(m_dm.paths().iniFile()).closeSupplierAfterBuy);
    m_optionsRead = true;
}

void TFrmBuy::writeOptions()
{
    if (!m_optionsRead)
        return;
    const QString path = m_dm.paths().iniFile();
    IniFile ini = IniFile::fromFile(path);
    ini.writeBool(kCloseSection, kEnabled, chkCloseParent->isChecked());
    ini.save(path);
}
