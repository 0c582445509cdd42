#include "programs/ProgramReports.h"

#include "controls/GridRows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <type_traits>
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

// ------------------------------------------------------------ lists
//
// The visits and the not-visited sales read their own
// rows in one statement and the program's and the member's columns of those
// rows apart, and join them here. A member row is read whole, its memo
// included, and the columns of a joined row are sorted with it: joined in the
// statement, each member row would be read once per row of the list and the
// sort would move every member's addresses. This way a member is read once
// per list, the programs (a handful) once, and the sort moves the list's own
// columns only. Few members are read by their ids, many (the visitors of a
// month of a large centre) in one pass over the members that have a row in
// the list where the list gives one (the visits: a member probes its visits
// of the period through IX_PROGUSED_CUST_TIME_DESC).

constexpr int kMembersById = 5000;
constexpr int kIdBatch = 100;

QVariant cellOf(const fb::ResultSet &rs, int column)
{
    const fb::Value &v = rs.value(column);
    return rs.isBoolean(column) && !v.isNull() ? QVariant(v.toBool()) : gridValue(v);
}

// Columns of another table by its id (a program code, a member).
struct Lookup
{
    QStringList names;
    QHash<int, QVariantList> byId;
};

// Reads the rows of `st`, the first column the id, into a lookup.
void readLookup(fb::Statement &st, Lookup &into, bool keep)
{
    auto rs = st.query();
    if (into.names.isEmpty())
        into.names = rs.columnNames();
    while (rs.next()) {
        if (!keep)
            continue;
        QVariantList row;
        row.reserve(rs.columnNames().size());
        for (int c = 0; c < rs.columnNames().size(); ++c)
            row << cellOf(rs, c);
        into.byId.insert(rs.value(0).toInt(), row);
    }
}

// A list as its statement gives it, kept or only counted, and the member ids
// of its rows (each once). The cells of the rows stand one after the other:
// only the list's own columns, a few per row, until they are joined.
struct ListRows
{
    QStringList columns;
    std::vector<QVariant> cells;
    int count = 0;
    QList<int> memberIds;

    const QVariant &cell(int row, int column) const { return cells[size_t(row) * size_t(columns.size()) + size_t(column)]; }
};

ListRows readList(fb::Statement &st, int memberColumn, bool keep)
{
    ListRows list;
    QSet<int> seen;
    auto rs = st.query();
    list.columns = rs.columnNames();
    const int columns = int(list.columns.size());
    while (rs.next()) {
        ++list.count;
        if (keep) {
            for (int c = 0; c < columns; ++c)
                list.cells.push_back(cellOf(rs, c));
        }
        if (const fb::Value &id = rs.value(memberColumn); !id.isNull() && !seen.contains(id.toInt())) {
            seen.insert(id.toInt());
            list.memberIds << id.toInt();
        }
    }
    return list;
}

// The programs: PROGRAMNAME, PROGRAMSPEC, PROGMONTHS, PROGWEEKS by code.
Lookup readPrograms(fb::Transaction &tr, bool keep)
{
    fb::Statement st(tr, u"SELECT PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGMONTHS, PROGWEEKS FROM TB_PROGRAMCODE"_s);
    Lookup programs;
    readLookup(st, programs, keep);
    programs.names.removeFirst();
    for (QVariantList &row : programs.byId)
        row.removeFirst();
    return programs;
}

// The member columns (kMemberColumns) of the members of the list. More than
// kMembersById are read in one pass over the members that have a row in the
// list (`listFrom`: the list's FROM and WHERE over its own table, bound by
// `bind`), fewer by their ids.
template<typename Bind>
Lookup readMembers(fb::Transaction &tr, QList<int> ids, bool keep, const QString &listExists, Bind bind)
{
    Lookup members;
    if (ids.size() > kMembersById && !listExists.isEmpty()) {
        fb::Statement st(tr, u"SELECT "_s + kMemberColumns + u" FROM TB_CUSTOMER C WHERE EXISTS ("_s + listExists
                                 + u')');
        bind(st);
        readLookup(st, members, keep);
        return members;
    }
    std::sort(ids.begin(), ids.end());
    for (qsizetype first = 0; first < ids.size(); first += kIdBatch) {
        const qsizetype n = std::min<qsizetype>(kIdBatch, ids.size() - first);
        fb::Statement st(tr, u"SELECT "_s + kMemberColumns + u" FROM TB_CUSTOMER C WHERE C.CUSTOMERIDNO IN ("_s
                                 + QStringList(n, u"?"_s).join(u", "_s) + u')');
        for (qsizetype i = 0; i < n; ++i)
            st.bind(int(i), ids[first + i]);
        readLookup(st, members, keep);
    }
    if (members.names.isEmpty()) {
        for (const QString &c : kMemberColumns.split(u',', Qt::SkipEmptyParts))
            members.names << c.trimmed().mid(2);
    }
    return members;
}

// Columns of a lookup put into the rows of a list at `at`, found by the id
// in the row's column `key`; `width` of the lookup's columns. A row whose id
// is not there gets none, as an outer join.
struct Insertion
{
    int at;
    int key;
    const Lookup *lookup;
    int width;
};

GridTable joinColumns(const ListRows &list, const QList<Insertion> &insertions)
{
    QStringList columns;
    int next = 0;
    for (const Insertion &in : insertions) {
        columns << list.columns.mid(next, in.at - next) << in.lookup->names.mid(0, in.width);
        next = in.at;
    }
    columns << list.columns.mid(next);
    GridTable out(columns);
    out.reserve(list.count);
    const int width = int(list.columns.size());
    for (int r = 0; r < list.count; ++r) {
        int c = 0;
        for (const Insertion &in : insertions) {
            for (; c < in.at; ++c)
                out.appendCell(list.cell(r, c));
            const QVariant &id = list.cell(r, in.key);
            const auto found = id.isValid() ? in.lookup->byId.constFind(id.toInt()) : in.lookup->byId.constEnd();
            for (int i = 0; i < in.width; ++i)
                out.appendCell(found != in.lookup->byId.constEnd() ? found->at(i) : QVariant());
        }
        for (; c < width; ++c)
            out.appendCell(list.cell(r, c));
        out.endRow();
    }
    return out;
}

// What a list is: its statement (without the joined columns), the column of
// the member id and of the program code, where both go in, how many of the
// program's columns it shows, and the FROM and WHERE of its own rows for the
// pass over the members.
struct ListQuery
{
    QString sql;
    int memberColumn;
    int programColumn;
    int insertAt; // -1: at the end
    int programWidth;
    QString exists;
};

template<typename Result, typename Bind>
Result readJoinedList(const fb::Attachment &db, const ListQuery &q, Bind bind, bool keep)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, q.sql);
    bind(st);
    const ListRows list = readList(st, q.memberColumn, keep);
    const Lookup programs = readPrograms(tr, keep);
    const Lookup members = readMembers(tr, list.memberIds, keep, q.exists, bind);
    tr.commit();
    if constexpr (std::is_same_v<Result, GridTable>) {
        const int at = q.insertAt < 0 ? int(list.columns.size()) : q.insertAt;
        return joinColumns(list, {{at, q.programColumn, &programs, q.programWidth},
                                  {at, q.memberColumn, &members, int(members.names.size())}});
    } else {
        return list.count;
    }
}

// The sales of a selection (its WHERE over TB_PROGSALES S), newest first,
// with the program's and the member's columns joined in the statement: a
// sale list holds few rows per member, and joining them here measured no
// faster than the engine's join (the member rows are read either way).
QString saleSelect(const QString &where)
{
    return u"SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, S.PGSPROGCODE, "
           "S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, "_s
        + kTimeWindow
        + u", S.PGPAUSESTART, S.PGPAUESEEND, S.PGPAUSESTATE, S.PGREFUNDDATE, S.PGREFUNDPAY, P.PROGRAMNAME, "
          "P.PROGRAMSPEC, P.PROGMONTHS, P.PROGWEEKS, "_s
        + kMemberColumns
        + u" FROM TB_PROGSALES S LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO "
          "LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO "_s
        + where + u" ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC"_s;
}

// The visits of the period, newest first; of the program only its name.
ListQuery visitList()
{
    const QString where = u"WHERE U.PUDATETIME >= :SFROM AND U.PUDATETIME < :EUNTIL"_s;
    return {u"SELECT U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE FROM TB_PROGUSED U "_s + where
                + u" ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s,
            1, 4, -1, 1, u"SELECT 1 FROM TB_PROGUSED U "_s + where + u" AND U.PUCUSTIDNO = C.CUSTOMERIDNO"_s};
}

// The valid normal sales with the day of the member's last visit (VISIT, the
// last column; the joined columns go before it). The last visit is the first
// entry of IX_PROGUSED_CUST_TIME_DESC (descending) for the member, looked up
// once per member with a valid normal sale (V, L), not once per sale; only
// the members who have not come since the last day are joined with their
// sales.
ListQuery notVisitedList()
{
    return {u"WITH V AS (SELECT S.PGSCUSTIDNO AS CUST FROM TB_PROGSALES S "
            "WHERE S.PGSTARTDATE <= :TODAY AND S.PGENDDATE >= :TODAY AND S.PGSGJONG = '정상' "
            "GROUP BY S.PGSCUSTIDNO), "
            "L AS (SELECT V.CUST, CAST((SELECT FIRST 1 U.PUDATETIME FROM TB_PROGUSED U "
            "WHERE U.PUCUSTIDNO = V.CUST ORDER BY U.PUDATETIME DESC) AS DATE) AS LASTVISIT FROM V) "
            "SELECT * FROM (SELECT S.PROGSALESIDNO, S.PGSCUSTIDNO, S.PGSGJONG, S.PGSDATETIME, S.PGSYOIL, "
            "S.PGSPROGCODE, S.PGSSALEPAY, S.PGSTARTDATE, S.PGENDDATE, "_s
                + kTimeWindow
                + u", COALESCE(L.LASTVISIT, S.PGSTARTDATE) AS VISIT "
                  "FROM L JOIN TB_PROGSALES S ON S.PGSCUSTIDNO = L.CUST "
                  "WHERE (L.LASTVISIT IS NULL OR L.LASTVISIT <= :LASTDAY) "
                  "AND S.PGSTARTDATE <= :TODAY AND S.PGENDDATE >= :TODAY AND S.PGSGJONG = '정상') "
                  "WHERE VISIT <= :LASTDAY ORDER BY VISIT DESC, PROGSALESIDNO DESC"_s,
            1, 5, 10, 4, QString()};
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

// The one statement of a selection that has one (the sale lists and the
// counts), with the binding of its parameters; false for the visits and the
// not-visited sales, which join their rows in the service, and for an unknown
// selection.
bool singleStatementOf(int selection, QDate from, QDate to, QDate today, QString &sql,
                       std::function<void(fb::Statement &)> &bind)
{
    using Sel = ProgramReports::Selection;
    const auto period = [=](fb::Statement &st) {
        st.set(u"SFROM"_s, startOf(from)).set(u"EUNTIL"_s, startOf(to.addDays(1)));
    };
    const auto dates = [=](fb::Statement &st) { st.set(u"SDATE"_s, from).set(u"EDATE"_s, to); };
    const auto onToday = [=](fb::Statement &st) { st.set(u"TODAY"_s, today); };
    switch (selection) {
    case Sel::SoldInPeriod:
        sql = saleSelect(u"WHERE S.PGSDATETIME >= :SFROM AND S.PGSDATETIME < :EUNTIL"_s);
        bind = period;
        return true;
    case Sel::EndingInPeriod:
        sql = saleSelect(u"WHERE S.PGENDDATE >= :SDATE AND S.PGENDDATE <= :EDATE AND S.PGSGJONG = '정상'"_s);
        bind = dates;
        return true;
    case Sel::ValidToday:
        sql = saleSelect(u"WHERE S.PGSTARTDATE <= :TODAY AND S.PGENDDATE >= :TODAY AND S.PGSGJONG <> '환불'"_s);
        bind = onToday;
        return true;
    case Sel::ValidNormalToday:
        sql = saleSelect(u"WHERE S.PGSTARTDATE <= :TODAY AND S.PGENDDATE >= :TODAY AND S.PGSGJONG = '정상'"_s);
        bind = onToday;
        return true;
    case Sel::PausedNow:
        sql = saleSelect(u"WHERE S.PGPAUSESTATE = 1 AND S.PGPAUSESTART <= :TODAY"_s);
        bind = onToday;
        return true;
    case Sel::RefundedInPeriod:
        sql = saleSelect(u"WHERE S.PGREFUNDDATE >= :SDATE AND S.PGREFUNDDATE <= :EDATE AND S.PGSGJONG = '환불'"_s);
        bind = dates;
        return true;
    case Sel::VisitsPerDay:
        sql = u"SELECT CAST(PUDATETIME AS DATE) AS DAYS, SUM(VISITCNT) AS CNT FROM TB_PROGUSED "
              "WHERE PUDATETIME >= :SFROM AND PUDATETIME < :EUNTIL "
              "GROUP BY CAST(PUDATETIME AS DATE) "_s
            + kCountPlan + u"ORDER BY 1"_s;
        bind = period;
        return true;
    case Sel::VisitsPerMonth:
        // Days first, then their months: the text of the month is made once
        // per day instead of once per visit.
        sql = u"SELECT SUBSTRING(CAST(DAY1 AS VARCHAR(10)) FROM 1 FOR 7) AS DAYS, SUM(CNT1) AS CNT FROM ("
              "SELECT CAST(PUDATETIME AS DATE) AS DAY1, SUM(VISITCNT) AS CNT1 FROM TB_PROGUSED "
              "WHERE PUDATETIME >= :SFROM AND PUDATETIME < :EUNTIL "
              "GROUP BY CAST(PUDATETIME AS DATE) "_s
            + kCountPlan + u") GROUP BY 1 ORDER BY 1"_s;
        bind = period;
        return true;
    default:
        return false;
    }
}

// Reads a selection: the visits and the not-visited sales through
// readJoinedList, the others through their one statement handed to `read`.
// Result() for an unknown selection.
template<typename Result, typename Read>
Result readSelection(const fb::Attachment &db, int selection, QDate from, QDate to, QDate today, int notVisitedDays,
                     bool keep, Read read)
{
    using Sel = ProgramReports::Selection;
    QString sql;
    std::function<void(fb::Statement &)> bind;
    if (singleStatementOf(selection, from, to, today, sql, bind)) {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        bind(st);
        Result out = read(st);
        tr.commit();
        return out;
    }
    const auto period = [&](fb::Statement &st) {
        st.set(u"SFROM"_s, startOf(from)).set(u"EUNTIL"_s, startOf(to.addDays(1)));
    };
    switch (selection) {
    case Sel::VisitsInPeriod:
        return readJoinedList<Result>(db, visitList(), period, keep);
    case Sel::NotVisited3Days:
    case Sel::NotVisitedXDays: {
        const QDate lastDay = today.addDays(-(selection == Sel::NotVisited3Days ? 3 : notVisitedDays));
        return readJoinedList<Result>(
            db, notVisitedList(), [&](fb::Statement &st) { st.set(u"TODAY"_s, today).set(u"LASTDAY"_s, lastDay); },
            keep);
    }
    default:
        return Result();
    }
}

} // namespace

ProgramReports::ProgramReports(const fb::Attachment &db) : m_db(db) {}

GridTable ProgramReports::select(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    return readSelection<GridTable>(m_db, selection, from, to, today, notVisitedDays, true,
                                    [](fb::Statement &st) { return readGridTable(st); });
}

std::unique_ptr<GridTableReader> ProgramReports::open(int selection, QDate from, QDate to, QDate today,
                                                      int notVisitedDays) const
{
    Q_UNUSED(notVisitedDays);
    QString sql;
    std::function<void(fb::Statement &)> bind;
    if (selection == VisitsInPeriod) {
        // Read in slices, the visits come with their programs and members
        // joined by the statement, in the columns and order select() gives:
        // the first of a month's visits show at once, where the service's
        // own join (select) needs every visit before the first row.
        sql = u"SELECT U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE, P.PROGRAMNAME, "_s
            + kMemberColumns
            + u" FROM TB_PROGUSED U LEFT JOIN TB_PROGRAMCODE P ON U.PUPROGCODE = P.PGCODEIDNO "
              "LEFT JOIN TB_CUSTOMER C ON U.PUCUSTIDNO = C.CUSTOMERIDNO "
              "WHERE U.PUDATETIME >= :SFROM AND U.PUDATETIME < :EUNTIL "
              "ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s;
        bind = [=](fb::Statement &st) {
            st.set(u"SFROM"_s, startOf(from)).set(u"EUNTIL"_s, startOf(to.addDays(1)));
        };
    } else if (!singleStatementOf(selection, from, to, today, sql, bind)) {
        return nullptr;
    }
    auto reader = std::make_unique<GridTableReader>(m_db, sql);
    bind(reader->statement());
    return reader;
}

int ProgramReports::fetch(int selection, QDate from, QDate to, QDate today, int notVisitedDays) const
{
    return readSelection<int>(m_db, selection, from, to, today, notVisitedDays, false,
                              [](fb::Statement &st) { return fetchRows(st); });
}
