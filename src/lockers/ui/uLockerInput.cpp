/*
 * Rents out a free locker, or changes or returns a rented one, in a single modal dialog. Whether
 * the locker was in use when the dialog opened fixes the mode for its whole life. showLocker()
 * fills the fields from the rental or from the room's proposals, entry() reads them back, and the
 * button handlers pass the result to Lockers. The rental as opened stays in m_opened, untouched by
 * typing, because change() and giveBack() compare it with what the database holds now. Amounts
 * must pass refuseUnreadableAmounts() before entry() is used.
 */
#include "lockers/ui/uLockerInput.h"

#include "controls/ui/AmountEdit.h"
#include "controls/ui/FieldKeys.h"
#include "members/ui/uFindCustomer.h"
#include "store/DateText.h"
#include "store/FbError.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;

// A whole amount with an optional sign and thousands commas, at most twelve
// digits: -999,999,999,999 … 999,999,999,999.
const AmountRules kAmountRules{.decimals = 0, .wholeDigits = 12};

// The field's amount; btnRentClick and btnReturnClick have refused a text
// that gives none before anything reads it.
Money amountOf(const QLineEdit *edit)
{
    return readAmount(edit).value_or(Money());
}

} // namespace

TFrmLockerInput::TFrmLockerInput(TDm &dm, TLockerInfo &info, const LockerRental &locker, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_info(info), m_opened(locker), m_isEdit(locker.used),
      m_findMember(searchDialog(dm))
{
    setWindowTitle(u"사물함 대여/수정/반환"_s);
    setModal(true);

    const auto readOnly = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        return edit;
    };
    const auto dateEdit = [this](const QString &name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat(kDateFormat.toString());
        edit->setCalendarPopup(true);
        return edit;
    };
    const auto button = [this](const QString &caption, const QString &name, void (TFrmLockerInput::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and such a button would be
        // pressed by Enter in a field; here Enter belongs to FieldKeys, which moves on to the next
        // field.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    edtCustNo = readOnly(u"edtCustNo"_s);
    edtCustName = readOnly(u"edtCustName"_s);
    edtDeposit = amountEdit(u"edtDeposit"_s);
    edtRentpay = amountEdit(u"edtRentpay"_s);
    dtpStart = dateEdit(u"dtpStart"_s);
    dtpEnd = dateEdit(u"dtpEnd"_s);
    edtMiPay = amountEdit(u"edtMiPay"_s);
    edtUsePoint = amountEdit(u"edtUsePoint"_s);
    edtCash = amountEdit(u"edtCash"_s);
    edtCard = amountEdit(u"edtCard"_s);
    edtEtc = amountEdit(u"edtEtc"_s);
    btnRent = button(m_isEdit ? u"적용"_s : u"대여"_s, u"btnRent"_s, &TFrmLockerInput::btnRentClick);
    btnReturn = button(u"반환"_s, u"btnReturn"_s, &TFrmLockerInput::btnReturnClick);
    btnFind = button(u"선택/변경"_s, u"btnFind"_s, &TFrmLockerInput::btnFindClick);
    btnCancel = button(u"취소"_s, u"btnCancel"_s, &TFrmLockerInput::reject);
    // The two buttons exclude each other: a free locker has nothing to return, and a running
    // rental keeps its renter, since Lockers::change() doesn't read the member of the entry.
    btnReturn->setEnabled(m_isEdit);
    btnFind->setEnabled(!m_isEdit);

    auto *member = new QHBoxLayout;
    member->addWidget(edtCustNo);
    member->addWidget(btnFind);
    auto *period = new QHBoxLayout;
    period->addWidget(dtpStart);
    period->addWidget(new QLabel(u"~"_s, this));
    period->addWidget(dtpEnd);
    auto *form = new QFormLayout;
    form->addRow(u"회원번호"_s, member);
    form->addRow(u"회원성명"_s, edtCustName);
    form->addRow(u"보증금"_s, edtDeposit);
    form->addRow(u"대여료"_s, edtRentpay);
    form->addRow(u"기간"_s, period);
    form->addRow(u"미수금액"_s, edtMiPay);
    form->addRow(u"적립금사용"_s, edtUsePoint);
    form->addRow(u"현금입금액"_s, edtCash);
    form->addRow(u"카드입금액"_s, edtCard);
    form->addRow(u"기타금액"_s, edtEtc);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnRent, btnReturn, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter goes to the next field (from the last one to "대여"/"적용"), Down
    // and Up to the next and the previous one, also out of the date fields.
    (new FieldKeys(this))
        ->setFields({edtCustNo, edtCustName, edtDeposit, edtRentpay, dtpStart, dtpEnd, edtMiPay, edtUsePoint, edtCash,
                     edtCard, edtEtc},
                    btnRent);

    // Writes into nearly every field made above, so it has to come after all of them.
    showLocker();
}

TFrmLockerInput::~TFrmLockerInput() = default;

// Builds the function that btnFindClick() calls to pick a member. A given `run` takes the place of
// exec(), so the search can be driven without a user at the dialog. The returned function holds
// `dm` by reference and must not outlive it.
TFrmLockerInput::MemberFinder TFrmLockerInput::searchDialog(TDm &dm, DialogRunner run)
{
    return [&dm, run = std::move(run)](QWidget *owner) {
        TFrmFindCustomer dialog(dm, owner);
        const int result = run ? run(dialog) : dialog.exec();
        // Cancelling and accepting without a customer both give an empty member, which
        // btnFindClick() takes as no choice made.
        if (result != QDialog::Accepted || dialog.CustomerId() == 0)
            return LockerMember();
        return LockerMember{dialog.CustomerId(), dialog.CustomerName()};
    };
}

QLineEdit *TFrmLockerInput::amountEdit(const QString &name)
{
    auto *edit = newAmountEdit(this, name, kAmountRules);
    // The amount as typed is shown again with its thousands separators.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // Text that gives no amount is left as typed, so the user can correct it and
        // refuseUnreadableAmounts() can still find it on a click. Rewriting the text doesn't set
        // off editingFinished again, as setText() doesn't emit it.
        if (const auto amount = readAmount(edit))
            showAmount(edit, *amount);
    });
    return edit;
}

void TFrmLockerInput::showAmount(QLineEdit *edit, Money amount)
{
    edit->setText(amount.display());
}

void TFrmLockerInput::showLocker()
{
    const LockerRental &l = m_opened;
    if (m_isEdit) {
        m_custNo = l.custId;
        edtCustName->setText(l.custName);
        showAmount(edtDeposit, l.deposit);
        showAmount(edtRentpay, l.rentpay);
        showAmount(edtCash, l.cash);
        showAmount(edtCard, l.card);
        showAmount(edtEtc, l.etc);
        showAmount(edtUsePoint, l.usePoint);
        showAmount(edtMiPay, l.miPay);
        dtpStart->setDate(l.start);
        dtpEnd->setDate(l.end);
    } else {
        // A new rental: the room's member, the kind's terms paid in cash, from today for a month.
        m_custNo = m_info.lcCustNo;
        // The name counts only together with a number, so a name left over in the shared info
        // isn't shown for member 0.
        edtCustName->setText(m_info.lcCustNo ? m_info.lcCustName : QString());
        showAmount(edtDeposit, m_info.Deposit);
        showAmount(edtRentpay, m_info.Rentpay);
        // A deposit of 10,000 and a rent of 30,000 propose 40,000 in cash, which matches card,
        // other, points and owing at zero below.
        showAmount(edtCash, m_info.Deposit + m_info.Rentpay);
        for (QLineEdit *edit : {edtCard, edtEtc, edtUsePoint, edtMiPay})
            showAmount(edit, Money());
        // Read once, so that start and end are worked out from the same day even when midnight
        // passes in between.
        const QDate today = m_dm.clock().today();
        dtpStart->setDate(today);
        dtpEnd->setDate(Lockers::proposedEnd(today));
    }
    // Serves both branches. A new rental without a proposed member shows 0 here, and
    // btnRentClick() refuses it until one is chosen.
    edtCustNo->setText(QString::number(m_custNo));
}

// Reads the fields afresh on each call. An unreadable amount would come out as zero here, which is
// why both handlers check the amounts first.
LockerRentalEntry TFrmLockerInput::entry() const
{
    LockerRentalEntry e;
    e.custId = m_custNo;
    e.start = dtpStart->date();
    e.end = dtpEnd->date();
    e.deposit = amountOf(edtDeposit);
    e.rent = amountOf(edtRentpay);
    e.cash = amountOf(edtCash);
    e.card = amountOf(edtCard);
    e.etc = amountOf(edtEtc);
    e.usePoint = amountOf(edtUsePoint);
    e.miPay = amountOf(edtMiPay);
    return e;
}

bool TFrmLockerInput::refuseUnreadableAmounts()
{
    // Listed in the order of the form. The check stops at the first bad field, so the user deals
    // with one at a time, from the top.
    const std::pair<QString, QLineEdit *> fields[] = {
        {u"보증금"_s, edtDeposit},     {u"대여료"_s, edtRentpay},     {u"미수금액"_s, edtMiPay},
        {u"적립금사용"_s, edtUsePoint}, {u"현금입금액"_s, edtCash},     {u"카드입금액"_s, edtCard},
        {u"기타금액"_s, edtEtc}};
    for (const auto &[caption, edit] : fields)
        if (refuseUnreadable(m_dm.asker(), caption, edit))
            return true;
    return false;
}

void TFrmLockerInput::btnRentClick()
{
    // Has to precede entry(): otherwise a mistyped rent would be stored as 0.
    if (refuseUnreadableAmounts())
        return;
    if (m_custNo == 0) {
        m_dm.asker().error(u"고객 선택 알림"_s, u"고객이 선택되지 않았습니다.\r\n\r\n고객을 선택하세요."_s);
        return;
    }
    try {
        // Lives until the end of the try block, so it is already gone when one of the handlers
        // below shows its message.
        const SavingDocument saving(edtCustName->text(),
                                    (m_isEdit ? u"사물함 변경 %1번"_s : u"사물함 대여 %1번"_s).arg(m_opened.number),
                                    entry().rent);
        const Lockers lockers(m_dm.Database());
        // A change hands over the whole opened rental for comparison with the stored one; a new
        // rental needs only the locker's kind and number, as the locker merely has to be free
        // still.
        if (m_isEdit)
            lockers.change(m_opened, entry());
        else
            lockers.rent(m_opened.code, m_opened.number, entry(), m_dm.clock().now());
    } catch (const LockerChangedError &) {
        // Another desk got there first: nothing was written, and the room shows the locker as it is now.
        m_dm.asker().warning(u"알림"_s, LockerChangedError::message());
    } catch (const fb::Error &e) {
        // The dialog stays open with everything typed still in it, so the user can try again or
        // cancel.
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // Reached after a success and also after LockerChangedError, since what this dialog shows is
    // out of date then and trying again from it would fail the same way.
    accept();
}

void TFrmLockerInput::btnReturnClick()
{
    // The button is disabled for a free locker; the test here also covers a direct call of the
    // slot.
    if (!m_isEdit || refuseUnreadableAmounts())
        return;
    try {
        const SavingDocument saving(edtCustName->text(), u"사물함 반환 %1번"_s.arg(m_opened.number), entry().rent);
        // The opened rental identifies what is returned, while the history gets the fields as they
        // stand. Cash altered from 40,000 to 35,000 without pressing "적용" first goes into the
        // history as 35,000.
        Lockers(m_dm.Database()).giveBack(m_opened, entry(), m_dm.clock().now());
    } catch (const LockerChangedError &) {
        m_dm.asker().warning(u"알림"_s, LockerChangedError::message());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    accept();
}

void TFrmLockerInput::btnFindClick()
{
    // The renter of a running rental is fixed, and an empty finder can't be called.
    if (m_isEdit || !m_findMember)
        return;
    const LockerMember member = m_findMember(this);
    // Leaving the search without a choice keeps the member already shown.
    if (member.id == 0)
        return;
    // The room proposes this member for its further new rentals too.
    m_custNo = member.id;
    edtCustNo->setText(QString::number(member.id));
    edtCustName->setText(member.name);
    // Written at once, not on "대여", so the proposal stays with the room even when this dialog is
    // cancelled afterwards.
    m_info.lcCustNo = member.id;
    m_info.lcCustName = member.name;
}
