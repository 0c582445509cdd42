/*
 * Lets the user maintain the program codes through the shared CodeTableEditor. ProgramFields plugs
 * into that editor as its hooks: it builds the input fields, reads the list, fills the panel from
 * a chosen program, checks the input and saves it through ProgramCodes. The programs of the last
 * read are kept in memory and an edit starts from a copy of one of them, so readCodes must have
 * run before fillFields can find a program.
 */
#include "programs/ui/uProgramCode.h"

#include "programs/ProgramCodes.h"
#include "programs/ProgramRules.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameLength = 100;        // TB_PROGRAMCODE.PROGRAMNAME
constexpr int kDescriptionLength = 100; // TB_PROGRAMCODE.PROGRAMSPEC
constexpr int kWeeksLength = 10;        // TB_PROGRAMCODE.PROGWEEKS
// Stays below 2147483647, the largest value of the int a QSpinBox holds.
constexpr int kMaxPrice = 2000000000;

// The values are matched to the grid's columns by position, so this order has to follow setColumns
// in the TFrmProgramCode constructor.
QVariantList rowOf(const ProgramCode &p)
{
    return {p.id, p.name, p.description, QVariant::fromValue(p.price), p.months, p.periodName, p.weeks, p.count};
}

} // namespace

// Translates between ProgramCode and the widgets of the edit panel. The widgets are children of
// the panel, which frees them; this object just points at them.
class TFrmProgramCode::ProgramFields : public CodeTableHooks
{
public:
    ProgramFields(TDm &dm, CodeTableEditor &editor) : m_dm(dm)
    {
        QGroupBox *panel = editor.panel();
        const auto lineEdit = [panel](const QString &name, int maxLength) {
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(name);
            edit->setMaxLength(maxLength);
            return edit;
        };
        const auto numberBox = [panel](const QString &name, int maximum) {
            auto *box = new QSpinBox(panel);
            box->setObjectName(name);
            // The lower limit 0 keeps negative numbers out; a count of 0 means no limit, as the
            // note below the fields tells the user.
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
        cmbCntFlag = new QComboBox(panel);
        cmbCntFlag->setObjectName(u"cmbCntFlag"_s);
        // The position in the list is PROGCNTFLAG.
        cmbCntFlag->addItems({u"일(day)"_s, u"주(week)"_s, u"월(month)"_s, u"등록기간"_s});
        edtWeeks = lineEdit(u"edtWeeks"_s, kWeeksLength);
        // The weekday boxes follow the weekday text, and the text follows the boxes.
        QObject::connect(edtWeeks, &QLineEdit::textEdited, panel, [this](const QString &text) { showWeekdays(text); });
        auto *weekdayRow = new QHBoxLayout;
        for (const QChar day : ProgramCode::kEveryDay) {
            auto *box = new QCheckBox(QString(day), panel);
            box->setObjectName(u"chkWeekday"_s + QString::number(chkWeekdays.size()));
            // clicked, unlike toggled, is not emitted by setChecked, so showWeekdays can set the
            // boxes without rewriting the text being typed.
            QObject::connect(box, &QCheckBox::clicked, panel, [this] { weekdayToggled(); });
            chkWeekdays.append(box);
            weekdayRow->addWidget(box);
        }
        weekdayRow->addStretch();
        chkNotInUse = new QCheckBox(u"사용안함"_s, panel);
        chkNotInUse->setObjectName(u"chkNotInUse"_s);
        auto *note = new QLabel(u"일, 허용횟수 \"0\"은 제한하지 않음을 의미함"_s, panel);
        note->setObjectName(u"lblNote"_s);

        QFormLayout *form = editor.form();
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
        editor.setFieldOrder({edtName, edtDescription, edtPay, edtMonths, edtCount, cmbCntFlag, edtWeeks, chkNotInUse});
        editor.setHooks(*this);
    }

    QList<QVariantList> readCodes() override
    {
        m_programs = ProgramCodes(m_dm.Database()).list();
        QList<QVariantList> rows;
        for (const ProgramCode &p : std::as_const(m_programs))
            rows.append(rowOf(p));
        return rows;
    }

    void fillFields(int id) override
    {
        // A new program: empty name, no count limit, counted per day, every weekday.
        m_edit = ProgramCode();
        // The period's name is held beside the flag, so a new program needs it worked out here for
        // the row that newCodeRow gives.
        m_edit.periodName = countingPeriodName(m_edit.countFlag);
        // An id of 0 matches nothing and leaves the defaults in place; so does an id missing from
        // the last list read.
        for (const ProgramCode &p : std::as_const(m_programs))
            if (id != 0 && p.id == id)
                m_edit = p;
        edtName->setText(m_edit.name);
        edtDescription->setText(m_edit.description);
        // Clamped as a 64-bit number before the narrowing: 3000000000 does not fit an int and is
        // shown as 2000000000, a negative price as 0.
        edtPay->setValue(int(std::clamp<qint64>(m_edit.price.wholeUnits(), 0, kMaxPrice)));
        edtMonths->setValue(m_edit.months);
        edtCount->setValue(m_edit.count);
        // The box has four entries, so flags 0 to 3 select their own entry and another value shows
        // the first, day.
        const bool known = m_edit.countFlag >= 0 && m_edit.countFlag < cmbCntFlag->count();
        cmbCntFlag->setCurrentIndex(known ? m_edit.countFlag : 0);
        edtWeeks->setText(m_edit.weeks);
        // setText does not emit textEdited, so the boxes have to be brought in line by hand.
        showWeekdays(m_edit.weeks);
        chkNotInUse->setChecked(m_edit.notInUse);
    }

    QVariantList newCodeRow() override { return rowOf(m_edit); }

    // A name of spaces alone counts as empty; the focus goes to the field that needs correcting.
    bool checkFields() override
    {
        if (!edtName->text().trimmed().isEmpty())
            return true;
        m_dm.asker().warning(u"알림"_s, u"프로그램명은 반드시 입력해야합니다."_s);
        edtName->setFocus();
        return false;
    }

    int storeFields(int id) override
    {
        // Starts from the program being edited, so values without a field in the panel keep what
        // was read. m_edit itself is not changed.
        ProgramCode program = m_edit;
        program.id = id;
        program.name = edtName->text();
        program.description = edtDescription->text();
        program.price = Money::fromUnits(edtPay->value());
        program.months = edtMonths->value();
        program.count = edtCount->value();
        // The position is stored as the flag, so the entries of cmbCntFlag must not be reordered.
        program.countFlag = cmbCntFlag->currentIndex();
        program.weeks = edtWeeks->text();
        program.notInUse = chkNotInUse->isChecked();
        return ProgramCodes(m_dm.Database()).save(m_dm.LogInInfo(), program);
    }

    bool codeInUse(int id) override { return ProgramCodes(m_dm.Database()).isSold(id); }

    void removeCode(int id) override { ProgramCodes(m_dm.Database()).remove(m_dm.LogInInfo(), id); }

private:
    // Ticks a box when its character occurs anywhere in the text: "금월" ticks the same two boxes as
    // "월금". Other characters are ignored and stay in the text.
    void showWeekdays(const QString &text)
    {
        for (QCheckBox *box : std::as_const(chkWeekdays))
            box->setChecked(text.contains(box->text()));
    }

    // Builds the text anew in box order, so a typed "금월" comes out with 월 before 금, and repeated
    // or other characters are dropped.
    void weekdayToggled()
    {
        QString text;
        for (QCheckBox *box : std::as_const(chkWeekdays))
            if (box->isChecked())
                text += box->text();
        edtWeeks->setText(text);
    }

    TDm &m_dm;
    QList<ProgramCode> m_programs;
    ProgramCode m_edit; // the program in the panel; id 0 for a new one

    QLineEdit *edtName;
    QLineEdit *edtDescription;
    QSpinBox *edtPay;
    QSpinBox *edtMonths;
    QSpinBox *edtCount;
    QComboBox *cmbCntFlag;
    QLineEdit *edtWeeks;
    QList<QCheckBox *> chkWeekdays; // Monday first, as in ProgramCode::kEveryDay
    QCheckBox *chkNotInUse;
};

TFrmProgramCode::TFrmProgramCode(TDm &dm, QWidget *parent) : ChildWindow(parent)
{
    setWindowTitle(u"프로그램 코드 관리"_s);

    m_editor = new CodeTableEditor(
        dm,
        {.panelTitle = u"프로그램 코드 추가 / 수정"_s,
         .inUseWarning = u"회원에게 등록한 프로그램은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s,
         .deleteQuestion = u"%1 프로그램를 정말로 삭제할까요?"_s,
         .storeErrorPrefix = QString(),
         .storeErrorIcon = Asker::Icon::Warning},
        this);
    using Kind = GridColumn::Kind;
    m_editor->setColumns(u"grdProgram"_s,
                         {
                             {u"PGCODEIDNO"_s, u"코드"_s, Kind::Integer, 50},
                             {u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 180},
                             {u"PROGRAMSPEC"_s, u"규격"_s, Kind::Text, 140},
                             {u"PROGRAMPAY"_s, u"금액"_s, Kind::Money, 90},
                             {u"PROGMONTHS"_s, u"기간(월)"_s, Kind::Integer, 60},
                             {u"PG"_s, u"이용합산"_s, Kind::Text, 60},
                             {u"PROGWEEKS"_s, u"허용요일"_s, Kind::Text, 110},
                             {u"PROGCNT"_s, u"허용횟수"_s, Kind::Integer, 60},
                         },
                         u"PGCODEIDNO"_s, u"PROGRAMNAME"_s, u"TFrmProgramCode"_s);
    connect(m_editor, &CodeTableEditor::closeRequested, this, &TFrmProgramCode::closeWindow);
    // Must exist before readList below: its constructor registers the hooks through which the
    // editor gets the rows.
    m_fields = std::make_unique<ProgramFields>(dm, *m_editor);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(1000, 480);

    m_editor->readList();
}

// Defined here because unique_ptr needs the complete ProgramFields to delete it, and the header
// just declares that class.
TFrmProgramCode::~TFrmProgramCode() = default;

void TFrmProgramCode::closeEvent(QCloseEvent *event)
{
    m_editor->btnCancelClick();
    QWidget::closeEvent(event);
}
