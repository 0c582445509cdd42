/*
 * Runs the list and the edit panel of a code table against the hooks its screen plugs in. Codes
 * read through the hooks are kept in m_rows, and showRows puts them into the grid, with a blank
 * row added while a new code is edited. m_editing and m_editId steer this: opening the panel sets
 * them, and applying or cancelling resets them before the list is shown again. With
 * Options::editInDialog the panel is bypassed and the hook's dialog stores the code. setHooks and
 * setColumns must come before the first readList, which relies on both.
 */
#include "controls/ui/CodeTableEditor.h"

#include "store/FbError.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kNoticeTitle = u"알림"_s;

} // namespace

CodeTableEditor::CodeTableEditor(TDm &dm, Texts texts, QWidget *parent)
    : CodeTableEditor(dm, std::move(texts), Options(), parent)
{
}

CodeTableEditor::CodeTableEditor(TDm &dm, Texts texts, Options options, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_texts(std::move(texts)), m_options(options), m_keys(new FieldKeys(this))
{
    grdCodes = new DataGrid(this);

    const auto button = [this](QWidget *owner, const QString &caption, const QString &name,
                               void (CodeTableEditor::*slot)()) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(name);
        // In a dialog push buttons are auto-default, and Enter in a field could click one instead
        // of moving on.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button(this, u"추가"_s, u"btnAdd"_s, &CodeTableEditor::btnAddClick);
    btnEdit = button(this, u"수정"_s, u"btnEdit"_s, &CodeTableEditor::btnEditClick);
    btnDelete = button(this, u"삭제"_s, u"btnDelete"_s, &CodeTableEditor::btnDeleteClick);
    btnRefresh = button(this, u"새로고침"_s, u"btnRefresh"_s, &CodeTableEditor::btnRefreshClick);
    btnClose = button(this, u"닫기"_s, u"btnClose"_s, &CodeTableEditor::btnCloseClick);

    pnlEdit = new QGroupBox(m_texts.panelTitle, this);
    pnlEdit->setObjectName(u"pnlEdit"_s);
    btnApply = button(pnlEdit, u"적용"_s, u"btnApply"_s, &CodeTableEditor::btnApplyClick);
    btnCancel = button(pnlEdit, u"취소"_s, u"btnCancel"_s, &CodeTableEditor::btnCancelClick);
    m_form = new QFormLayout;
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(btnApply);
    panelButtons->addWidget(btnCancel);
    auto *panelLayout = new QVBoxLayout(pnlEdit);
    panelLayout->addLayout(m_form);
    panelLayout->addLayout(panelButtons);
    panelLayout->addStretch();

    auto *buttons = new QHBoxLayout;
    if (m_options.closeFirst)
        buttons->addWidget(btnClose);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    if (!m_options.closeFirst)
        buttons->addWidget(btnClose);
    auto *listAndPanel = new QHBoxLayout;
    listAndPanel->addWidget(grdCodes, 1);
    listAndPanel->addWidget(pnlEdit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_options.buttonsOnTop)
        layout->addLayout(buttons);
    layout->addLayout(listAndPanel, 1);
    if (!m_options.buttonsOnTop)
        layout->addLayout(buttons);

    pnlEdit->hide();
}

void CodeTableEditor::setColumns(const QString &gridName, const QList<GridColumn> &columns, const QString &idField,
                                 const QString &nameField, const QString &layoutSection)
{
    grdCodes->setObjectName(gridName);
    grdCodes->setColumns(columns);
    grdCodes->setLayoutSection(m_dm.paths().iniFile(), layoutSection);
    m_idField = idField;
    m_nameField = nameField;
}

void CodeTableEditor::setFieldOrder(const QList<QWidget *> &fields)
{
    m_keys->setFields(fields, btnApply);
}

// An invalid id, as in the row of a code being added, gives 0 just like no current row, so edit
// and delete do nothing for either.
int CodeTableEditor::currentId() const
{
    const int row = grdCodes->currentRow();
    if (row < 0)
        return 0;
    const QVariant id = grdCodes->value(row, m_idField);
    return id.isValid() ? id.toInt() : 0;
}

void CodeTableEditor::readList(int currentId)
{
    try {
        m_rows = m_hooks->readCodes();
    } catch (const fb::Error &e) {
        // After a failed read the previous rows are dropped, and showRows leaves the list empty
        // rather than showing outdated codes.
        m_rows.clear();
        m_dm.ShowError(e, m_texts.errorTitle);
    }
    showRows(currentId);
}

void CodeTableEditor::showRows(int currentId)
{
    const int idColumn = [this] {
        const QList<GridColumn> &columns = grdCodes->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == m_idField)
                return c;
        return 0;
    }();
    QList<QVariantList> rows = m_rows;
    const bool adding = m_editing && m_editId == 0;
    if (adding) {
        // The row being added has no id until it is stored.
        QVariantList blank = m_hooks->newCodeRow();
        // newCodeRow may return fewer cells than the grid has columns, even none, so the id cell
        // is cleared only if it exists.
        if (idColumn < blank.size())
            blank[idColumn] = QVariant();
        rows.append(blank);
    }
    grdCodes->setRows(rows);

    // The first row is the fallback, and -1 means an empty grid. With ids 3, 5 and 8, a currentId
    // of 5 selects row 1, while 7 leaves row 0 selected. A code being added is found by its
    // missing id instead.
    int current = grdCodes->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < grdCodes->rowCount(); ++i) {
        const QVariant id = grdCodes->value(i, m_idField);
        if (adding ? !id.isValid() : id.toInt() == currentId)
            current = i;
    }
    grdCodes->setCurrentRow(current);
}

// Locks the list while the panel is open, so the current row cannot move away from the code being
// edited. btnClose stays enabled.
void CodeTableEditor::setEditing(bool editing)
{
    m_editing = editing;
    grdCodes->setEnabled(!editing);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        b->setEnabled(!editing);
    pnlEdit->setVisible(editing);
}

void CodeTableEditor::openPanel(int id)
{
    m_editId = id;
    // The fields are filled while the panel is still hidden; the focus is set after setEditing has
    // shown it.
    m_hooks->fillFields(id);
    setEditing(true);
    if (!m_keys->fields().isEmpty())
        m_keys->fields().first()->setFocus();
}

void CodeTableEditor::editInDialog(int id)
{
    std::optional<int> current;
    try {
        current = m_hooks->editInDialog(id);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, m_texts.errorTitle);
        return;
    }
    // Without an id the dialog changed nothing, so the list and its current row stay as they are.
    if (current)
        readList(*current);
}

void CodeTableEditor::btnAddClick()
{
    if (m_editing)
        return;
    if (m_options.editInDialog) {
        editInDialog(0);
        return;
    }
    openPanel(0);
    // Must follow openPanel: showRows adds the new code's row only when m_editing is set and
    // m_editId is 0.
    showRows(0);
}

void CodeTableEditor::btnEditClick()
{
    if (m_editing)
        return;
    const int id = currentId();
    if (!id)
        return;
    if (m_options.editInDialog)
        editInDialog(id);
    else
        openPanel(id);
}

void CodeTableEditor::btnApplyClick()
{
    // When checkFields refuses, the panel stays open with what was typed.
    if (!m_editing || !m_hooks->checkFields())
        return;
    // Keeps the edited id if the store throws, so the list returns to that code; for a new code it
    // is then 0.
    int storedId = m_editId;
    try {
        storedId = m_hooks->storeFields(m_editId);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, m_texts.errorTitle, m_texts.storeErrorIcon, m_texts.storeErrorPrefix);
    }
    // Editing has to end before the list is read: with m_editing still set and m_editId at 0,
    // showRows would add a blank row again.
    setEditing(false);
    m_editId = 0;
    readList(storedId);
}

void CodeTableEditor::btnCancelClick()
{
    if (!m_editing)
        return;
    const int id = m_editId;
    setEditing(false);
    m_editId = 0;
    // Shows the rows read last without asking the database, which also removes the row of a
    // cancelled new code. Its id 0 then normally leaves the first row current.
    showRows(id);
}

void CodeTableEditor::btnDeleteClick()
{
    if (m_editing)
        return;
    const int id = currentId();
    if (!id)
        return;
    if (m_options.refuseDeleteBelowLevel1 && !hasLevel1(m_dm.LogInInfo())) {
        m_dm.ShowNoRight();
        return;
    }
    // Row and name are taken now, because reading the list again after the delete moves the
    // current row.
    const int row = grdCodes->currentRow();
    const QString name = grdCodes->value(row, m_nameField).toString();
    try {
        if (m_hooks->codeInUse(id)) {
            const QString why = m_hooks->inUseWarning(id);
            m_dm.asker().warning(kNoticeTitle, why.isEmpty() ? m_texts.inUseWarning : why);
            return;
        }
    } catch (const fb::Error &e) {
        // When the check for use fails, nothing is deleted, since it is unknown whether something
        // still refers to the code.
        m_dm.ShowError(e, m_texts.errorTitle, Asker::Icon::Error, u"에러 "_s);
        return;
    }
    // The name is filled in only where the text has a place for it; QString::arg logs a warning
    // when no marker is found.
    const QString question =
        m_texts.deleteQuestion.contains(u"%1"_s) ? m_texts.deleteQuestion.arg(name) : m_texts.deleteQuestion;
    if (!m_dm.asker().confirmLoss(m_texts.deleteTitle, question))
        return;
    try {
        m_hooks->removeCode(id);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, m_texts.errorTitle);
    }
    // The list is read again after a failed delete too, so it shows what the database holds.
    readList();
    // Deleting row 4 of five rows leaves four, and qMin(4, 3) selects the new last row. If the
    // delete failed, the count is still five and row 4 stays current.
    if (m_options.keepRowAfterDelete && grdCodes->rowCount() > 0)
        grdCodes->setCurrentRow(qMin(row, grdCodes->rowCount() - 1));
}

void CodeTableEditor::btnRefreshClick()
{
    if (!m_editing)
        readList(currentId());
}

void CodeTableEditor::btnCloseClick()
{
    emit closeRequested();
}
