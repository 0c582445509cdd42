#pragma once

// The one grid control of every list in the program: a table with sorting by
// column, an optional filter row, optional footer sums, column layouts kept in
// pomispt.ini, hidden columns, tick-box columns and export to text, CSV and
// HTML. The texts of the cells and the exported files come from the UI-free
// controls/GridFormat.h and controls/GridExport.h.

#include "controls/GridColumn.h"
#include "controls/GridExport.h"
#include "controls/GridTable.h"

#include <QHash>
#include <QPair>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QTableView;

class DataGrid : public QWidget
{
    Q_OBJECT

public:
    using ExportFormat = GridExportFormat;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<GridColumn> &columns);
    // The columns widened, where needed, to their captions and to the widest
    // text they can show in this grid's fonts: a nine-digit amount in a money
    // column, the widest date, time or date-time of a column of that kind, or
    // the sample text given for a field ("000-0000-0000"). A column keeps its
    // width when that is more. setColumns() fits money, date and time columns
    // so itself.
    QList<GridColumn> fittedColumns(QList<GridColumn> columns, const QHash<QString, QString> &samples = {}) const;
    const QList<GridColumn> &columns() const;

    // One value per column, in the order of the columns. Money values are
    // QVariant::fromValue(Money); dates QDate, times QTime, date-times QDateTime.
    void setRows(const QList<QVariantList> &rows);
    // The rows held compactly, for long lists: one table column per grid
    // column, in the order of the columns.
    void setTable(GridTable table);
    // Appends the next rows of a list that is still being read, of the same
    // columns, after the rows there are.
    void appendTable(GridTable rows);
    // While a list is being read: no sorting by a header click, no filter
    // fields, no search dialog, so nothing acts on a part of it unsaid. Off
    // again, everything is as before.
    void setLoading(bool loading);
    bool isLoading() const;
    // All rows as given, before sorting and filtering.
    const GridTable &table() const;
    // Rows as shown (after sorting and filtering).
    int rowCount() const;
    QVariant value(int row, const QString &field) const;
    QVariantList rowValues(int row) const;
    // The text a cell shows ("1,234" for money, "yyyy-MM-dd" for dates); a tick
    // box reads "1" or "0", in the filter and the export as well.
    QString displayText(int row, const QString &field) const;

    // The tick box of a Check column. isChecked() is false where the cell has
    // no box; setChecked() leaves such a cell as it is.
    bool isChecked(int row, const QString &field) const;
    void setChecked(int row, const QString &field, bool checked);

    // A new value for a cell, as the screen gives it (cellEdited is not emitted).
    void setValue(int row, const QString &field, const QVariant &value);
    // Makes the cell current; editCell() also opens its editor when the
    // column is editable.
    void setCurrentCell(int row, const QString &field);
    void editCell(int row, const QString &field);

    int currentRow() const; // -1 when there is none
    void setCurrentRow(int row);

    // Sorts by the fields in turn, each in its own direction; empty: the order
    // the rows were given in. A header click sorts by its column alone, a
    // click with Shift held adds the column to the ones sorted by.
    void sortBy(const QList<QPair<QString, Qt::SortOrder>> &keys);
    QList<QPair<QString, Qt::SortOrder>> sortKeys() const;

    // The first row from `from` on (wrapping round to the top) whose text in
    // the field, or in any shown column when the field is empty, contains the
    // text, case aside; -1 when none does.
    int findRow(const QString &text, const QString &field = {}, int from = 0) const;
    // The search dialog ("찾기", also Ctrl+F in the list): makes the row found current.
    void showFindDialog();

    // The list's context menu offers "필드 감추기" (hides the current column;
    // the current cell moves to the nearest shown column on its left) and
    // "숨긴 필드 보기" (shows every hidden column), after the actions a screen
    // added with addContextAction().
    void setColumnHidingMenu(bool on);
    void addContextAction(QAction *action);
    void hideCurrentColumn();
    void showHiddenColumns();
    // The field of the current cell's column; empty when there is none.
    QString currentField() const;

    void setFilterRowVisible(bool visible);
    // Empties every filter field.
    void clearFilters();
    // Shows the rows whose text in the column contains the text (case-insensitive); empty clears.
    void setFilterText(const QString &field, const QString &text);
    // Until this is called the footer shows whenever a column has footerSum.
    void setFooterVisible(bool visible);
    QString footerText(const QString &field) const;

    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;

    // Restores the column order, widths and visibility from the section of the
    // ini file now and stores them there by saveLayout() and on destruction.
    // One key per column: <FIELD>=<visual index>,<width>,<visible 1/0>; other
    // keys and sections of the file stay as they are. Columns set later by
    // setColumns() take the stored layout as well.
    void setLayoutSection(const QString &iniFile, const QString &section);
    void saveLayout() const;
    // Layouts kept only when the operator asks ("고정"): the same keys, read
    // from or written to the section given, without setLayoutSection().
    void restoreLayoutFrom(const QString &iniFile, const QString &section);
    void saveLayoutTo(const QString &iniFile, const QString &section) const;

    // Writes the list as the operator sees it: the shown columns in their
    // order, the rows as sorted and filtered. progress: see exportGrid().
    bool exportTo(const QString &fileName, ExportFormat format, const GridExportProgress &progress = {}) const;
    // The shown columns in their order (widths as now), and the rows as shown,
    // for printing and exports of the list as it is; the rows carry the footer
    // values (GridExportRows::footer) while the footer shows.
    QList<GridColumn> shownColumns() const;
    GridExportRows shownRows() const;
    // The footer texts of the shown columns; empty when the footer is hidden.
    QStringList shownFooter() const;

    QTableView *view() const;

signals:
    void rowActivated(int row); // double click or Enter
    // The row number of the current row (view order) changed: another row was
    // made current, or sorting, filtering or new rows moved it; -1 for none.
    void currentRowChanged(int row);
    // A tick box changed, by the operator or by setChecked(). The row is in
    // view order after the change (the row may have moved when the grid is
    // sorted by the column); -1 when the filter no longer shows it.
    void checkToggled(int row, const QString &field, bool checked);
    // The operator typed a new value into an editable cell (view order; -1
    // when the filter no longer shows the row). The value is of the column's
    // kind; text that is not a value of it is refused and leaves the cell.
    void cellEdited(int row, const QString &field, const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    Private *d;
};
