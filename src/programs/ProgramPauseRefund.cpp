/*
 * Loads one program sale and applies a pause, a refund or the cancelling of a refund to it. Each
 * change first locks the sale row and then updates it in the same transaction, so two desks cannot
 * overwrite each other unnoticed. Refunds also move the member's totals; the record the screen
 * opened with supplies the old amount, which must still match the stored one. A sale that has
 * vanished or changed is reported as fb::Error with a text for the user.
 */
#include "programs/ProgramPauseRefund.h"

#include "members/MemberTotals.h"
#include "programs/ProgramRules.h"
#include "store/FbClient.h"
#include "store/StorableAmount.h"

using namespace Qt::StringLiterals;

namespace {

// The state texts as stored in PGSGJONG; applyPause() writes the first two, applyRefund() the
// third, and cancelRefund() goes back to the first.
const QString kNormal = u"정상"_s;
const QString kPaused = u"보류"_s;
const QString kRefunded = u"환불"_s;

// A date that is not one goes in as NULL.
fb::Value dateValue(const QDate &date)
{
    return date.isValid() ? fb::Value(date) : fb::Value();
}

// The refund moves the member's totals by the difference to the refund the
// screen opened with: the sale must still hold it, and no other desk may
// change it until this commits. Gives the member the sale is stored for.
int holdOpenedRefund(fb::Transaction &tr, const RefundRecord &opened)
{
    // WITH LOCK keeps the row from being changed elsewhere until the transaction ends. A sale
    // without a member gives 0, on which the callers skip the totals.
    fb::Statement st(tr, u"SELECT COALESCE(PGSCUSTIDNO, 0), PGREFUNDPAY FROM TB_PROGSALES "
                         "WHERE PROGSALESIDNO = :id WITH LOCK"_s);
    st.set(u"id"_s, opened.SALESCODE);
    auto rs = st.query();
    if (!rs.next())
        throw fb::Error(ProgramPauseRefund::goneText());
    const int custNo = rs.value(0).toInt();
    // If the screen opened with a refund of 10,000 and another desk has since stored 15,000, a
    // difference worked out from 10,000 would put the totals wrong, so the change is refused.
    const bool unchanged = rs.value(1).toMoney() == opened.orgrefundPay;
    rs.close();
    if (!unchanged)
        throw fb::Error(ProgramPauseRefund::changedText());
    return custNo;
}

} // namespace

QString ProgramPauseRefund::goneText()
{
    return u"프로그램 매출을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

QString ProgramPauseRefund::changedText()
{
    return u"다른 곳에서 이 매출의 환불 내역을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}

ProgramPauseRefund::ProgramPauseRefund(const fb::Attachment &db) : m_db(db) {}

// Reads the sale for the screen, or nothing when the id is unknown. The left join still finds a
// sale whose program code has been deleted. No lock is taken, which is why the changes below check
// the row again.
std::optional<ProgramSaleRow> ProgramPauseRefund::load(int salesCode)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT P.PROGSALESIDNO, P.PGSCUSTIDNO, P.PGSGJONG, C.PROGRAMNAME, C.PROGMONTHS, "
                         "P.PGSSALEPAY, P.PGSTARTDATE, P.PGENDDATE, P.PGSTARTTIME, P.PGENDTIME, P.PGPAUSESTATE, "
                         "P.PGPAUSESTART, P.PGPAUESEEND, P.PGREFUNDDATE, P.PGREFUNDPAY, P.PGSBIGO "
                         "FROM TB_PROGSALES P LEFT JOIN TB_PROGRAMCODE C ON P.PGSPROGCODE = C.PGCODEIDNO "
                         "WHERE P.PROGSALESIDNO = :id"_s);
    st.set(u"id"_s, salesCode);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    // Read by position; the numbers follow the column order of the SELECT.
    ProgramSaleRow row;
    row.id = rs.value(0).toInt();
    row.custId = rs.value(1).toInt();
    row.state = rs.value(2).toText();
    row.programName = rs.value(3).toText();
    row.months = rs.value(4).toInt();
    row.salePay = rs.value(5).toMoney();
    row.startDate = rs.value(6).toDate();
    row.endDate = rs.value(7).toDate();
    row.startTime = rs.value(8).toTime();
    row.endTime = rs.value(9).toTime();
    row.paused = rs.value(10).toBool();
    row.pauseStart = rs.value(11).toDate();
    row.pauseEnd = rs.value(12).toDate();
    row.refundDate = rs.value(13).toDate();
    row.refundPay = rs.value(14).toMoney();
    row.memo = rs.value(15).toText();
    return row;
}

// Stores the pause and moves the end of the period. Returns the new end date, or an invalid date
// when the stored end was left alone.
QDate ProgramPauseRefund::applyPause(int salesCode, const PauseEntry &entry)
{
    fb::Transaction tr(m_db);
    QDate start;
    int programCode = 0;
    {
        // Held until the pause commits, so a delete at another desk waits or has happened.
        fb::Statement st(tr, u"SELECT PGSTARTDATE, PGSPROGCODE FROM TB_PROGSALES WHERE PROGSALESIDNO = :id WITH LOCK"_s);
        st.set(u"id"_s, salesCode);
        auto rs = st.query();
        if (!rs.next())
            throw fb::Error(goneText());
        start = rs.value(0).toDate();
        programCode = rs.value(1).toInt();
    }
    // Stays 0 when the program code no longer exists; the end is then worked out from the start
    // and the pause days.
    int months = 0;
    {
        fb::Statement st(tr, u"SELECT PROGMONTHS FROM TB_PROGRAMCODE WHERE PGCODEIDNO = :code"_s);
        st.set(u"code"_s, programCode);
        auto rs = st.query();
        if (rs.next())
            months = rs.value(0).toInt();
    }
    // Worked out from the start date and not from the stored end, so storing the same pause twice
    // does not extend the period twice.
    const QDate newEnd = pausedEndDate(start, months, entry.pauseDays);

    // A sale without a start date has no period to extend: its end stays as stored.
    const QString endAssignment = newEnd.isValid() ? u"PGENDDATE = :endDate, "_s : QString();
    fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSBIGO = :memo, "_s + endAssignment +
                             u"PGPAUSESTATE = :paused, PGSGJONG = :state, PGPAUSESTART = :pauseStart, "
                             "PGPAUESEEND = :pauseEnd WHERE PROGSALESIDNO = :id"_s);
    // Lifting a pause takes the same path: with paused false the state goes back to normal, and
    // the pause dates are written as entered, invalid ones as NULL.
    st.set(u"memo"_s, entry.memo)
        .set(u"paused"_s, entry.paused)
        .set(u"state"_s, entry.paused ? kPaused : kNormal)
        .set(u"pauseStart"_s, dateValue(entry.pauseStart))
        .set(u"pauseEnd"_s, dateValue(entry.pauseEnd))
        .set(u"id"_s, salesCode);
    // The parameter exists in the statement only under this same condition, so it must not be
    // bound otherwise.
    if (newEnd.isValid())
        st.set(u"endDate"_s, newEnd);
    st.execute();
    tr.commit();
    return newEnd;
}

// Stores the refund and adjusts the member's totals in one transaction, so neither can be kept
// without the other. The level and the amount are checked before the database is touched.
void ProgramPauseRefund::applyRefund(const RefundRecord &refund, const QDate &refundDate,
                                     const QString &memo, const TLogInInfo &by)
{
    requireLevel1(by);
    requireStorableAmount(u"환불금액"_s, refund.refundPay);
    // Locking and comparing sit inside the function handed over, so a repeated attempt begins by
    // checking the row afresh.
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        const int storedCustNo = holdOpenedRefund(tr, refund);
        // A refund also ends a running pause by clearing PGPAUSESTATE. The amount is written into
        // the statement as text, while the other values are bound.
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSGJONG = :state, PGPAUSESTATE = 0, PGSBIGO = :memo, "
                             "PGREFUNDDATE = :refundDate, PGREFUNDPAY = %1 WHERE PROGSALESIDNO = :id"_s.arg(
                                 refund.refundPay.statementText()));
        st.set(u"state"_s, kRefunded)
            .set(u"memo"_s, memo)
            .set(u"refundDate"_s, dateValue(refundDate))
            .set(u"id"_s, refund.SALESCODE);
        st.execute();
        // The member comes from the locked row and not from the screen's record. Raising a refund
        // from 10,000 to 15,000 moves the totals by the 5,000 between them, not by the full new
        // amount.
        if (storedCustNo >= 1)
            applyMemberTotals(tr, storedCustNo, refundChange(refund.orgrefundPay, refund.refundPay));
    });
}

// Puts the sale back to normal with a refund of 0, under the same lock and comparison as
// applyRefund(). No amount is checked, since none is entered.
void ProgramPauseRefund::cancelRefund(const RefundRecord &refund, const QDate &today,
                                      const QString &memo, const TLogInInfo &by)
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        const int storedCustNo = holdOpenedRefund(tr, refund);
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSGJONG = :state, PGSBIGO = :memo, PGREFUNDDATE = :refundDate, "
                             "PGREFUNDPAY = 0 WHERE PROGSALESIDNO = :id"_s);
        st.set(u"state"_s, kNormal)
            .set(u"memo"_s, memo)
            .set(u"refundDate"_s, dateValue(today))
            .set(u"id"_s, refund.SALESCODE);
        st.execute();
        // The new amount is zero, so the whole refund the screen opened with is taken back out of
        // the totals: 10,000 becomes 0.
        if (storedCustNo >= 1)
            applyMemberTotals(tr, storedCustNo, refundChange(refund.orgrefundPay, Money()));
    });
}
