#include "controls/ui/HeaderBand.h"

#include "controls/ui/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

HeaderBand::HeaderBand(const DataGrid *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_area(new QWidget(this))
{
    const QHeaderView *header = grid->view()->horizontalHeader();
    const auto later = [this] { relayout(); };
    connect(header, &QHeaderView::sectionResized, this, later);
    connect(header, &QHeaderView::sectionMoved, this, later);
    connect(header, &QHeaderView::sectionCountChanged, this, later);
    connect(header, &QHeaderView::geometriesChanged, this, later);
    connect(grid->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, later);
    fitHeight();
}

void HeaderBand::fitHeight()
{
    // As tall as the column captions under it. A header without columns yet
    // asks for no height at all, which left the band invisible: the caption
    // row's height then comes from the header's font and frame.
    const QHeaderView *header = m_grid->view()->horizontalHeader();
    const int height = std::max(header->sizeHint().height(), header->fontMetrics().height() + 8);
    if (height != maximumHeight() || height != minimumHeight())
        setFixedHeight(height);
}

void HeaderBand::setGroups(const QList<Group> &groups)
{
    m_groups = groups;
    for (const Cell &cell : std::as_const(m_cells))
        delete cell.label;
    m_cells.clear();
    const QList<GridColumn> &columns = m_grid->columns();
    const auto indexOf = [&columns](const QString &field) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).field == field)
                return i;
        return -1;
    };
    QList<int> owner(columns.size(), -1);
    for (int g = 0; g < groups.size(); ++g) {
        const int first = indexOf(groups.at(g).firstField);
        const int last = indexOf(groups.at(g).lastField);
        if (first < 0 || last < first)
            continue;
        for (int i = first; i <= last; ++i)
            owner[i] = g;
    }
    for (int i = 0; i < columns.size();) {
        int last = i;
        if (owner.at(i) >= 0)
            while (last + 1 < columns.size() && owner.at(last + 1) == owner.at(i))
                ++last;
        auto *label = new QLabel(owner.at(i) >= 0 ? groups.at(owner.at(i)).caption : QString(), m_area);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->show();
        m_cells.append({i, last, label});
        i = last + 1;
    }
    fitHeight();
    relayout();
}

QString HeaderBand::groupCaption(const QString &field) const
{
    const QLabel *cell = cellOf(field);
    return cell ? cell->text() : QString();
}

QLabel *HeaderBand::cellOf(const QString &field) const
{
    const QList<GridColumn> &columns = m_grid->columns();
    // The cells date from the last setGroups(), so the ranges are also checked against the present
    // number of columns.
    for (const Cell &cell : m_cells)
        for (int i = cell.first; i <= cell.last && i < columns.size(); ++i)
            if (columns.at(i).field == field)
                return cell.label;
    return nullptr;
}

void HeaderBand::setFirstColumnFixed(bool fixed)
{
    m_firstFixed = fixed;
    relayout();
}

void HeaderBand::relayout()
{
    const QTableView *view = m_grid->view();
    const QWidget *port = view->viewport();
    // The viewport's left edge, in the band's coordinates.
    const int originX = port->mapToGlobal(QPoint()).x() - mapToGlobal(QPoint()).x();
    // The labels are children of m_area, so a cell scrolled partly out of the viewport is clipped
    // at its edge.
    m_area->setGeometry(originX, 0, std::max(0, std::min(port->width(), width() - originX)), height());
    const QHeaderView *header = view->horizontalHeader();
    for (const Cell &cell : std::as_const(m_cells)) {
        int left = 0;
        int right = 0;
        bool shown = false;
        // A group is drawn from the leftmost to the rightmost of its shown
        // columns, wherever they were moved.
        for (int column = cell.first; column <= cell.last && column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int x = header->sectionViewportPosition(column);
            const int end = x + header->sectionSize(column);
            // The first shown column sets both edges, later ones only widen them: columns at 0 to
            // 80 and 200 to 260 give a label from 0 to 260.
            left = shown ? std::min(left, x) : x;
            right = shown ? std::max(right, end) : end;
            shown = true;
        }
        if (shown)
            cell.label->setGeometry(left, 0, right - left, height());
        cell.label->setVisible(shown);
        // Moved after the normal placement and raised, so that the other cells slide beneath it.
        // Once the first column is dragged elsewhere, its cell scrolls like the rest.
        if (shown && m_firstFixed && cell.first == 0 && cell.last == 0 && header->visualIndex(0) == 0) {
            cell.label->move(0, 0);
            cell.label->raise();
        }
    }
}

void HeaderBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}
