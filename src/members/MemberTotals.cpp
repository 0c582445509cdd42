/*
 * Adds a change to the member's running totals with a single UPDATE in the caller's transaction,
 * which also decides on the commit. The sums are formed in SQL from the stored values, so no total
 * is read beforehand.
 */
#include "members/MemberTotals.h"

#include "store/FbClient.h"

using namespace Qt::StringLiterals;

void applyMemberTotals(fb::Transaction &tr, qint64 custNo, const MemberTotalsChange &change)
{
    QString sql = u"UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + :totAmount, MISUPAY = MISUPAY + :misuPay, "
                  "BONUSPOINT = BONUSPOINT + :bonusPoint"_s;
    // The counters are only named when they move: a NULL counter stays NULL
    // for documents that do not count.
    if (change.issuedCnt != 0)
        sql += u", ISSUEDCNT = ISSUEDCNT + :issuedCnt"_s;
    if (change.ordCnt != 0)
        sql += u", ORDCNT = ORDCNT + :ordCnt"_s;
    // LASTORDER never moves back: with 10 May stored, a change dated 3 May leaves it alone, while
    // a NULL takes the new date.
    if (change.lastOrder)
        sql += u", LASTORDER = CASE WHEN LASTORDER IS NULL OR LASTORDER < :lastOrder THEN :lastOrder "
               "ELSE LASTORDER END"_s;
    sql += u" WHERE CUSTOMERIDNO = :custNo"_s;

    fb::Statement st(tr, sql);
    st.set(u"totAmount"_s, change.totAmount.roundedToUnits())
        .set(u"misuPay"_s, change.misuPay.roundedToUnits())
        .set(u"bonusPoint"_s, change.bonusPoint.roundedToUnits())
        .set(u"custNo"_s, custNo);
    // The tests repeat those that built the text, so a parameter is bound exactly when the
    // statement names it.
    if (change.issuedCnt != 0)
        st.set(u"issuedCnt"_s, change.issuedCnt);
    if (change.ordCnt != 0)
        st.set(u"ordCnt"_s, change.ordCnt);
    if (change.lastOrder)
        st.set(u"lastOrder"_s, *change.lastOrder);
    st.execute();
}
