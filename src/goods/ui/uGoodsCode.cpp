/*
 * Manages the goods codes in a CodeTableEditor, which runs the list and its buttons and calls back
 * into GoodsFields to read, fill, check, store and delete. The list also serves as the target of a
 * barcode scanner: printable keys pressed there are gathered until Enter ends the scan. A known
 * barcode selects its row, and an unknown one starts a new item that carries it.
 */
#include "goods/ui/uGoodsCode.h"

#include "goods/GoodsCodes.h"
#include "store/FbError.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both limits lie below 2147483647, the largest value an int and therefore a QSpinBox can hold.
constexpr int kMaxAmount = 2000000000;
constexpr int kMaxQty = 999999999;

// The order must match the columns given to setColumns() in the constructor of TFrmGoodsCode, from
// the id up to the check column.
QVariantList rowOf(const GoodsCode &g)
{
    return {g.id,
            g.name,
            g.barcode,
            g.standard,
            QVariant::fromValue(g.inPay),
            QVariant::fromValue(g.outPay1),
            QVariant::fromValue(g.outPay2),
            QVariant::fromValue(g.outPay3),
            g.notInUse};
}

int amountOf(Money m)
{
    // Clamped as a 64-bit value before it is narrowed to int: 3000000000 becomes 2000000000
    // instead of wrapping round, and a negative price becomes 0.
    return int(std::clamp<qint64>(m.wholeUnits(), 0, kMaxAmount));
}

} // namespace

// Links the goods fields to the editor. The widgets are children of the editor's panel, so Qt
// deletes them with it and the pointers here own nothing.
class TFrmGoodsCode::GoodsFields : public CodeTableHooks
{
public:
    GoodsFields(TDm &dm, CodeTableEditor &editor) : m_dm(dm)
    {
        QGroupBox *panel = editor.panel();
        const auto lineEdit = [panel](const QString &name) {
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(name);
            return edit;
        };
        edtName = lineEdit(u"edtName"_s);
        edtBarcode = lineEdit(u"edtBarcode"_s);
        // The barcode cannot be typed: the field only displays the one stored or scanned, and the
        // cursor never stops in it.
        edtBarcode->setReadOnly(true);
        edtBarcode->setFocusPolicy(Qt::NoFocus);
        edtStandard = lineEdit(u"edtStandard"_s);
        const auto numberBox = [panel](const QString &name, int minimum, int maximum) {
            auto *box = new QSpinBox(panel);
            box->setObjectName(name);
            box->setRange(minimum, maximum);
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setAlignment(Qt::AlignRight);
            box->setGroupSeparatorShown(true);
            return box;
        };
        edtInPay = numberBox(u"edtInPay"_s, 0, kMaxAmount);
        edtOutPay1 = numberBox(u"edtOutPay1"_s, 0, kMaxAmount);
        edtOutPay2 = numberBox(u"edtOutPay2"_s, 0, kMaxAmount);
        edtOutPay3 = numberBox(u"edtOutPay3"_s, 0, kMaxAmount);
        edtInitQty = numberBox(u"edtInitQty"_s, -kMaxQty, kMaxQty);
        chkAutoBarcode = new QCheckBox(u"자동생성"_s, panel);
        chkAutoBarcode->setObjectName(u"chkAutoBarcode"_s);
        chkNotInUse = new QCheckBox(u"사용안함"_s, panel);
        chkNotInUse->setObjectName(u"chkNotInUse"_s);

        // The widths of the columns bound the typed texts.
        try {
            const QHash<QString, int> widths = textColumnWidths(dm.Database(), u"TB_GOODSCODE"_s);
            // 100 applies when the widths were read but hold no entry for this column.
            edtName->setMaxLength(widths.value(u"GOODSNAME"_s, 100));
            edtStandard->setMaxLength(widths.value(u"GDSPEC"_s, 100));
        } catch (const fb::Error &) {
            // The store names a text that is too long.
        }

        QFormLayout *form = editor.form();
        form->addRow(u"상품명"_s, edtName);
        auto *barcodeRow = new QHBoxLayout;
        barcodeRow->addWidget(edtBarcode);
        barcodeRow->addWidget(chkAutoBarcode);
        form->addRow(u"바코드"_s, barcodeRow);
        form->addRow(u"규격"_s, edtStandard);
        form->addRow(u"입고가"_s, edtInPay);
        form->addRow(u"판매가1"_s, edtOutPay1);
        form->addRow(u"판매가2"_s, edtOutPay2);
        form->addRow(u"판매가3"_s, edtOutPay3);
        auto *qtyRow = new QHBoxLayout;
        qtyRow->addWidget(edtInitQty);
        qtyRow->addWidget(new QLabel(u"(최초 상품 등록할때 재고)"_s, panel));
        form->addRow(u"이월재고"_s, qtyRow);
        form->addRow(QString(), chkNotInUse);
        editor.setFieldOrder({edtName, edtStandard, edtInPay, edtOutPay1, edtOutPay2, edtOutPay3, edtInitQty,
                              chkAutoBarcode, chkNotInUse});
        // Comes last, so the widgets exist before the editor can call a hook that uses them.
        editor.setHooks(*this);
    }

    // The barcode the next new goods item carries (a scan no goods item had).
    void setScannedBarcode(const QString &barcode) { m_scanned = barcode; }

    QList<QVariantList> readCodes() override
    {
        // The list is kept so that fillFields() can find an item by its id without asking the
        // database again.
        m_goods = GoodsCodes(m_dm.Database()).list();
        QList<QVariantList> rows;
        for (const GoodsCode &g : std::as_const(m_goods))
            rows.append(rowOf(g));
        return rows;
    }

    void fillFields(int id) override
    {
        // Starts from an empty item, so id 0 and an id that is not in the list both leave the
        // panel blank.
        m_edit = GoodsCode();
        for (const GoodsCode &g : std::as_const(m_goods))
            if (id != 0 && g.id == id)
                m_edit = g;
        // A scanned barcode is the goods item's own: nothing to generate.
        const bool scanned = id == 0 && !m_scanned.isEmpty();
        if (scanned)
            m_edit.barcode = m_scanned;
        // A scan serves one filling of the panel only. Without this, the barcode would turn up
        // again on the next new item.
        m_scanned.clear();
        edtName->setText(m_edit.name);
        edtBarcode->setText(m_edit.barcode);
        edtStandard->setText(m_edit.standard);
        edtInPay->setValue(amountOf(m_edit.inPay));
        edtOutPay1->setValue(amountOf(m_edit.outPay1));
        edtOutPay2->setValue(amountOf(m_edit.outPay2));
        edtOutPay3->setValue(amountOf(m_edit.outPay3));
        edtInitQty->setValue(std::clamp(m_edit.initQty, -kMaxQty, kMaxQty));
        chkAutoBarcode->setChecked(m_edit.autoBarcode);
        // With a scanned barcode the tick is locked, so it cannot be changed for that item.
        chkAutoBarcode->setEnabled(!scanned);
        chkNotInUse->setChecked(m_edit.notInUse);
    }

    // Built from m_edit, so the row already shows a scanned barcode once fillFields(0) has run.
    QVariantList newCodeRow() override { return rowOf(m_edit); }

    bool checkFields() override
    {
        if (!edtName->text().trimmed().isEmpty())
            return true;
        m_dm.asker().warning(u"알림"_s, u"상품명은 반드시 입력해야합니다."_s);
        edtName->setFocus();
        return false;
    }

    int storeFields(int id) override
    {
        // Copying m_edit carries over what is not read back from the panel, above all the barcode;
        // the lines below replace only what can be edited.
        GoodsCode goods = m_edit;
        goods.id = id;
        goods.name = edtName->text();
        goods.standard = edtStandard->text();
        goods.inPay = Money::fromUnits(edtInPay->value());
        goods.outPay1 = Money::fromUnits(edtOutPay1->value());
        goods.outPay2 = Money::fromUnits(edtOutPay2->value());
        goods.outPay3 = Money::fromUnits(edtOutPay3->value());
        goods.initQty = edtInitQty->value();
        goods.autoBarcode = chkAutoBarcode->isChecked();
        goods.notInUse = chkNotInUse->isChecked();
        // Database and rights errors are not caught in these hooks; they pass to the editor that
        // called them.
        return GoodsCodes(m_dm.Database()).save(m_dm.LogInInfo(), goods);
    }

    bool codeInUse(int id) override { return GoodsCodes(m_dm.Database()).inUse(id); }

    void removeCode(int id) override { GoodsCodes(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

private:
    TDm &m_dm;
    QList<GoodsCode> m_goods;
    GoodsCode m_edit; // the goods item in the panel; id 0 for a new one
    // Waits here between the scan and the next fillFields(), which uses or drops it.
    QString m_scanned;

    QLineEdit *edtName;
    QLineEdit *edtBarcode;
    QLineEdit *edtStandard;
    QSpinBox *edtInPay;
    QSpinBox *edtOutPay1;
    QSpinBox *edtOutPay2;
    QSpinBox *edtOutPay3;
    QSpinBox *edtInitQty;
    QCheckBox *chkAutoBarcode;
    QCheckBox *chkNotInUse;
};

TFrmGoodsCode::TFrmGoodsCode(TDm &dm, QWidget *parent) : ChildWindow(parent), m_dm(dm)
{
    setWindowTitle(u"상품코드 관리"_s);

    m_editor = new CodeTableEditor(dm,
                                   {.panelTitle = u"상품 코드 추가 / 수정"_s,
                                    .inUseWarning = u"판매된 제품은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s,
                                    .deleteQuestion = u"%1 제품을 정말로 삭제할까요?"_s,
                                    .storeErrorPrefix = QString(),
                                    .storeErrorIcon = Asker::Icon::Warning},
                                   this);
    using Kind = GridColumn::Kind;
    m_editor->setColumns(u"grdGoods"_s,
                         {
                             {u"GDIDNO"_s, u"일련번호"_s, Kind::Integer, 60},
                             {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 180},
                             {u"GDBARCODE"_s, u"바코드"_s, Kind::Text, 110},
                             {u"GDSPEC"_s, u"규격"_s, Kind::Text, 90},
                             {u"GDINPAY"_s, u"매입가"_s, Kind::Money, 80},
                             {u"GDOUTPAY1"_s, u"판매가1"_s, Kind::Money, 80},
                             {u"GDOUTPAY2"_s, u"판매가2"_s, Kind::Money, 80},
                             {u"GDOUTPAY3"_s, u"판매가3"_s, Kind::Money, 80},
                             {.field = u"GDUYN"_s, .caption = u"사용안함"_s, .kind = Kind::Check, .width = 70,
                              .readOnly = true},
                         },
                         u"GDIDNO"_s, u"GOODSNAME"_s, u"TFrmGoodsCode"_s);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmGoodsCode::closeWindow);
    m_fields = std::make_unique<GoodsFields>(dm, *m_editor);
    // Watching the view itself lets eventFilter() take the keys before the table uses them for its
    // own search by typing.
    grid()->view()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(960, 460);

    // Needs the columns and the hooks set above, so it comes last.
    m_editor->readList();
}

// Defined here because the unique_ptr can delete GoodsFields only where that class is complete.
TFrmGoodsCode::~TFrmGoodsCode() = default;

bool TFrmGoodsCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid()->view() || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter without gathered characters is no scan and keeps its usual meaning in the list.
        if (m_scan.isEmpty())
            return QWidget::eventFilter(watched, event);
        finishScan();
        return true;
    }
    const QString text = key->text();
    // Keys with Ctrl or Alt stay shortcuts, while Shift is allowed for capital letters. The keys
    // 8, 8, 0 and Enter pass "880" to finishScan().
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_scan += text;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmGoodsCode::finishScan()
{
    const QString barcode = m_scan;
    // Cleared before the lookup, so a failed one does not leave its characters in front of the
    // next scan.
    m_scan.clear();
    int id = 0;
    try {
        id = GoodsCodes(m_dm.Database()).findByBarcode(barcode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    if (id == 0) {
        // Must be set before the click, since filling the panel for the new item is what picks it
        // up.
        m_fields->setScannedBarcode(barcode);
        m_editor->btnAddClick();
        return;
    }
    DataGrid *list = grid();
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->value(row, u"GDIDNO"_s).toInt() == id) {
            list->setCurrentRow(row);
            return;
        }
    }
    // Stored by another desk since the list was read.
    m_editor->readList(id);
}

void TFrmGoodsCode::closeEvent(QCloseEvent *event)
{
    // An addition or edit still open is cancelled before the window closes; this function asks no
    // question about it.
    m_editor->btnCancelClick();
    QWidget::closeEvent(event);
}
