/*
 * Reads, stores and deletes rows of TB_PROGSALES and keeps the member's running totals in step
 * with them. Lookups run in a read-only transaction of their own. For an edit, load() gives the
 * stored row, editPayInfo() turns it into the figures the screen opened with, and store() compares
 * those with the row again under a lock before it updates. Storing and deleting change the sale
 * first and the member's totals after it in the same transaction, so that a failure leaves neither
 * half behind; on an update conflict the whole transaction is repeated.
 */
#include "programs/ProgramSales.h"

#include "members/MemberSearch.h"
#include "members/MemberTotals.h"
#include "programs/ProgramCodes.h"
#include "store/DateText.h"
#include "store/StorableAmount.h"

using namespace Qt::StringLiterals;

namespace {

// A date or time column: NULL when empty.
template <class T>
fb::Value nullIfEmpty(const T &value)
{
    // A default-made QDate or QTime is invalid and becomes NULL, while midnight is a valid QTime
    // and is stored as 00:00.
    return value.isValid() ? fb::Value(value) : fb::Value();
}

// Binds the parameters that the INSERT and the UPDATE of store() share, so a column added here has
// to appear in both statements. The member number and the sale id are parameters of one statement
// each and are bound by store() itself.
void bindSale(fb::Statement &st, const ProgramSaleEntry &e)
{
    const TPayInfo &p = e.pay;
    st.set(u"PGSDATETIME"_s, toSeconds(e.saleDateTime))
        .set(u"PGSYOIL"_s, WeekdayLetter(e.saleDateTime.date()))
        .set(u"PGSPROGCODE"_s, p.programcode)
        .set(u"PGSSALEPAY"_s, p.Salepay.roundedToUnits())
        .set(u"PGSCASHPAY"_s, p.CashPay.roundedToUnits())
        .set(u"PGSCARDPAY"_s, p.CardPay.roundedToUnits())
        .set(u"PGSETCPAY"_s, p.EtcPay.roundedToUnits())
        .set(u"PGSUSEPOINT"_s, p.UsePoint.roundedToUnits())
        .set(u"PGSMIPAY"_s, p.MiPay.roundedToUnits())
        .set(u"PGSBONUSPOINT"_s, p.BonusPoint.roundedToUnits())
        .set(u"PGSTARTDATE"_s, nullIfEmpty(e.startDate))
        .set(u"PGENDDATE"_s, nullIfEmpty(e.endDate))
        .set(u"PGSTARTTIME"_s, nullIfEmpty(e.startTime))
        .set(u"PGENDTIME"_s, nullIfEmpty(e.endTime))
        .set(u"PGSBIGO"_s, e.memo)
        .set(u"PGSDAMDANG"_s, e.damdang);
}

} // namespace

// m_db is a reference: the attachment has to outlive this object.
ProgramSales::ProgramSales(const fb::Attachment &db) : m_db(db) {}

QList<SaleProgramRow> ProgramSales::programs(const QString &searchText) const
{
    // No program name is longer than its column: a longer text finds nothing.
    constexpr int kNameWidth = 100; // TB_PROGRAMCODE.PROGRAMNAME
    if (searchText.size() > kNameWidth)
        return {};
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // The pattern gets a wide type of its own: with the column's width a long
    // search text would be refused instead of finding nothing.
    fb::Statement st(tr, u"SELECT PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY,  PROGMONTHS,  PROGCNTFLAG,  "
                         "PROGCNT, PROGWEEKS,  PROGUYN, "_s
                             + countingPeriodSql(u"PROGCNTFLAG"_s)
                             + u" AS PG FROM  TB_PROGRAMCODE "
                               "WHERE  PROGRAMNAME LIKE CAST(:PROGRAMNAME AS VARCHAR(8191) CHARACTER SET UTF8) "
                         "ESCAPE '\\' AND  PROGUYN = 0  ORDER BY PROGRAMNAME, PROGMONTHS"_s);
    // The ESCAPE clause makes the backslash the escape sign of LIKE, so the pattern must mark a
    // literal % or _ with it to match it as plain text.
    st.set(u"PROGRAMNAME"_s, memberSearchPattern(searchText));
    auto rs = st.query();
    QList<SaleProgramRow> rows;
    while (rs.next()) {
        SaleProgramRow r;
        r.id = rs.value(u"PGCODEIDNO"_s).toInt();
        r.name = rs.value(u"PROGRAMNAME"_s).toText();
        r.description = rs.value(u"PROGRAMSPEC"_s).toText();
        r.pay = rs.value(u"PROGRAMPAY"_s).toMoney();
        r.months = rs.value(u"PROGMONTHS"_s).toInt();
        r.cntFlag = rs.value(u"PROGCNTFLAG"_s).toInt();
        r.cnt = rs.value(u"PROGCNT"_s).toInt();
        r.weeks = rs.value(u"PROGWEEKS"_s).toText();
        r.periodName = rs.value(u"PG"_s).toText();
        rows.append(r);
    }
    rs.close();
    tr.commit();
    return rows;
}

std::optional<ProgramSaleRecord> ProgramSales::load(int salesCode) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // The left join keeps a sale whose program row is gone: PROGRAMNAME and PROGMONTHS are then
    // NULL, while the amounts still come from the sale itself.
    fb::Statement st(tr, u"SELECT PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PROGRAMNAME, "
                         "PROGMONTHS, PGSSALEPAY, PGSCASHPAY, PGSCARDPAY, PGSETCPAY, PGSUSEPOINT, PGSMIPAY, "
                         "PGSBONUSPOINT, PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE, "
                         "PGPAUSESTART, PGPAUESEEND, PGREFUNDDATE, PGREFUNDPAY, PGSBIGO, PGSDAMDANG "
                         "FROM TB_PROGSALES LEFT JOIN TB_PROGRAMCODE ON PGSPROGCODE = PGCODEIDNO "
                         "WHERE PROGSALESIDNO = :PROGSALESIDNO"_s);
    st.set(u"PROGSALESIDNO"_s, salesCode);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    const auto v = [&rs](const QString &column) -> const fb::Value & { return rs.value(column); };
    ProgramSaleRecord s;
    s.id = v(u"PROGSALESIDNO"_s).toInt();
    s.custNo = v(u"PGSCUSTIDNO"_s).toInt();
    s.gjong = v(u"PGSGJONG"_s).toText();
    s.saleDateTime = v(u"PGSDATETIME"_s).toDateTime();
    s.programCode = v(u"PGSPROGCODE"_s).toInt();
    s.programName = v(u"PROGRAMNAME"_s).toText();
    s.months = v(u"PROGMONTHS"_s).toInt();
    s.salePay = v(u"PGSSALEPAY"_s).toMoney();
    s.cashPay = v(u"PGSCASHPAY"_s).toMoney();
    s.cardPay = v(u"PGSCARDPAY"_s).toMoney();
    s.etcPay = v(u"PGSETCPAY"_s).toMoney();
    s.usePoint = v(u"PGSUSEPOINT"_s).toMoney();
    s.miPay = v(u"PGSMIPAY"_s).toMoney();
    s.bonusPoint = v(u"PGSBONUSPOINT"_s).toMoney();
    s.startDate = v(u"PGSTARTDATE"_s).toDate();
    s.endDate = v(u"PGENDDATE"_s).toDate();
    s.startTime = v(u"PGSTARTTIME"_s).toTime();
    s.endTime = v(u"PGENDTIME"_s).toTime();
    s.paused = v(u"PGPAUSESTATE"_s).toInt() == 1;
    s.pauseStart = v(u"PGPAUSESTART"_s).toDate();
    s.pauseEnd = v(u"PGPAUESEEND"_s).toDate();
    s.refundDate = v(u"PGREFUNDDATE"_s).toDate();
    s.refundPay = v(u"PGREFUNDPAY"_s).toMoney();
    s.memo = v(u"PGSBIGO"_s).toText();
    s.damdang = v(u"PGSDAMDANG"_s).toText();
    rs.close();
    tr.commit();
    return s;
}

// Salepay and the cash, card and other parts are not set here; they have to be filled in before
// the record goes to store().
TPayInfo editPayInfo(const ProgramSaleRecord &sale)
{
    TPayInfo pay;
    pay.isEdit = true;
    pay.SALESCODE = sale.id;
    pay.programcode = sale.programCode;
    pay.orgSalepay = sale.salePay;
    // Net points can be negative: 500 earned and 2,000 used give -1,500.
    pay.orgPoint = sale.bonusPoint - sale.usePoint;
    pay.orgMipay = sale.miPay;
    return pay;
}

namespace {

// An edit moves the member's totals by the difference to the figures the
// screen opened with: the sale must still hold them, and no other desk may
// change it until the edit commits.
void holdOpenedSale(fb::Transaction &tr, const TPayInfo &opened)
{
    // WITH LOCK keeps the row for this transaction until it commits or rolls back, so the
    // comparison below still holds when the UPDATE runs.
    fb::Statement st(tr, u"SELECT PGSSALEPAY, PGSBONUSPOINT, PGSUSEPOINT, PGSMIPAY FROM TB_PROGSALES "
                         "WHERE PROGSALESIDNO = :ID WITH LOCK"_s);
    st.set(u"ID"_s, opened.SALESCODE);
    auto rs = st.query();
    if (!rs.next())
        throw fb::Error(ProgramSales::goneText());
    // The points are compared as a net figure, to match orgPoint: a row changed from 500 earned
    // and 2,000 used to 1,000 and 2,500 still nets -1,500 and passes. Dates and memo are not
    // compared.
    const bool unchanged = rs.value(0).toMoney() == opened.orgSalepay
                           && rs.value(1).toMoney() - rs.value(2).toMoney() == opened.orgPoint
                           && rs.value(3).toMoney() == opened.orgMipay;
    rs.close();
    if (!unchanged)
        throw fb::Error(ProgramSales::changedText());
}

} // namespace

QString ProgramSales::goneText()
{
    return u"프로그램 매출을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

QString ProgramSales::changedText()
{
    return u"다른 곳에서 이 프로그램 매출을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}

// Works in the caller's transaction and does not commit. After an exception the caller has to roll
// back, since the sale row may already be written when the totals fail.
int ProgramSales::store(fb::Transaction &tr, const ProgramSaleEntry &entry, const TLogInInfo &by) const
{
    if (entry.pay.isEdit)
        requireLevel1(by);
    const TPayInfo &p = entry.pay;
    // The amounts are checked before the first statement, so a refusal here leaves nothing to
    // undo.
    requireStorablePayment({p.Salepay, p.CashPay, p.CardPay, p.EtcPay, p.UsePoint, p.MiPay, p.BonusPoint});
    int id = entry.pay.SALESCODE;
    if (!entry.pay.isEdit) {
        // A new sale gets its state as a literal, and the UPDATE below does not name PGSGJONG, so
        // editing keeps the state. Firebird does not take a generator step back on rollback: a
        // repeated insert leaves a gap in the ids.
        fb::Statement st(tr, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, "
                             "PGSYOIL, PGSPROGCODE, PGSSALEPAY, PGSCASHPAY, PGSCARDPAY, PGSETCPAY, PGSUSEPOINT, "
                             "PGSMIPAY, PGSBONUSPOINT, PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGSBIGO, "
                             "PGSDAMDANG) VALUES (GEN_ID(GEN_TB_PROGSALES_IDNO, 1), :PGSCUSTIDNO, '정상', "
                             ":PGSDATETIME, :PGSYOIL, :PGSPROGCODE, :PGSSALEPAY, :PGSCASHPAY, :PGSCARDPAY, "
                             ":PGSETCPAY, :PGSUSEPOINT, :PGSMIPAY, :PGSBONUSPOINT, :PGSTARTDATE, :PGENDDATE, "
                             ":PGSTARTTIME, :PGENDTIME, :PGSBIGO, :PGSDAMDANG) RETURNING PROGSALESIDNO"_s);
        st.set(u"PGSCUSTIDNO"_s, entry.custNo);
        bindSale(st, entry);
        const auto row = st.executeReturning();
        if (!row || row->empty())
            throw fb::Error(u"TB_PROGSALES: no id returned"_s);
        id = row->front().toInt();
    } else {
        holdOpenedSale(tr, entry.pay);
        // PGSCUSTIDNO is not updated, so entry.custNo has to be the member the sale already
        // belongs to: the totals below go to that number.
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSDATETIME = :PGSDATETIME, PGSYOIL = :PGSYOIL, "
                             "PGSPROGCODE = :PGSPROGCODE, PGSSALEPAY = :PGSSALEPAY, PGSCASHPAY = :PGSCASHPAY, "
                             "PGSCARDPAY = :PGSCARDPAY, PGSETCPAY = :PGSETCPAY, PGSUSEPOINT = :PGSUSEPOINT, "
                             "PGSMIPAY = :PGSMIPAY, PGSBONUSPOINT = :PGSBONUSPOINT, PGSTARTDATE = :PGSTARTDATE, "
                             "PGENDDATE = :PGENDDATE, PGSTARTTIME = :PGSTARTTIME, PGENDTIME = :PGENDTIME, "
                             "PGSBIGO = :PGSBIGO, PGSDAMDANG = :PGSDAMDANG WHERE PROGSALESIDNO = :PROGSALESIDNO"_s);
        bindSale(st, entry);
        st.set(u"PROGSALESIDNO"_s, id);
        st.execute();
    }
    if (entry.custNo >= 1) {
        applyMemberTotals(tr, entry.custNo,
                          programSaleChange(entry.pay, entry.saleDateTime.date(), entry.lastOrdDate));
    }
    return id;
}

// The entry is not altered by an attempt, so a repeat starts from the same figures. For an edit
// the row is checked again too: if the other desk changed the compared amounts meanwhile, the
// repeat ends with changedText().
int ProgramSales::store(const ProgramSaleEntry &entry, const TLogInInfo &by) const
{
    // A desk that stores a sale to a member while another desk does the same
    // runs again after the update conflict: the totals then hold both sales.
    return fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { return store(tr, entry, by); });
}

void ProgramSales::remove(int salesId, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // The lock ties the figures read here to the row deleted below. A sale without a member
        // reads as 0 and skips the totals.
        fb::Statement st(tr, u"SELECT COALESCE(PGSCUSTIDNO, 0), PGSSALEPAY, PGREFUNDPAY, PGSMIPAY, PGSBONUSPOINT, "
                             "PGSUSEPOINT FROM TB_PROGSALES WHERE PROGSALESIDNO = :ID WITH LOCK"_s);
        st.set(u"ID"_s, salesId);
        auto rs = st.query();
        if (!rs.next())
            throw fb::Error(goneText());
        const int custNo = rs.value(0).toInt();
        SaleFigures stored;
        // The part already refunded is left out: a sale of 50,000 with 20,000 refunded takes
        // 30,000 off the total.
        stored.saleAmount = rs.value(1).toMoney() - rs.value(2).toMoney();
        stored.unpaid = rs.value(3).toMoney();
        // Earned and used points go over separately: for 500 earned and 2,000 used, the member's
        // balance rises by 1,500 when the sale goes.
        stored.earned = rs.value(4).toMoney();
        stored.used = rs.value(5).toMoney();
        rs.close();
        fb::Statement del(tr, u"DELETE FROM TB_PROGSALES WHERE PROGSALESIDNO = :ID"_s);
        del.set(u"ID"_s, salesId);
        del.execute();
        if (custNo >= 1)
            applyMemberTotals(tr, custNo, deleteSaleChange(SaleKind::Program, stored));
    });
}

// No totals are corrected, as the member they belong to is being deleted too.
void ProgramSales::removeAllOfMember(fb::Transaction &tr, int custNo)
{
    fb::Statement del(tr, u"DELETE FROM TB_PROGSALES WHERE PGSCUSTIDNO = :CUST"_s);
    del.set(u"CUST"_s, custNo);
    del.execute();
}
