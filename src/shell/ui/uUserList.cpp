/*
 * Shows the operators in a grid and adds, changes and deletes them through short-lived Operators
 * objects. The handlers check the login's level before they ask the operator anything, and the
 * login is passed on to Operators as well, whose NoRightError ends in the same refusal. Successful
 * changes finish in readList, which reloads the grid and selects a row by operator id, because row
 * positions can shift between reloads.
 */
#include "shell/ui/uUserList.h"

#include "controls/ui/DataGrid.h"
#include "shell/Operators.h"
#include "shell/ui/uUserListInput.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"에러 발생!"_s;
// These keys name the grid columns and are also used to read values back from a row.
const QString kId = u"USERIDNO"_s;
const QString kName = u"USERNAME"_s;
const QString kGrade = u"USERGRADE"_s;

} // namespace

// By default the input dialog runs modally and only an accepted one counts as a yes; the handlers
// drop the change on anything else.
TFrmUserList::TFrmUserList(TDm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm),
      m_runInput([](TFrmUserListInput &input) { return input.exec() == QDialog::Accepted; })
{
    setWindowTitle(u"관리자  관리"_s);
    setModal(true);

    grdUserList = new DataGrid(this);
    grdUserList->setObjectName(u"grdUserList"_s);
    grdUserList->setColumns({
        {kId, u"번호"_s, GridColumn::Kind::Integer, 60, false},
        {kName, u"성명"_s, GridColumn::Kind::Text, 160},
        {kGrade, u"등급"_s, GridColumn::Kind::Integer, 60},
    });
    grdUserList->setLayoutSection(dm.paths().iniFile(), u"TFrmUserList"_s);

    // Builds a named button tied to one of the handlers; with auto-default off, Enter does not
    // press it by way of the dialog.
    const auto button = [this](const QString &caption, const QString &name, void (TFrmUserList::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button(u"추가"_s, u"btnAdd"_s, &TFrmUserList::btnAddClick);
    btnEdit = button(u"수정"_s, u"btnEdit"_s, &TFrmUserList::btnEditClick);
    btnDelete = button(u"삭제"_s, u"btnDelete"_s, &TFrmUserList::btnDeleteClick);
    btnRefresh = button(u"새로고침"_s, u"btnRefresh"_s, &TFrmUserList::btnRefreshClick);
    btnClose = button(u"닫기"_s, u"btnClose"_s, &TFrmUserList::btnCloseClick);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdUserList);
    layout->addLayout(buttons);
    resize(420, 360);

    readList();
}

// Reloads the grid and selects the operator with currentId. When the list cannot be read, the
// error is shown and the grid ends up empty, not with the old rows.
void TFrmUserList::readList(int currentId)
{
    QList<OperatorRow> rows;
    try {
        rows = Operators(m_dm.Database(), m_dm.install()).list();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    QList<QVariantList> values;
    // The values carry no column names, so their order must match setColumns in the constructor:
    // id, name, level.
    for (const OperatorRow &r : rows)
        values.append({r.id, r.name, r.level});
    grdUserList->setRows(values);

    // Falls back to the first row, or -1 for an empty grid. With ids 1, 4 and 7, currentId 4
    // selects row 1, while 9 matches nothing and selects row 0.
    int current = grdUserList->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < grdUserList->rowCount(); ++i)
        if (grdUserList->value(i, kId).toInt() == currentId)
            current = i;
    grdUserList->setCurrentRow(current);
}

void TFrmUserList::refuse()
{
    m_dm.ShowNoRight();
}

void TFrmUserList::btnAddClick()
{
    if (!hasLevel1(m_dm.LogInInfo())) {
        refuse();
        return;
    }
    TFrmUserListInput input(m_dm.asker(), this);
    // A new operator starts with an empty name and level 2.
    input.setRow(QString(), 2);
    // Without a password (or with "취소") the new operator is dropped.
    if (!m_runInput(input) || input.password().isEmpty())
        return;
    try {
        const auto id = Operators(m_dm.Database(), m_dm.install())
                            .add(input.userName(), input.level(), input.password(), m_dm.LogInInfo());
        // When add gives no id, -1 stands in for it, and the first row is selected unless a row
        // has that id.
        readList(id.value_or(-1));
    } catch (const NoRightError &) {
        refuse();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

void TFrmUserList::btnEditClick()
{
    // A negative row means that nothing is selected, and the click is ignored.
    const int row = grdUserList->currentRow();
    if (row < 0)
        return;
    const int id = grdUserList->value(row, kId).toInt();
    const QString name = grdUserList->value(row, kName).toString();
    const int level = grdUserList->value(row, kGrade).toInt();

    const TLogInInfo &me = m_dm.LogInInfo();
    const bool fullRights = hasLevel1(me);
    // Without level 1 an operator may change only the entry that bears the login's own name; the
    // last argument of setRow below tells the input dialog about this restriction.
    if (!fullRights && name != me.FUserName) {
        refuse();
        return;
    }
    TFrmUserListInput input(m_dm.asker(), this);
    input.setRow(name, level, !fullRights);
    if (!m_runInput(input))
        return;
    // Unlike in btnAddClick, an empty password does not stop the change; it is passed on to update
    // as it is.
    try {
        Operators(m_dm.Database(), m_dm.install())
            .update(id, input.userName(), input.level(), input.password(), me);
        readList(id);
    } catch (const NoRightError &) {
        refuse();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

void TFrmUserList::btnDeleteClick()
{
    const int row = grdUserList->currentRow();
    if (row < 0)
        return;
    if (!hasLevel1(m_dm.LogInInfo())) {
        refuse();
        return;
    }
    const int id = grdUserList->value(row, kId).toInt();
    const QString name = grdUserList->value(row, kName).toString();
    // Checked before the question, so the operator is not asked to confirm a deletion that is
    // refused anyway. The account is recognised by the name shown in the grid, not by its id.
    if (name == kMasterOperator) {
        m_dm.asker().warning(u"알림"_s, u"\"마스터\" 계정은 삭제할 수 없습니다."_s);
        return;
    }
    if (!m_dm.asker().confirmLoss(u"삭제 확인"_s, name + u"를 삭제합니다.\r\n\r\n정말로 삭제할까요?"_s))
        return;
    try {
        Operators(m_dm.Database(), m_dm.install()).remove(id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        refuse();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Runs after a failed or refused deletion too, unlike in the add and edit handlers, so the
    // grid shows the current state either way.
    readList();
}

// Keeps the selected operator, not the row position: if id 7 was in row 2 and moves up to row 1,
// row 1 is selected.
void TFrmUserList::btnRefreshClick()
{
    const int row = grdUserList->currentRow();
    readList(row < 0 ? -1 : grdUserList->value(row, kId).toInt());
}

void TFrmUserList::btnCloseClick()
{
    close();
}
