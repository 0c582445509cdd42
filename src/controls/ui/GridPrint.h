#pragma once

// Printing a list: the title, the date it was printed, the column captions
// at the top of every page, the rows, an optional total row, and "Page. n"
// at the bottom centre of every page. The columns' widths are scaled so that
// the list fits the page width; cell texts are those of the screen and the
// exports (gridDisplayText, controls/GridFormat.h), numbers right-aligned,
// texts too long for their column cut short with "…".

#include "controls/GridColumn.h"
#include "controls/GridExport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

struct GridPrintJob
{
    QString title;             // the report's caption, at the top
    QDate printDate;           // "출력일 : " + yyyy-MM-dd, bold, above the list
    QList<GridColumn> columns; // the columns to print, in order (their visible flag is not looked at)
    GridExportRows rows;       // value(row, i) is the cell of the i-th column
    QStringList footer;        // one text per column for a last total row ("합계", sums); empty: none
};

// Portrait with margins of half an inch, as the preview starts.
void setUpGridPage(QPrinter &printer);

// Paints every page of the list on the printer, within the printer's margins.
void printGrid(QPrinter &printer, const GridPrintJob &job);

// Qt's print preview over printGrid, portrait; returns when the preview closes.
void previewGrid(QWidget *parent, const GridPrintJob &job);
