/*
 * Lists recent telephone calls and records new ones in TB_CALLLIST, each call of a method using
 * its own transaction.
 */
#include "shell/CallList.h"

using namespace Qt::StringLiterals;

CallList::CallList(const fb::Attachment &db) : m_db(db) {}

QList<CallRecord> CallList::recent() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CALLIDNO, CALLTIME, TEL FROM TB_CALLLIST ORDER BY CALLTIME DESC ROWS 1 TO 100"_s);
    auto rs = st.query();
    QList<CallRecord> calls;
    // The values are taken by position, so their order must follow the SELECT list.
    while (rs.next())
        calls.append({rs.value(0).toInt(), rs.value(1).toDateTime(), rs.value(2).toText()});
    return calls;
}

int CallList::add(const QDateTime &time, const QString &tel) const
{
    fb::Transaction tr(m_db);
    // Firebird generators work outside transaction control: two desks get different ids, and a
    // failed insert just leaves a gap.
    const int id = int(fb::generatorValue(tr, u"GEN_TB_CALLLIST_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_CALLLIST (CALLIDNO, CALLTIME, TEL) VALUES (:id, :time, :tel)"_s);
    st.set(u"id"_s, id).set(u"time"_s, time).set(u"tel"_s, tel);
    st.execute();
    tr.commit();
    return id;
}
