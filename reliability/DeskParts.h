#pragma once

// What the parts of the desks share: Desk.cpp (names, fixture, desk program,
// reports), DocumentDesk.cpp (new documents of every kind) and
// DocumentEdits.cpp (edits and deletes of stored documents, contested by
// other desks).

#include "Desk.h"
#include "lockers/Lockers.h"
#include "store/Money.h"

namespace desk {

inline Money units(qint64 n)
{
    return Money::fromUnits(n);
}

// The rental dialog's fields as it opened the rented locker.
LockerRentalEntry shownRental(const LockerRental &opened);

} // namespace desk
