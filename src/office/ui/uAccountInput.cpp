/*
 * Collects cash book entries in memory and stores them together. One entry at a time passes
 * through m_edit and the fields: picking a title or a prepared entry fills them, btnAddClick moves
 * the result into m_prepared, and showPrepared rebuilds the list from there. m_editing tells
 * whether the fields hold an entry, and m_editRow which prepared one it replaces, if any. Nothing
 * reaches the database before btnSaveClick passes the whole list to CashBook::store.
 */
#include "office/ui/uAccountInput.h"

#include "controls/ui/DataGrid.h"
#include "office/AccountTitles.h"
#include "office/ui/CashBookFields.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/SavingDocument.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 알림"_s;

QLineEdit *readOnlyField(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFrmAccountInput::TFrmAccountInput(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"입출금 입력"_s);
    setModal(true);

    grdTitle = new DataGrid(this);
    grdTitle->setObjectName(u"grdTitle"_s);
    grdTitle->setColumns(titleColumns());

    edtCode = readOnlyField(this, u"edtCode"_s);
    edtName = readOnlyField(this, u"edtName"_s);
    dtpDateTime = new QDateTimeEdit(m_dm.clock().now(), this);
    dtpDateTime->setObjectName(u"dtpDateTime"_s);
    dtpDateTime->setDisplayFormat(u"yyyy-MM-dd hh:mm:ss"_s);
    dtpDateTime->setCalendarPopup(true);
    edtInPay = newAmountField(this, u"edtInPay"_s);
    edtOutPay = newAmountField(this, u"edtOutPay"_s);
    edtBigo = new QLineEdit(this);
    edtBigo->setObjectName(u"edtBigo"_s);
    edtBigo->setMaxLength(CashBook::kRemarkLength);

    // Makes a button and connects it to its slot. Auto-default is switched off so that Enter in a
    // field does not press the button.
    const auto button = [this](const QString &name, const QString &caption, void (TFrmAccountInput::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button(u"btnAdd"_s, u"추가"_s, &TFrmAccountInput::btnAddClick);
    btnCancel = button(u"btnCancel"_s, u"취소"_s, &TFrmAccountInput::btnCancelClick);
    btnSave = button(u"btnSave"_s, u"저장"_s, &TFrmAccountInput::btnSaveClick);

    using Kind = GridColumn::Kind;
    grdEntries = new DataGrid(this);
    grdEntries->setObjectName(u"grdEntries"_s);
    // The columns stand in the same order as the values showPrepared puts into a row, so a change
    // here needs the same change there. NO is more than a label: preparedIndex finds the prepared
    // entry through it.
    grdEntries->setColumns({{.field = u"NO"_s, .caption = u"번호"_s, .kind = Kind::Integer, .width = 40,
                             .footerCaption = u"합계"_s},
                            {u"GJIDNO"_s, u"계정코드"_s, Kind::Integer, 60},
                            {u"GJNAME"_s, u"계정명"_s, Kind::Text, 120},
                            {.field = u"ACTDATETIME"_s, .caption = u"거래일시"_s, .kind = Kind::DateTime,
                             .width = 140, .format = u"yyyy.MM.dd hh:mm:ss"_s},
                            {u"ACTINPAY"_s, u"수입금액"_s, Kind::Money, 80, true, true},
                            {u"ACTOUTPAY"_s, u"지출금액"_s, Kind::Money, 80, true, true},
                            {u"ACTBIGO"_s, u"비고"_s, Kind::Text, 160},
                            {u"GJGUBUN"_s, u"구분"_s, Kind::Text, 50}});
    // Key presses go to the inner table view and not to the DataGrid around it, so the filter has
    // to sit on the view.
    grdEntries->view()->installEventFilter(this);

    lblStatus = new QLabel(u"1. 추가 : 계정리스트 더블클릭 2. 수정 : 수정할 내역 더블클릭  3. 삭제 : 삭제할 내역 선택후 DELETE 키"_s,
                           this);
    lblStatus->setObjectName(u"lblStatus"_s);

    auto *fields = new QFormLayout;
    fields->addRow(u"계정코드"_s, edtCode);
    fields->addRow(u"계정명"_s, edtName);
    fields->addRow(u"거래일시"_s, dtpDateTime);
    fields->addRow(u"입금금액"_s, edtInPay);
    fields->addRow(u"지출금액"_s, edtOutPay);
    fields->addRow(u"비고"_s, edtBigo);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    entryButtons->addWidget(btnAdd);
    entryButtons->addWidget(btnCancel);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(entryButtons);
    right->addWidget(grdEntries, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(btnSave);
    right->addLayout(saveRow);
    auto *columns = new QHBoxLayout;
    columns->addWidget(grdTitle);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(lblStatus);
    resize(1000, 600);

    connect(grdTitle, &DataGrid::rowActivated, this, &TFrmAccountInput::grdTitleActivated);
    connect(grdEntries, &DataGrid::rowActivated, this, &TFrmAccountInput::grdEntriesActivated);

    readTitles();
    // The dialog opens idle: adding and cancelling are disabled until a title is picked, and the
    // empty list disables saving.
    setEditing(false);
    showPrepared(-1);
}

void TFrmAccountInput::readTitles()
{
    try {
        // A failed read is reported and the dialog stays open without new titles.
        grdTitle->setRows(titleRows(AccountTitles(m_dm.Database()).list()));
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

void TFrmAccountInput::grdTitleActivated(int row)
{
    if (row < 0)
        return;
    const int id = grdTitle->value(row, u"GJIDNO"_s).toInt();
    const QString name = grdTitle->value(row, u"GJNAME"_s).toString();
    const QString kind = grdTitle->value(row, u"GJGUBUN"_s).toString();
    if (m_editing) {
        // The entry being changed takes the title; what was typed stays
        // (an amount that reads as none goes back to what the entry had).
        m_edit.entry.income = amountOf(edtInPay).value_or(m_edit.entry.income);
        m_edit.entry.expense = amountOf(edtOutPay).value_or(m_edit.entry.expense);
        m_edit.entry.remark = edtBigo->text();
    } else {
        // A new entry starts from a default Prepared, so amounts and remark of the one before do
        // not carry over. The time field is left alone and keeps the value last shown in it.
        m_edit = Prepared();
        setEditing(true, -1);
    }
    // The title is set after the branch, since the reset for a new entry would wipe it out.
    m_edit.entry.titleId = id;
    m_edit.titleName = name;
    m_edit.kind = kind;
    fillFields();
    focusByKind();
}

void TFrmAccountInput::grdEntriesActivated(int row)
{
    const int index = preparedIndex(row);
    if (index < 0)
        return;
    // The fields work on a copy; the list keeps the old entry until btnAddClick writes the copy
    // back, so cancelling needs no undo.
    m_edit = m_prepared[index];
    setEditing(true, index);
    // The time is set here because fillFields leaves it out.
    dtpDateTime->setDateTime(m_edit.entry.at);
    fillFields();
    focusByKind();
}

// Shows m_edit in the fields, except for its time. A title picked in the middle of a change runs
// through here too, and a time already typed but not yet in m_edit would be overwritten.
void TFrmAccountInput::fillFields()
{
    edtCode->setText(QString::number(m_edit.entry.titleId));
    edtName->setText(m_edit.titleName);
    setAmount(edtInPay, m_edit.entry.income);
    setAmount(edtOutPay, m_edit.entry.expense);
    edtBigo->setText(m_edit.entry.remark);
}

void TFrmAccountInput::focusByKind()
{
    // Every kind other than income leads to the expense field.
    QLineEdit *field = m_edit.kind == AccountTitle::kIncome() ? edtInPay : edtOutPay;
    field->setFocus();
    field->selectAll();
}

void TFrmAccountInput::btnAddClick()
{
    // The editing state is tested first, so no message appears when there is no entry in the
    // fields. Unreadable amounts are refused before they are dereferenced below.
    if (!m_editing || refuseUnreadableAmounts(m_dm.asker(), edtInPay, edtOutPay))
        return;
    // The fields are taken into m_edit before the size check. If an amount is then refused,
    // editing goes on and m_prepared is still untouched.
    m_edit.entry.at = dtpDateTime->dateTime();
    m_edit.entry.income = *amountOf(edtInPay);
    m_edit.entry.expense = *amountOf(edtOutPay);
    m_edit.entry.remark = edtBigo->text();
    // The list adds its amounts up: one beyond the columns stays out of it.
    if (refuseUnstorable(m_dm.asker(), u"수입금액"_s, m_edit.entry.income)
        || refuseUnstorable(m_dm.asker(), u"지출금액"_s, m_edit.entry.expense))
        return;
    // With three prepared entries, m_editRow 1 replaces the second one and index stays 1;
    // m_editRow -1 appends a fourth and index becomes 3.
    int index = m_editRow;
    if (index >= 0 && index < m_prepared.size()) {
        m_prepared[index] = m_edit;
    } else {
        m_prepared.append(m_edit);
        index = int(m_prepared.size()) - 1;
    }
    // This resets m_editRow to -1, which is why the row to select was taken into index before.
    setEditing(false);
    showPrepared(index);
}

void TFrmAccountInput::btnCancelClick()
{
    if (!m_editing)
        return;
    setEditing(false);
    m_edit = Prepared();
    fillFields();
    // fillFields writes the title id as a number, so the code field has to be emptied afterwards
    // to look blank.
    edtCode->clear();
}

void TFrmAccountInput::btnSaveClick()
{
    // Only m_prepared is stored; an entry still in the fields counts once it has been added to the
    // list.
    if (m_prepared.isEmpty())
        return;
    QList<CashEntry> entries;
    for (const Prepared &p : std::as_const(m_prepared))
        entries.append(p.entry);
    try {
        // The text carries the number of entries: three give "입출금 3건". The object lives until the
        // try block ends and so spans the store.
        const SavingDocument saving(QString(), u"입출금 %1건"_s.arg(entries.size()));
        CashBook(m_dm.Database()).store(m_dm.LogInInfo(), entries);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        // Leaving without accept keeps m_prepared and the dialog as they are, so the operator can
        // save again.
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    accept();
}

void TFrmAccountInput::setEditing(bool editing, int row)
{
    m_editing = editing;
    // Outside editing the row is forced to -1, whatever was passed, so no old index survives into
    // the next entry.
    m_editRow = editing ? row : -1;
    // The caption for applying appears only when an existing entry is being changed; a new one
    // also has editing on, but its row is -1.
    btnAdd->setText(editing && row >= 0 ? u"적용"_s : u"추가"_s);
    btnAdd->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

// Rebuilds the whole list from m_prepared and selects the entry with index current. It must run
// after every change to m_prepared, since the numbers in NO and the state of the save button come
// from here.
void TFrmAccountInput::showPrepared(int current)
{
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < m_prepared.size(); ++i) {
        const Prepared &p = m_prepared[i];
        // NO counts from 1, so the entry at index 0 shows 1; after a removal the later entries are
        // numbered anew.
        rows.append({int(i + 1), p.entry.titleId, p.titleName, p.entry.at, QVariant::fromValue(p.entry.income),
                     QVariant::fromValue(p.entry.expense), p.entry.remark, p.kind});
    }
    grdEntries->setRows(rows);
    for (int r = 0; r < grdEntries->rowCount(); ++r)
        if (preparedIndex(r) == current)
            grdEntries->setCurrentRow(r);
    btnSave->setEnabled(!m_prepared.isEmpty());
}

int TFrmAccountInput::preparedIndex(int gridRow) const
{
    if (gridRow < 0 || gridRow >= grdEntries->rowCount())
        return -1;
    // NO 3 gives index 2. A value that is no number reads as 0 and gives -1, and a number beyond
    // the list is turned into -1 as well.
    const int index = grdEntries->value(gridRow, u"NO"_s).toInt() - 1;
    return index >= 0 && index < m_prepared.size() ? index : -1;
}

void TFrmAccountInput::removeCurrent()
{
    // While an entry is being changed, m_editRow points into m_prepared. With four entries and
    // m_editRow 2, removing the first would move the fourth to index 2, and applying would
    // overwrite that one.
    if (m_editing)
        return;
    const int index = preparedIndex(grdEntries->currentRow());
    if (index < 0)
        return;
    m_prepared.removeAt(index);
    // Selects the entry that moved into the gap, or the new last one: removing index 2 of three
    // gives min(2, 1) = 1. Removing the only entry gives -1 and no selection.
    showPrepared(std::min(index, int(m_prepared.size()) - 1));
}

bool TFrmAccountInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdEntries->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeCurrent();
        // Delete ends here even when nothing was removed, so the table view does not handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
