#include "programs/ui/uProgramCode.h"

#include "controls/ui/DataGrid.h"
#include "programs/ProgramRules.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kNoticeTitle = u"알림"_s;

const QString kId = u"PGCODEIDNO"_s;
const QString kName = u"PROGRAMNAME"_s;
const QString kDescription = u"PROGRAMSPEC"_s;
const QString kPay = u"PROGRAMPAY"_s;
const QString kMonths = u"PROGMONTHS"_s;
const QString kPeriod = u"PG"_s;
const QString kWeeks = u"PROGWEEKS"_s;
const QString kCount = u"PROGCNT"_s;

constexpr int kNameLength = 100;  // TB_PROGRAMCODE.PROGRAMNAME
constexpr int kDescriptionLength = 100;  // TB_PROGRAMCODE.PROGRAMSPEC
constexpr int kWeeksLength = 10;  // TB_PROGRAMCODE.PROGWEEKS
constexpr int kMaxPrice = 2000000000;

QVariantList rowOf(const ProgramCode &p)
{
    return {p.id, p.name, p.description, QVariant::fromValue(p.price), p.months, p.periodName, p.weeks, p.count};
}

} // namespace

TFrmProgramCode::TFrmProgramCode(TDm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setWindowTitle(u"프로그램 코드 관리"_s);

    grdProgram = new DataGrid(this);
    grdProgram->setObjectName(u"grdProgram"_s);
    using Kind = GridColumn::Kind;
    grdProgram->setColumns({
        {kId, u"코드"_s, Kind::Integer, 50},
        {kName, u"프로그램명"_s, Kind::Text, 180},
        {kDescription, u"규격"_s, Kind::Text, 140},
        {kPay, u"금액"_s, Kind::Money, 90},
        {kMonths, u"기간(월)"_s, Kind::Integer, 60},
        {kPeriod, u"이용합산"_s, Kind::Text, 60},
        {kWeeks, u"허용요일"_s, Kind::Text, 110},
        {kCount, u"허용횟수"_s, Kind::Integer, 60},
    });
    grdProgram->setLayoutSection(dm.paths().iniFile(), u"TFrmProgramCode"_s);

    const auto button = [this](const QString &caption, const QString &name, void (TFrmProgramCode::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button(u"추가"_s, u"btnAdd"_s, &TFrmProgramCode::btnAddClick);
    btnEdit = button(u"수정"_s, u"btnEdit"_s, &TFrmProgramCode::btnEditClick);
    btnDelete = button(u"삭제"_s, u"btnDelete"_s, &TFrmProgramCode::btnDeleteClick);
    btnRefresh = button(u"새로고침"_s, u"btnRefresh"_s, &TFrmProgramCode::btnRefreshClick);
    btnClose = button(u"닫기"_s, u"btnClose"_s, &TFrmProgramCode::btnCloseClick);

    pnlEdit = new QGroupBox(u"프로그램 코드 추가 / 수정"_s, this);
    pnlEdit->setObjectName(u"pnlEdit"_s);
    const auto lineEdit = [this](const QString &name, int maxLength) {
        auto *edit = new QLineEdit(pnlEdit);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        return edit;
    };
    const auto numberBox = [this](const QString &name, int maximum) {
        auto *box = new QSpinBox(pnlEdit);
        box->setObjectName(name);
        box->setRange(0, maximum);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    edtName = lineEdit(u"edtName"_s, kNameLength);
    edtDescription = lineEdit(u"edtDescription"_s, kDescriptionLength);
    edtPay = numberBox(u"edtPay"_s, kMaxPrice);
    edtPay->setGroupSeparatorShown(true);
    edtMonths = numberBox(u"edtMonths"_s, 999);
    edtCount = numberBox(u"edtCount"_s, 9999);
    cmbCntFlag = new QComboBox(pnlEdit);
    cmbCntFlag->setObjectName(u"cmbCntFlag"_s);
    // The position in the list is PROGCNTFLAG.
    cmbCntFlag->addItems({u"일(day)"_s, u"주(week)"_s, u"월(month)"_s, u"등록기간"_s});
    edtWeeks = lineEdit(u"edtWeeks"_s, kWeeksLength);
    connect(edtWeeks, &QLineEdit::textEdited, this, &TFrmProgramCode::weeksTextEdited);
    auto *weekdayRow = new QHBoxLayout;
    for (const QChar day : ProgramCode::kEveryDay) {
        auto *box = new QCheckBox(QString(day), pnlEdit);
        box->setObjectName(u"chkWeekday"_s + QString::number(chkWeekdays.size()));
        connect(box, &QCheckBox::clicked, this, &TFrmProgramCode::weekdayToggled);
        chkWeekdays.append(box);
        weekdayRow->addWidget(box);
    }
    weekdayRow->addStretch();
    chkNotInUse = new QCheckBox(u"사용안함"_s, pnlEdit);
    chkNotInUse->setObjectName(u"chkNotInUse"_s);
    auto *note = new QLabel(u"일, 허용횟수 \"0\"은 제한하지 않음을 의미함"_s, pnlEdit);
    note->setObjectName(u"lblNote"_s);
    btnApply = new QPushButton(u"적용"_s, pnlEdit);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmProgramCode::btnApplyClick);
    btnCancel = new QPushButton(u"취소"_s, pnlEdit);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmProgramCode::btnCancelClick);

    auto *form = new QFormLayout;
    form->addRow(u"프로그램명"_s, edtName);
    form->addRow(u"규격"_s, edtDescription);
    form->addRow(u"금액"_s, edtPay);
    form->addRow(u"개월수"_s, edtMonths);
    form->addRow(u"허용횟수"_s, edtCount);
    form->addRow(u"이용횟수 합산 기간"_s, cmbCntFlag);
    form->addRow(u"허용요일"_s, edtWeeks);
    form->addRow(QString(), weekdayRow);
    form->addRow(QString(), chkNotInUse);
    form->addRow(QString(), note);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    panelButtons->addWidget(btnApply);
    panelButtons->addWidget(btnCancel);
    auto *panelLayout = new QVBoxLayout(pnlEdit);
    panelLayout->addLayout(form);
    panelLayout->addLayout(panelButtons);
    panelLayout->addStretch();

    // Enter and the arrow keys move between the fields; the number boxes and
    // the period list hand their keys to inner line edits, so those are watched too.
    m_fields = {edtName, edtDescription, edtPay, edtMonths, edtCount, cmbCntFlag, edtWeeks, chkNotInUse};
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
    listAndPanel->addWidget(grdProgram, 1);
    listAndPanel->addWidget(pnlEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listAndPanel);
    layout->addLayout(buttons);
    resize(1000, 480);

    pnlEdit->hide();
    readList();
}

void TFrmProgramCode::readList(int currentId)
{
    try {
        m_programs = ProgramCodes(m_dm).list();
    } catch (const fb::Error &e) {
        m_programs.clear();
        m_dm.ShowError(e, kErrorTitle);
    }
    showRows(currentId);
}

void TFrmProgramCode::showRows(int currentId)
{
    QList<QVariantList> rows;
    for (const ProgramCode &p : std::as_const(m_programs))
        rows.append(rowOf(p));
    const bool adding = m_editing && m_edit.id == 0;
    if (adding) {
        // The row being added has no id until it is stored.
        QVariantList blank = rowOf(m_edit);
        blank[0] = QVariant();
        rows.append(blank);
    }
    grdProgram->setRows(rows);

    int current = grdProgram->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < grdProgram->rowCount(); ++i) {
        const QVariant id = grdProgram->value(i, kId);
        if (adding ? !id.isValid() : id.toInt() == currentId)
            current = i;
    }
    grdProgram->setCurrentRow(current);
}

const ProgramCode *TFrmProgramCode::currentProgram() const
{
    const int row = grdProgram->currentRow();
    if (row < 0)
        return nullptr;
    const QVariant id = grdProgram->value(row, kId);
    if (!id.isValid())
        return nullptr;
    for (const ProgramCode &p : m_programs)
        if (p.id == id.toInt())
            return &p;
    return nullptr;
}

void TFrmProgramCode::setEditing(bool editing)
{
    m_editing = editing;
    grdProgram->setEnabled(!editing);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnRefresh})
        b->setEnabled(!editing);
    pnlEdit->setVisible(editing);
}

void TFrmProgramCode::openPanel(const ProgramCode &program)
{
    m_edit = program;
    edtName->setText(program.name);
    edtDescription->setText(program.description);
    edtPay->setValue(int(std::clamp<qint64>(program.price.wholeUnits(), 0, kMaxPrice)));
    edtMonths->setValue(program.months);
    edtCount->setValue(program.count);
    cmbCntFlag->setCurrentIndex(program.countFlag >= 0 && program.countFlag < cmbCntFlag->count() ? program.countFlag
                                                                                                    : 0);
    edtWeeks->setText(program.weeks);
    weeksTextEdited(program.weeks);
    chkNotInUse->setChecked(program.notInUse);
    setEditing(true);
    edtName->setFocus();
}

void TFrmProgramCode::closePanel()
{
    const int id = m_edit.id;
    setEditing(false);
    m_edit = ProgramCode();
    showRows(id);
}

void TFrmProgramCode::weeksTextEdited(const QString &text)
{
    for (QCheckBox *box : std::as_const(chkWeekdays))
        box->setChecked(text.contains(box->text()));
}

void TFrmProgramCode::weekdayToggled()
{
    QString text;
    for (QCheckBox *box : std::as_const(chkWeekdays))
        if (box->isChecked())
            text += box->text();
    edtWeeks->setText(text);
}

void TFrmProgramCode::btnAddClick()
{
    if (m_editing)
        return;
    // A new program: empty name, no count limit, counted per day, every weekday.
    ProgramCode program;
    program.periodName = countingPeriodName(program.countFlag);
    openPanel(program);
    showRows(0);
}

void TFrmProgramCode::btnEditClick()
{
    if (m_editing)
        return;
    if (const ProgramCode *program = currentProgram())
        openPanel(*program);
}

void TFrmProgramCode::btnApplyClick()
{
    if (!m_editing)
        return;
    if (edtName->text().trimmed().isEmpty()) {
        m_dm.asker().warning(kNoticeTitle, u"프로그램명은 반드시 입력해야합니다."_s);
        edtName->setFocus();
        return;
    }

    ProgramCode program = m_edit;
    program.name = edtName->text();
    program.description = edtDescription->text();
    program.price = Money::fromUnits(edtPay->value());
    program.months = edtMonths->value();
    program.count = edtCount->value();
    program.countFlag = cmbCntFlag->currentIndex();
    program.weeks = edtWeeks->text();
    program.notInUse = chkNotInUse->isChecked();

    int currentId = program.id;
    try {
        currentId = ProgramCodes(m_dm).save(program);
    } catch (const fb::Error &e) {
        if (!e.isLostConnection())
            m_dm.asker().warning(kErrorTitle, e.text());
    }
    setEditing(false);
    m_edit = ProgramCode();
    readList(currentId);
}

void TFrmProgramCode::btnCancelClick()
{
    if (m_editing)
        closePanel();
}

void TFrmProgramCode::btnDeleteClick()
{
    if (m_editing)
        return;
    const ProgramCode *current = currentProgram();
    if (!current)
        return;
    const ProgramCode program = *current;
    ProgramCodes programs(m_dm);
    try {
        if (programs.isSold(program.id)) {
            m_dm.asker().warning(kNoticeTitle,
                                 u"회원에게 등록한 프로그램은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s);
            return;
        }
    } catch (const fb::Error &e) {
        if (!e.isLostConnection())
            m_dm.asker().error(kErrorTitle, u"에러 "_s + e.text());
        return;
    }
    if (!m_dm.asker().askYesNo(u"삭제 확인"_s, program.name + u" 프로그램를 정말로 삭제할까요?"_s))
        return;
    try {
        programs.remove(program.id);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    readList();
}

void TFrmProgramCode::btnRefreshClick()
{
    if (m_editing)
        return;
    const ProgramCode *program = currentProgram();
    readList(program ? program->id : -1);
}

void TFrmProgramCode::btnCloseClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmProgramCode::closeEvent(QCloseEvent *event)
{
    if (m_editing)
        closePanel();
    QWidget::closeEvent(event);
}

// Enter moves to the next field (from the last one to "적용"); Down and Up to
// the next and the previous field. In the number boxes and the period list
// the arrows would otherwise step the value.
bool TFrmProgramCode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    QWidget *field = m_keyOwner.value(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QWidget::eventFilter(watched, event);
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
        return QWidget::eventFilter(watched, event);
    }
    target->setFocus();
    return true;
}
