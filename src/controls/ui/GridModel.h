#pragma once

// The table model and the sort-and-filter proxy behind DataGrid. Cell texts,
// the sort order and the filter match come from controls/GridFormat.h.

#include "controls/GridColumn.h"
#include "controls/GridTable.h"
#include "controls/ui/AmountEdit.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What an editor of a cell of that kind lets the operator type, for a number
// column: a count takes whole numbers of up to nine digits, an amount what an
// amount field takes, with up to eight decimals (rounded to Money's four).
// Nothing for the other kinds.
std::optional<AmountRules> cellEditRules(GridColumn::Kind kind);

// The columns and the rows as the screen gave them; a tick box of a Check
// column is checkable.
class GridModel : public QAbstractTableModel
{
public:
    // data() of this role is the value as the screen gave it.
    static constexpr int kRawValueRole = Qt::UserRole;
    // data() of this role is the column's GridColumn::Kind, as an int.
    static constexpr int kKindRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // Called after a tick box changed, with the source row and the column.
    std::function<void(int, int, bool)> checkChanged;
    // Called after the operator typed a new value into an editable cell.
    std::function<void(int, int)> cellEdited;

    const QList<GridColumn> &columns() const { return m_columns; }
    const GridTable &table() const { return m_table; }

    // Drops the rows as well.
    void resetColumns(const QList<GridColumn> &columns);
    // The header keeps its sections through a reset while the column count
    // stays, so the column order, widths and hidden columns survive new rows.
    void replaceRows(const QList<QVariantList> &rows);
    // The same with rows already held compactly: one table column per grid column, in the same order.
    void replaceTable(GridTable table);
    // Appends rows of the same columns after the last one (the next slice of a list being read).
    void appendTable(GridTable rows);
    // Marks after the captions of the columns a list is sorted by, when it is sorted by several (" ▲1").
    void setSortMarks(const QHash<int, QString> &marks)
    {
        m_sortMarks = marks;
        if (!m_columns.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    }

    void setColumnWidth(int column, int width) { m_columns[column].width = width; }
    void setColumnVisible(int column, bool visible) { m_columns[column].visible = visible; }

    // The value of a cell; none where the row is shorter than the columns.
    QVariant raw(int row, int column) const;
    QString text(int row, int column) const;
    bool hasBox(int row, int column) const;
    // False when the cell has no box or already shows the state.
    bool setBox(int row, int column, bool checked);
    // A new value for a cell, as the screen gives it (no cellEdited).
    void setCell(int row, int column, const QVariant &value);
    bool isEditable(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QList<GridColumn> m_columns;
    GridTable m_table;
    QHash<int, QString> m_sortMarks;
};

struct GridSortKey
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// Sorts by value, by one column or several, and filters by the shown text,
// one filter per column.
class GridProxy : public QSortFilterProxyModel
{
public:
    explicit GridProxy(GridModel *source);

    // Empty text: the column filters nothing.
    void setFilter(int column, const QString &text);
    // Filters the rows again only when a filter was set.
    void clearFilters();

    // Sorts by the columns in turn, each in its own direction; empty: the order given.
    void setSortKeys(const QList<GridSortKey> &keys);
    const QList<GridSortKey> &sortKeys() const { return m_keys; }
    // A header click (sort()) while this is on adds its column to the keys
    // (or turns the direction of a column already among them) instead of
    // sorting by it alone.
    void setAddingKeys(bool adding) { m_addingKeys = adding; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void refilter();

    GridModel *m_source;
    QStringList m_filters; // by column; empty for none
    QList<GridSortKey> m_keys;
    bool m_addingKeys = false;
};
