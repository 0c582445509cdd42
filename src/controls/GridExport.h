#pragma once

// Writing a grid to a file: a line of captions, then one line per row, every
// cell as gridDisplayText() gives it (controls/GridFormat.h). The grid widget
// writes what the operator sees (DataGrid::exportTo); reports and printed lists
// write their own columns and rows the same way.
//
// Text, Csv and Html are UTF-8, Rtf 7-bit ASCII; lines end in "\r\n". A footer row (GridExportRows::footer), the
// "합계" row of the grid, comes after the rows in every format.
// - Text: cells separated by tabs; a tab or line break inside a cell becomes a space.
// - Csv: cells separated by commas; a cell holding a comma, a quote or a line break goes in quotes, its quotes
//   doubled. The file starts with the UTF-8 byte order mark, so that spreadsheet programs read the Hangul as UTF-8.
// - Html: a page with one table, captions in <th>, numeric columns (gridIsNumeric) right-aligned; cells
//   HTML-escaped, line breaks as <br>; the footer bold.
// - Text, Csv and Html are opened by spreadsheet programs as well: a text cell that begins with "=", "+", "-",
//   "@", a tab or a carriage return gets a leading apostrophe, so that it is never run as a formula. The numbers
//   of a numeric column stay as they are ("-1,000").
// - Rtf: a table on A4, upright when it fits, turned when it is wide; every column as wide as its widest text (a
//   longer text wraps), and a table too wide for a turned page in a smaller font with its columns narrowed to fit.
//   The captions bold in a header row, numeric columns right-aligned, the footer bold. Every character beyond ASCII
//   as a Unicode escape (\uN? with N the signed 16-bit value; a character outside the basic plane as its two
//   UTF-16 halves), backslashes and braces escaped, line breaks as \line. A long list is written as one table per
//   100 rows, one under the other: readers lay out many short tables far faster than one long one.
// - Xlsx: a workbook with one sheet; the captions bold in a frozen first row. Cells keep their type: Integer and
//   Real columns as numbers, Money as a number of units shown "#,##0", Date, DateTime and Time columns as dates
//   and times of the spreadsheet ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss"); Check cells as the text "1"
//   or "0"; a QString, in any column, as text (never as a formula, whatever it begins with); a value the column's
//   kind does not expect as its text; an empty cell left empty. Column widths follow GridColumn::width. The footer
//   is a bold row of values: the sums as numbers, not formulas.

#include "controls/GridColumn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

enum class GridExportFormat { Text, Csv, Html, Rtf, Xlsx };

// The rows to write: rowCount rows; value(row, i) is the cell of the i-th of the given columns.
struct GridExportRows
{
    int rowCount = 0;
    std::function<QVariant(int row, int column)> value;
    // The footer row under the rows, one value per given column as gridFooterValue() gives it (a sum or the
    // caption "합계"); empty when the list has no footer. A shorter footer leaves the cells after it empty.
    QVariantList footer{};
};

// Called now and then (every few hundred rows, and once at the end) with the number of rows written.
using GridExportProgress = std::function<void(int rowsWritten)>;

// The bytes of the file (a workbook goes through a temporary file; empty when it cannot be written). columns: the
// columns to write, in the order to write them (their visible flag is not looked at: leave out what should not be
// written). rows: one value per given column, in the same order; a shorter row leaves the cells after it empty. A
// value that is a QString is written as it is.
QByteArray gridExportBytes(GridExportFormat format, const QList<GridColumn> &columns, const QList<QVariantList> &rows);

// Writes the rows to the file, one row at a time (a long list is not copied first). The file is replaced only
// once the whole of it is written; false when it cannot be (a folder that does not exist, no room, no permission),
// and then no file is left behind.
bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const GridExportRows &rows, const GridExportProgress &progress = {});

// The same over rows held in a list (one value per given column, in the same order).
bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const QList<QVariantList> &rows);

// The file types of the save dialog of a list, in the dialog's order.
struct GridExportType
{
    QString filter;    // the dialog's filter text: "쉼표 구분자 텍스트 파일 (*.csv)"
    QString extension; // without the dot: "csv"
    GridExportFormat format;
};

// "텍스트 파일(*.txt)", "쉼표 구분자 텍스트 파일 (*.csv)", "HTML file (*.htm)", "서식있는 텍스트 파일 (*.rtf)",
// "엑셀(*.xlsx)".
QList<GridExportType> gridExportTypes();

// The type whose filter text is given (the dialog's selected filter); the first when none matches.
GridExportType gridExportTypeOf(const QString &filter);

// The file name with "." and the type's extension appended unless it already ends in them, case aside:
// "a" gives "a.csv", "b.CSV" stays, "bcsv" gives "bcsv.csv".
QString withExportExtension(const QString &fileName, const GridExportType &type);
