/*
 * Answers whether a business name already stands in TB_COMPANY, by one exact-match query in a
 * read-only transaction of its own.
 */
#include "goods/SupplierLookup.h"

using namespace Qt::StringLiterals;

SupplierLookup::SupplierLookup(const fb::Attachment &db) : m_db(db) {}

bool SupplierLookup::nameExists(const QString &name) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COMPANYIDNO FROM    TB_COMPANY WHERE SANGHO=:SANGHO"_s);
    st.set(u"SANGHO"_s, name);
    auto rs = st.query();
    return rs.next();
}
