/*
 * Lines up one cell widget per table column by reading the geometry of the table's header in
 * relayout(). The strip does not watch the header itself: its owner has to call relayout() after
 * columns move, resize, hide or scroll.
 */
#include "controls/ui/ColumnStrip.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

ColumnStrip::ColumnStrip(const QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_area(new QWidget(this))
{
}

void ColumnStrip::setCells(const QList<QWidget *> &cells)
{
    qDeleteAll(m_cells);
    m_cells = cells;
    int height = 0;
    for (const QWidget *cell : cells)
        height = std::max(height, cell->sizeHint().height());
    setFixedHeight(height);
    relayout();
}

void ColumnStrip::relayout()
{
    const QWidget *port = m_view->viewport();
    // The viewport's left edge in the strip's own coordinates: with the viewport at x 31 and the
    // strip at x 30 the cells' area starts at 1.
    const QPoint origin = port->mapTo(parentWidget(), QPoint()) - pos();
    m_area->setGeometry(origin.x(), 0, port->width(), height());
    const QHeaderView *header = m_view->horizontalHeader();
    for (int column = 0; column < m_cells.size(); ++column) {
        QWidget *cell = m_cells.at(column);
        const bool shown = column < header->count() && !header->isSectionHidden(column);
        if (shown)
            cell->setGeometry(header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
        cell->setVisible(shown);
    }
}

void ColumnStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
