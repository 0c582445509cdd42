/*
 * Runs a prepared statement and turns its cursor into GridRows with a QVariant per cell, a
 * GridTable with typed columns, or a bare row count. Both ways to a GridTable take the column
 * types from typedTable() and the cells from readRows(), which leaves whatever is not a BOOLEAN
 * value to gridValue(). GridTableReader spreads that work over several calls: the first read()
 * opens the cursor, later ones go on from it, and the one that meets the end closes it and
 * commits. Parameters have to be bound before the query runs, since nothing here binds them.
 */
#include "controls/GridRows.h"

#include "store/FbClient.h"

#include <optional>
#include <variant>
#include <vector>

namespace {

// Joins several lambdas into one object whose call operators are overloads of each other, so that
// std::visit picks one by the type held; an alternative that none of them accepts does not
// compile.
template <class... Ts>
struct Overload : Ts...
{
    using Ts::operator()...;
};
template <class... Ts>
Overload(Ts...) -> Overload<Ts...>;

} // namespace

QVariant GridRows::value(int row, const QString &column) const
{
    // The name has to match in case too, unlike in GridTable::columnOf(); an unknown one gives -1,
    // caught below.
    const int c = columnOf(column);
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c];
}

QList<QVariantList> GridRows::pick(const QStringList &wanted) const
{
    // Each name is looked up once, ahead of the rows. An unknown one stays in the list as -1 and
    // gives an empty cell, so every picked row has one value per wanted name.
    QList<int> at;
    for (const QString &w : wanted)
        at << columnOf(w);
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const QVariantList &r : rows) {
        QVariantList picked;
        picked.reserve(at.size());
        for (int c : at)
            picked << (c >= 0 && c < r.size() ? r[c] : QVariant());
        out << picked;
    }
    return out;
}

QVariant gridValue(const fb::Value &v)
{
    return std::visit(Overload{
                          [](std::monostate) { return QVariant(); },
                          [](qint64 x) { return QVariant(qlonglong(x)); },
                          [](double x) { return QVariant(x); },
                          [](const QString &x) { return QVariant(x); },
                          [](const Money &x) { return QVariant::fromValue(x); },
                          [](const QDate &x) { return QVariant(x); },
                          [](const QTime &x) { return QVariant(x); },
                          [](const QDateTime &x) { return QVariant(x); },
                          [](const QByteArray &x) { return QVariant(x); },
                      },
                      v.data());
}

GridRows readGridRows(fb::Statement &statement)
{
    auto rs = statement.query();
    GridRows out;
    out.columns = rs.columnNames();
    while (rs.next()) {
        QVariantList row;
        row.reserve(out.columns.size());
        for (int c = 0; c < out.columns.size(); ++c)
            row << gridValue(rs.value(c));
        out.rows << row;
    }
    rs.close();
    return out;
}

namespace {

// No kind for Other: the column then stays untyped and its first non-empty cell decides.
std::optional<GridColumn::Kind> kindOf(fb::ColumnType type)
{
    using Kind = GridColumn::Kind;
    switch (type) {
    case fb::ColumnType::Integer:
        return Kind::Integer;
    case fb::ColumnType::Scaled:
        return Kind::Money;
    case fb::ColumnType::Real:
        return Kind::Real;
    case fb::ColumnType::Date:
        return Kind::Date;
    case fb::ColumnType::Time:
        return Kind::Time;
    case fb::ColumnType::Timestamp:
        return Kind::DateTime;
    case fb::ColumnType::Boolean:
        return Kind::Check;
    case fb::ColumnType::Text:
        return Kind::Text;
    case fb::ColumnType::Other:
        break;
    }
    return std::nullopt;
}

// An empty table of the statement's columns, each typed by the statement.
GridTable typedTable(const fb::Statement &statement, const QStringList &columns)
{
    GridTable table(columns);
    for (int c = 0; c < table.columnCount(); ++c) {
        if (const auto kind = kindOf(statement.columnType(c)))
            table.setColumnKind(c, *kind);
    }
    return table;
}

// Reads up to `rows` rows (all of them for a negative count) into `out`;
// false when the cursor has no more.
bool readRows(fb::ResultSet &rs, const std::vector<bool> &boolean, GridTable &out, int rows)
{
    const int columns = out.columnCount();
    // A negative count never meets the limit. With exactly `rows` rows left the count ends the
    // loop and the result is true; the end is noticed only by the next call, which adds no row.
    for (int n = 0; rows < 0 || n < rows; ++n) {
        if (!rs.next())
            return false;
        for (int c = 0; c < columns; ++c) {
            const fb::Value &v = rs.value(c);
            // NULL is tested before toBool(), so an empty BOOLEAN cell stays empty and does not
            // become an unticked box.
            out.appendCell(boolean[c] && !v.isNull() ? QVariant(v.toBool()) : gridValue(v));
        }
        out.endRow();
    }
    return true;
}

std::vector<bool> booleanColumns(const fb::ResultSet &rs)
{
    // BOOLEAN columns come as bool, so that a grid shows them as tick boxes.
    std::vector<bool> boolean(rs.columnNames().size());
    for (int c = 0; c < int(boolean.size()); ++c)
        boolean[c] = rs.isBoolean(c);
    return boolean;
}

} // namespace

GridTable readGridTable(fb::Statement &statement)
{
    auto rs = statement.query();
    GridTable out = typedTable(statement, rs.columnNames());
    readRows(rs, booleanColumns(rs), out, -1);
    rs.close();
    return out;
}

struct GridTableReader::Private
{
    Private(const fb::Attachment &db, const QString &sql)
        : tr(db, fb::TxOptions::readOnlyCommitted())
        , statement(tr, sql)
    {
    }

    // Has to stay ahead of the statement, which is built from it; members are destroyed in reverse
    // order.
    fb::Transaction tr;
    fb::Statement statement;
    std::optional<fb::ResultSet> rs;
    std::vector<bool> boolean;
    // Outlives the cursor, so that a read() after the end still returns a table with its columns.
    QStringList columns;
    bool atEnd = false;
    int rowsRead = 0;
};

GridTableReader::GridTableReader(const fb::Attachment &db, const QString &sql)
    : d(std::make_unique<Private>(db, sql))
{
}

GridTableReader::~GridTableReader()
{
    // The cursor goes before its statement and transaction.
    if (d)
        d->rs.reset();
}

fb::Statement &GridTableReader::statement()
{
    return d->statement;
}

GridTable GridTableReader::read(int rows)
{
    // No cursor means either not started or finished; atEnd tells the two apart and keeps a
    // finished statement from running again.
    if (!d->rs && !d->atEnd) {
        d->rs.emplace(d->statement.query());
        d->columns = d->rs->columnNames();
        d->boolean = booleanColumns(*d->rs);
    }
    GridTable out = typedTable(d->statement, d->columns.isEmpty() ? d->statement.columnNames() : d->columns);
    if (d->atEnd)
        return out;
    // False can still come with rows: 250 rows read by 200 give 200, then 50 together with the
    // end.
    if (!readRows(*d->rs, d->boolean, out, rows)) {
        // Everything is read: the cursor and the transaction are let go now,
        // not when the screen lets the reader go.
        d->atEnd = true;
        d->rs->close();
        d->rs.reset();
        d->tr.commit();
    }
    d->rowsRead += out.rowCount();
    return out;
}

GridTable GridTableReader::readAll()
{
    return read(-1);
}

bool GridTableReader::atEnd() const
{
    return d->atEnd;
}

int GridTableReader::rowsRead() const
{
    return d->rowsRead;
}

int fetchRows(fb::Statement &statement)
{
    auto rs = statement.query();
    int rows = 0;
    while (rs.next())
        ++rows;
    rs.close();
    return rows;
}
