/*
 * Sets minimum widths from the font and text a widget has at the time of the call, so a later
 * change of either needs another call.
 */
#include "controls/ui/FigureWidths.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

void keepDateWhole(QDateTimeEdit *edit)
{
    // The size hint measures the display format over the edit's date range.
    edit->setMinimumWidth(edit->sizeHint().width());
}

void keepFigureWhole(QLabel *label, const QString &widest)
{
    // Frame and margin count on both sides: 1 and 2 pixels add 6.
    const int frame = label->frameWidth();
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 2 * (frame + label->margin())
                           + label->contentsMargins().left() + label->contentsMargins().right());
}

void letButtonShrink(QPushButton *button)
{
    constexpr int kPadding = 16;
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + kPadding);
}
