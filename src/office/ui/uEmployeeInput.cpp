/*
 * Edits one employee's fields and stores them from within the dialog. The constructor fills the
 * widgets from the record it is given, record() reads them back onto a copy of it, and
 * btnApplyClick saves that and keeps the id for the caller. An event filter on the input widgets
 * turns Enter and the arrow keys into moves between fields. Telephone fields are guarded twice:
 * the filter drops wrong keys, and telChanged cleans whatever text arrives.
 */
#include "office/ui/uEmployeeInput.h"

#include "controls/ui/FieldWidths.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/TelNo.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 알림"_s;
// These texts are the stored values themselves: the record's type is looked up among them and the
// chosen text is written back, so rewording one breaks the match with records already stored.
const QStringList kWorkTypes{u"정규직"_s, u"계약직"_s, u"시급직"_s};

} // namespace

TFrmEmployeeInput::TFrmEmployeeInput(TDm &dm, const EmployeeRecord &record, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_record(record)
{
    setWindowTitle(u"사원 정보 [등록/수정]"_s);

    edtName = line(u"EMPNAME"_s);
    edtTel = telLine(u"EMPTEL"_s);
    edtHp = telLine(u"EMPHP"_s);
    edtJuso = line(u"EMPJUSO"_s);

    cbWorkType = new QComboBox(this);
    cbWorkType->setObjectName(u"cbWorkType"_s);
    cbWorkType->addItems(kWorkTypes);
    // A type that is not in the list gives -1, which leaves the box without a choice.
    cbWorkType->setCurrentIndex(int(kWorkTypes.indexOf(record.workType)));
    cbWorkType->installEventFilter(this);

    edtPay = new QSpinBox(this);
    edtPay->setObjectName(u"edtPay"_s);
    // The range has to be set before the value. A spin box starts with a maximum of 99, so an
    // hourly pay of 9500 would be cut to 99.
    edtPay->setRange(0, 999999999);
    edtPay->setGroupSeparatorShown(true);
    edtPay->setValue(int(record.hourlyPay.wholeUnits()));
    edtPay->installEventFilter(this);

    const QDate today = m_dm.clock().today();
    const auto dateField = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        edit->installEventFilter(this);
        return edit;
    };
    edtSDate = dateField(u"edtSDate"_s, record.startDate.isValid() ? record.startDate : today);
    chkRetired = new QCheckBox(u"퇴직"_s, this);
    chkRetired->setObjectName(u"chkRetired"_s);
    chkRetired->setChecked(record.retired);
    chkRetired->installEventFilter(this);
    // Without a stored end date the field offers today; record() takes it over only when the
    // employee is marked as retired.
    edtEDate = dateField(u"edtEDate"_s, record.endDate.isValid() ? record.endDate : today);
    // The check box signals only changes, and it was set before the connection below exists, so
    // the first state has to be applied by hand.
    edtEDate->setEnabled(record.retired);
    connect(chkRetired, &QCheckBox::toggled, edtEDate, &QWidget::setEnabled);

    edtName->setText(record.name);
    // Setting the text runs telChanged, so a stored number without separators is shown grouped as
    // well.
    edtTel->setText(record.tel);
    edtHp->setText(record.hp);
    edtJuso->setText(record.juso);

    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TFrmEmployeeInput::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(u"*성명"_s, edtName);
    form->addRow(u"전화번호"_s, edtTel);
    form->addRow(u"이동전화"_s, edtHp);
    form->addRow(u"주소"_s, edtJuso);
    form->addRow(u"*고용형태"_s, cbWorkType);
    form->addRow(u"시급"_s, edtPay);
    form->addRow(u"입사일"_s, edtSDate);
    form->addRow(QString(), chkRetired);
    form->addRow(u"퇴사일"_s, edtEDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    try {
        limitFieldsToColumns(this, textColumnWidths(m_dm.Database(), u"TB_EMPLOYEE"_s));
    } catch (const fb::Error &) {
        // the store still refuses a text that does not fit
    }
    edtName->setFocus();
}

QLineEdit *TFrmEmployeeInput::line(const QString &column)
{
    auto *edit = new QLineEdit(this);
    // The object name is the column name, the one mark on the widget that tells which column it
    // holds.
    edit->setObjectName(column);
    edit->installEventFilter(this);
    return edit;
}

QLineEdit *TFrmEmployeeInput::telLine(const QString &column)
{
    QLineEdit *edit = line(column);
    // eventFilter recognises a telephone field by this property. The connection below also catches
    // text that comes in without key presses, such as a paste.
    edit->setProperty("telField", true);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { telChanged(edit); });
    return edit;
}

// Telephone fields keep only digits, grouped by their number.
void TFrmEmployeeInput::telChanged(QLineEdit *edit)
{
    QString digits;
    for (const QChar c : edit->text()) {
        // QChar::isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to
        // 9.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    const QString formatted = formatTelNo(digits);
    if (formatted != edit->text()) {
        // Without the blocker, setText would emit textChanged and call this method again from
        // within itself.
        const QSignalBlocker block(edit);
        edit->setText(formatted);
    }
    // The cursor goes to the end after every change, also after one in the middle of the number,
    // since regrouping may have shifted the digits.
    edit->setCursorPosition(int(edit->text().size()));
}

EmployeeRecord TFrmEmployeeInput::record() const
{
    // Starting from the given record keeps its id and whatever else no field shows.
    EmployeeRecord r = m_record;
    r.name = edtName->text().trimmed();
    r.tel = edtTel->text();
    r.hp = edtHp->text();
    r.juso = edtJuso->text();
    r.workType = cbWorkType->currentText();
    r.hourlyPay = Money::fromUnits(edtPay->value());
    r.startDate = edtSDate->date();
    r.retired = chkRetired->isChecked();
    // An employee who is not retired gets an invalid date, whatever the disabled field displays.
    r.endDate = r.retired ? edtEDate->date() : QDate();
    return r;
}

void TFrmEmployeeInput::btnApplyClick()
{
    const EmployeeRecord r = record();
    // The name was trimmed in record(), so one made of spaces alone is refused too.
    if (r.name.isEmpty()) {
        m_dm.asker().error(kErrorTitle, u"성명은 반드시 입력해야 합니다."_s);
        edtName->setFocus();
        return;
    }
    try {
        // The id is assigned only when save returns; after an exception storedId() still gives its
        // former value and the dialog stays open.
        m_storedId = Employees(m_dm.Database()).save(m_dm.LogInInfo(), r);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    accept();
}

bool TFrmEmployeeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // These keys are taken before the widget sees them. Otherwise Up and Down would change the
    // value in the combo box, the spin box and the date fields, where here they move the focus.
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    case Qt::Key_Down:
        focusNextChild();
        return true;
    default:
        break;
    }
    // Telephone fields take digits and '-' only; control keys pass.
    if (watched->property("telField").toBool()) {
        const QString text = key->text();
        // Stops a single printable ASCII character that is neither a digit nor '-': 'a' is
        // dropped, '5' passes. Backspace carries a code below 0x20 and passes, and so does a
        // character beyond ASCII, which telChanged then takes out.
        if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7f && !text[0].isDigit()
            && text[0] != u'-')
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
