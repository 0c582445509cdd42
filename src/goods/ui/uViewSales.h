#pragma once

// The lines of one goods sale ("판매 내역 보기"): a small window that stays on
// top, centred on the screen and slightly see-through, opened from the member
// account screen and from the goods report with a sales code.

#include <QDialog>
#include <QString>

class DataGrid;
class TDm;

class TFrmViewSales : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmViewSales(TDm &dm, QWidget *parent = nullptr);

    // Reads the lines of the sale with that code, in line order. False (and
    // an empty list) when the database could not be read.
    bool showSale(const QString &saleCode);
    DataGrid *grid() const { return grdLines; }

private:
    TDm &m_dm;
    DataGrid *grdLines;
};
