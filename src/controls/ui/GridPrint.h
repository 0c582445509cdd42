#pragma once

// Printing a list: the title, a line under it (the period of a report), the
// date it was printed, the group captions and the column captions at the top
// of every page, the rows, an optional total row, and "Page. n" at the bottom
// centre of every page. Cell texts are those of the screen and the exports
// (gridDisplayText, controls/GridFormat.h), numbers right-aligned.
//
// No figure is ever cut: every column is as wide as its widest cell and its
// caption. A list narrower than the page is spread over its width; a wider
// one is printed in a smaller font, down to 7 pt; past that the text columns
// wrap their texts onto more lines, and when even that does not fit, the
// columns are split over several pages, each repeating the first column.

#include "controls/GridColumn.h"
#include "controls/GridExport.h"

#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

struct GridPrintJob
{
    QString title;             // the report's caption, at the top
    QString subtitle;          // a line under the title ("기간: 2026-12-01 ~ 2026-12-31"); empty: none
    QDate printDate;           // "출력일 : " + yyyy-MM-dd, bold, above the list
    QList<GridColumn> columns; // the columns to print, in order (their visible flag is not looked at)
    GridExportRows rows;       // value(row, i) is the cell of the i-th column
    QStringList footer;        // one text per column for a last total row ("합계", sums); empty: none
    // One group caption per column, printed in a row over the column captions;
    // adjacent columns with the same caption share one cell. Empty: no such row.
    QStringList groups;
    // The page's orientation; empty: portrait unless the columns need a
    // landscape page to print at the normal size.
    std::optional<QPageLayout::Orientation> orientation;
    QString docName; // the document's name for the printer; the title when empty
};

// Shows a job on a printer that previewGrid() set up for it.
using GridPreview = std::function<void(QPrinter &printer, const GridPrintJob &job)>;

// Portrait with margins of half an inch.
void setUpGridPage(QPrinter &printer);
// The margins, the job's orientation (given or chosen by the columns' widths)
// and the document name.
void setUpGridPage(QPrinter &printer, const GridPrintJob &job);
// Landscape when the columns are wider than a portrait page at the normal size.
QPageLayout::Orientation gridOrientation(QPrinter &printer, const GridPrintJob &job);

// Paints every page of the list on the printer, within the printer's margins
// and in its orientation.
void printGrid(QPrinter &printer, const GridPrintJob &job);

// The one print path of every list: a printer set up for the job
// (setUpGridPage), then show(printer, job) or, when show is not set, Qt's
// print preview over printGrid; returns when the preview closes.
void previewGrid(QWidget *parent, const GridPrintJob &job, const GridPreview &show = {});
