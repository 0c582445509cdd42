#pragma once

// The one grid control of every list in the program: a table with sorting by
// column, an optional filter row, optional footer sums, column layouts kept in
// pomispt.ini, hidden columns, tick-box columns and export to text, CSV and
// HTML. The texts of the cells and the exported files come from the UI-free
// controls/GridFormat.h and controls/GridExport.h.

#include "controls/GridColumn.h"
#include "controls/GridExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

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
    // text they can show in this grid's fonts: the widest date, time or
    // date-time of a column of that kind, or the sample text given for a
    // field ("000-0000-0000"). A column keeps its width when that is more.
    QList<GridColumn> fittedColumns(QList<GridColumn> columns, const QHash<QString, QString> &samples = {}) const;
    const QList<GridColumn> &columns() const;

    // One value per column, in the order of the columns. Money values are
    // QVariant::fromValue(Money); dates QDate, times QTime, date-times QDateTime.
    void setRows(const QList<QVariantList> &rows);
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

    int currentRow() const; // -1 when there is none
    void setCurrentRow(int row);

    void setFilterRowVisible(bool visible);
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

    bool exportTo(const QString &fileName, ExportFormat format) const;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    Private *d;
};
