#include "members/MemberLookup.h"

using namespace Qt::StringLiterals;

MemberLookup::MemberLookup(const fb::Attachment &db) : m_db(db) {}

bool MemberLookup::nameExists(const QString &name) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM  TB_CUSTOMER WHERE CUSTNAME=:CUSTNAME"_s);
    st.set(u"CUSTNAME"_s, name);
    auto rs = st.query();
    return rs.next();
}

int MemberLookup::findByCard(const QString &cardNo) const
{
    if (cardNo.isEmpty())
        return 0;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM TB_CUSTOMER WHERE CARDNO = :card"_s);
    st.set(u"card"_s, cardNo);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt() : 0;
}
