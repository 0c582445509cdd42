#pragma once

// Writing a grid to a file: a line of captions, then one line per row, every
// cell as gridDisplayText() gives it (controls/GridFormat.h). The grid widget
// writes what the operator sees (DataGrid::exportTo); reports and printed lists
// write their own columns and rows the same way.
//
// All formats are UTF-8 with lines ending in "\r\n".
// - Text: cells separated by tabs; a tab or line break inside a cell becomes a space.
// - Csv: cells separated by commas; a cell holding a comma, a quote or a line break goes in quotes, its quotes
//   doubled. The file starts with the UTF-8 byte order mark, so that spreadsheet programs read the Hangul as UTF-8.
// - Html: a page with one table, captions in <th>, numeric columns (gridIsNumeric) right-aligned; cells
//   HTML-escaped, line breaks as <br>.

#include "controls/GridColumn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

enum class GridExportFormat { Text, Csv, Html };

// The bytes of the file. columns: the columns to write, in the order to write them (their visible flag is not
// looked at: leave out what should not be written). rows: one value per given column, in the same order; a
// shorter row leaves the cells after it empty. A value that is a QString is written as it is.
QByteArray gridExportBytes(GridExportFormat format, const QList<GridColumn> &columns, const QList<QVariantList> &rows);

// Writes gridExportBytes() to the file. The file is replaced only once the whole of it is written; false when it
// cannot be (a folder that does not exist, no room, no permission).
bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const QList<QVariantList> &rows);
