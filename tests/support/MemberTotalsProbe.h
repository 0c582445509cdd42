#pragma once

// A member's running totals as a test reads them back from TB_CUSTOMER, and
// a member made with given totals. A test that compares only some of the
// totals compares `only(...)` of what it read, so that the others stay out
// of the comparison:
//
//   EXPECT_EQ(totalsOf(db, cust).only(MemberTotalsProbe::kAmounts), (MemberTotalsProbe{won(30000), ...}));

#include "store/Money.h"
#include "support/Won.h"

#include <QDate>
#include <QString>

#include <optional>
#include <ostream>

namespace fb {
class Attachment;
}

struct MemberTotalsProbe
{
    MemberTotalsProbe() = default;
    MemberTotalsProbe(Money tot, Money misu, Money bonus, int issued = 0, int ord = 0, QDate last = QDate())
        : totAmount(tot), misuPay(misu), bonusPoint(bonus), issuedCnt(issued), ordCnt(ord), lastOrder(last)
    {
    }

    Money totAmount;
    Money misuPay;
    Money bonusPoint;
    int issuedCnt = 0;
    int ordCnt = 0;
    QDate lastOrder;

    enum Field : unsigned {
        TotAmount = 1,
        MisuPay = 2,
        BonusPoint = 4,
        IssuedCnt = 8,
        OrdCnt = 16,
        LastOrder = 32,
    };
    static constexpr unsigned kAmounts = TotAmount | MisuPay | BonusPoint;
    static constexpr unsigned kAll = kAmounts | IssuedCnt | OrdCnt | LastOrder;

    // The totals of the fields given; the others as a new probe has them.
    MemberTotalsProbe only(unsigned fields) const;

    friend bool operator==(const MemberTotalsProbe &, const MemberTotalsProbe &) = default;
};

// "TOT 100000, MISU 7000, BONUS 10000, ISSUED 2, ORD 4, LAST 2015-01-01";
// amounts with a fraction of a won show it.
std::string describe(const MemberTotalsProbe &t);
std::ostream &operator<<(std::ostream &os, const MemberTotalsProbe &t);
// For QCOMPARE; the caller owns the text (delete[]), as QTest expects.
char *toString(const MemberTotalsProbe &t);

// The totals of the member; std::nullopt when there is no such member.
std::optional<MemberTotalsProbe> findTotals(const fb::Attachment &db, int custNo);
// The totals of the member; all zero and no date when there is no such member.
MemberTotalsProbe totalsOf(const fb::Attachment &db, int custNo);
// A new member with the totals (LASTORDER empty when it has no date); returns its id.
int addMember(const fb::Attachment &db, const MemberTotalsProbe &totals, const QString &name = QStringLiteral("회원"));
