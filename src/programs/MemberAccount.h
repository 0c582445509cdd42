#pragma once

// The statements of the member account screen: the member row with its group
// name, the five history lists (program sales, goods sales and payments on
// account, lockers held, locker rentals, visits), the deletes that reverse a
// document's effect on the member's running totals, and making the member
// dormant.
//
// Every delete runs in one transaction of its own: the stored row is read,
// deleted, and the member's totals are changed by relative assignments
// ("TOTAMOUNT = TOTAMOUNT + -70000"), so that documents written at the same
// moment at other desks still add up. A failure rolls everything back and is
// thrown as fb::Error.

#include "members/Members.h"
#include "store/FbClient.h"
#include "store/GridRows.h"
#include "store/uGlobalConst.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class MemberAccount
{
public:
    // The visit list shows the newest visits only.
    static constexpr int kVisitRows = 500;

    explicit MemberAccount(const fb::Attachment &db);

    // The member row; nothing unless exactly one row has the id.
    std::optional<MemberRecord> member(int memberId);
    // The name of the group when it exists and is in use; empty otherwise.
    QString groupName(int groupId);

    // "프로그램": the member's program sales (all columns) with the program's
    // PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, PROGCNT,
    // PROGWEEKS and the counting period PG ("일", "주", "월", "기간"), newest first.
    GridRows programSales(int memberId);
    // "상품 판매": goods sales and payments on account, by SALECODE descending.
    GridRows goodsSales(int memberId);
    // "사물함", upper list: the lockers the member holds now, by kind and number.
    GridRows lockersHeld(int memberId);
    // "사물함", lower list: the member's locker rentals, newest first.
    GridRows lockerRentals(int memberId);
    // "이용현황": the kVisitRows newest visits with the program name.
    GridRows visits(int memberId);

    // Each delete returns false when the row was not there any more (nothing
    // changed); it throws fb::Error after rolling back. Deleting is for level
    // 1: any other operator (by) gets NoRightError and nothing changes.
    //
    // A program sale: TOTAMOUNT − (PGSSALEPAY − PGREFUNDPAY), MISUPAY −
    // PGSMIPAY, BONUSPOINT − (PGSBONUSPOINT − PGSUSEPOINT), ISSUEDCNT − 1.
    bool deleteProgramSale(int progSalesId, const TLogInInfo &by);
    // A goods sale or payment on account with its lines: TOTAMOUNT − SSALEPAY,
    // MISUPAY − SMIPAY, BONUSPOINT − (SBONUSPOINT − SUSEPOINT), ORDCNT − 1
    // when SITEMS ≥ 1.
    bool deleteGoodsSale(int salesId, const TLogInInfo &by);
    // A locker rental: TOTAMOUNT − LSPAY, MISUPAY − LSMIPAY, BONUSPOINT −
    // (LSBONUSPOINT − LSUSEPOINT). The locker held stays as it is.
    bool deleteLockerRental(int lockerSalesId, const TLogInInfo &by);
    // A visit row; no totals change.
    bool deleteVisit(int visitId, const TLogInInfo &by);

    // DORMANCY = 1 with the operator's name (LOGIN) and the time; for level 1
    // only (NoRightError). Throws fb::Error after rolling back.
    void makeDormant(int memberId, const TLogInInfo &by, const QDateTime &now);

private:
    GridRows read(const QString &sql, int memberId);

    const fb::Attachment &m_db;
};
