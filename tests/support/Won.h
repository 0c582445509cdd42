#pragma once

// An amount of whole won, as the tests write their figures.

#include "store/Money.h"

inline Money won(qint64 units)
{
    return Money::fromUnits(units);
}
