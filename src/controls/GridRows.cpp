#include "controls/GridRows.h"

#include "store/FbClient.h"

#include <variant>
#include <vector>

namespace {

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
    const int c = columnOf(column);
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c];
}

QList<QVariantList> GridRows::pick(const QStringList &wanted) const
{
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

GridTable readGridTable(fb::Statement &statement)
{
    auto rs = statement.query();
    GridTable out(rs.columnNames());
    const int columns = out.columnCount();
    // BOOLEAN columns come as bool, so that a grid shows them as tick boxes.
    std::vector<bool> boolean(columns);
    for (int c = 0; c < columns; ++c)
        boolean[c] = rs.isBoolean(c);
    while (rs.next()) {
        for (int c = 0; c < columns; ++c) {
            const fb::Value &v = rs.value(c);
            out.appendCell(boolean[c] && !v.isNull() ? QVariant(v.toBool()) : gridValue(v));
        }
        out.endRow();
    }
    rs.close();
    return out;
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
