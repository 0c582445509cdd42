#pragma once

// The stock of every goods item as of a day: the opening stock plus the
// purchases minus the sales up to the end of that day, and its value at the
// purchase price. Computed, never stored. Failures are thrown as fb::Error.

#include "controls/GridRows.h"

#include <QDate>

namespace fb {
class Attachment;
}

class GoodsStock
{
public:
    explicit GoodsStock(const fb::Attachment &db);

    // One row per goods item (in use or not), in the order of their ids, with
    // the columns GDIDNO, GOODSNAME, GDSPEC, GDINPAY, JQTY (GDINITQTY + bought
    // − sold) and JASAN (GDINPAY × JQTY). Purchases (BDATE) and sales
    // (SDATETIME) count up to 23:59:59 of the day; quantities may be negative.
    GridRows asOf(const QDate &day);

private:
    const fb::Attachment &m_db;
};
