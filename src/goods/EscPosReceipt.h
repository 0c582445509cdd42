#pragma once
// The customer receipt as text for a receipt printer that takes ESC/POS
// commands directly (serial, USB printer device or a network printer), as
// opposed to the page drawn through the printer driver (goods/ui/uMiniPrn.h).
//
// The text follows the drawn layout line by line: the text commands of one
// row make one line, each placed at the column of its x position. A column is
// 1.5 mm (15 units of 0.1 mm), the width of a character of the printer's
// standard font on 80 mm paper, counted from the left margin at x 30: 48
// columns fill the 72 mm print width. A Hangul character takes two columns.
// The dashed rule becomes a full line of dashes; the logo and the end mark are
// left out (the printer feeds and cuts instead).
#include "goods/ReceiptLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Characters on one line of the receipt printer.
constexpr int kEscPosColumns = 48;
// Width of one column in 0.1 mm, and the x position of column 0.
constexpr int kEscPosColumnPitch = 15;
constexpr int kEscPosLeftMargin = 30;

// The receipt as lines of text, trailing blanks removed. A line keeps to
// kEscPosColumns where the blanks of its padding allow; the amounts stay
// right-aligned at its end. A text that would run into the next one on its
// row gives up the next one's leading blanks, and when those do not suffice
// the next one goes on a line of its own at its column.
QList<QString> receiptLines(const ReceiptLayout &layout);

// The receipt as printer bytes: ESC @ (initialise), the lines in CP949 each
// ended by "\n", a feed of three lines (ESC d 3) and a partial cut after
// feeding to the cutter (GS V 66 0).
QByteArray escPosBytes(const ReceiptLayout &layout);

// Text to CP949; a character CP949 cannot hold becomes "?". Control characters (below U+0020, and U+007F) are
// left out, a line break or tab becoming a blank: every text of the receipt goes through here, and none of them
// may give the printer a command.
QByteArray toCp949(const QString &text);
// The columns a text takes on the printer: one per byte of its CP949 form.
int escPosWidth(const QString &text);
