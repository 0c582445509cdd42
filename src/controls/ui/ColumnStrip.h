#pragma once

#include <QList>
#include <QWidget>

class QTableView;

// A row of widgets, one per column, kept under (or over) the columns of the
// table: same x, same width, hidden with the column, scrolled with it.
// DataGrid's filter row and footer.
class ColumnStrip : public QWidget
{
public:
    ColumnStrip(const QTableView *view, QWidget *parent);

    QWidget *area() const { return m_area; }

    // The cells are children of area(), one per column in column order; the
    // cells set before are deleted.
    void setCells(const QList<QWidget *> &cells);
    // Places the cells over their columns again.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const QTableView *m_view;
    QWidget *m_area;
    QList<QWidget *> m_cells;
};
