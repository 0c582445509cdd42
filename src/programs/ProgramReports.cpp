#include "programs/ProgramReports.h"

#include "controls/GridRows.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The member's columns that every list but the counts shows.
const QString kMemberColumns = u"C.CUSTOMERIDNO, C.CUSTNAME, C.HOMETEL, C.HP, C.HOMEZIPCODE, C.HOMEJUSO1, "
                               "C.HOMEJUSO2, C.OFFICETEL, C.OFFICEEX, C.OFFICEZIPCODE, C.OFFICEJUSO1, "
                               "C.OFFICEJUSO2, C.EMAIL, C.DMSMS, C.DMEMAIL, C.DMPOST, C.DMTO"_s;

// The daily time window as one text: "09:00 ~ 22:00".
const QString kTimeWindow = u"SUBSTRING(CAST(S.PGSTARTTIME AS VARCHAR(13)) FROM 1 FOR 5) || ' ~ ' || "
                            "SUBSTRING(CAST(S.PGENDTIME AS VARCHAR(13)) FROM 1 FOR 5) AS PGTIME"_s;

const QString kSaleJoins = u" FROM TB_PROGSALES S LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO "
                           "LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO "_s;

QString saleSelect(const QString &where)
{
    return u"SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, S.PGSPROGCODE, "
           "S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, "_s
        + kTimeWindow
        + u", S.PGPAUSESTART, S.PGPAUESEEND, S.PGPAUSESTATE, S.PGREFUNDDATE, S.PGREFUNDPAY, P.PROGRAMNAME, "
          "P.PROGRAMSPEC, P.PROGMONTHS, P.PROGWEEKS, "_s
        + kMemberColumns + kSaleJoins + where + u" ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC"_s;
}

// The valid normal sales with the day of the member's last visit. The last
// visit is the first entry of IX_PROGUSED_CUST_TIME_DESC (descending)
// for the member: one index probe per sale instead of grouping every visit.
QString notVisitedSelect()
{
    return u"SELECT * FROM (SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, "
           "S.PGSPROGCODE, S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, "_s
        + kTimeWindow + u", P.PROGRAMNAME, P.PROGRAMSPEC, P.PROGMONTHS, P.PROGWEEKS, "_s + kMemberColumns
        + u", COALESCE(CAST((SELECT FIRST 1 U.PUDATETIME FROM TB_PROGUSED U "
          "WHERE U.PUCUSTIDNO = S.PGSCUSTIDNO ORDER BY U.PUDATETIME DESC) AS DATE), S.PGSTARTDATE) AS VISIT"_s
        + kSaleJoins
        + u"WHERE S.PGSTARTDATE <= :TODAY1 AND S.PGENDDATE >= :TODAY2 AND S.PGSGJONG = '정상') "
          "WHERE VISIT <= :LASTDAY ORDER BY VISIT DESC, PROGSALESIDNO DESC"_s;
}

// The counts read the period's visits in the order they are stored and sort
// them. Left alone, the optimiser walks the index on the day of PUDATETIME to
// save the sort and then fetches the rows in that order, page by page all
// over the table: five times slower on a month of a large centre.
const QString kCountPlan = u"PLAN SORT (TB_PROGUSED INDEX (IX_PROGUSED_PUDATETIME)) "_s;

QDateTime startOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

ProgramReports::ProgramReports(const fb::Attachment &db) : m_db(db) {}

namespace {

// Prepares the selection's statement, binds its parameters and hands it to
// `read`; an unknown selection reads nothing and gives Result().
template<typename Read>
auto readSelection(const fb::Attachment &db, int selection, QDate from, QDate to, QDate today, int notVisitedDays,
                   Read read) -> decltype(read(std::declval<fb::Statement &>()))
{
    using Result = decltype(read(std::declval<fb::Statement &>()));
    using Sel = ProgramReports::Selection;
    QString sql;
    switch (selection) {
    case Sel::SoldInPeriod:
        sql = saleSelect(u"WHERE S.PGSDATETIME >= :SFROM AND S.PGSDATETIME < :EUNTIL"_s);
        break;
    case Sel::EndingInPeriod:
        sql = saleSelect(u"WHERE S.PGENDDATE >= :SDATE AND S.PGENDDATE <= :EDATE AND S.PGSGJONG = '정상'"_s);
        break;
    case Sel::ValidToday:
        sql = saleSelect(u"WHERE S.PGSTARTDATE <= :TODAY1 AND S.PGENDDATE >= :TODAY2 AND S.PGSGJONG <> '환불'"_s);
        break;
    case Sel::ValidNormalToday:
        sql = saleSelect(u"WHERE S.PGSTARTDATE <= :TODAY1 AND S.PGENDDATE >= :TODAY2 AND S.PGSGJONG = '정상'"_s);
        break;
    case Sel::PausedNow:
        sql = saleSelect(u"WHERE S.PGPAUSESTATE = 1 AND S.PGPAUSESTART <= :TODAY"_s);
        break;
    case Sel::RefundedInPeriod:
        sql = saleSelect(u"WHERE S.PGREFUNDDATE >= :SDATE AND S.PGREFUNDDATE <= :EDATE AND S.PGSGJONG = '환불'"_s);
        break;
    case Sel::VisitsInPeriod:
        sql = u"SELECT U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE, P.PROGRAMNAME, "_s
            + kMemberColumns
            + u" FROM TB_PROGUSED U LEFT JOIN TB_PROGRAMCODE P ON U.PUPROGCODE = P.PGCODEIDNO "
              "LEFT JOIN TB_CUSTOMER C ON U.PUCUSTIDNO = C.CUSTOMERIDNO "
              "WHERE U.PUDATETIME >= :SFROM AND U.PUDATETIME < :EUNTIL "
              "ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s;
        break;
    case Sel::NotVisited3Days:
    case Sel::NotVisitedXDays:
        sql = notVisitedSelect();
        break;
    case Sel::VisitsPerDay:
        sql = u"SELECT CAST(PUDATETIME AS DATE) AS DAYS, SUM(VISITCNT) AS CNT FROM TB_PROGUSED "
              "WHERE PUDATETIME >= :SFROM AND PUDATETIME < :EUNTIL "
              "GROUP BY CAST(PUDATETIME AS DATE) "_s + kCountPlan + u"ORDER BY 1"_s;
        break;
    case Sel::VisitsPerMonth:
        // Days first, then their months: the text of the month is made once
        // per day instead of once per visit.
        sql = u"SELECT SUBSTRING(CAST(DAY1 AS VARCHAR(10)) FROM 1 FOR 7) AS DAYS, SUM(CNT1) AS CNT FROM ("
              "SELECT CAST(PUDATETIME AS DATE) AS DAY1, SUM(VISITCNT) AS CNT1 FROM TB_PROGUSED "
              "WHERE PUDATETIME >= :SFROM AND PUDATETIME < :EUNTIL "
              "GROUP BY CAST(PUDATETIME AS DATE) "_s
            + kCountPlan + u") GROUP BY 1 ORDER BY 1"_s;
        break;
    default:
        return Result();
    }

    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    switch (selection) {
    case Sel::SoldInPeriod:
    case Sel::VisitsInPeriod:
    case Sel::VisitsPerDay:
    case Sel::VisitsPerMonth:
        st.set(u"SFROM"_s, startOf(from)).set(u"EUNTIL"_s, startOf(to.addDays(1)));
        break;
    case Sel::EndingInPeriod:
    case Sel::RefundedInPeriod:
        st.set(u"SDATE"_s, from).set(u"EDATE"_s, to);
        break;
    case Sel::ValidToday:
    case Sel::ValidNormalToday:
        st.set(u"TODAY1"_s, today).set(u"TODAY2"_s, today);
        break;
    case Sel::PausedNow:
        st.set(u"TODAY"_s, today);
        break;
    case Sel::NotVisited3Days:
    case Sel::NotVisitedXDays: {
        const int days = selection == Sel::NotVisited3Days ? 3 : notVisitedDays;
        st.set(u"TODAY1"_s, today).set(u"TODAY2"_s, today).set(u"LASTDAY"_s, today.addDays(-days));
        break;
    }
    }
    Result out = read(st);
    tr.commit();
    return out;
}

} // namespace

GridTable ProgramReports::select(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    return readSelection(m_db, selection, from, to, today, notVisitedDays,
                         [](fb::Statement &st) { return readGridTable(st); });
}

int ProgramReports::fetch(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    return readSelection(m_db, selection, from, to, today, notVisitedDays,
                         [](fb::Statement &st) { return fetchRows(st); });
}
