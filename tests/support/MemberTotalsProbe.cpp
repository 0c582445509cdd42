/*
 * Moves a member's running totals between tests and TB_CUSTOMER: addMember() writes a row and
 * commits it, and findTotals() and totalsOf() read it back in a transaction of their own. only()
 * narrows what was read before a comparison, and describe() is the one text behind both the
 * GoogleTest and the Qt Test output.
 */
#include "support/MemberTotalsProbe.h"

#include "store/FbClient.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace {

std::string amountText(Money m)
{
    // An amount that rounding does not change has no fraction and is shown without a point, such
    // as 30000.
    if (m.roundedToUnits() == m)
        return std::to_string(m.wholeUnits());
    return std::to_string(m.raw() / Money::kScale) + "." + std::to_string(std::abs(m.raw() % Money::kScale));
}

} // namespace

MemberTotalsProbe MemberTotalsProbe::only(unsigned fields) const
{
    // Starts from a new probe, so fields not asked for are zero or without a date. kAmounts is 1 +
    // 2 + 4 = 7: the bit 8 of IssuedCnt is not in it, and issuedCnt stays 0.
    MemberTotalsProbe t;
    if (fields & TotAmount)
        t.totAmount = totAmount;
    if (fields & MisuPay)
        t.misuPay = misuPay;
    if (fields & BonusPoint)
        t.bonusPoint = bonusPoint;
    if (fields & IssuedCnt)
        t.issuedCnt = issuedCnt;
    if (fields & OrdCnt)
        t.ordCnt = ordCnt;
    if (fields & LastOrder)
        t.lastOrder = lastOrder;
    return t;
}

std::string describe(const MemberTotalsProbe &t)
{
    return "TOT " + amountText(t.totAmount) + ", MISU " + amountText(t.misuPay) + ", BONUS "
           + amountText(t.bonusPoint) + ", ISSUED " + std::to_string(t.issuedCnt) + ", ORD "
           + std::to_string(t.ordCnt) + ", LAST "
           + (t.lastOrder.isValid() ? t.lastOrder.toString(Qt::ISODate).toStdString() : std::string("-"));
}

std::ostream &operator<<(std::ostream &os, const MemberTotalsProbe &t)
{
    return os << describe(t);
}

char *toString(const MemberTotalsProbe &t)
{
    // The described text is a temporary, so it is copied to the heap with new[], which is what the
    // caller's delete[] needs.
    return qstrdup(describe(t).c_str());
}

std::optional<MemberTotalsProbe> findTotals(const fb::Attachment &db, int custNo)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT, ORDCNT, LASTORDER FROM TB_CUSTOMER "
                         "WHERE CUSTOMERIDNO = :ID"_s);
    st.set(u"ID"_s, custNo);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    // Filled by position: the columns of the SELECT and the parameters of the constructor must
    // keep the same order.
    return MemberTotalsProbe{rs.value(0).toMoney(), rs.value(1).toMoney(), rs.value(2).toMoney(),
                             rs.value(3).toInt(),   rs.value(4).toInt(),   rs.value(5).toDate()};
}

MemberTotalsProbe totalsOf(const fb::Attachment &db, int custNo)
{
    return findTotals(db, custNo).value_or(MemberTotalsProbe());
}

int addMember(const fb::Attachment &db, const MemberTotalsProbe &totals, const QString &name)
{
    fb::Transaction tr(db);
    const int id = int(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                         "ISSUEDCNT, ORDCNT, LASTORDER) VALUES (:ID, :NAME, :TOT, :MISU, :BONUS, :ISSUED, :ORD, "
                         ":LAST)"_s);
    st.set(u"ID"_s, id)
        .set(u"NAME"_s, name)
        .set(u"TOT"_s, totals.totAmount)
        .set(u"MISU"_s, totals.misuPay)
        .set(u"BONUS"_s, totals.bonusPoint)
        .set(u"ISSUED"_s, totals.issuedCnt)
        .set(u"ORD"_s, totals.ordCnt)
        .set(u"LAST"_s, totals.lastOrder.isValid() ? fb::Value(totals.lastOrder) : fb::Value());
    st.execute();
    // Without the commit the row would be rolled back or stay unseen by the readers, which use
    // other transactions.
    tr.commit();
    return id;
}
