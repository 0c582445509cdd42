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

namespace fb {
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
// bool (tick boxes in a grid), the others as gridValue() gives them.
GridTable readGridTable(fb::Statement &statement);
// Runs the statement and steps through its rows without keeping them; the
// number of rows (the floor of a list for the benchmarks).
int fetchRows(fb::Statement &statement);
