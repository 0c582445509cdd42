/*
 * Holds a list's rows in a GridTable and serves them to a view through a proxy that sorts and
 * filters. GridModel answers the view's roles from the raw cell values; a typed text goes through
 * setData() and editedValue() to setCell(), which stores it and signals the change before the
 * cellEdited callback runs. GridProxy reads the same table directly through m_source, by source
 * row, in both filterAcceptsRow() and lessThan(). Its sort keys live in m_keys, and the base class
 * is told only the first key's column.
 */
#include "controls/ui/GridModel.h"

#include "controls/GridFormat.h"
#include "store/Money.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using Kind = GridColumn::Kind;

namespace {

// The field names keep the order of the columns, so one column number serves both m_columns and
// the table built from these names.
QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &c : columns)
        fields << c.field;
    return fields;
}

// The value of an editable cell as its editor shows it: numbers without
// separators, money with its decimals and no trailing zeros.
QString editText(const GridColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (column.kind == Kind::Money && value.canConvert<Money>()) {
        const qint64 raw = value.value<Money>().raw();
        QString text = QString::number(raw / 10000);
        // The sign stays with the whole part, so the rest is taken without it: raw -12500 gives
        // "-1" and 2500, padded and trimmed to "25", hence "-1.25".
        if (const qint64 rest = std::abs(raw % 10000); rest != 0) {
            QString decimals = QString::number(rest).rightJustified(4, u'0');
            while (decimals.endsWith(u'0'))
                decimals.chop(1);
            // A whole part of zero has lost the sign: raw -500 gives 0 and 500, which becomes
            // "0500", then "05", and the text must read "-0.05".
            if (raw < 0 && raw / 10000 == 0)
                text = QStringLiteral("-0");
            text += u'.' + decimals;
        }
        return text;
    }
    return value.toString();
}

// What the operator typed, as a value of the column's kind; nothing when the
// text is not one.
std::optional<QVariant> editedValue(const GridColumn &column, const QString &typed)
{
    const QString text = typed.trimmed();
    switch (column.kind) {
    case Kind::Money:
    case Kind::Integer: {
        // Read as the cell's editor lets it be typed (cellEditRules); an
        // emptied cell keeps its value.
        const auto amount = text.isEmpty() ? std::nullopt : readAmount(text, *cellEditRules(column.kind));
        if (!amount)
            return std::nullopt;
        if (column.kind == Kind::Money)
            return QVariant::fromValue(*amount);
        // The nine whole digits cellEditRules() allows fit an int: 999,999,999 is below
        // 2,147,483,647.
        return QVariant(int(amount->wholeUnits()));
    }
    case Kind::Real: {
        bool ok = false;
        // Grouping commas are dropped first, so "1,234.5" reads as 1234.5. An empty text fails to
        // convert and is refused like any other text that is not a number.
        const double d = QString(text).remove(u',').toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case Kind::Text:
        // Text is stored as typed, outer spaces included; the trimmed copy serves the number
        // kinds.
        return QVariant(typed);
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<AmountRules> cellEditRules(GridColumn::Kind kind)
{
    switch (kind) {
    case Kind::Money:
        // Decimals beyond Money's four are taken and rounded, as they always were.
        return AmountRules{.decimals = 8};
    case Kind::Integer:
        return AmountRules{.decimals = 0, .wholeDigits = 9};
    default:
        return std::nullopt;
    }
}

void GridModel::resetColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // The new table is empty but already knows the fields, so rows can be appended to it straight
    // away.
    m_table = GridTable(fieldsOf(columns));
    endResetModel();
}

void GridModel::replaceRows(const QList<QVariantList> &rows)
{
    replaceTable(GridTable::fromRows(fieldsOf(m_columns), rows));
}

void GridModel::replaceTable(GridTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void GridModel::appendTable(GridTable rows)
{
    // An insertion must span at least one row: with 100 rows, 50 more are announced as 100 to 149,
    // but none would give 100 to 99.
    if (rows.rowCount() == 0)
        return;
    const int first = m_table.rowCount();
    beginInsertRows({}, first, first + rows.rowCount() - 1);
    m_table.append(std::move(rows));
    endInsertRows();
}

QVariant GridModel::raw(int row, int column) const
{
    return m_table.value(row, column);
}

QString GridModel::text(int row, int column) const
{
    return gridDisplayText(m_columns.at(column), raw(row, column));
}

bool GridModel::hasBox(int row, int column) const
{
    return gridHasTickBox(m_columns.at(column), raw(row, column));
}

bool GridModel::setBox(int row, int column, bool checked)
{
    // Returning before anything is stored keeps checkChanged from being called for a box that did
    // not change.
    if (!hasBox(row, column) || raw(row, column).toBool() == checked)
        return false;
    m_table.setValue(row, column, checked);
    const QModelIndex cell = index(row, column);
    // The signal goes out before checkChanged is called, so the callback finds views and proxy
    // already told. It gets the source row, which sorting does not move.
    emit dataChanged(cell, cell, {Qt::CheckStateRole, kRawValueRole});
    if (checkChanged)
        checkChanged(row, column, checked);
    return true;
}

void GridModel::setCell(int row, int column, const QVariant &value)
{
    // A cell outside the table is ignored without a signal.
    if (row < 0 || row >= m_table.rowCount() || column < 0 || column >= m_columns.size())
        return;
    m_table.setValue(row, column, value);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole, kRawValueRole});
}

bool GridModel::isEditable(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return false;
    const GridColumn &c = m_columns.at(column);
    // The flag alone is not enough: the kinds listed are those editedValue() can read back from
    // typed text.
    return c.editable && (c.kind == Kind::Text || c.kind == Kind::Integer || c.kind == Kind::Money || c.kind == Kind::Real);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_table.rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A box speaks for itself; its "1" or "0" is for filters and files.
        return hasBox(index.row(), index.column()) ? QString() : text(index.row(), index.column());
    case Qt::CheckStateRole:
        // An invalid value, unlike Unchecked, tells the view to draw no box at all.
        if (!hasBox(index.row(), index.column()))
            return {};
        return raw(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const Kind kind = m_columns.at(index.column()).kind;
        if (kind == Kind::Check)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignVCenter | (gridIsNumeric(kind) ? Qt::AlignRight : Qt::AlignLeft));
    }
    case kRawValueRole:
        return raw(index.row(), index.column());
    case kKindRole:
        return int(m_columns.at(index.column()).kind);
    case Qt::EditRole:
        return isEditable(index.column()) ? editText(m_columns.at(index.column()), raw(index.row(), index.column()))
                                          : QVariant();
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range get the base class's answer, which is the row
    // number for a row header.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString(m_columns.at(section).caption + m_sortMarks.value(section));
    // Without this the first click would sort descending under some styles.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A read-only box is still drawn, since data() gives its state; it just cannot be clicked.
    if (hasBox(index.row(), index.column()) && !m_columns.at(index.column()).readOnly)
        flags |= Qt::ItemIsUserCheckable;
    if (isEditable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::EditRole) {
        if (!isEditable(index.column()))
            return false;
        // A refused text returns here, with the cell untouched and cellEdited not called. An
        // accepted one counts as an edit even when it equals the value already there, as nothing
        // compares the two.
        const auto typed = editedValue(m_columns.at(index.column()), value.toString());
        if (!typed)
            return false;
        setCell(index.row(), index.column(), *typed);
        if (cellEdited)
            cellEdited(index.row(), index.column());
        return true;
    }
    if (!index.isValid() || role != Qt::CheckStateRole || m_columns.at(index.column()).readOnly)
        return false;
    // Only Checked ticks the box; other states clear it. The result is false when the box already
    // shows the state.
    return setBox(index.row(), index.column(), value.toInt() == Qt::Checked);
}

GridProxy::GridProxy(GridModel *source)
    : m_source(source)
{
    setSourceModel(source);
}

void GridProxy::clearFilters()
{
    // This has to be worked out before the list is cleared; with no filter set, the costly
    // remapping is skipped.
    const bool any = std::any_of(m_filters.cbegin(), m_filters.cend(), [](const QString &f) { return !f.isEmpty(); });
    m_filters.clear();
    if (any)
        refilter();
}

void GridProxy::setFilter(int column, const QString &text)
{
    // The list grows only as far as needed: a filter for column 4 makes it five long, the new
    // entries empty. Clearing a column that had no filter then ends at the comparison below.
    if (m_filters.size() <= column)
        m_filters.resize(column + 1);
    if (m_filters.at(column) == text)
        return;
    m_filters[column] = text;
    refilter();
}

void GridProxy::refilter()
{
    // invalidateFilter() would take the rows that come and go out of the
    // sorted list one stretch at a time, each stretch moving the rest of the
    // list: with the rows of a sorted list scattered, that grows with the
    // square of the rows. Mapping the rows anew filters each row once and
    // sorts only those that pass; the current row and the selection are kept.
    invalidate();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    const QList<GridColumn> &columns = m_source->columns();
    // The filter list may be shorter than the columns, or longer after the columns were replaced,
    // so only the common part is read. A row must pass each filter that is set.
    const int count = std::min(int(m_filters.size()), int(columns.size()));
    for (int column = 0; column < count; ++column) {
        const QString &filter = m_filters.at(column);
        if (!filter.isEmpty() && !gridFilterAccepts(columns.at(column), m_source->raw(sourceRow, column), filter))
            return false;
    }
    return true;
}

void GridProxy::setSortKeys(const QList<GridSortKey> &keys)
{
    const int count = m_source->columnCount();
    m_keys.clear();
    for (const GridSortKey &key : keys) {
        // Keys for columns that do not exist are dropped, and of two keys for one column the first
        // wins. lessThan() relies on this, as it uses the column numbers unchecked.
        if (key.column >= 0 && key.column < count
            && std::none_of(m_keys.cbegin(), m_keys.cend(), [&](const GridSortKey &k) { return k.column == key.column; }))
            m_keys.append(key);
    }
    QHash<int, QString> marks;
    // A single key needs no mark. Sorting by column 3 ascending, then column 0 descending, puts "
    // ▲1" after the caption of column 3 and " ▼2" after that of column 0.
    if (m_keys.size() > 1) {
        for (int i = 0; i < m_keys.size(); ++i)
            marks.insert(m_keys.at(i).column,
                         QStringLiteral(" %1%2").arg(QChar(m_keys.at(i).order == Qt::AscendingOrder ? u'▲' : u'▼')).arg(i + 1));
    }
    m_source->setSortMarks(marks);
    // The keys carry their own directions; the base class sorts ascending by them.
    const int column = m_keys.isEmpty() ? -1 : m_keys.first().column;
    // The base class does nothing when asked again for the column and order it has, yet the keys
    // may differ: the first may have turned to descending or a second been added. invalidate()
    // forces the new sort. The call below names the base class because the override sort() would
    // lead back here. Column -1 restores the order of the source.
    if (sortColumn() == column && sortOrder() == Qt::AscendingOrder)
        invalidate();
    else
        QSortFilterProxyModel::sort(column, Qt::AscendingOrder);
}

void GridProxy::sort(int column, Qt::SortOrder order)
{
    if (column < 0) {
        setSortKeys({});
        return;
    }
    QList<GridSortKey> keys;
    if (m_addingKeys) {
        keys = m_keys;
        // A column already among the keys keeps its rank and only takes the new direction: with
        // keys on 2 and 5, a click on 5 leaves it second. A new column goes last.
        const auto at = std::find_if(keys.begin(), keys.end(), [&](const GridSortKey &k) { return k.column == column; });
        if (at != keys.end())
            at->order = order;
        else
            keys.append({column, order});
    } else {
        keys.append({column, order});
    }
    setSortKeys(keys);
}

bool GridProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const GridTable &table = m_source->table();
    for (const GridSortKey &key : m_keys) {
        // Both indexes belong to the source model, so their rows address the table directly. The
        // first key that tells the rows apart decides; later keys count only on a tie.
        const int order = table.compare(m_source->columns().at(key.column), key.column, left.row(), right.row());
        if (order != 0)
            return key.order == Qt::AscendingOrder ? order < 0 : order > 0;
    }
    // Rows equal in every key are not less than each other either way round, as a strict ordering
    // requires.
    return false;
}
