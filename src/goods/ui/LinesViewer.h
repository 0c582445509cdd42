#pragma once

// The small read-only window of a document's lines (a sale's, a purchase's):
// stays on top, centred on the screen, slightly see-through, with the lines
// in a grid and "닫기".

#include "controls/GridColumn.h"

#include <QDialog>
#include <QList>
#include <QString>

class DataGrid;

class LinesViewer : public QDialog
{
    Q_OBJECT

public:
    LinesViewer(const QString &title, const QList<GridColumn> &columns, QWidget *parent);
    DataGrid *grid() const { return grdLines; }

protected:
    DataGrid *grdLines;
};
