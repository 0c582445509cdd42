#include "goods/ui/uBuy.h"

#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/DataGrid.h"
#include "goods/LabelSheets.h"
#include "goods/ui/uPrnBarcode.h"
#include "store/AppSettings.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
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

} // namespace

TFrmBuy::TFrmBuy(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"상품매입"_s);

    auto *lblCaption = new QLabel(windowTitle(), this);
    QFont big = lblCaption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblCaption->setFont(big);

    pnlBasket = new BasketPanel(m_basket, *this, m_dm.asker(),
                                {u"상품검색 : 상품명을 입력하고 엔터하세요."_s, u"GDINPAY"_s, u"매입가"_s,
                                 u"선택 삭제"_s, u"매입 합계 금액"_s},
                                this);
    pnlBasket->setObjectName(u"pnlBasket"_s);
    chkCloseParent = new QCheckBox(u"매입완료후 거래처화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    chkCloseParent->setChecked(IniOptions().closeSupplierAfterBuy);
    pnlBasket->addOption(chkCloseParent);
    // A double click on the goods list adds it too.
    connect(pnlBasket->goodsGrid(), &DataGrid::rowActivated, this,
            [this](int row) { pnlBasket->addGoodsRow(row, BasketAdd::Chosen); });
    actPrintBarcode = new QAction(u"바코드 출력"_s, this);
    actPrintBarcode->setObjectName(u"actPrintBarcode"_s);
    actPrintBarcode->setEnabled(false);
    connect(actPrintBarcode, &QAction::triggered, this, &TFrmBuy::actPrintBarcodeClick);
    pnlBasket->basketGrid()->addContextAction(actPrintBarcode);

    edtPaid = moneyEdit(this, u"edtPaid"_s);
    QFont totalFont = edtPaid->font();
    totalFont.setBold(true);
    totalFont.setPointSizeF(totalFont.pointSizeF() * 2);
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
    QVBoxLayout *right = pnlBasket->rightColumn();
    right->addLayout(paidLine);
    right->addLayout(buyLine);
    right->addLayout(buttons);
    right->addLayout(panels);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblCaption);
    main->addWidget(pnlBasket, 1);
    connect(pnlBasket, &BasketPanel::changed, this, [this] {
        pnlCalc->setSaleTotal(total());
        actPrintBarcode->setEnabled(!m_basket.isEmpty());
    });
    pnlCalc->setSaleTotal(total());
}

TFrmBuy::~TFrmBuy()
{
    if (!m_finished) {
        writeOptions();
        if (m_optionsRead)
            pnlBasket->saveLayouts();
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
    pnlBasket->showBasket(-1);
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
    m_basket.setLines(stored->lines);
    m_paid = stored->paid;
    edtPaid->setText(m_paid.display());
    edtMemo->setText(stored->memo);
    dtBuyDate->setDate(stored->at.date());
    m_buyDay.filledWithStored();
    pnlBasket->showBasket(m_basket.isEmpty() ? -1 : 0);
    return true;
}

Money TFrmBuy::total() const
{
    return m_basket.total();
}

void TFrmBuy::showEvent(QShowEvent *event)
{
    EmbeddedSale::showEvent(event);
    if (m_optionsRead)
        return;
    readOptions();
    pnlBasket->setLayoutSections(m_dm.paths().iniFile(), kGoodsLayout, kBasketLayout);
    pnlBasket->focusSearch();
}

// ---------------------------------------------------------------- adding goods

QList<QVariantList> TFrmBuy::goodsRows() const
{
    QList<QVariantList> rows;
    rows.reserve(m_goods.size());
    for (const BuyGoodsRow &g : m_goods)
        rows.append({g.id, g.name, g.standard, QVariant::fromValue(g.inPay), g.barcode});
    return rows;
}

std::optional<QList<QVariantList>> TFrmBuy::findGoods(const QString &name)
{
    try {
        m_goods = Purchases(m_dm.Database()).findByName(name);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return std::nullopt;
    }
    return goodsRows();
}

std::optional<QList<QVariantList>> TFrmBuy::scanGoods(const QString &barcode)
{
    QList<BuyGoodsRow> found;
    try {
        found = Purchases(m_dm.Database()).findByBarcode(barcode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return std::nullopt;
    }
    if (!found.isEmpty())
        m_goods = found;
    return found.isEmpty() ? QList<QVariantList>() : goodsRows();
}

qsizetype TFrmBuy::addGoods(int goodsId)
{
    const auto goods = std::find_if(m_goods.cbegin(), m_goods.cend(),
                                    [goodsId](const BuyGoodsRow &g) { return g.id == goodsId; });
    if (goods == m_goods.cend())
        return -1;
    // The same goods item again counts one more on its line, at the line's price.
    return m_basket.add({goods->id, goods->name, goods->standard, goods->barcode, goods->autoBarcode, goods->inPay, 1});
}

qsizetype TFrmBuy::addUnregistered(const QString &name, Money typedPrice)
{
    PurchaseLine line;
    line.name = name;
    line.unitPrice = typedPrice;
    return m_basket.add(line);
}

void TFrmBuy::lineAdded(qsizetype index, BasketAdd how)
{
    // The quantity of a registered goods item is what is typed next.
    if (how == BasketAdd::Typed)
        pnlBasket->focusSearch();
    else
        pnlBasket->editQty(index);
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
    for (const PurchaseLine &l : m_basket.lines())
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
    entry.lines = m_basket.lines();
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
    if (m_optionsRead)
        pnlBasket->saveLayouts();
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
