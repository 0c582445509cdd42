#pragma once

// Fills an empty database with a made-up centre of a given size: members,
// program codes and sales with pauses and refunds, check-ins, lockers and their
// rentals, goods and goods sales with lines, payments on account, suppliers
// with purchases and payments to them. The same
// seed gives the same rows; member totals agree with the documents.

#include "store/FbClient.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTextStream>

struct GenerateOptions
{
    int members = 100000;
    quint32 seed = 1;
    int years = 5;
    // The reference date: documents end here, and the first members hold
    // several programs valid on it.
    QDate today;
    int cardNoLength = 7;
};

struct GeneratedCounts
{
    qint64 members = 0;
    qint64 groups = 0;
    qint64 photos = 0;
    qint64 programCodes = 0;
    qint64 programSales = 0;
    qint64 pausedNow = 0;
    qint64 refunded = 0;
    qint64 visits = 0;
    qint64 lockerKinds = 0;
    qint64 lockers = 0;
    qint64 lockerRentals = 0; // returned (TB_LOCKERSALES) and held now
    qint64 lockersHeld = 0;
    qint64 goodsCodes = 0;
    qint64 goodsSales = 0;
    qint64 goodsLines = 0;
    qint64 payments = 0;
    qint64 suppliers = 0;
    qint64 purchases = 0;        // TB_BUY rows with lines
    qint64 purchaseLines = 0;
    qint64 supplierPayments = 0; // TB_BUY rows without lines
};

// A member with several programs valid on the reference date.
struct SampleMember
{
    int custId = 0;
    QString cardNo;
};

struct GenerateResult
{
    GeneratedCounts counts;
    QList<SampleMember> samples;
};

// The number of members that get several valid programs on the reference date
// (ids 1..n).
inline constexpr int kSampleMembers = 10;

// Writes the centre into the database. Throws fb::Error when the database
// already holds members or a statement fails (nothing of the failing batch is
// kept; batches committed before it stay). Progress lines go to log when given.
GenerateResult generateCentre(const fb::Attachment &db, const GenerateOptions &options, QTextStream *log = nullptr);
