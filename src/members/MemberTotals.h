#pragma once

// The one statement that moves a member's running totals in TB_CUSTOMER.
//
// Every document that changes a member's totals (a program sale, its refund,
// a goods sale, a payment on account, a locker rental, and the delete of any
// of them) computes a MemberTotalsChange with the point rule and applies it
// here, inside the transaction that writes the document, so that the document
// and the totals are stored together or not at all.
//
// The assignments are relative ("TOTAMOUNT = TOTAMOUNT + :amount"): two desks
// writing documents of one member at the same moment both count, the later
// one after running again on the update conflict (fb::committedWithRetry).
// LASTORDER only ever moves forward, also when another desk has moved it
// since the screen opened.

#include "members/PointRule.h"

namespace fb {
class Transaction;
}

// Applies the change to the member's row in the caller's transaction, which
// the caller commits. Amounts go in as whole units. Throws fb::Error.
void applyMemberTotals(fb::Transaction &tr, qint64 custNo, const MemberTotalsChange &change);
