/*
 * Reads and writes the Firebird rows behind a check-in: the member's name, lockers, running sales,
 * counted uses and booked entries. Reads come in two forms: static ones that run inside a caller's
 * transaction, and member functions that wrap them in a read-only transaction of their own.
 * VisitReading hands its one transaction to the static forms, so several reads can share it.
 * recordEntry and remove commit their own work, while recordCarriedUses and removeAllOfMember
 * leave the commit to the caller. The rows written by the two insert methods are what usesBetween
 * later adds up.
 */
#include "devices/VisitStore.h"

#include "members/MemberPhotos.h"
#include "store/DateText.h"

using namespace Qt::StringLiterals;

namespace {

QDate dateOrNull(const fb::Value &v)
{
    return v.isNull() ? QDate() : v.toDate();
}

// A NULL time stays a null QTime, which differs from midnight; the visit rules need that
// difference to take a missing start as 00:00 and a missing end as 23:59.
QTime timeOrNull(const fb::Value &v)
{
    return v.isNull() ? QTime() : v.toTime();
}

} // namespace

VisitStore::VisitStore(const fb::Attachment &db) : m_db(db) {}

std::optional<QByteArray> VisitStore::photo(int custId) const
{
    return MemberPhotos(m_db).find(custId);
}

std::optional<QString> VisitStore::memberName(int custId) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    auto name = memberName(tr, custId);
    tr.commit();
    return name;
}

// No value means there is no such member, which a caller can tell apart from a member whose stored
// name is empty.
std::optional<QString> VisitStore::memberName(fb::Transaction &tr, int custId)
{
    fb::Statement st(tr, u"SELECT CUSTNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :CUSTOMERIDNO"_s);
    st.set(u"CUSTOMERIDNO"_s, custId);
    const auto row = st.executeReturning();
    if (!row)
        return std::nullopt;
    return row->at(0).toText();
}

QList<VisitLocker> VisitStore::lockers(int custId) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    auto out = lockers(tr, custId);
    tr.commit();
    return out;
}

QList<VisitLocker> VisitStore::lockers(fb::Transaction &tr, int custId)
{
    // The outer join keeps a rental whose code has no row in TB_LOCKERCODE; its name column is
    // then NULL. The plan refers to indexes by name, so dropping or renaming one of them makes the
    // statement fail to prepare.
    fb::Statement st(tr, u"SELECT LKCODE, LOCKERNAME, LKNUMBER, LKSTARTDATE, LKENDDATE FROM TB_LOCKERUSED "
                         "LEFT JOIN TB_LOCKERCODE ON LKCODE = LKCODEIDNO "
                         "WHERE LKCUSTIDNO = :CUSTOMERIDNO "
                         // Walking the index on (LKCODE, LKNUMBER) for the order would read every
                         // rental; the member's few rows are found by member and sorted.
                         "PLAN SORT (JOIN (TB_LOCKERUSED INDEX (IX_LOCKERUSED_LKCUSTIDNO), "
                         "TB_LOCKERCODE INDEX (PK_LOCKERCODE))) "
                         "ORDER BY LKCODE, LKNUMBER"_s);
    st.set(u"CUSTOMERIDNO"_s, custId);
    QList<VisitLocker> out;
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        VisitLocker l;
        l.code = rs.value(0).toInt();
        l.lockerName = rs.value(1).toText();
        l.number = rs.value(2).toInt();
        l.startDate = dateOrNull(rs.value(3));
        l.endDate = dateOrNull(rs.value(4));
        out << l;
    }
    rs.close();
    return out;
}

QList<VisitProgram> VisitStore::validPrograms(int custId, const QDate &day) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    auto out = validPrograms(tr, custId, day);
    tr.commit();
    return out;
}

QList<VisitProgram> VisitStore::validPrograms(fb::Transaction &tr, int custId, const QDate &day)
{
    // Both ends of the period count: a sale from 1 to 31 March is found on either of those days,
    // but not on 1 April. Paused sales are returned too, because the visit rules have a verdict of
    // their own for them.
    fb::Statement st(tr, u"SELECT PROGSALESIDNO, PGSPROGCODE, PROGRAMNAME, PGSTARTDATE, PGENDDATE, PGSTARTTIME, "
                         "PGENDTIME, PGPAUSESTATE, PGPAUSESTART, PGPAUESEEND, PROGWEEKS, PROGCNT, PROGCNTFLAG "
                         "FROM TB_PROGSALES LEFT JOIN TB_PROGRAMCODE ON PGSPROGCODE = PGCODEIDNO "
                         "WHERE PGSCUSTIDNO = :CUSTOMERIDNO AND PGSTARTDATE <= :sdate AND PGENDDATE >= :edate "
                         "AND PGSGJONG <> '환불' "
                         // By member only: the end-date index would add every sale still running.
                         "PLAN SORT (JOIN (TB_PROGSALES INDEX (IX_PROGSALES_PGSCUSTIDNO), "
                         "TB_PROGRAMCODE INDEX (PK_PROGRAMCODE))) "
                         "ORDER BY PROGRAMNAME"_s);
    st.set(u"CUSTOMERIDNO"_s, custId).set(u"sdate"_s, day).set(u"edate"_s, day);
    QList<VisitProgram> out;
    fb::ResultSet rs = st.query();
    while (rs.next()) {
        VisitProgram p;
        // Values are taken by position, so a column inserted into or moved within the SELECT
        // shifts the indexes used here.
        p.salesId = rs.value(0).toInt();
        p.progCode = rs.value(1).toInt();
        p.programName = rs.value(2).toText();
        p.startDate = dateOrNull(rs.value(3));
        p.endDate = dateOrNull(rs.value(4));
        p.startTime = timeOrNull(rs.value(5));
        p.endTime = timeOrNull(rs.value(6));
        p.paused = rs.value(7).toInt() == 1;
        p.pauseStart = dateOrNull(rs.value(8));
        p.pauseEnd = dateOrNull(rs.value(9));
        p.weeks = rs.value(10).toText();
        p.cnt = rs.value(11).toInt();
        p.cntFlag = rs.value(12).toInt();
        out << p;
    }
    rs.close();
    return out;
}

int VisitStore::usesBetween(int custId, int salesId, const QDate &from, const QDate &to) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    const int uses = usesBetween(tr, custId, salesId, from, to);
    tr.commit();
    return uses;
}

// Adds up PUCOUNT instead of counting rows, since recordCarriedUses can put several uses into one
// row: two ordinary entries and a carried row of 5 give 7.
int VisitStore::usesBetween(fb::Transaction &tr, int custId, int salesId, const QDate &from, const QDate &to)
{
    // A half-open range of time stamps selects the same rows as comparing
    // CAST(PUDATETIME AS DATE) with both dates, and lets the index on
    // (PUPSIDNO, PUDATETIME) bound the scan to the sale's uses in the window.
    // The plan is fixed: left alone, the optimiser may also intersect the
    // member and time-stamp indexes, whose ranges cover every member's uses.
    fb::Statement st(tr, u"SELECT COALESCE(SUM(PUCOUNT), 0) FROM TB_PROGUSED WHERE PUPSIDNO = :PUPSIDNO "
                         "AND PUDATETIME >= :sfrom AND PUDATETIME < :euntil AND PUCUSTIDNO = :CUSTOMERIDNO "
                         "PLAN (TB_PROGUSED INDEX (IX_PROGUSED_PUPSIDNO_PUDATETIME))"_s);
    // The day `to` is included by bounding at the following midnight. For 4 to 10 March the range
    // runs from 4 March 00:00 to just before 11 March 00:00, so an entry at 23:59:59 on the 10th
    // still counts.
    st.set(u"PUPSIDNO"_s, salesId)
        .set(u"sfrom"_s, QDateTime(from, QTime(0, 0)))
        .set(u"euntil"_s, QDateTime(to.addDays(1), QTime(0, 0)))
        .set(u"CUSTOMERIDNO"_s, custId);
    const auto row = st.executeReturning();
    // An aggregate without GROUP BY yields a row even when nothing matches, so a sale without uses
    // gets its 0 from COALESCE; the fallback here covers only a missing row.
    return row ? row->at(0).toInt() : 0;
}

// ---------------------------------------------------------------- VisitReading

VisitReading::VisitReading(const fb::Attachment &db) : m_tr(db, fb::TxOptions::readOnlyCommitted()) {}

// This and the reads below work in m_tr, which lives as long as the object. None of them commits
// it, so further reads can follow in any order.
std::optional<QByteArray> VisitReading::photo(int custId) { return MemberPhotos::find(m_tr, custId); }

std::optional<QString> VisitReading::memberName(int custId) { return VisitStore::memberName(m_tr, custId); }

QList<VisitLocker> VisitReading::lockers(int custId) { return VisitStore::lockers(m_tr, custId); }

QList<VisitProgram> VisitReading::validPrograms(int custId, const QDate &day)
{
    return VisitStore::validPrograms(m_tr, custId, day);
}

int VisitReading::usesBetween(int custId, int salesId, const QDate &from, const QDate &to)
{
    return VisitStore::usesBetween(m_tr, custId, salesId, from, to);
}

// Books one visit as one row per program, all with the same time stamp. The only commit comes
// after the loop, so the entries and any shortened sale periods take effect together.
void VisitStore::recordEntry(int custId, const QList<VisitEntryRow> &rows, const QDateTime &at) const
{
    if (rows.isEmpty())
        return;
    // The time is written to the second, as the entry's text form has it.
    const QDateTime when(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
    fb::Transaction tr(m_db);
    // Prepared once and executed for each row; GEN_ID sits inside the statement, so every
    // execution draws a new key. VISITCNT is 1 on the first row only: three programs used at once
    // store 1, 0, 0, and their sum still counts a single visit.
    fb::Statement insert(tr, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUYOIL, "
                             "PUPROGCODE, PUCOUNT, VISITCNT) VALUES (GEN_ID(GEN_TB_PROGUSED_IDNO, 1), :PUPSIDNO, "
                             ":PUCUSTIDNO, :PUDATETIME, :PUYOIL, :PUPROGCODE, 1, :VISITCNT)"_s);
    // Stays empty until a row with lastUse turns up, so an ordinary entry never prepares the
    // update; later last uses reuse it.
    std::optional<fb::Statement> endEarlier;
    bool first = true;
    for (const VisitEntryRow &row : rows) {
        insert.set(u"PUPSIDNO"_s, row.salesId)
            .set(u"PUCUSTIDNO"_s, custId)
            .set(u"PUDATETIME"_s, when)
            .set(u"PUYOIL"_s, WeekdayLetter(when.date()))
            .set(u"PUPROGCODE"_s, row.progCode)
            .set(u"VISITCNT"_s, first ? 1 : 0);
        insert.execute();
        first = false;
        if (row.lastUse) {
            // The last use of a whole-period sale ends it the day before.
            if (!endEarlier)
                endEarlier.emplace(tr, u"UPDATE TB_PROGSALES SET PGENDDATE = :PGENDDATE "
                                       "WHERE PROGSALESIDNO = :PROGSALESIDNO"_s);
            // For an entry on 10 March the sale now ends on 9 March, and validPrograms, which asks
            // for PGENDDATE >= day, stops returning it from the 10th on.
            endEarlier->set(u"PGENDDATE"_s, when.date().addDays(-1)).set(u"PROGSALESIDNO"_s, row.salesId);
            endEarlier->execute();
        }
    }
    tr.commit();
}

// Stores `uses` earlier uses of a sale as a single row. They count only in windows that contain
// the date of `at`, and VISITCNT 0 keeps them from adding a visit. The row lasts only if the
// caller commits `tr`.
void VisitStore::recordCarriedUses(fb::Transaction &tr, int custId, int salesId, int progCode, int uses,
                                   const QDateTime &at)
{
    fb::Statement insert(tr, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUYOIL, "
                             "PUPROGCODE, PUCOUNT, VISITCNT) VALUES (GEN_ID(GEN_TB_PROGUSED_IDNO, 1), :PUPSIDNO, "
                             ":PUCUSTIDNO, :PUDATETIME, :PUYOIL, :PUPROGCODE, :PUCOUNT, 0)"_s);
    insert.set(u"PUPSIDNO"_s, salesId)
        .set(u"PUCUSTIDNO"_s, custId)
        .set(u"PUDATETIME"_s, toSeconds(at))
        .set(u"PUYOIL"_s, WeekdayLetter(at.date()))
        .set(u"PUPROGCODE"_s, progCode)
        .set(u"PUCOUNT"_s, uses);
    insert.execute();
}

// Deletes one entry after the level check, by locking the row and then deleting it. An entry that
// is already gone raises fb::Error from whichever step notices it, before the commit is reached.
void VisitStore::remove(int visitId, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::Transaction tr(m_db);
    // Held first: a delete at another desk is waited for and then seen as gone.
    fb::Statement held(tr, u"SELECT PROGUSEDIDNO FROM TB_PROGUSED WHERE PROGUSEDIDNO = :ID WITH LOCK"_s);
    held.set(u"ID"_s, visitId);
    auto rs = held.query();
    // WITH LOCK locks a row when it is fetched, so this next() is what takes hold of the entry;
    // running the query without fetching would not be enough.
    const bool there = rs.next();
    rs.close();
    if (!there)
        throw fb::Error(goneText());
    fb::Statement st(tr, u"DELETE FROM TB_PROGUSED WHERE PROGUSEDIDNO = :ID"_s);
    st.set(u"ID"_s, visitId);
    if (st.execute() == 0)
        throw fb::Error(goneText());
    tr.commit();
}

QString VisitStore::goneText()
{
    return u"이용 내역을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

// Clears the member's uses across all sales within the caller's transaction. Unlike in remove(),
// finding nothing to delete is no error, so a member who never visited passes through.
void VisitStore::removeAllOfMember(fb::Transaction &tr, int custNo)
{
    fb::Statement st(tr, u"DELETE FROM TB_PROGUSED WHERE PUCUSTIDNO = :CUST"_s);
    st.set(u"CUST"_s, custNo);
    st.execute();
}
