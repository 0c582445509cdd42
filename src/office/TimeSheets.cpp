/*
 * Records when employees come and go, in TB_WORKTIME. A clock-in inserts a row without a
 * clock-out; the following clock-out closes that row or, when there is none to close, inserts a
 * row of its own. WTIME is written once both times are known, by clockOut or correct, and both
 * take it from workedHours. Changes are committed as the last step, so an exception on the way
 * leaves without a commit.
 */
#include "office/TimeSheets.h"

#include "store/DateText.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRemarkLength = 100;

// An invalid time is stored as NULL; a NULL clock-out is what marks a record as still open for
// clockOut.
fb::Value timeOrNull(const QDateTime &at)
{
    return at.isValid() ? fb::Value(toSeconds(at)) : fb::Value();
}

// Needs at least one valid time: WTYMD is the day of the clock-in, or of the clock-out when there
// is no clock-in. WTIME is left out, as a single time gives no hours.
int insertRecord(fb::Transaction &tr, int employeeId, const QDateTime &in, const QDateTime &out)
{
    const int id = int(fb::generatorValue(tr, u"GEN_TB_WORKTIME_IDNO"_s));
    const QDateTime at = in.isValid() ? in : out;
    fb::Statement st(tr, u"INSERT INTO TB_WORKTIME (WTIDNO, WTEMPID, WTYMD, WTINDATETIME, WTOUTDATETIME) "
                         "VALUES (:ID, :EMP, :YMD, :IN, :OUT)"_s);
    st.set(u"ID"_s, id).set(u"EMP"_s, employeeId).set(u"YMD"_s, at.date()).set(u"IN"_s, timeOrNull(in))
        .set(u"OUT"_s, timeOrNull(out));
    st.execute();
    return id;
}

} // namespace

double workedHours(const QDateTime &in, const QDateTime &out)
{
    // The sign is tested on the seconds, because -30 / 60 is 0 in whole numbers and would hide a
    // clock-out half a minute early. From 22:00:00 to 06:30:59 the next day is 30659 seconds, 510
    // whole minutes, 8.5 hours.
    const qint64 seconds = toSeconds(in).secsTo(toSeconds(out));
    if (seconds < 0)
        throw fb::Error(u"퇴근시간이 출근시간보다 빠릅니다."_s);
    return double(seconds / 60) / 60.0;
}

TimeSheets::TimeSheets(const fb::Attachment &db) : m_db(db) {}

GridRows TimeSheets::activeEmployees() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT EMPIDNO, EMPNAME FROM TB_EMPLOYEE WHERE EMPRETIRED = 0 ORDER BY EMPNAME, EMPIDNO"_s);
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}

GridRows TimeSheets::records(int employeeId, const QDate &from, const QDate &to) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT WTIDNO, WTYMD, WTINDATETIME, WTOUTDATETIME, WTIME, WTBIGO FROM TB_WORKTIME "
                         "WHERE WTEMPID = :EMP AND WTYMD >= :SFROM AND WTYMD <= :ETO ORDER BY WTIDNO DESC"_s);
    st.set(u"EMP"_s, employeeId).set(u"SFROM"_s, from).set(u"ETO"_s, to);
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}

int TimeSheets::clockIn(int employeeId, const QDateTime &now) const
{
    fb::Transaction tr(m_db);
    const int id = insertRecord(tr, employeeId, now, QDateTime());
    tr.commit();
    return id;
}

int TimeSheets::clockOut(int employeeId, const QDate &from, const QDate &to, const QDateTime &now) const
{
    fb::Transaction tr(m_db);
    // Newest means the highest WTIDNO, not the latest time. An older open record is not looked at
    // when the newest one is already closed.
    fb::Statement newest(tr, u"SELECT FIRST 1 WTIDNO, WTINDATETIME, WTOUTDATETIME FROM TB_WORKTIME "
                             "WHERE WTEMPID = :EMP AND WTYMD >= :SFROM AND WTYMD <= :ETO ORDER BY WTIDNO DESC"_s);
    newest.set(u"EMP"_s, employeeId).set(u"SFROM"_s, from).set(u"ETO"_s, to);
    auto rs = newest.query();
    int id = 0;
    QDateTime in;
    bool open = false;
    if (rs.next()) {
        id = rs.value(0).toInt();
        in = rs.value(1).toDateTime();
        open = rs.value(2).isNull();
    }
    rs.close();
    // A record without a clock-in, or with one later than now, is not closed; the comparison also
    // keeps workedHours from throwing. With no record in the period, open is still false and a new
    // row is added.
    if (open && in.isValid() && in <= now) {
        fb::Statement st(tr, u"UPDATE TB_WORKTIME SET WTOUTDATETIME = :OUT, WTIME = :WTIME WHERE WTIDNO = :ID"_s);
        st.set(u"OUT"_s, toSeconds(now)).set(u"WTIME"_s, workedHours(in, now)).set(u"ID"_s, id);
        st.execute();
    } else {
        id = insertRecord(tr, employeeId, QDateTime(), now);
    }
    tr.commit();
    return id;
}

void TimeSheets::correct(const TLogInInfo &op, const WorkTimeEdit &edit) const
{
    requireLevel1(op);
    if (edit.remark.size() > kRemarkLength)
        throw fb::Error(u"비고은(는) %1자까지 입력할 수 있습니다."_s.arg(kRemarkLength));
    // The hours are worked out before the transaction opens, so reversed times are refused without
    // touching the database.
    const bool both = edit.in.isValid() && edit.out.isValid();
    const double hours = both ? workedHours(edit.in, edit.out) : 0.0;
    fb::Transaction tr(m_db);
    // Only the first statement has a WTIME parameter, so the value is bound under the same
    // condition further down.
    fb::Statement st(tr, both ? u"UPDATE TB_WORKTIME SET WTINDATETIME = :IN, WTOUTDATETIME = :OUT, WTBIGO = :BIGO, "
                                "WTIME = :WTIME WHERE WTIDNO = :ID"_s
                              : u"UPDATE TB_WORKTIME SET WTINDATETIME = :IN, WTOUTDATETIME = :OUT, WTBIGO = :BIGO "
                                "WHERE WTIDNO = :ID"_s);
    st.set(u"IN"_s, timeOrNull(edit.in)).set(u"OUT"_s, timeOrNull(edit.out)).set(u"BIGO"_s, edit.remark)
        .set(u"ID"_s, edit.id);
    if (both)
        st.set(u"WTIME"_s, hours);
    // No row changed means the id is gone; throwing here skips the commit.
    if (st.execute() == 0)
        throw fb::Error(u"근태 기록을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s);
    tr.commit();
}

void TimeSheets::remove(const TLogInInfo &op, int id) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    // An id that no longer exists deletes nothing and is not reported, unlike in correct.
    fb::Statement st(tr, u"DELETE FROM TB_WORKTIME WHERE WTIDNO = :ID"_s);
    st.set(u"ID"_s, id);
    st.execute();
    tr.commit();
}
