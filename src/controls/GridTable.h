#pragma once

// Rows of a list held column by column in compact form: whole numbers, money,
// dates, times and date-times as one 64-bit number per cell, texts in one
// buffer per column. A report of 100,000 members with forty columns takes tens
// of megabytes this way, where a QVariant per cell would take hundreds.
//
// Cells go in and come out as QVariant, in the forms the grid formatting
// expects (controls/GridFormat.h): money QVariant::fromValue(Money), whole
// numbers qlonglong, dates QDate, times QTime, date-times QDateTime, tick boxes
// bool, texts QString; an invalid QVariant is an empty cell (NULL). A column
// takes the type of its first non-empty cell; a column whose cells come in
// mixed types keeps its cells as QVariant from then on (whole numbers read
// before that come back as qlonglong), so what a screen hands over shows and
// sorts as it was given.

#include "controls/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class GridTable
{
public:
    GridTable();
    explicit GridTable(const QStringList &columns);
    GridTable(const GridTable &other);
    GridTable(GridTable &&other) noexcept;
    GridTable &operator=(const GridTable &other);
    GridTable &operator=(GridTable &&other) noexcept;
    ~GridTable();

    // A table of the rows as a screen gives them: one value per column.
    static GridTable fromRows(const QStringList &columns, const QList<QVariantList> &rows);

    const QStringList &columns() const;
    int columnCount() const;
    int rowCount() const;
    // The column of that name, case aside; -1 when there is none.
    int columnOf(const QString &name) const;

    void reserve(int rows);
    // Types a column before its first cell, as a reader that knows the
    // statement's column types does: a column whose cells are all empty then
    // suggests that kind, and a table read in slices takes the same types in
    // every slice. A column that has a type already keeps it.
    void setColumnKind(int column, GridColumn::Kind kind);
    // Appends the rows of a table with the same columns (the next slice of a
    // reading), column by column; the other table is left empty.
    void append(GridTable &&rows);
    // Appends a row: one value per column; missing values are empty cells.
    void appendRow(const QVariantList &values);
    // Appending cell by cell, for readers that fill a row from a result set:
    // one appendCell per column, in column order, then endRow().
    void appendCell(const QVariant &value);
    void endRow();

    // The cell; an invalid QVariant for a row or column out of range.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    bool isNull(int row, int column) const;
    // Replaces a cell (a tick box the operator toggled).
    void setValue(int row, int column, const QVariant &value);
    QVariantList rowValues(int row) const;

    // The order of two rows by one column, as gridCompare() gives it for the
    // column's kind, without building QVariants where the cells are numbers,
    // dates or texts.
    int compare(const GridColumn &info, int column, int rowA, int rowB) const;

    // The kind a grid column of this table's column takes by default: Integer,
    // Money, Real, Date, Time, DateTime or Check after the type of its cells;
    // Text otherwise (an all-empty column too).
    GridColumn::Kind suggestedKind(int column) const;

    // Bytes held by the cells, for the benchmark's figures.
    qsizetype bytesUsed() const;

private:
    struct Column;
    QStringList m_names;
    std::vector<std::unique_ptr<Column>> m_columns;
    int m_rows = 0;
    int m_pendingCell = 0; // the next column of appendCell
};
