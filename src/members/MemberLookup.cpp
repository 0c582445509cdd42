#include "members/MemberLookup.h"

using namespace Qt::StringLiterals;

bool memberNameExists(const fb::Attachment &db, const QString &name)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM  TB_CUSTOMER WHERE CUSTNAME=:CUSTNAME"_s);
    st.set(u"CUSTNAME"_s, name);
    auto rs = st.query();
    return rs.next();
}

int findMemberByCard(const fb::Attachment &db, const QString &cardNo)
{
    if (cardNo.isEmpty())
        return 0;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM TB_CUSTOMER WHERE CARDNO = :card"_s);
    st.set(u"card"_s, cardNo);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt() : 0;
}
