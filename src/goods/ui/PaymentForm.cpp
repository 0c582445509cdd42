/*
 * Runs a payment form whose fields and ticks come from a setup, while a subclass does the storing.
 * The first show reads the ticks from the ini file; the apply button calls storePayment(), and on
 * success finish() writes the ticks back and emits finished(). Amounts live only as text in their
 * fields, so each read parses that text again. m_amounts and m_options run parallel to the setup's
 * lists and are matched by index, so their order must stay the same.
 */
#include "goods/ui/PaymentForm.h"

#include "controls/ui/AmountEdit.h"
#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/StorableAmount.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kEnabled = u"ENABLED"_s;
constexpr int kMemoLength = 100;
// A negative amount shows, and may be typed, in parentheses.
const AmountRules kAmountRules{.parentheses = true};

QLineEdit *amountEdit(QWidget *parent, const QString &name)
{
    // Only an amount goes in; anything else is refused as it is typed.
    auto *edit = newAmountEdit(parent, name, kAmountRules);
    // Starting from a formatted zero leaves an untouched field with a readable amount.
    edit->setText(PaymentForm::amountText(Money()));
    // Shown in the field's format once the operator leaves it.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { PaymentForm::showInFormat(edit); });
    return edit;
}

QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

PaymentForm::PaymentForm(TDm &dm, const PaymentFormSetup &setup, QWidget *parent)
    : EmbeddedSale(parent), m_dm(dm), m_setup(setup)
{
    setWindowTitle(setup.title);
    QLabel *lblCaption = saleCaption(windowTitle(), this);

    m_date = new QDateEdit(this);
    m_date->setObjectName(setup.date.name);
    m_date->setDisplayFormat(kDateFormat.toString());
    m_date->setCalendarPopup(true);
    m_date->setDate(m_dm.clock().today());
    // m_payDay has to be told whenever the date field is filled, because savingMoment() weighs the
    // day shown against what it was told here.
    m_payDay.filledWithToday(m_date->date());
    for (const PaymentField &field : setup.amounts)
        m_amounts.append(amountEdit(this, field.name));
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(u"edtMemo"_s);
    // QLineEdit applies this limit to setText() as well, so a longer stored memo would show cut to
    // 100 characters.
    edtMemo->setMaxLength(kMemoLength);
    edtMemo->setPlaceholderText(u"이곳에 메모 입력하세요."_s);

    auto *form = new QFormLayout;
    form->addRow(setup.date.caption, m_date);
    for (qsizetype i = 0; i < m_amounts.size(); ++i)
        form->addRow(setup.amounts.at(i).caption, m_amounts.at(i));
    form->addRow(u"비고"_s, edtMemo);

    btnApply = plainButton(u"적용"_s, u"btnApply"_s, this);
    btnCancel = plainButton(u"취소"_s, u"btnCancel"_s, this);
    connect(btnApply, &QPushButton::clicked, this, &PaymentForm::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &PaymentForm::btnCancelClick);

    const IniOptions defaults;
    auto *options = new QHBoxLayout;
    for (const PaymentOption &o : setup.options) {
        auto *box = new QCheckBox(o.caption, this);
        box->setObjectName(o.name);
        // value is a pointer to member, so one loop serves ticks held in different bools of
        // IniOptions. These are only the defaults; readOptions() replaces them at the first show.
        box->setChecked(defaults.*o.value);
        options->addWidget(box);
        m_options.append(box);
    }
    options->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto *column = new QVBoxLayout;
    column->addWidget(lblCaption);
    column->addLayout(form);
    column->addLayout(buttons);
    column->addLayout(options);
    column->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch();

    // The filter gets the keys before the fields do. On the date this means Up and Down move
    // between fields instead of stepping the day.
    m_date->installEventFilter(this);
    for (QLineEdit *edit : std::as_const(m_amounts))
        edit->installEventFilter(this);
    edtMemo->installEventFilter(this);
    // When the form itself is given the focus, as showInOwner() may do, it lands in the first
    // amount.
    if (!m_amounts.isEmpty())
        setFocusProxy(m_amounts.first());
}

// The children still exist while this body runs, so the ticks can be read; the TDm must still be
// alive too, as it gives the path. After finish() the call does nothing.
PaymentForm::~PaymentForm()
{
    // Closing the screen any way keeps the options it showed.
    writeOptions();
}

QString PaymentForm::amountText(Money amount)
{
    // Rounded before the sign is tested, so an amount that rounds to zero shows without
    // parentheses. For example, -12345 shows as "(12,345)".
    const Money shown = amount.roundedToUnits();
    if (shown < Money())
        return u"("_s + (-shown).display() + u")"_s;
    return shown.display();
}

std::optional<Money> PaymentForm::amountOf(const QString &text)
{
    return readAmount(text, kAmountRules);
}

void PaymentForm::showInFormat(QLineEdit *edit)
{
    // Enter is taken before the field sees it, so the field's own mending of
    // a text on its way (misplaced commas) is done here.
    QString text = edit->text();
    // fixup() changes only the local copy. If the mended text still gives no amount, the field
    // keeps what was typed.
    if (!amountOf(text) && edit->validator())
        edit->validator()->fixup(text);
    if (const auto amount = amountOf(text))
        edit->setText(amountText(*amount));
}

// Resets only the code, the edit state and the date; amounts and memo stay as they are.
void PaymentForm::showNew()
{
    m_isEdit = false;
    m_code.clear();
    m_date->setDate(m_dm.clock().today());
    m_payDay.filledWithToday(m_date->date());
}

void PaymentForm::showStored(const QString &code, const QDate &day, const QString &memo)
{
    m_isEdit = true;
    m_code = code;
    m_date->setDate(day);
    m_payDay.filledWithStored();
    edtMemo->setText(memo);
}

void PaymentForm::showReadError(const fb::Error &e)
{
    m_dm.ShowError(e, kErrorTitle);
}

QDateTime PaymentForm::savingMoment() const
{
    return m_payDay.savingMoment(m_date->date(), m_dm.clock());
}

Money PaymentForm::amount(int index) const
{
    // refuseUnstorableAmounts has refused a text that gives no amount.
    return amountOf(m_amounts.at(index)->text()).value_or(Money());
}

void PaymentForm::showAmount(int index, Money amount)
{
    m_amounts.at(index)->setText(amountText(amount));
}

QString PaymentForm::memo() const
{
    return edtMemo->text();
}

bool PaymentForm::refuseUnstorableAmounts()
{
    // Readability is tested first, because amount() turns an unreadable text into zero and the
    // second test would then judge that zero.
    for (qsizetype i = 0; i < m_amounts.size(); ++i) {
        if (refuseUnreadable(m_dm.asker(), m_setup.amounts.at(i).caption, m_amounts.at(i)))
            return true;
        if (refuseUnstorable(m_dm.asker(), m_setup.amounts.at(i).caption, amount(int(i)))) {
            // refuseUnstorable() is not given the field, so the cursor is placed here.
            m_amounts.at(i)->setFocus();
            return true;
        }
    }
    return false;
}

void PaymentForm::firstShown()
{
    readOptions();
    if (!m_amounts.isEmpty()) {
        m_amounts.first()->setFocus();
        // With the text selected, the first digit typed replaces the amount shown.
        m_amounts.first()->selectAll();
    }
}

bool PaymentForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            for (QLineEdit *edit : std::as_const(m_amounts)) {
                if (watched == edit)
                    showInFormat(edit);
            }
            focusNextChild();
            // Swallowing the key keeps Enter from travelling on to a default button of the window.
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return EmbeddedSale::eventFilter(watched, event);
}

void PaymentForm::btnApplyClick()
{
    // The flag is tested before storing, so another click after a finished payment cannot store it
    // twice. When storePayment() gives false the form stays open for correction.
    if (m_finished || !storePayment())
        return;
    bool closeOwner = false;
    // One ticked option marked closesOwner is enough; the other ticks do not affect the result.
    for (qsizetype i = 0; i < m_options.size(); ++i)
        closeOwner = closeOwner || (m_setup.options.at(i).closesOwner && m_options.at(i)->isChecked());
    finish(closeOwner ? SaleFinish::SavedCloseOwner : SaleFinish::Saved);
}

void PaymentForm::btnCancelClick()
{
    finish(SaleFinish::Cancelled);
}

void PaymentForm::finish(SaleFinish how)
{
    if (m_finished)
        return;
    // Set before the signal, so a receiver that calls back in gets no second finished(). The emit
    // comes last because the owner closes and deletes the screen in answer to it.
    m_finished = true;
    writeOptions();
    emit finished(how);
}

void PaymentForm::readOptions()
{
    const IniOptions options = IniOptions::read(m_dm.paths().iniFile());
    for (qsizetype i = 0; i < m_options.size(); ++i)
        m_options.at(i)->setChecked(options.*m_setup.options.at(i).value);
    // Until this is set writeOptions() does nothing; otherwise a form destroyed before it was ever
    // shown would write the defaults over the stored ticks.
    m_optionsRead = true;
}

void PaymentForm::writeOptions()
{
    if (!m_optionsRead)
        return;
    m_optionsRead = false; // once
    const QString path = m_dm.paths().iniFile();
    // The file is loaded anew just before writing, so entries changed elsewhere while the form was
    // open are carried over and only this form's ENABLED keys are replaced.
    IniFile ini = IniFile::fromFile(path);
    for (qsizetype i = 0; i < m_options.size(); ++i)
        ini.writeBool(m_setup.options.at(i).section, kEnabled, m_options.at(i)->isChecked());
    ini.save(path);
}
