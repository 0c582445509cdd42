#pragma once

// The statements of the member account screen: the member row with its group
// name, the five history lists (program sales, goods sales and payments on
// account, lockers held, locker rentals, visits) and making the member
// dormant. The documents of those lists are edited and deleted by the services
// that own them (ProgramSales, GoodsSales, CustInpay, Lockers, VisitStore).

#include "controls/GridRows.h"
#include "members/Members.h"
#include "store/FbClient.h"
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

    // DORMANCY = 1 with the operator's name (LOGIN) and the time; for level 1
    // only (NoRightError). Throws fb::Error after rolling back.
    void makeDormant(int memberId, const TLogInInfo &by, const QDateTime &now);

private:
    GridRows read(const QString &sql, int memberId);

    const fb::Attachment &m_db;
};
