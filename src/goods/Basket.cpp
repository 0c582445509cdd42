#include "goods/Basket.h"

bool linePriceFits(Money price)
{
    return price <= kMaxLinePrice && price >= -kMaxLinePrice;
}

bool lineQtyFits(int qty)
{
    return qty <= kMaxLineQty && qty >= -kMaxLineQty;
}

Money basketTotalOf(Money sumOfLines)
{
    // Integer division truncates toward zero.
    return Money::fromUnits(sumOfLines.raw() / Money::kScale);
}
