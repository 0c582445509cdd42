#pragma once
// The statements of the visit screen. Each read of VisitStore runs in a short
// transaction of its own; VisitReading runs the reads of one member in one
// read-only transaction, as the screen fills itself (on a server every
// transaction of its own costs two round trips, nine of them a check-in).
// recordEntry writes one entry as one script. All of them throw fb::Error
// (the transaction rolled back).
#include "devices/VisitRules.h"
#include "store/FbClient.h"
#include "store/uGlobalConst.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct VisitLocker
{
    int code = 0;          // LKCODE
    QString lockerName;    // LOCKERNAME
    int number = 0;        // LKNUMBER
    QDate startDate;       // LKSTARTDATE
    QDate endDate;         // LKENDDATE
};

// A ticked row of the visit grid as the entry records it.
struct VisitEntryRow
{
    int salesId = 0;       // PUPSIDNO
    int progCode = 0;      // PUPROGCODE
    bool lastUse = false;  // the sale's end date moves to yesterday
};

class VisitStore
{
public:
    explicit VisitStore(const fb::Attachment &db);

    // The member's photo as the member screens show it (MemberPhotos::find):
    // nullopt without a TB_IMAGES row, an empty array when IMAGE is null.
    std::optional<QByteArray> photo(int custId) const;
    // CUSTNAME of the member; nullopt when there is no such member.
    std::optional<QString> memberName(int custId) const;
    // The lockers the member holds, by LKCODE, LKNUMBER.
    QList<VisitLocker> lockers(int custId) const;
    // The program sales valid on the day (period includes it, not refunded), by PROGRAMNAME.
    QList<VisitProgram> validPrograms(int custId, const QDate &day) const;
    // The uses recorded for the sale between the two dates (both inclusive).
    int usesBetween(int custId, int salesId, const QDate &from, const QDate &to) const;

    // The same reads in the caller's transaction.
    static std::optional<QString> memberName(fb::Transaction &tr, int custId);
    static QList<VisitLocker> lockers(fb::Transaction &tr, int custId);
    static QList<VisitProgram> validPrograms(fb::Transaction &tr, int custId, const QDate &day);
    static int usesBetween(fb::Transaction &tr, int custId, int salesId, const QDate &from, const QDate &to);
    // Writes one TB_PROGUSED row per entry row (VISITCNT 1 on the first only)
    // at the time given, and moves the end date of a sale whose last use is
    // taken to the day before, all in one transaction. Does nothing for no rows.
    void recordEntry(int custId, const QList<VisitEntryRow> &rows, const QDateTime &at) const;
    // The uses a member made of a sale before it was carried over from another
    // system (the member import): one TB_PROGUSED row of that many uses (no
    // visit counted), so that the check-in counts them. In the caller's
    // transaction, without committing.
    static void recordCarriedUses(fb::Transaction &tr, int custId, int salesId, int progCode, int uses,
                                  const QDateTime &at);

    // Deletes one visit row (the member account's delete); no totals change.
    // For level 1 (NoRightError); a visit no longer there throws
    // fb::Error(goneText()).
    void remove(int visitId, const TLogInInfo &by) const;
    static QString goneText();
    // Part of deleting a member: every visit of the member, in the caller's
    // transaction.
    static void removeAllOfMember(fb::Transaction &tr, int custNo);

private:
    const fb::Attachment &m_db;
};

// The reads of VisitStore for one member, in one read-only transaction that
// ends with the object. Each read sees what is committed when it runs.
class VisitReading
{
public:
    explicit VisitReading(const fb::Attachment &db);

    std::optional<QByteArray> photo(int custId);
    std::optional<QString> memberName(int custId);
    QList<VisitLocker> lockers(int custId);
    QList<VisitProgram> validPrograms(int custId, const QDate &day);
    int usesBetween(int custId, int salesId, const QDate &from, const QDate &to);

private:
    fb::Transaction m_tr;
};
