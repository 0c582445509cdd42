/*
 * Enters a new purchase from a supplier or edits a stored one. BasketPanel drives the goods side
 * and calls back through its hooks: findGoods supplies the list rows, and addGoods or
 * addUnregistered puts a line into m_basket. The owner calls setNew or loadPurchase first, which
 * sets the supplier and decides whether Apply stores a new document or updates the opened one.
 * Apply gathers basket, paid amount, memo and date into one PurchaseEntry. Both Apply and Cancel
 * end in finish, which reports the outcome to the owner.
 */
#include "goods/ui/uBuy.h"

#include "controls/ui/AmountEdit.h"
#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/DataGrid.h"
#include "goods/ui/uPrnBarcode.h"
#include "reports/LabelSheets.h"
#include "store/AppSettings.h"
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
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;

const QString kPaidCaption = u"매입 결제 금액"_s;

QLineEdit *moneyEdit(QWidget *parent, const QString &name)
{
    return newAmountEdit(parent, name);
}

} // namespace

TFrmBuy::TFrmBuy(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setWindowTitle(u"상품매입"_s);

    pnlBasket = new BasketPanel(m_dm, m_basket, *this,
                                {windowTitle(), u"상품검색 : 상품명을 입력하고 엔터하세요."_s, u"GDINPAY"_s,
                                 u"매입가"_s, u"선택 삭제"_s, u"매입 합계 금액"_s, u"dtBuyDate"_s,
                                 u"현 매입건에 대하여  필요한  메모 이곳에 입력하세요."_s, u"매입금액"_s},
                                this);
    pnlBasket->setObjectName(u"pnlBasket"_s);
    // Its state is read when Apply has stored the purchase: ticked, the outcome is
    // SavedCloseOwner, otherwise Saved.
    chkCloseParent = new QCheckBox(u"매입완료후 거래처화면 닫기"_s, this);
    chkCloseParent->setObjectName(u"chkCloseParent"_s);
    chkCloseParent->setChecked(IniOptions().closeSupplierAfterBuy);
    pnlBasket->addOption(chkCloseParent);
    pnlBasket->keepOption(chkCloseParent, u"PARENTBCLOSE"_s);
    pnlBasket->setLayoutSections(u"BUYGD"_s, u"BUYGS"_s);
    // A double click on the goods list adds it too.
    connect(pnlBasket->goodsGrid(), &DataGrid::rowActivated, this,
            [this](int row) { pnlBasket->addGoodsRow(row, BasketAdd::Chosen); });
    actPrintBarcode = new QAction(u"바코드 출력"_s, this);
    actPrintBarcode->setObjectName(u"actPrintBarcode"_s);
    // The basket starts empty; from then on the handler of the panel's changed signal, connected
    // at the end of this constructor, sets the state.
    actPrintBarcode->setEnabled(false);
    connect(actPrintBarcode, &QAction::triggered, this, &TFrmBuy::actPrintBarcodeClick);
    pnlBasket->basketGrid()->addContextAction(actPrintBarcode);

    edtPaid = moneyEdit(this, u"edtPaid"_s);
    QFont totalFont = edtPaid->font();
    totalFont.setBold(true);
    totalFont.setPointSizeF(totalFont.pointSizeF() * 2);
    edtPaid->setFont(totalFont);
    edtPaid->setText(m_paid.display());
    // Comes on Enter and when the field loses the focus, so m_paid follows finished input and not
    // each key.
    connect(edtPaid, &QLineEdit::editingFinished, this, &TFrmBuy::paidEdited);

    btnApply = BasketPanel::plainButton(u"적용"_s, u"btnApply"_s, this);
    btnCancel = BasketPanel::plainButton(u"취소"_s, u"btnCancel"_s, this);
    connect(btnApply, &QPushButton::clicked, this, &TFrmBuy::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmBuy::btnCancelClick);

    // Layout: search and goods on the left, basket, amounts and buttons on the right.
    auto *paidLine = new QHBoxLayout;
    paidLine->addStretch();
    paidLine->addWidget(new QLabel(kPaidCaption, this));
    paidLine->addWidget(edtPaid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    pnlBasket->addRow(paidLine);
    pnlBasket->addRow(pnlBasket->documentLine());
    pnlBasket->addRow(buttons);

    auto *main = new QVBoxLayout(this);
    main->addWidget(pnlBasket, 1);
    connect(pnlBasket, &BasketPanel::changed, this, [this] { actPrintBarcode->setEnabled(!m_basket.isEmpty()); });
}

// Resets the screen to an empty purchase. m_opened needs no reset, as it is read only while
// m_isEdit is true.
void TFrmBuy::setNew(int companyId)
{
    m_isEdit = false;
    m_buyCode.clear();
    m_orgItemCnt = 0;
    m_companyId = companyId;
    m_basket.clear();
    m_paid = Money();
    edtPaid->setText(m_paid.display());
    pnlBasket->memoEdit()->clear();
    pnlBasket->showToday();
    pnlBasket->showBasket(-1);
}

bool TFrmBuy::loadPurchase(const QString &buyCode)
{
    std::optional<PurchaseRecord> stored;
    // Covers both a failed read and a code without a purchase. Nothing has been assigned by then,
    // so the screen keeps its former state.
    if (!pnlBasket->tried([&] { stored = Purchases(m_dm.Database()).load(buyCode); }) || !stored)
        return false;
    m_isEdit = true;
    // Kept whole, because update() is handed the purchase as it was opened along with the changed
    // entry.
    m_opened = stored;
    m_buyCode = stored->code;
    m_orgItemCnt = stored->items;
    m_companyId = stored->companyId;
    m_basket.setLines(stored->lines);
    m_paid = stored->paid;
    edtPaid->setText(m_paid.display());
    pnlBasket->memoEdit()->setText(stored->memo);
    pnlBasket->showStoredDate(stored->at.date());
    pnlBasket->showBasket(m_basket.isEmpty() ? -1 : 0);
    return true;
}

Money TFrmBuy::total() const
{
    return m_basket.total();
}

// ---------------------------------------------------------------- adding goods

QList<QVariantList> TFrmBuy::findGoods(const QString &text, bool scanned)
{
    const Purchases purchases(m_dm.Database());
    // m_goods goes along to hold the rows found by id; addGoods later takes name, price and
    // barcodes from there without asking the database again.
    return goodsListRows(scanned ? purchases.findByBarcode(text) : purchases.findByName(text), m_goods,
                         [](const BuyGoodsRow &g) -> QVariantList {
                             // Money is not one of QVariant's built-in types, hence fromValue for
                             // the price.
                             return {g.id, g.name, g.standard, QVariant::fromValue(g.inPay), g.barcode};
                         });
}

qsizetype TFrmBuy::addGoods(int goodsId)
{
    const auto goods = m_goods.constFind(goodsId);
    // An id that is not among the goods found adds nothing and gives -1 in place of a line index.
    if (goods == m_goods.cend())
        return -1;
    // The same goods item again counts one more on its line, at the line's price.
    return m_basket.add({goods->id, goods->name, goods->standard, goods->barcode, goods->autoBarcode, goods->inPay, 1});
}

qsizetype TFrmBuy::addUnregistered(const QString &name, Money typedPrice)
{
    // Only name and price are set; the other fields, the quantity among them, keep the defaults of
    // PurchaseLine.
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
    const std::optional<Money> value = readAmount(edtPaid);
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
    // The dialog gets its own list built from the basket as it stands, so labels can be printed
    // before the purchase is stored.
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
    if (refuseUnreadable(m_dm.asker(), kPaidCaption, edtPaid))
        return;
    // The dereference relies on refuseUnreadable having just let the same text through. Reading
    // the field again also catches an amount whose editingFinished has not come yet.
    m_paid = *readAmount(edtPaid);

    // Taken once, so that the day used for a new code and the time in the entry belong together
    // even around midnight.
    const QDateTime at = pnlBasket->savingMoment();
    const QDate day = at.date();
    PurchaseEntry entry;
    // An edit keeps its code; only a new purchase draws one, for the day of the document.
    entry.code = m_isEdit ? m_buyCode : m_dm.CreateBuyCode(day);
    if (entry.code.isEmpty()) {
        m_dm.asker().error(kErrorTitle, u"매입코드 생성 오류"_s);
        return;
    }
    entry.companyId = m_companyId;
    entry.at = at;
    entry.paid = m_paid;
    entry.memo = pnlBasket->memoEdit()->text();
    entry.damdang = m_dm.LogInInfo().FUserName;
    entry.lines = m_basket.lines();
    // When storing fails the result is false and finish is not called, so the screen stays with
    // its basket and can be applied again.
    const bool stored = pnlBasket->tried([&] {
        // Named so that it lives until the lambda ends and spans the database write; an unnamed
        // temporary would be gone before it.
        const SavingDocument saving(QString(), m_isEdit ? u"상품 매입 수정"_s : u"상품 매입"_s, total());
        if (m_isEdit)
            Purchases(m_dm.Database()).update(m_dm.LogInInfo(), entry, m_opened);
        else
            Purchases(m_dm.Database()).store(entry);
    });
    if (stored)
        finish(chkCloseParent->isChecked() ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void TFrmBuy::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

void TFrmBuy::finish(SaleFinish how)
{
    // If the panel answers false, no signal goes out and the owner leaves the screen in place. The
    // emit stays last, since the owner takes the screen down in response.
    if (pnlBasket->finish())
        emit finished(how);
}
