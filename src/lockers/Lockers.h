#pragma once

// The lockers of the centre: the board of one kind a page at a time, the
// locker a double click opens, and the rent, change and return of the rental
// dialog. A rental lives in the locker's own row of TB_LOCKERUSED; a return
// copies it to TB_LOCKERSALES and frees the row. The member's running totals
// move through applyMemberTotals (members/MemberTotals.h) by the locker row of
// the point rule: the rent goes to TOTAMOUNT, the amount owing to MISUPAY, the
// points used come off BONUSPOINT, nothing is earned, LASTORDER stays.
//
// Two desks, one locker: a rent stands only while the locker is still free,
// a change or a return only while the locker still holds the rental the
// dialog was opened on (same member, same time of rental, same rent, points
// used and amount owing). Otherwise nothing of it is written and
// LockerChangedError is thrown: the dialog says so and the board reloads.

#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// Shared by the locker room and the rental dialog: the kind shown, its page,
// and the member preset for the next new rental (set by the member account
// screen's "사물함" or by the dialog's "선택/변경", cleared when the room closes).
struct TLockerInfo
{
    int LockerCode = 0;
    QString LockerName;
    Money Deposit;
    Money Rentpay;
    int Count = 0;
    int CurPosition = 1;
    int lcCustNo = 0;
    QString lcCustName;
};

struct LockerKindChoice
{
    int id = 0;
    QString name;
};

// One locker on the board.
struct LockerCell
{
    int number = 0;
    bool used = false;
    int custId = 0;
    QString custName;
    QDate start;
    QDate end;
};

// A page of the board: up to 200 lockers from `first` on, with the kind's
// figures (read from the first row, as the room takes them).
struct LockerPage
{
    QString name;
    Money deposit;
    Money rentpay;
    int count = 0;
    QList<LockerCell> cells;
};

// A locker as the rental dialog opens it.
struct LockerRental
{
    int usedId = 0;     // LKUSEDIDNO
    int custId = 0;     // LKCUSTIDNO (0 when free)
    QString custName;
    int code = 0;       // LKCODE
    int number = 0;     // LKNUMBER
    QDateTime dateTime; // LKDATETIME: when the rental was made
    QDate start;
    QDate end;
    Money deposit, rentpay, cash, card, etc, usePoint, miPay, bonusPoint;
    bool used = false;  // LKUSED
    Money memberBonusPoint; // the member's BONUSPOINT
};

// What the dialog stores: the member and the terms as entered. Amounts are
// stored as whole numbers, halves away from zero.
struct LockerRentalEntry
{
    int custId = 0;
    QDate start;
    QDate end;
    Money deposit, rent, cash, card, etc, usePoint, miPay;
};

// The locker no longer is what the dialog was opened on: another desk rented,
// changed or returned it meanwhile.
class LockerChangedError : public std::runtime_error
{
public:
    LockerChangedError();
    // "다른 곳에서 이미 대여하거나 변경한 사물함입니다.\r\n\r\n사물함 현황을 다시 확인하세요."
    static QString message();
};

class Lockers
{
public:
    explicit Lockers(const fb::Attachment &db);

    // The kinds still offered (LCUYN = 0), by id. Throws fb::Error.
    QList<LockerKindChoice> kindsInUse() const;
    // The lockers first … first + 199 of the kind, by number, with their
    // renters. Throws fb::Error.
    LockerPage page(int code, int first) const;
    // The locker of the kind with the number, with its renter; none when there
    // is no such locker. Throws fb::Error.
    std::optional<LockerRental> load(int code, int number) const;

    // A new rental of a free locker, made at `now` (LKDATETIME, LKYOIL), and
    // the member's totals. Throws LockerChangedError when the locker is no
    // longer free, fb::Error on a database error; nothing is written then.
    void rent(int code, int number, const LockerRentalEntry &entry, const QDateTime &now) const;
    // New terms of the rental `opened` (as load() gave it): the totals move by
    // the differences of rent, owing and points used. Throws
    // LockerChangedError when the locker no longer holds that rental. The
    // renter stays the rental's own (entry.custId is not read).
    void change(const LockerRental &opened, const LockerRentalEntry &entry) const;
    // The return: the rental as the dialog shows it goes to TB_LOCKERSALES
    // with the time of the rental and the return time `now`, and the locker
    // is freed; the totals stay. Throws LockerChangedError as change() does.
    void giveBack(const LockerRental &opened, const LockerRentalEntry &shown, const QDateTime &now) const;

    // The same three inside the caller's transaction, which the caller
    // commits (the calls above run them through fb::committedWithRetry).
    void rent(fb::Transaction &tr, int code, int number, const LockerRentalEntry &entry,
              const QDateTime &now) const;
    void change(fb::Transaction &tr, const LockerRental &opened, const LockerRentalEntry &entry) const;
    void giveBack(fb::Transaction &tr, const LockerRental &opened, const LockerRentalEntry &shown,
                  const QDateTime &now) const;

    // Deletes a rental of the member's history (TB_LOCKERSALES) and takes it
    // off the member's totals as stored at the moment of the delete:
    // TOTAMOUNT − LSPAY, MISUPAY − LSMIPAY, BONUSPOINT − (LSBONUSPOINT −
    // LSUSEPOINT). The locker held now stays as it is. For level 1
    // (NoRightError); a rental no longer there throws
    // fb::Error(rentalGoneText()) and nothing changes.
    void removeRental(int lockerSalesId, const TLogInInfo &by) const;
    static QString rentalGoneText();
    // Part of deleting a member, in the caller's transaction: the lockers the
    // member holds are freed as a return frees them (the lockers stay on the
    // board) and the member's rental history goes.
    static void releaseAllOfMember(fb::Transaction &tr, int custNo);

    // One month less a day from the day: 15 March → 14 April, 31 January →
    // 27 February in a common year.
    static QDate proposedEnd(const QDate &start);

private:
    const fb::Attachment &m_db;
};
