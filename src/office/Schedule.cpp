/*
 * Turns day memos into rows of TB_SCHEDULE and back, one transaction per call on an attachment the
 * object refers to but does not own. The day goes through the same eight-digit text for reading,
 * saving and deleting, so the three agree on which row belongs to a day.
 */
#include "office/Schedule.h"

#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

QString dayText(const QDate &day)
{
    return day.toString(u"yyyyMMdd"_s);
}

} // namespace

Schedule::Schedule(const fb::Attachment &db) : m_db(db) {}

QMap<QDate, QString> Schedule::memosOf(int year, int month) const
{
    const QDate first(year, month, 1);
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // Eight-digit dates sort as text in calendar order, so plain comparison bounds the month:
    // February 2024 runs from 20240201 to 20240229.
    fb::Statement st(tr, u"SELECT SDDATE, SDMEMO FROM TB_SCHEDULE WHERE (SDDATE >= :SDATE) AND (SDDATE <= :EDATE) "
                         "ORDER BY SDIDNO DESC"_s);
    st.set(u"SDATE"_s, dayText(first)).set(u"EDATE"_s, dayText(first.addDays(first.daysInMonth() - 1)));
    QMap<QDate, QString> memos;
    auto rs = st.query();
    // Should a day hold more than one row, the first written wins, as it
    // is the one a store changes.
    while (rs.next()) {
        // Rows arrive with the highest SDIDNO first and insert replaces an existing key, so the
        // lowest SDIDNO is what remains.
        const QDate day = QDate::fromString(rs.value(0).toText(), u"yyyyMMdd"_s);
        if (day.isValid())
            memos.insert(day, rs.value(1).toText());
    }
    rs.close();
    tr.commit();
    return memos;
}

void Schedule::save(const QDate &day, const QString &memo) const
{
    fb::Transaction tr(m_db);
    // Checked before any write, so a refused memo leaves the day's row as it was.
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_SCHEDULE"_s), {{u"SDMEMO"_s, u"메모"_s, memo, true}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);

    // The ascending order picks the lowest SDIDNO, the same row memosOf shows.
    fb::Statement find(tr, u"SELECT FIRST 1 SDIDNO FROM TB_SCHEDULE WHERE SDDATE = :SDDATE ORDER BY SDIDNO"_s);
    find.set(u"SDDATE"_s, dayText(day));
    auto rs = find.query();
    if (rs.next()) {
        const int id = rs.value(0).toInt();
        rs.close();
        fb::Statement st(tr, u"UPDATE TB_SCHEDULE SET SDMEMO = :SDMEMO WHERE SDIDNO = :SDIDNO"_s);
        st.set(u"SDMEMO"_s, memo).set(u"SDIDNO"_s, id);
        st.execute();
    } else {
        rs.close();
        const int id = int(fb::generatorValue(tr, u"GEN_TB_SCHEDULE_IDNO"_s));
        fb::Statement st(tr, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (:SDIDNO, :SDDATE, :SDMEMO)"_s);
        st.set(u"SDIDNO"_s, id).set(u"SDDATE"_s, dayText(day)).set(u"SDMEMO"_s, memo);
        st.execute();
    }
    tr.commit();
}

void Schedule::remove(const QDate &day) const
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"DELETE FROM TB_SCHEDULE WHERE SDDATE = :SDDATE"_s);
    st.set(u"SDDATE"_s, dayText(day));
    st.execute();
    tr.commit();
}
