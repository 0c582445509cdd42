#include "goods/SupplierLookup.h"

using namespace Qt::StringLiterals;

bool supplierNameExists(const fb::Attachment &db, const QString &name)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COMPANYIDNO FROM    TB_COMPANY WHERE SANGHO=:SANGHO"_s);
    st.set(u"SANGHO"_s, name);
    auto rs = st.query();
    return rs.next();
}
