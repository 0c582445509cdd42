/*
 * Runs the goods search, the barcode scan and the basket list of a sale screen. Goods found
 * through the hooks fill the left list; a chosen or scanned row goes through the hooks into the
 * basket, which lies behind BasketAccess, and the right list is then redrawn from it. The basket
 * decides whether a change is accepted, and the grid only shows the outcome. Each change ends in
 * showTotal, which updates the total and the calculator and emits changed. Options and list
 * layouts are read at the first show and written once by finish, so the owner registers them
 * before showing the panel.
 */
#include "goods/ui/BasketPanel.h"

#include "controls/ui/AmountEdit.h"
#include "controls/ui/CalculatorPanel.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/FigureWidths.h"
#include "goods/ui/EmbeddedSale.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kEnabled = u"ENABLED"_s;
constexpr int kMemoLength = 100;

// Fields of the two lists.
const QString kGoodsId = u"GDIDNO"_s;
const QString kNum = u"NUM"_s;
const QString kDanga = u"DANGA"_s;
const QString kQty = u"QTY"_s;
const QString kSumPay = u"SUMPAY"_s;

// Accepts both Enter keys. The keypad modifier is masked out because the keypad's Enter carries
// it; Enter with Shift, Ctrl or Alt does not count.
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

QPushButton *BasketPanel::plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Inside a dialog an auto-default button could be pressed by Enter, which here ends a scan or
    // moves to the next field.
    b->setAutoDefault(false);
    letButtonShrink(b);
    return b;
}

BasketPanel::BasketPanel(TDm &dm, BasketAccess &basket, BasketPanelHooks &hooks, const BasketPanelTexts &texts,
                         QWidget *parent)
    : QWidget(parent), m_dm(dm), m_basket(basket), m_hooks(hooks), m_totalField(texts.totalField)
{
    QLabel *lblCaption = saleCaption(texts.caption, this);

    // Goods search.
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(u"edtSearch"_s);
    edtSearch->setPlaceholderText(u"상품명을 입력하세요."_s);
    edtSearch->setToolTip(texts.searchToolTip);
    // In unregistered mode the text is the name of the goods to sell, not a search, so Enter goes
    // on to the price.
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
    connect(chkUnregistered, &QCheckBox::toggled, this, &BasketPanel::setUnregisteredMode);
    // The first option is the anchor after which addOption places the next one.
    m_lastOption = chkUnregistered;
    lblPrice = new QLabel(u"단가 "_s, this);
    edtPrice = newAmountEdit(this, u"edtPrice"_s);
    connect(edtPrice, &QLineEdit::returnPressed, this, &BasketPanel::addUnregistered);
    lblPrice->hide();
    edtPrice->hide();

    using Kind = GridColumn::Kind;
    grdGoods = new DataGrid(this);
    grdGoods->setObjectName(u"grdGoods"_s);
    grdGoods->setColumns({
        {kGoodsId, u"코드"_s, Kind::Integer, 50},
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 180},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 100},
        {texts.goodsPriceField, texts.goodsPriceCaption, Kind::Money, 80},
        {u"GDBARCODE"_s, u"바코드"_s, Kind::Text, 120},
    });
    // The key filter sits on the inner table view, since that is the widget that gets the keys.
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
    connect(grdBasket, &DataGrid::cellEdited, this, &BasketPanel::basketCellEdited);

    btnQtyMinus = plainButton(u"수량 -"_s, u"btnQtyMinus"_s, this);
    btnQtyMinus->setToolTip(u"수량 빼기"_s);
    btnQtyPlus = plainButton(u"수량 +"_s, u"btnQtyPlus"_s, this);
    btnQtyPlus->setToolTip(u"수량 더하기"_s);
    btnDelete = plainButton(u"삭제"_s, u"btnDelete"_s, this);
    btnDelete->setToolTip(texts.deleteToolTip);
    connect(btnQtyMinus, &QPushButton::clicked, this, [this] { changeQty(-1); });
    connect(btnQtyPlus, &QPushButton::clicked, this, [this] { changeQty(1); });
    connect(btnDelete, &QPushButton::clicked, this, &BasketPanel::removeLine);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(u"lblTotal"_s);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = lblTotal->font();
    totalFont.setBold(true);
    totalFont.setPointSizeF(totalFont.pointSizeF() * 2);
    lblTotal->setFont(totalFont);
    // Follows setFont, because the width of a figure depends on the enlarged font.
    keepFigureWhole(lblTotal, Money::fromUnits(-999'999'999).display());

    // The document's date and memo, and the calculator on the total.
    m_date = new QDateEdit(this);
    m_date->setObjectName(texts.dateName);
    m_date->setDisplayFormat(kDateFormat.toString());
    m_date->setCalendarPopup(true);
    keepDateWhole(m_date);
    m_date->setToolTip(u"매출일"_s);
    showToday();
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(texts.memoPlaceholder);
    btnCalc = plainButton(u"계산기"_s, u"btnCalc"_s, this);
    btnCalc->setCheckable(true);
    pnlCalc = new CalculatorPanel(this);
    pnlCalc->setObjectName(u"pnlCalc"_s);
    pnlCalc->hide();
    connect(btnCalc, &QPushButton::toggled, this, [this](bool on) {
        // The total is handed over before the calculator appears, so it opens with the current
        // figure.
        pnlCalc->setSaleTotal(m_basket.total());
        pnlCalc->setVisible(on);
        if (on)
            pnlCalc->setFocus();
    });

    // Search and goods on the left, the basket with its buttons and total on the right.
    m_options = new QHBoxLayout;
    m_options->addWidget(chkUnregistered);
    m_options->addStretch();
    auto *search = new QHBoxLayout;
    search->addWidget(edtSearch, 1);
    search->addWidget(lblPrice);
    search->addWidget(edtPrice);
    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addLayout(m_options);
    left->addWidget(grdGoods, 1);

    // The total has a row of its own under the line buttons: side by side
    // they need more than a sale inside the member account has at 1024×768,
    // and the total would be cut.
    auto *basketButtons = new QHBoxLayout;
    basketButtons->addWidget(btnQtyMinus);
    basketButtons->addWidget(btnQtyPlus);
    basketButtons->addWidget(btnDelete);
    basketButtons->addStretch();
    auto *totalLine = new QHBoxLayout;
    totalLine->addStretch();
    totalLine->addWidget(new QLabel(texts.totalCaption, this));
    totalLine->addWidget(lblTotal);
    m_right = new QVBoxLayout;
    m_right->addWidget(grdBasket, 1);
    m_right->addLayout(basketButtons);
    m_right->addLayout(totalLine);
    m_documentLine = new QHBoxLayout;
    m_documentLine->addWidget(m_date);
    m_documentLine->addWidget(edtMemo, 1);
    m_documentLine->addWidget(btnCalc);
    m_calculatorLine = new QHBoxLayout;
    m_calculatorLine->addWidget(pnlCalc);
    m_calculatorLine->addStretch();
    m_right->addLayout(m_calculatorLine);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addLayout(m_right, 3);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(lblCaption);
    main->addLayout(body, 1);
    // Comes last because it needs both lblTotal and pnlCalc.
    showTotal();
}

// Inserts directly above the calculator line, so several rows stand in the order in which they
// were added.
void BasketPanel::addRow(QLayout *row)
{
    m_right->insertLayout(m_right->indexOf(m_calculatorLine), row);
}

// Inserts directly left of the calculator; the stretch stays at the right end.
void BasketPanel::addBesideCalculator(QWidget *panel)
{
    m_calculatorLine->insertWidget(m_calculatorLine->indexOf(pnlCalc), panel);
}

// Runs the call and returns true when it ended normally. A missing right and a database error are
// shown to the operator and give false; other exceptions pass on to the caller.
bool BasketPanel::tried(const std::function<void()> &call)
{
    try {
        call();
        return true;
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return false;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
}

// Catches the case where the owner did not call finish. The child widgets still exist here, as
// QWidget deletes them after this body has run; m_dm must still be alive too.
BasketPanel::~BasketPanel()
{
    finish();
}

// Takes effect when called before the first show, because showEvent reads the settings a single
// time.
void BasketPanel::keepOption(QCheckBox *option, const QString &section)
{
    m_kept.append({option, section});
}

void BasketPanel::setLayoutSections(const QString &goodsSection, const QString &basketSection)
{
    m_goodsSection = goodsSection;
    m_basketSection = basketSection;
}

void BasketPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event after every hide and show. Without this guard a second one would undo
    // the operator's changes to the options and pull the focus back to the search.
    if (m_settingsRead)
        return;
    const QString path = m_dm.paths().iniFile();
    const IniFile ini = IniFile::fromFile(path);
    for (const auto &[option, section] : m_kept)
        option->setChecked(ini.readBool(section, kEnabled, option->isChecked()));
    grdGoods->setLayoutSection(path, m_goodsSection);
    grdBasket->setLayoutSection(path, m_basketSection);
    m_settingsRead = true;
    edtSearch->setFocus();
}

// Returns true on the first call and false on later ones, so the settings are written at most
// once, even though the destructor calls it again.
bool BasketPanel::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    // A panel that was never shown has not read its settings; writing now would replace the stored
    // ones with defaults.
    if (!m_settingsRead)
        return true;
    const QString path = m_dm.paths().iniFile();
    // Reads the file again instead of keeping the copy from showEvent, so entries changed in the
    // meantime are part of what gets saved.
    IniFile ini = IniFile::fromFile(path);
    for (const auto &[option, section] : m_kept)
        ini.writeBool(section, kEnabled, option->isChecked());
    ini.save(path);
    grdGoods->saveLayout();
    grdBasket->saveLayout();
    return true;
}

void BasketPanel::showToday()
{
    m_date->setDate(m_dm.clock().today());
    // m_day is told where the date came from, today or a stored document; savingMoment later hands
    // it the date then shown, together with the clock.
    m_day.filledWithToday(m_date->date());
}

void BasketPanel::showStoredDate(const QDate &day)
{
    // Keeps dateChanged from firing, so a listener does not take the loading of a stored date for
    // an edit.
    const QSignalBlocker block(m_date);
    m_date->setDate(day);
    m_day.filledWithStored();
}

QDateTime BasketPanel::savingMoment() const
{
    return m_day.savingMoment(m_date->date(), m_dm.clock());
}

// Each option goes right after the previous one, both on screen and in the tab order, so the order
// of calls is the order the operator sees.
void BasketPanel::addOption(QCheckBox *option)
{
    m_options->insertWidget(m_options->indexOf(m_lastOption) + 1, option);
    setTabOrder(m_lastOption, option);
    m_lastOption = option;
}

void BasketPanel::focusSearch()
{
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void BasketPanel::focusGoods()
{
    grdGoods->view()->setFocus();
}

// Takes a basket index, not a grid row; basketRow finds the row that shows it.
void BasketPanel::editPrice(qsizetype index)
{
    grdBasket->editCell(basketRow(index), kDanga);
}

void BasketPanel::editQty(qsizetype index)
{
    grdBasket->editCell(basketRow(index), kQty);
}

// ---------------------------------------------------------------- adding goods

std::optional<QList<QVariantList>> BasketPanel::lookUp(const QString &text, bool scanned)
{
    // The caller must tell two results apart: nullopt means the search failed and the error was
    // already shown, an empty list means that nothing matched.
    try {
        return m_hooks.findGoods(text, scanned);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return std::nullopt;
    }
}

void BasketPanel::searchByName()
{
    const QString text = edtSearch->text().trimmed();
    // A scanner that fires while the cursor is in the name search types the
    // barcode here: it is looked up as a barcode first, then as a name.
    if (looksLikeBarcode(text)) {
        const std::optional<QList<QVariantList>> rows = lookUp(text, true);
        if (!rows)
            return;
        if (!rows->isEmpty()) {
            // Removes the barcode so that it does not stay behind as a name to search for.
            edtSearch->clear();
            showScanned(*rows);
            return;
        }
    }
    const std::optional<QList<QVariantList>> rows = lookUp(text, false);
    if (!rows)
        return;
    // An empty result is set as well, which clears old hits; the focus then stays in the search
    // for another try.
    grdGoods->setRows(*rows);
    if (rows->isEmpty())
        return;
    grdGoods->setCurrentRow(0);
    focusGoods();
}

void BasketPanel::scan(const QString &barcode)
{
    const std::optional<QList<QVariantList>> rows = lookUp(barcode, true);
    if (!rows)
        return;
    if (rows->isEmpty()) {
        // A scan has no second reading as a name, so an unknown barcode is reported; the goods
        // list keeps its former rows.
        m_dm.asker().error(u"제품 찾기"_s, u"등록된 제품이 없습니다."_s);
        return;
    }
    showScanned(*rows);
}

void BasketPanel::showScanned(const QList<QVariantList> &rows)
{
    grdGoods->setRows(rows);
    grdGoods->setCurrentRow(0);
    focusGoods();
    // One match goes straight into the basket. With several goods under one barcode the first is
    // merely marked, and the operator picks with Enter.
    if (rows.size() == 1)
        addGoodsRow(0, BasketAdd::Scanned);
}

void BasketPanel::addGoodsRow(int row, BasketAdd how)
{
    if (row < 0 || row >= grdGoods->rowCount())
        return;
    // The hook returns the index of the line that took the goods, or a negative number when
    // nothing was added.
    const qsizetype index = m_hooks.addGoods(grdGoods->value(row, kGoodsId).toInt());
    if (index < 0) {
        refuseIfTooLarge();
        return;
    }
    // The list is redrawn before the hook runs, so the hook can open an editor on the new line
    // through editPrice or editQty.
    showBasket(index);
    m_hooks.lineAdded(index, how);
}

void BasketPanel::addUnregistered()
{
    const QString name = edtSearch->text().trimmed();
    if (name.isEmpty()) {
        edtSearch->setFocus();
        return;
    }
    // Has to come before the dereference below, which relies on the price being readable.
    if (refuseUnreadable(m_dm.asker(), u"단가"_s, edtPrice))
        return;
    const Money unitPrice = *readAmount(edtPrice);
    // A price beyond what a line can hold is refused before the hook sees it; the text is selected
    // so that typing replaces it.
    if (!linePriceFits(unitPrice)) {
        QApplication::beep();
        edtPrice->selectAll();
        return;
    }
    const qsizetype index = m_hooks.addUnregistered(name, unitPrice);
    if (index < 0) {
        refuseIfTooLarge();
        edtPrice->selectAll();
        return;
    }
    edtPrice->clear();
    showBasket(index);
    m_hooks.lineAdded(index, BasketAdd::Typed);
}

void BasketPanel::setUnregisteredMode(bool on)
{
    lblPrice->setVisible(on);
    edtPrice->setVisible(on);
    edtSearch->setFocus();
}

// ---------------------------------------------------------------- the basket

void BasketPanel::showBasket(qsizetype current)
{
    QList<QVariantList> rows;
    rows.reserve(m_basket.size());
    for (qsizetype i = 0; i < m_basket.size(); ++i) {
        const BasketAccess::Row l = m_basket.row(i);
        // NUM holds the basket position plus one. basketIndex and basketRow rely on it to match
        // lines, whatever order the grid shows.
        rows.append({int(i + 1), l.name, l.standard, QVariant::fromValue(l.unitPrice), l.qty,
                     QVariant::fromValue(l.amount)});
    }
    grdBasket->setRows(rows);
    if (current >= 0) {
        const int row = basketRow(current);
        // Starts on the price, from where Enter leads on to the quantity.
        if (row >= 0)
            grdBasket->setCurrentCell(row, kDanga);
    }
    showTotal();
}

// The common end of every basket change; a path that alters an amount has to reach it, or the
// total, the calculator and the listeners of changed fall behind.
void BasketPanel::showTotal()
{
    lblTotal->setText(m_basket.total().display());
    pnlCalc->setSaleTotal(m_basket.total());
    emit changed();
}

qsizetype BasketPanel::basketIndex(int row) const
{
    if (row < 0 || row >= grdBasket->rowCount())
        return -1;
    // NUM 3 means index 2. The check against the basket size gives -1 for a row whose line no
    // longer exists.
    const qsizetype index = grdBasket->value(row, kNum).toInt() - 1;
    return index >= 0 && index < m_basket.size() ? index : -1;
}

// The reverse of basketIndex, by a search through the rows; -1 when no row shows the line.
int BasketPanel::basketRow(qsizetype index) const
{
    for (int row = 0; row < grdBasket->rowCount(); ++row) {
        if (grdBasket->value(row, kNum).toInt() == index + 1)
            return row;
    }
    return -1;
}

void BasketPanel::basketCellEdited(int row, const QString &field, const QVariant &value)
{
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    const bool price = field == kDanga;
    LineEdit edit = LineEdit::Unchanged;
    if (price)
        edit = m_basket.setPrice(index, value.value<Money>());
    else if (field == kQty)
        edit = m_basket.setQty(index, value.toInt());
    else
        return;
    // Read after the change, so the grid shows what the basket really holds, not what was typed.
    const BasketAccess::Row line = m_basket.row(index);
    // Anything beyond what a line or the document holds goes back to what it was.
    if (edit == LineEdit::Refused || edit == LineEdit::TooLarge) {
        // The cell already shows the typed value, so a refused one must be written back from the
        // basket.
        grdBasket->setValue(row, field, price ? QVariant::fromValue(line.unitPrice) : QVariant(line.qty));
        if (edit == LineEdit::TooLarge)
            m_dm.asker().warning(u"알림"_s, amountTooLargeText(m_totalField));
        else
            QApplication::beep();
        return;
    }
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(line.amount));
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

// Warns when the basket reports that the amount was too large; any other reason for a failed add
// gets no message here.
void BasketPanel::refuseIfTooLarge()
{
    if (m_basket.takeAddRefusal())
        m_dm.asker().warning(u"알림"_s, amountTooLargeText(m_totalField));
}

void BasketPanel::changeQty(int delta)
{
    const int row = grdBasket->currentRow();
    const qsizetype index = basketIndex(row);
    if (index < 0)
        return;
    const LineEdit edit = m_basket.changeQty(index, delta);
    // Nothing has to be put back here, because the grid is written after the basket has accepted
    // the change.
    if (edit == LineEdit::TooLarge) {
        m_dm.asker().warning(u"알림"_s, amountTooLargeText(m_totalField));
        return;
    }
    if (edit == LineEdit::Refused) {
        QApplication::beep();
        return;
    }
    const BasketAccess::Row line = m_basket.row(index);
    grdBasket->setValue(row, kQty, line.qty);
    grdBasket->setValue(row, kSumPay, QVariant::fromValue(line.amount));
    showTotal();
}

void BasketPanel::removeLine()
{
    const qsizetype index = basketIndex(grdBasket->currentRow());
    if (index < 0)
        return;
    m_basket.remove(index);
    // Later lines move up one number, so the whole list is redrawn. The mark stays at the same
    // place or moves to the new last line: after removing index 3 of four lines, min(3, 2) marks
    // index 2.
    showBasket(m_basket.isEmpty() ? -1 : std::min(index, m_basket.size() - 1));
}

// Gives the keys of the two lists their meaning. Returning true keeps a key from the view;
// whatever is not handled goes on to the base class.
bool BasketPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);

    if (watched == grdGoods->view()) {
        // The scanner types its digits into the list and ends with Enter.
        if (isEnter(key)) {
            // The buffer is copied and emptied first, because scan may open a message and the next
            // barcode must start from nothing.
            const QString barcode = m_scan;
            m_scan.clear();
            // Enter after typed characters is a scan, on an empty list it returns to the search,
            // and otherwise it adds the marked goods.
            if (!barcode.isEmpty())
                scan(barcode);
            else if (grdGoods->rowCount() == 0)
                edtSearch->setFocus();
            else
                addGoodsRow(grdGoods->currentRow(), BasketAdd::Chosen);
            return true;
        }
        // Space jumps to the search only while no scan has begun; within a scan it is kept as part
        // of the text.
        if (key->key() == Qt::Key_Space && m_scan.isEmpty()) {
            focusSearch();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Drops a half-typed code, which would otherwise be put in front of the next scan.
            m_scan.clear();
            edtSearch->setFocus();
            return true;
        }
        const QString text = key->text();
        // Printable characters gather in m_scan: the keys 8, 8, 0 give "880". Taking them here
        // also stops the view's own search by typed letters. Arrows, Tab and Ctrl or Alt
        // combinations go on to the view.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_scan += text;
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    // While a cell editor is open, Delete and Enter belong to its text; without this check Delete
    // would remove the whole line.
    if (watched == grdBasket->view() && !editingIn(grdBasket->view())) {
        if (key->key() == Qt::Key_Delete) {
            removeLine();
            return true;
        }
        if (isEnter(key)) {
            const int row = grdBasket->currentRow();
            // Follows the same path as a finished edit: from the price to the quantity, from any
            // other column back to the search.
            if (row >= 0 && grdBasket->currentField() == kDanga)
                grdBasket->editCell(row, kQty);
            else
                edtSearch->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
