/*
 * Gives an embedded screen its one-time start and its keyboard focus: the first show event runs
 * firstShown(), and showInOwner() then builds on the field focused there.
 */
#include "goods/ui/EmbeddedSale.h"

#include <QLabel>

void EmbeddedSale::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before the call, so a show event raised from within firstShown() cannot run it again.
    m_shown = true;
    firstShown();
}

void EmbeddedSale::showInOwner()
{
    show();
    QWidget *chosen = focusWidget();
    if (chosen && chosen != this && isAncestorOf(chosen))
        chosen->setFocus();
    else
        setFocus();
}

QLabel *saleCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    QFont big = caption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    caption->setFont(big);
    return caption;
}
