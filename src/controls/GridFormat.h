#pragma once

// How a grid turns its values into text: the cells, the footer sums, the
// filter row's match and the sort order. The grid widget
// (controls/ui/DataGrid.h) and the exports (controls/GridExport.h) use these,
// so a list reads the same on screen, in a file and on paper.
//
// Values come as the screens give them: money QVariant::fromValue(Money) (a
// whole number or a double counts as units), dates QDate, times QTime,
// date-times QDateTime, tick boxes bool. A QString shows as given whatever the
// kind, so a screen may hand over text it has formatted itself. An invalid
// QVariant is an empty cell.

#include "controls/GridColumn.h"

#include <QString>
#include <QVariant>

// Integer, Money and Real: right-aligned on screen and in the HTML export.
bool gridIsNumeric(GridColumn::Kind kind);

// True when the cell shows a tick box: only a bool in a Check column does.
bool gridHasTickBox(const GridColumn &column, const QVariant &value);

// The text of a cell:
// - Money: "#,##0" of the whole units, rounded half away from zero ("1,234,567", "-1,500"; 2.5 gives "3");
// - Integer: the number without grouping ("12345"); Real: up to 15 significant digits ("2.5");
// - Date: "yyyy-MM-dd" (of a QDateTime too); Time: "hh:mm:ss" (of a QDateTime too);
//   DateTime: "yyyy-MM-dd hh:mm:ss" (a QDate alone gives "yyyy-MM-dd"); a column with a format of its own
//   uses that instead;
// - Check: a tick box reads "1" or "0" (the filter and the exports see that text; the screen draws the box);
// - an empty cell is empty; a value the kind does not expect shows as QVariant::toString() gives it.
QString gridDisplayText(const GridColumn &column, const QVariant &value);

// The footer of a column over the values of the rows shown: for a column with footerSum, the sum in the column's
// display form ("1,017,500" for money); empty cells add nothing. A column with a footer caption shows that instead. Empty when the column has no footerSum or its kind
// does not sum (only Integer, Money and Real do).
QString gridFooterText(const GridColumn &column, const QVariantList &values);
// The same footer as a value, for the exports: the sum as a number of the column's kind (Money, qlonglong or
// double), the caption as a QString, or an invalid QVariant for an empty footer cell. gridDisplayText() of it is
// gridFooterText().
QVariant gridFooterValue(const GridColumn &column, const QVariantList &values);

// The filter row: true when the cell's display text contains the filter text, case aside. An empty filter accepts
// every cell.
bool gridFilterAccepts(const GridColumn &column, const QVariant &value, const QString &filter);

// The sort order of two cells of the column: negative, 0 or positive. Empty cells first; numbers, money, dates and
// tick boxes by value; text by its letters (Hangul syllables sort in dictionary order that way), case aside.
int gridCompare(const GridColumn &column, const QVariant &a, const QVariant &b);
