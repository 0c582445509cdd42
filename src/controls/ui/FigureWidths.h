#pragma once

// Widths taken from the fonts rather than fixed pixels, so that a screen
// shrinks to a small desk (1024×768) without cutting a figure short: a date
// field and a total keep room for their widest text, and a button of a tool
// bar may give up its padding before a figure gives up a digit.

#include <QString>

class QDateTimeEdit;
class QLabel;
class QPushButton;

// The date field never gets narrower than its widest date.
void keepDateWhole(QDateTimeEdit *edit);
// The label never gets narrower than the text (the widest figure it shows).
void keepFigureWhole(QLabel *label, const QString &widest);
// The button may shrink to its caption with a little padding.
void letButtonShrink(QPushButton *button);
