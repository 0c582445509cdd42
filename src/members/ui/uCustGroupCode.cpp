#include "members/ui/uCustGroupCode.h"

#include "controls/ui/DataGrid.h"
#include "members/CustGroups.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kNoticeTitle = u"알림"_s;

const QString kId = u"CUSTGROUPIDNO"_s;
const QString kName = u"CUSTGROUPNAME"_s;
const QString kCash = u"CUSTGROUPCASH"_s;
const QString kCredit = u"CUSTGROUPCREDIT"_s;
const QString kEtc = u"CUSTGROUPETC"_s;
const QString kDc = u"CUSTGROUPDC"_s;
const QString kPrepaid = u"CUSTGROUPPREPAID"_s;
const QString kDanga = u"CUSTGROUPDANGA"_s;
const QString kProgPoint = u"PROGPOINT"_s;
const QString kNotInUse = u"CUSTGROUPYN"_s;

constexpr int kNameLength = 50; // TB_CUSTOMERGROUP.CUSTGROUPNAME

QString rateText(double rate)
{
    return QString::number(rate, 'f', 2);
}

QVariantList rowOf(const CustGroup &g)
{
    return {g.id,
            g.name,
            rateText(g.cashRate),
            rateText(g.creditRate),
            rateText(g.etcRate),
            rateText(g.dcRate),
            rateText(g.prepaidRate),
            g.dangaType,
            int(g.progPoint),
            int(g.notInUse)};
}

} // namespace

TFrmCustGroupCode::TFrmCustGroupCode(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"그룹 관리"_s);
    setModal(true);

    grdGroup = new DataGrid(this);
    grdGroup->setObjectName(u"grdGroup"_s);
    using Kind = GridColumn::Kind;
    grdGroup->setColumns({
        {kId, u"번호"_s, Kind::Integer, 50},
        {kName, u"그룹명"_s, Kind::Text, 160},
        {kCash, u"현금 적립율"_s, Kind::Real, 80},
        {kCredit, u"카드 적립율"_s, Kind::Real, 80},
        {kEtc, u"기타 적립율"_s, Kind::Real, 80},
        {kDc, u"판매 할인율"_s, Kind::Real, 80},
        {kPrepaid, u"선불 적립율"_s, Kind::Real, 80, false},
        {kDanga, u"단가 구분"_s, Kind::Integer, 70},
        {kProgPoint, u"프로그램 매출 적립함"_s, Kind::Integer, 130},
        {kNotInUse, u"사용 안함"_s, Kind::Integer, 70},
    });
    grdGroup->setLayoutSection(dm.paths().iniFile(), u"TFrmCustGroupCode"_s);

    const auto button = [this](const QString &caption, const QString &name, void (TFrmCustGroupCode::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button(u"추가"_s, u"btnAdd"_s, &TFrmCustGroupCode::btnAddClick);
    btnEdit = button(u"수정"_s, u"btnEdit"_s, &TFrmCustGroupCode::btnEditClick);
    btnDelete = button(u"삭제"_s, u"btnDelete"_s, &TFrmCustGroupCode::btnDeleteClick);
    btnRefresh = button(u"새로고침"_s, u"btnRefresh"_s, &TFrmCustGroupCode::btnRefreshClick);
    btnClose = button(u"닫기"_s, u"btnClose"_s, &TFrmCustGroupCode::btnCloseClick);

    pnlEdit = new QGroupBox(u"회원 그룹  추가 / 수정"_s, this);
    pnlEdit->setObjectName(u"pnlEdit"_s);
    edtName = new QLineEdit(pnlEdit);
    edtName->setObjectName(u"edtName"_s);
    edtName->setMaxLength(kNameLength);
    const auto rateBox = [this](const QString &name) {
        auto *box = new QDoubleSpinBox(pnlEdit);
        box->setObjectName(name);
        box->setDecimals(2);
        box->setRange(0, 100);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    edtCash = rateBox(u"edtCash"_s);
    edtCredit = rateBox(u"edtCredit"_s);
    edtEtc = rateBox(u"edtEtc"_s);
    edtDc = rateBox(u"edtDc"_s);
    cmbDanga = new QComboBox(pnlEdit);
    cmbDanga->setObjectName(u"cmbDanga"_s);
    cmbDanga->setEditable(true);
    cmbDanga->setInsertPolicy(QComboBox::NoInsert);
    cmbDanga->addItems({u"1"_s, u"2"_s, u"3"_s});
    chkProgPoint = new QCheckBox(u"프로그램 매출 적립함"_s, pnlEdit);
    chkProgPoint->setObjectName(u"chkProgPoint"_s);
    chkNotInUse = new QCheckBox(u"사용 안함"_s, pnlEdit);
    chkNotInUse->setObjectName(u"chkNotInUse"_s);
    btnApply = new QPushButton(u"적용"_s, pnlEdit);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmCustGroupCode::btnApplyClick);
    btnCancel = new QPushButton(u"취소"_s, pnlEdit);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCustGroupCode::btnCancelClick);

    auto *form = new QFormLayout;
    form->addRow(u"그룹명"_s, edtName);
    form->addRow(u"현금 적립율"_s, edtCash);
    form->addRow(u"카드 적립율"_s, edtCredit);
    form->addRow(u"기타 적립율"_s, edtEtc);
    form->addRow(u"판매 할인율"_s, edtDc);
    form->addRow(u"단가 구분"_s, cmbDanga);
    form->addRow(QString(), chkProgPoint);
    form->addRow(QString(), chkNotInUse);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(btnApply);
    panelButtons->addWidget(btnCancel);
    auto *panelLayout = new QVBoxLayout(pnlEdit);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    panelLayout->addStretch();

    // Enter and the arrow keys move between the fields; the rate boxes and
    // the tier list hand their keys to inner line edits, so those are watched too.
    m_fields = {edtName, edtCash, edtCredit, edtEtc, edtDc, cmbDanga, chkProgPoint, chkNotInUse};
    for (QWidget *field : std::as_const(m_fields)) {
        m_keyOwner.insert(field, field);
        field->installEventFilter(this);
        for (QLineEdit *inner : field->findChildren<QLineEdit *>()) {
            m_keyOwner.insert(inner, field);
            inner->installEventFilter(this);
        }
    }

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *listAndPanel = new QHBoxLayout;
    listAndPanel->addWidget(grdGroup, 1);
    listAndPanel->addWidget(pnlEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listAndPanel);
    layout->addLayout(buttons);
    resize(900, 420);

    pnlEdit->hide();
    readList();
}

void TFrmCustGroupCode::readList(int currentId)
{
    try {
        m_groups = CustGroups(m_dm).list();
    } catch (const fb::Error &e) {
        m_groups.clear();
        m_dm.ShowError(e, kErrorTitle);
    }
    showRows(currentId);
}

void TFrmCustGroupCode::showRows(int currentId)
{
    QList<QVariantList> rows;
    for (const CustGroup &g : std::as_const(m_groups))
        rows.append(rowOf(g));
    const bool adding = m_editing && m_edit.id == 0;
    if (adding) {
        // The row being added: no id until it is stored, no tier chosen yet.
        QVariantList blank = rowOf(m_edit);
        blank[0] = QVariant();
        blank[7] = QVariant();
        rows.append(blank);
    }
    grdGroup->setRows(rows);

    int current = grdGroup->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < grdGroup->rowCount(); ++i) {
        const QVariant id = grdGroup->value(i, kId);
        if (adding ? !id.isValid() : id.toInt() == currentId)
            current = i;
    }
    grdGroup->setCurrentRow(current);
}

const CustGroup *TFrmCustGroupCode::currentGroup() const
{
    const int row = grdGroup->currentRow();
    if (row < 0)
        return nullptr;
    const QVariant id = grdGroup->value(row, kId);
    if (!id.isValid())
        return nullptr;
    for (const CustGroup &g : m_groups)
        if (g.id == id.toInt())
            return &g;
    return nullptr;
}

void TFrmCustGroupCode::setEditing(bool editing)
{
    m_editing = editing;
    grdGroup->setEnabled(!editing);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        b->setEnabled(!editing);
    pnlEdit->setVisible(editing);
}

void TFrmCustGroupCode::openPanel(const CustGroup &group, const QString &tierText)
{
    m_edit = group;
    edtName->setText(group.name);
    edtCash->setValue(group.cashRate);
    edtCredit->setValue(group.creditRate);
    edtEtc->setValue(group.etcRate);
    edtDc->setValue(group.dcRate);
    cmbDanga->setCurrentIndex(cmbDanga->findText(tierText));
    cmbDanga->setEditText(tierText);
    chkProgPoint->setChecked(group.progPoint);
    chkNotInUse->setChecked(group.notInUse);
    setEditing(true);
    edtName->setFocus();
}

void TFrmCustGroupCode::closePanel()
{
    const int id = m_edit.id;
    setEditing(false);
    m_edit = CustGroup();
    showRows(id);
}

void TFrmCustGroupCode::btnAddClick()
{
    if (m_editing)
        return;
    // A new group starts with an empty name, no tier chosen and the prepaid rate of 100.
    openPanel(CustGroup(), QString());
    showRows(0);
}

void TFrmCustGroupCode::btnEditClick()
{
    if (m_editing)
        return;
    const CustGroup *group = currentGroup();
    if (!group)
        return;
    openPanel(*group, QString::number(group->dangaType));
}

void TFrmCustGroupCode::btnApplyClick()
{
    if (!m_editing)
        return;
    if (edtName->text().trimmed().isEmpty()) {
        m_dm.asker().warning(kNoticeTitle, u"그룹명은 반드시 입력해야합니다."_s);
        edtName->setFocus();
        return;
    }
    const QString tier = cmbDanga->currentText().trimmed();
    if (tier != u"1"_s && tier != u"2"_s && tier != u"3"_s) {
        m_dm.asker().warning(kNoticeTitle, u"단가구분은 1,2,3 중 하나를 선택해야합니다."_s);
        cmbDanga->setFocus();
        return;
    }

    CustGroup group = m_edit;
    group.name = edtName->text();
    group.cashRate = edtCash->value();
    group.creditRate = edtCredit->value();
    group.etcRate = edtEtc->value();
    group.dcRate = edtDc->value();
    group.dangaType = tier.toInt();
    group.progPoint = chkProgPoint->isChecked();
    group.notInUse = chkNotInUse->isChecked();

    int currentId = group.id;
    try {
        currentId = CustGroups(m_dm).save(group);
    } catch (const fb::Error &e) {
        if (!e.isLostConnection())
            m_dm.asker().error(kErrorTitle, u" 저장 에러 : "_s + e.text());
    }
    setEditing(false);
    m_edit = CustGroup();
    readList(currentId);
}

void TFrmCustGroupCode::btnCancelClick()
{
    if (m_editing)
        closePanel();
}

void TFrmCustGroupCode::btnDeleteClick()
{
    if (m_editing)
        return;
    const CustGroup *current = currentGroup();
    if (!current)
        return;
    const CustGroup group = *current;
    CustGroups groups(m_dm);
    try {
        if (groups.inUse(group.id)) {
            m_dm.asker().warning(kNoticeTitle, u"사용중인 그룹은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s);
            return;
        }
    } catch (const fb::Error &e) {
        if (!e.isLostConnection())
            m_dm.asker().error(kErrorTitle, u"에러 "_s + e.text());
        return;
    }
    if (!m_dm.asker().askYesNo(u"삭제 확인"_s, group.name + u" 그룹을 정말로 삭제할까요?"_s))
        return;
    try {
        groups.remove(group.id);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    readList();
}

void TFrmCustGroupCode::btnRefreshClick()
{
    if (m_editing)
        return;
    const CustGroup *group = currentGroup();
    readList(group ? group->id : -1);
}

void TFrmCustGroupCode::btnCloseClick()
{
    reject();
}

void TFrmCustGroupCode::reject()
{
    if (m_editing)
        closePanel();
    QDialog::reject();
}

// Enter moves to the next field (from the last one to "적용"); Down and Up to
// the next and the previous field. In the rate boxes and the tier list the
// arrows would otherwise step the value.
bool TFrmCustGroupCode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    QWidget *field = m_keyOwner.value(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QDialog::eventFilter(watched, event);
    const qsizetype index = m_fields.indexOf(field);
    QWidget *target = nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        target = index + 1 < m_fields.size() ? m_fields.at(index + 1) : btnApply;
        break;
    case Qt::Key_Down:
        target = index + 1 < m_fields.size() ? m_fields.at(index + 1) : field;
        break;
    case Qt::Key_Up:
        target = index > 0 ? m_fields.at(index - 1) : field;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    target->setFocus();
    return true;
}
