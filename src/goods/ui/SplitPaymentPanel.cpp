/*
 * Runs a box that divides one sale amount over five money fields. Enter in a field goes to
 * fieldEntered, which checks the texts, works on the SplitPayment read from them, writes the
 * result back and moves the cursor on. The five edits are the only store of the split: split()
 * reads them and showSplit() overwrites them. The amount to be paid comes from the callback given
 * to setAmount, the points limit from setPointBalance. Apply passes the same check as Enter before
 * its signal goes out, while Cancel is passed on unchecked.
 */
#include "goods/ui/SplitPaymentPanel.h"

#include "controls/ui/AmountEdit.h"
#include "members/PointRule.h"
#include "store/StorableAmount.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *moneyEdit(QWidget *parent, const QString &name)
{
    return newAmountEdit(parent, name);
}

// The field's amount; amountsStorable has refused a text that gives none.
Money moneyOf(const QLineEdit *edit)
{
    // When split() is called without that check, an unreadable text counts as a default Money.
    return readAmount(edit).value_or(Money());
}

} // namespace

SplitPaymentPanel::SplitPaymentPanel(Asker &asker, QWidget *parent)
    : QGroupBox(u"복합 결제 (위 부터 입력하고 엔터하면 자동 계산됩니다.) "_s, parent), m_asker(asker)
{
    setObjectName(u"pnlSplit"_s);
    edtUsePoint = moneyEdit(this, u"edtUsePoint"_s);
    lblPointBalance = new QLabel(this);
    lblPointBalance->setObjectName(u"lblPointBalance"_s);
    edtSplitCard = moneyEdit(this, u"edtSplitCard"_s);
    edtSplitCash = moneyEdit(this, u"edtSplitCash"_s);
    edtSplitMiPay = moneyEdit(this, u"edtSplitMiPay"_s);
    edtSplitEtc = moneyEdit(this, u"edtSplitEtc"_s);
    btnSplitApply = new QPushButton(u"적용"_s, this);
    btnSplitApply->setObjectName(u"btnSplitApply"_s);
    btnSplitCancel = new QPushButton(u"취소"_s, this);
    btnSplitCancel->setObjectName(u"btnSplitCancel"_s);
    connect(btnSplitApply, &QPushButton::clicked, this, [this] {
        if (amountsStorable())
            emit applyClicked();
    });
    connect(btnSplitCancel, &QPushButton::clicked, this, &SplitPaymentPanel::cancelClicked);
    const std::pair<QLineEdit *, SplitField> chain[] = {{edtUsePoint, SplitField::UsePoint},
                                                        {edtSplitCard, SplitField::Card},
                                                        {edtSplitCash, SplitField::Cash},
                                                        {edtSplitMiPay, SplitField::MiPay},
                                                        {edtSplitEtc, SplitField::Etc}};
    // The init capture gives each handler its own copy of the field, since the array the loop
    // variable refers to is gone once the constructor ends.
    for (const auto &[edit, field] : chain)
        connect(edit, &QLineEdit::returnPressed, this, [this, f = field] { fieldEntered(f); });

    auto *form = new QGridLayout(this);
    form->addWidget(new QLabel(u"적립금사용"_s, this), 0, 0);
    form->addWidget(edtUsePoint, 0, 1);
    form->addWidget(lblPointBalance, 0, 2);
    const std::pair<QString, QLineEdit *> rows[] = {{u"카드입금액"_s, edtSplitCard},
                                                   {u"현금입금액"_s, edtSplitCash},
                                                   {u"미수금액"_s, edtSplitMiPay},
                                                   {u"기타금액"_s, edtSplitEtc}};
    // Row 0 is the points line, so the four others take rows 1 to 4; row is then 5, where the
    // buttons span all three columns.
    int row = 1;
    for (const auto &[label, edit] : rows) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(edit, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSplitApply);
    buttons->addWidget(btnSplitCancel);
    form->addLayout(buttons, row, 0, 1, 3);
    setPointBalance(Money());
    // Hidden explicitly, so that showing the parent does not bring the panel up with it.
    hide();
}

void SplitPaymentPanel::setAmount(std::function<Money()> amount)
{
    // An empty function is allowed: its readers then take a default Money as the amount.
    m_amount = std::move(amount);
}

void SplitPaymentPanel::setPointBalance(Money balance)
{
    m_balance = balance;
    lblPointBalance->setText(pointBalanceText(balance));
}

SplitPayment SplitPaymentPanel::split() const
{
    SplitPayment split;
    split.usePoint = moneyOf(edtUsePoint);
    split.card = moneyOf(edtSplitCard);
    split.cash = moneyOf(edtSplitCash);
    split.miPay = moneyOf(edtSplitMiPay);
    split.etc = moneyOf(edtSplitEtc);
    return split;
}

// Replaces all five texts. setText does not emit returnPressed, so fieldEntered can call this
// without starting itself again.
void SplitPaymentPanel::showSplit(const SplitPayment &split)
{
    edtUsePoint->setText(split.usePoint.display());
    edtSplitCard->setText(split.card.display());
    edtSplitCash->setText(split.cash.display());
    edtSplitMiPay->setText(split.miPay.display());
    edtSplitEtc->setText(split.etc.display());
}

void SplitPaymentPanel::open()
{
    show();
    edtUsePoint->setFocus();
    edtUsePoint->selectAll();
}

bool SplitPaymentPanel::amountsStorable()
{
    const std::pair<QString, QLineEdit *> fields[] = {{u"적립금사용"_s, edtUsePoint},
                                                     {u"카드입금액"_s, edtSplitCard},
                                                     {u"현금입금액"_s, edtSplitCash},
                                                     {u"미수금액"_s, edtSplitMiPay},
                                                     {u"기타금액"_s, edtSplitEtc}};
    for (const auto &[caption, edit] : fields) {
        // Has to come before moneyOf, which would turn an unreadable text into a default amount
        // and hide it from the next test.
        if (refuseUnreadable(m_asker, caption, edit))
            return false;
        if (refuseUnstorable(m_asker, caption, moneyOf(edit))) {
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // Tested last and without moving the cursor, because the amount to be paid has no field in
    // this panel.
    return !refuseUnstorable(m_asker, u"판매금액"_s, m_amount ? m_amount() : Money());
}

void SplitPaymentPanel::fieldEntered(SplitField field)
{
    if (!amountsStorable())
        return;
    SplitPayment current = split();
    bool refused = false;
    if (field == SplitField::UsePoint) {
        // Kept to notice a changed answer: with 5000 asked and 5000 returned the cursor goes on to
        // the card, with any other result it stays on the points.
        const Money asked = current.usePoint;
        current.usePoint = confirmPointsUsed(m_asker, m_balance, asked);
        refused = current.usePoint != asked;
    }
    completeSplitField(current, field, m_amount ? m_amount() : Money());
    // Shown after a refusal too, so the points field holds what confirmPointsUsed returned and not
    // what was typed.
    showSplit(current);

    QWidget *next = nullptr;
    switch (field) {
    case SplitField::UsePoint:
        next = refused ? edtUsePoint : edtSplitCard;
        break;
    case SplitField::Card:
        next = edtSplitCash;
        break;
    case SplitField::Cash:
        next = edtSplitMiPay;
        break;
    case SplitField::MiPay:
        next = edtSplitEtc;
        break;
    case SplitField::Etc:
        // The last stop is a button, so the cast below yields null and no text is selected.
        next = btnSplitApply;
        break;
    }
    next->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(next))
        edit->selectAll();
}
