#pragma once

// What must hold of the stored documents whatever happened to the desks that
// saved them: no document stored in part, members' running totals equal to
// the sums of their documents, document codes given once, a locker held by
// one rental at a time. Each check returns its findings in words, one per
// line, naming the document; empty when everything holds.

#include "Desk.h"

#include "store/FbClient.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// The cash-book batches and visits that a delete left in part on purpose
// (the cash book deletes one entry, the member account one visit row): the
// batches by remark (ACTBIGO), the visits by time (PUDATETIME, ISO).
struct DeletedParts
{
    QSet<QString> cashBatches;
    QSet<QString> visits;
};

// Documents stored in part: a goods sale or purchase whose lines do not match
// its row (count, amounts) or lines without their row; a payment or supplier
// payment with lines; a cash-book batch not stored whole; a visit not stored
// whole (unless a delete took part of it); a locker whose state disagrees
// with its rental figures.
QStringList checkPartialDocuments(const fb::Attachment &db, const Fixture &fixture,
                                  const DeletedParts &deleted = {});

// Each member's TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT, ORDCNT and
// LASTORDER against the sums of the member's documents: program sales less
// their refunds, goods sales and payments on account, the open locker rentals
// and the returned ones. LASTORDER only moves forward and a delete leaves it,
// so once documents were deleted it is only checked not to be before the
// member's last document (LastOrder::NotBefore).
enum class LastOrder { Exact, NotBefore };
QStringList checkMemberTotals(const fb::Attachment &db, const QList<int> &members,
                              LastOrder lastOrder = LastOrder::Exact);

// The members' running totals as stored (whole units).
QMap<int, MemberMoves> storedTotals(const fb::Attachment &db, const QList<int> &members);

// Every sales code and buy code of the day given to one document only, and
// each a code of the day ("yyyyMMdd" + six digits).
QStringList checkCodes(const fb::Attachment &db, const QDate &day);

// One row per locker of the kind, its state matching its renter.
QStringList checkLockers(const fb::Attachment &db, const Fixture &fixture);

// How many documents of the kind the database holds (the locker: rentals
// open and returned).
qint64 countDocuments(const fb::Attachment &db, DocKind kind, const Fixture &fixture);
