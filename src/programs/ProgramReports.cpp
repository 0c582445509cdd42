#include "programs/ProgramReports.h"

#include "controls/GridRows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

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
// visit is the first entry of IX_PROGUSED_CUST_TIME_DESC (descending) for the
// member, looked up once per member with a valid normal sale (V, L), not once
// per sale; only the members who have not come since the last day are joined
// with their sales and their member rows.
QString notVisitedSelect()
{
    return u"WITH V AS (SELECT S.PGSCUSTIDNO AS CUST FROM TB_PROGSALES S "
           "WHERE S.PGSTARTDATE <= :TODAY1 AND S.PGENDDATE >= :TODAY2 AND S.PGSGJONG = '정상' "
           "GROUP BY S.PGSCUSTIDNO), "
           "L AS (SELECT V.CUST, CAST((SELECT FIRST 1 U.PUDATETIME FROM TB_PROGUSED U "
           "WHERE U.PUCUSTIDNO = V.CUST ORDER BY U.PUDATETIME DESC) AS DATE) AS LASTVISIT FROM V) "
           "SELECT * FROM (SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, "
           "S.PGSPROGCODE, S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, "_s
        + kTimeWindow + u", P.PROGRAMNAME, P.PROGRAMSPEC, P.PROGMONTHS, P.PROGWEEKS, "_s + kMemberColumns
        + u", COALESCE(L.LASTVISIT, S.PGSTARTDATE) AS VISIT "
          "FROM L JOIN TB_PROGSALES S ON S.PGSCUSTIDNO = L.CUST "
          "LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO "
          "LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO "
          "WHERE (L.LASTVISIT IS NULL OR L.LASTVISIT <= :LASTDAY1) "
          "AND S.PGSTARTDATE <= :TODAY3 AND S.PGENDDATE >= :TODAY4 AND S.PGSGJONG = '정상') "
          "WHERE VISIT <= :LASTDAY2 ORDER BY VISIT DESC, PROGSALESIDNO DESC"_s;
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
        st.set(u"TODAY1"_s, today).set(u"TODAY2"_s, today).set(u"TODAY3"_s, today).set(u"TODAY4"_s, today);
        st.set(u"LASTDAY1"_s, today.addDays(-days)).set(u"LASTDAY2"_s, today.addDays(-days));
        break;
    }
    }
    Result out = read(st);
    tr.commit();
    return out;
}

// The visits of a period and their members' columns, read in two statements
// and joined here: a member row is read whole (its memo included), so joined
// in the statement it would be read once per visit; this way it is read once
// per member who came. Few members are read by their ids, many (a month of a
// large centre) in one pass over the members.
const QString kVisitColumns =
    u"U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE, P.PROGRAMNAME"_s;
constexpr int kVisitColumnCount = 6;
constexpr int kMembersById = 5000;
constexpr int kIdBatch = 100;

QVariant cellOf(const fb::ResultSet &rs, int column)
{
    const fb::Value &v = rs.value(column);
    return rs.isBoolean(column) && !v.isNull() ? QVariant(v.toBool()) : gridValue(v);
}

// Reads the visits and their members; `visit` gets each visit row (with the
// result set), `member` each member row, in no particular order.
template<typename Visit, typename Member>
void readVisits(fb::Transaction &tr, QDate from, QDate to, Visit visit, Member member)
{
    const QDateTime sfrom = QDateTime(from, QTime(0, 0)), euntil = QDateTime(to.addDays(1), QTime(0, 0));
    QList<int> ids;
    {
        fb::Statement st(tr, u"SELECT "_s + kVisitColumns
                                 + u" FROM TB_PROGUSED U LEFT JOIN TB_PROGRAMCODE P ON U.PUPROGCODE = P.PGCODEIDNO "
                                   "WHERE U.PUDATETIME >= :SFROM AND U.PUDATETIME < :EUNTIL "
                                   "ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s);
        st.set(u"SFROM"_s, sfrom).set(u"EUNTIL"_s, euntil);
        QSet<int> seen;
        auto rs = st.query();
        while (rs.next()) {
            visit(rs);
            if (!rs.value(1).isNull()) {
                const int id = rs.value(1).toInt();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    ids << id;
                }
            }
        }
    }
    if (ids.isEmpty())
        return;
    if (ids.size() > kMembersById) {
        fb::Statement st(tr, u"SELECT "_s + kMemberColumns
                                 + u" FROM TB_CUSTOMER C WHERE EXISTS (SELECT 1 FROM TB_PROGUSED U "
                                   "WHERE U.PUCUSTIDNO = C.CUSTOMERIDNO AND U.PUDATETIME >= :SFROM "
                                   "AND U.PUDATETIME < :EUNTIL)"_s);
        st.set(u"SFROM"_s, sfrom).set(u"EUNTIL"_s, euntil);
        auto rs = st.query();
        while (rs.next())
            member(rs);
        return;
    }
    std::sort(ids.begin(), ids.end());
    for (qsizetype first = 0; first < ids.size(); first += kIdBatch) {
        const qsizetype n = std::min<qsizetype>(kIdBatch, ids.size() - first);
        QStringList marks(n, u"?"_s);
        fb::Statement st(tr, u"SELECT "_s + kMemberColumns + u" FROM TB_CUSTOMER C WHERE C.CUSTOMERIDNO IN ("_s
                                 + marks.join(u", "_s) + u')');
        for (qsizetype i = 0; i < n; ++i)
            st.bind(int(i), ids[first + i]);
        auto rs = st.query();
        while (rs.next())
            member(rs);
    }
}

GridTable visitsTable(const fb::Attachment &db, QDate from, QDate to)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    QStringList visitNames, memberNames;
    std::vector<std::array<QVariant, kVisitColumnCount>> visits;
    QHash<int, QVariantList> members;
    readVisits(
        tr, from, to,
        [&](const fb::ResultSet &rs) {
            if (visitNames.isEmpty())
                visitNames = rs.columnNames();
            std::array<QVariant, kVisitColumnCount> row;
            for (int c = 0; c < kVisitColumnCount; ++c)
                row[size_t(c)] = cellOf(rs, c);
            visits.push_back(std::move(row));
        },
        [&](const fb::ResultSet &rs) {
            if (memberNames.isEmpty())
                memberNames = rs.columnNames();
            QVariantList row;
            row.reserve(rs.columnNames().size());
            for (int c = 0; c < rs.columnNames().size(); ++c)
                row << cellOf(rs, c);
            members.insert(rs.value(0).toInt(), row);
        });
    tr.commit();
    if (visitNames.isEmpty())
        visitNames = {u"PROGUSEDIDNO"_s, u"PUCUSTIDNO"_s, u"PUDATETIME"_s, u"PUYOIL"_s, u"PUPROGCODE"_s,
                      u"PROGRAMNAME"_s};
    if (memberNames.isEmpty()) {
        for (const QString &c : kMemberColumns.split(u',', Qt::SkipEmptyParts))
            memberNames << c.trimmed().mid(2);
    }
    GridTable out(visitNames + memberNames);
    out.reserve(int(visits.size()));
    const QVariantList none(memberNames.size());
    for (const auto &row : visits) {
        for (const QVariant &v : row)
            out.appendCell(v);
        const auto m = row[1].isValid() ? members.constFind(row[1].toInt()) : members.constEnd();
        for (const QVariant &v : m != members.constEnd() ? *m : none)
            out.appendCell(v);
        out.endRow();
    }
    return out;
}

int visitsFetch(const fb::Attachment &db, QDate from, QDate to)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    int rows = 0;
    readVisits(tr, from, to, [&](const fb::ResultSet &) { ++rows; }, [](const fb::ResultSet &) {});
    tr.commit();
    return rows;
}

} // namespace

GridTable ProgramReports::select(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    if (selection == VisitsInPeriod)
        return visitsTable(m_db, from, to);
    return readSelection(m_db, selection, from, to, today, notVisitedDays,
                         [](fb::Statement &st) { return readGridTable(st); });
}

int ProgramReports::fetch(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    if (selection == VisitsInPeriod)
        return visitsFetch(m_db, from, to);
    return readSelection(m_db, selection, from, to, today, notVisitedDays,
                         [](fb::Statement &st) { return fetchRows(st); });
}
