#pragma once

// Rows of a selection as a grid shows them: the column names and, per row,
// the values in column order. Money comes as QVariant::fromValue(Money),
// dates as QDate, date-times as QDateTime, times as QTime, whole numbers as
// qlonglong, NULL as an invalid QVariant. A data service returns GridRows
// for a list that shows the columns of its statement; a screen picks the
// columns of its grid with pick().

#include "controls/GridTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace fb {
class Attachment;
class Statement;
class Value;
} // namespace fb

struct GridRows
{
    QStringList columns;
    QList<QVariantList> rows;

    int columnOf(const QString &column) const { return int(columns.indexOf(column)); }
    // The value of the named column; an invalid QVariant for an unknown column or row.
    QVariant value(int row, const QString &column) const;
    // The rows with the values of the named columns only, in that order.
    QList<QVariantList> pick(const QStringList &wanted) const;
};

// A database value as a grid cell takes it.
QVariant gridValue(const fb::Value &value);
// Runs the prepared statement (parameters bound) and reads every row.
GridRows readGridRows(fb::Statement &statement);
// The same rows held compactly (controls/GridTable.h), for lists that may run
// to a whole centre's members or years of visits. BOOLEAN columns come as
// bool (tick boxes in a grid), the others as gridValue() gives them. Every
// column is typed by the statement (GridTable::setColumnKind), so a column
// without a value suggests the kind of its declared type.
GridTable readGridTable(fb::Statement &statement);
// Runs the statement and steps through its rows without keeping them; the
// number of rows (the floor of a list for the benchmarks).
int fetchRows(fb::Statement &statement);

// The rows of one selection read slice by slice, so that a screen shows the
// first of a long list while the rest is read: the reader holds its own
// read-only transaction, the statement and its open cursor until the last
// row is read (then it commits) or it is destroyed (then it rolls back).
// The slices, appended in turn (GridTable::append), are the table that
// readGridTable() gives for the same statement.
//
//   auto reader = std::make_unique<GridTableReader>(db, sql);
//   reader->statement().set(u"SDATE"_s, from);
//   GridTable first = reader->read(200);
//   while (!reader->atEnd()) first.append(reader->read(2000));
//
// It runs on the thread that made it, between the turns of its event loop:
// the attachment's statements are never run from two threads at once.
class GridTableReader
{
public:
    GridTableReader(const fb::Attachment &db, const QString &sql);
    ~GridTableReader();
    GridTableReader(const GridTableReader &) = delete;
    GridTableReader &operator=(const GridTableReader &) = delete;

    // For binding the parameters before the first read.
    fb::Statement &statement();
    // Up to `rows` more rows, with every column typed; the first read opens
    // the cursor. Throws fb::Error.
    GridTable read(int rows);
    // Every row not read yet.
    GridTable readAll();
    bool atEnd() const;
    // The rows read so far.
    int rowsRead() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
