#pragma once

// The lines of one purchase ("매입 내역 보기"): a small window that stays on
// top, centred on the screen and slightly see-through, opened from the
// supplier account with a buy code.

#include "goods/ui/LinesViewer.h"

#include <QString>

class TDm;

class TFrmViewBuys : public LinesViewer
{
    Q_OBJECT

public:
    explicit TFrmViewBuys(TDm &dm, QWidget *parent = nullptr);

    // Reads the lines of the purchase with that code, in line order. False
    // (and an empty list) when the database could not be read.
    bool showBuy(const QString &buyCode);

private:
    TDm &m_dm;
};
