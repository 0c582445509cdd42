/*
 * Counts attachments inside a read-only transaction, excluding the asking connection and system
 * ones; COALESCE makes a NULL system flag count as an ordinary attachment.
 */
#include "backup/OtherAttachments.h"

#include "store/FbClient.h"

using namespace Qt::StringLiterals;

int OtherAttachments::count() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                         "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"_s);
    fb::ResultSet rs = st.query();
    const int others = rs.next() ? int(rs.value(0).toInt64()) : 0;
    tr.commit();
    return others;
}
