#pragma once

// The lines of one goods sale ("판매 내역 보기"): a small window that stays on
// top, centred on the screen and slightly see-through, opened from the member
// account screen and from the goods report with a sales code.

#include "goods/ui/LinesViewer.h"

#include <QString>

class TDm;

class TFrmViewSales : public LinesViewer
{
    Q_OBJECT

public:
    explicit TFrmViewSales(TDm &dm, QWidget *parent = nullptr);

    // Reads the lines of the sale with that code, in line order. False (and
    // an empty list) when the database could not be read.
    bool showSale(const QString &saleCode);

private:
    TDm &m_dm;
};
