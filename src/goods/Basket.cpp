/*
 * Checks line limits and barcode-shaped text and truncates totals, the parts of the basket that
 * need no line type.
 */
#include "goods/Basket.h"

#include <algorithm>

bool linePriceFits(Money price)
{
    return price <= kMaxLinePrice && price >= -kMaxLinePrice;
}

bool lineQtyFits(int qty)
{
    return qty <= kMaxLineQty && qty >= -kMaxLineQty;
}

bool looksLikeBarcode(const QString &text)
{
    const qsizetype n = text.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    // Only ASCII digits count; QChar::isDigit would also take digits of other scripts.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Money basketTotalOf(Money sumOfLines)
{
    // Integer division truncates toward zero.
    return Money::fromUnits(sumOfLines.raw() / Money::kScale);
}
