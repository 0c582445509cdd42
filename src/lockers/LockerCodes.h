#pragma once

// The statements of the locker kinds (TB_LOCKERCODE) on the shared code
// table: the code screen's list, store and delete, the lockers of a new kind,
// and the checks before a kind is deleted. Each call runs in a transaction of
// its own and commits at once; database failures are thrown as fb::Error.

#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QList>
#include <QString>

class CodeTable;
namespace fb {
class Attachment;
}

// One row of TB_LOCKERCODE.
struct LockerCode
{
    static constexpr int kProposedCount = 200;

    int id = 0;                  // LKCODEIDNO; 0 until the row is stored
    QString name;                // LOCKERNAME
    Money deposit;               // LCDEPOSIT, a whole amount
    Money rentpay;               // LCRENTPAY, a whole amount
    int count = kProposedCount;  // LCQTY, fixed once stored
    bool notInUse = false;       // LCUYN

    friend bool operator==(const LockerCode &, const LockerCode &) = default;
};

class LockerCodes
{
public:
    explicit LockerCodes(const fb::Attachment &db);

    // Every kind, in the order of their ids.
    QList<LockerCode> list();
    // The locker kinds are kept by level 1: save, createLockers and remove
    // refuse any other operator (op) with NoRightError before anything is
    // touched.

    // Stores the kind: a new one (id 0) gets its id from
    // GEN_TB_LOCKERCODE_IDNO first. Amounts as whole units. Returns the id.
    // A name longer than its column is refused with the message that names it.
    int save(const TLogInInfo &op, const LockerCode &code);
    // The lockers 1 … count of a new kind, free, in one transaction; none for
    // a count of 0 or less. On failure nothing is created and fb::Error is
    // thrown: the kind then stays without lockers.
    void createLockers(const TLogInInfo &op, int code, int count);
    // A locker of the kind is rented now.
    bool hasRentedLocker(int code);
    // A finished rental of the kind is in the history.
    bool hasHistory(int code);
    // Deletes the kind and its lockers, in one transaction.
    void remove(const TLogInInfo &op, int code);

private:
    CodeTable table() const;
    const fb::Attachment &m_db;
};
