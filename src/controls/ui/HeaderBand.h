#pragma once

// A row of group captions over a DataGrid's column captions: each group spans
// a run of adjacent columns (from its first field to its last, in column
// order); a column in no group gets an empty cell of its own. The cells follow
// the columns when they are resized, moved, hidden or scrolled.

#include <QList>
#include <QString>
#include <QWidget>

class DataGrid;
class QLabel;

class HeaderBand : public QWidget
{
    Q_OBJECT

public:
    struct Group
    {
        QString firstField;
        QString lastField;
        QString caption;
    };

    HeaderBand(const DataGrid *grid, QWidget *parent = nullptr);

    // Replaces the groups; call again after the grid's columns change.
    void setGroups(const QList<Group> &groups);
    // The caption of the group over the field's column; empty when none.
    QString groupCaption(const QString &field) const;
    // The cell of the group that covers the field's column, or its own empty cell.
    QLabel *cellOf(const QString &field) const;
    // Keeps the cell of the first column (when it covers that column alone)
    // at the left edge while the columns scroll, over a first column that
    // the screen keeps in view.
    void setFirstColumnFixed(bool fixed);
    // Places the cells over their columns again.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    struct Cell
    {
        int first = 0; // logical column range, both included
        int last = 0;
        QLabel *label = nullptr;
    };

    const DataGrid *m_grid;
    QWidget *m_area;
    QList<Group> m_groups;
    QList<Cell> m_cells;
    bool m_firstFixed = false;
};
