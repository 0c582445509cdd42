#include "programs/ProgramPauseRefund.h"

#include "members/MemberTotals.h"
#include "programs/ProgramRules.h"
#include "store/FbClient.h"
#include "store/StorableAmount.h"

using namespace Qt::StringLiterals;

namespace {

const QString kNormal = u"정상"_s;
const QString kPaused = u"보류"_s;
const QString kRefunded = u"환불"_s;

// A date that is not one goes in as NULL.
fb::Value dateValue(const QDate &date)
{
    return date.isValid() ? fb::Value(date) : fb::Value();
}

} // namespace

ProgramPauseRefund::ProgramPauseRefund(const fb::Attachment &db) : m_db(db) {}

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

QDate ProgramPauseRefund::applyPause(int salesCode, const PauseEntry &entry)
{
    fb::Transaction tr(m_db);
    QDate newEnd;
    {
        fb::Statement st(tr, u"SELECT P.PGSTARTDATE, C.PROGMONTHS FROM TB_PROGSALES P "
                             "LEFT JOIN TB_PROGRAMCODE C ON P.PGSPROGCODE = C.PGCODEIDNO "
                             "WHERE P.PROGSALESIDNO = :id"_s);
        st.set(u"id"_s, salesCode);
        auto rs = st.query();
        if (!rs.next())
            return {};
        newEnd = pausedEndDate(rs.value(0).toDate(), rs.value(1).toInt(), entry.pauseDays);
    }

    // A sale without a start date has no period to extend: its end stays as stored.
    const QString endAssignment = newEnd.isValid() ? u"PGENDDATE = :endDate, "_s : QString();
    fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSBIGO = :memo, "_s + endAssignment +
                             u"PGPAUSESTATE = :paused, PGSGJONG = :state, PGPAUSESTART = :pauseStart, "
                             "PGPAUESEEND = :pauseEnd WHERE PROGSALESIDNO = :id"_s);
    st.set(u"memo"_s, entry.memo)
        .set(u"paused"_s, entry.paused)
        .set(u"state"_s, entry.paused ? kPaused : kNormal)
        .set(u"pauseStart"_s, dateValue(entry.pauseStart))
        .set(u"pauseEnd"_s, dateValue(entry.pauseEnd))
        .set(u"id"_s, salesCode);
    if (newEnd.isValid())
        st.set(u"endDate"_s, newEnd);
    st.execute();
    tr.commit();
    return newEnd;
}

void ProgramPauseRefund::applyRefund(const RefundRecord &refund, int custNo, const QDate &refundDate,
                                     const QString &memo, const TLogInInfo &by)
{
    requireLevel1(by);
    requireStorableAmount(u"환불금액"_s, refund.refundPay);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSGJONG = :state, PGPAUSESTATE = 0, PGSBIGO = :memo, "
                             "PGREFUNDDATE = :refundDate, PGREFUNDPAY = %1 WHERE PROGSALESIDNO = :id"_s.arg(
                                 refund.refundPay.statementText()));
        st.set(u"state"_s, kRefunded)
            .set(u"memo"_s, memo)
            .set(u"refundDate"_s, dateValue(refundDate))
            .set(u"id"_s, refund.SALESCODE);
        st.execute();
        applyMemberTotals(tr, custNo, refundChange(refund.orgrefundPay, refund.refundPay));
    });
}

void ProgramPauseRefund::cancelRefund(const RefundRecord &refund, int custNo, const QDate &today,
                                      const QString &memo, const TLogInInfo &by)
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSGJONG = :state, PGSBIGO = :memo, PGREFUNDDATE = :refundDate, "
                             "PGREFUNDPAY = 0 WHERE PROGSALESIDNO = :id"_s);
        st.set(u"state"_s, kNormal)
            .set(u"memo"_s, memo)
            .set(u"refundDate"_s, dateValue(today))
            .set(u"id"_s, refund.SALESCODE);
        st.execute();
        applyMemberTotals(tr, custNo, refundChange(refund.orgrefundPay, Money()));
    });
}
