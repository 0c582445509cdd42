/*
 * Offers two ways to pay: three buttons emit payWholeClicked() with their kind, while the fourth
 * opens the split panel after asking the screen's callbacks. Opening and cancelling both go
 * through setSplitOpen(), which keeps the panel's visibility and the buttons' enabled state
 * opposite.
 */
#include "goods/ui/PayButtons.h"

#include "controls/ui/FigureWidths.h"
#include "goods/ui/SplitPaymentPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

PayButtons::PayButtons(QWidget *screen) : QObject(screen)
{
    const auto button = [screen](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, screen);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default, and Enter in a field could then press one.
        b->setAutoDefault(false);
        letButtonShrink(b);
        return b;
    };
    btnCash = button(u"현금"_s, u"btnCash"_s);
    btnCard = button(u"카드"_s, u"btnCard"_s);
    btnEtc = button(u"기타"_s, u"btnEtc"_s);
    btnSplit = button(u"복합"_s, u"btnSplit"_s);
    for (const auto &[b, kind] : {std::pair{btnCash, PayKind::Cash}, std::pair{btnCard, PayKind::Card},
                                  std::pair{btnEtc, PayKind::Etc}})
        connect(b, &QPushButton::clicked, this, [this, kind] { emit payWholeClicked(kind); });
    connect(btnSplit, &QPushButton::clicked, this, &PayButtons::openSplit);
}

// Meant to be called once: a second call with the same panel would connect cancelClicked again and
// emit splitCancelled() twice.
void PayButtons::setSplitPanel(SplitPaymentPanel *panel, std::function<bool()> canSplit,
                               std::function<Money()> pointBalance)
{
    m_split = panel;
    m_canSplit = std::move(canSplit);
    m_pointBalance = std::move(pointBalance);
    connect(panel, &SplitPaymentPanel::cancelClicked, this, [this] {
        setSplitOpen(false);
        emit splitCancelled();
    });
}

// Each call makes a new layout, which belongs to the caller until it is added to another one.
QHBoxLayout *PayButtons::row() const
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : {btnCash, btnCard, btnEtc, btnSplit})
        row->addWidget(b);
    row->addStretch();
    return row;
}

void PayButtons::openSplit()
{
    // An empty canSplit counts as permission.
    if (!m_split || (m_canSplit && !m_canSplit()))
        return;
    // Asked anew at each opening, so the panel starts from the current balance; without a callback
    // it gets zero.
    m_split->setPointBalance(m_pointBalance ? m_pointBalance() : Money());
    setSplitOpen(true);
    m_split->open();
}

void PayButtons::setSplitOpen(bool open)
{
    if (m_split)
        m_split->setVisible(open);
    for (QPushButton *b : {btnCash, btnCard, btnEtc, btnSplit})
        b->setEnabled(!open);
}
