/*
 * Finds members by exact match on one TB_CUSTOMER column at a time. The card and telephone
 * look-ups open a read-only transaction, pass it to matchIn() and commit once the answer is held
 * in a plain struct; nameExists() runs a statement of its own. Nobody found travels as an empty
 * optional, which findByCard() turns into 0.
 */
#include "members/MemberLookup.h"

#include "store/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// The first member whose column (one of ours, never typed text) holds the
// value. A value longer than the column (a misread card) is nobody's.
std::optional<MemberMatch> matchIn(fb::Transaction &tr, const QString &column, const QString &value)
{
    if (value.size() > kWideTextLength)
        return std::nullopt;
    // Dormant members match too, and the flag is read along so that the caller can tell them
    // apart. Without an ORDER BY, the server decides which of several members sharing a number
    // comes first.
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE %1 = %2"_s.arg(column,
                                                                                               wideTextParameter(u"value"_s)));
    st.set(u"value"_s, value);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    MemberMatch m{rs.value(0).toInt(), rs.value(1).toBool()};
    rs.close();
    return m;
}

} // namespace

MemberLookup::MemberLookup(const fb::Attachment &db) : m_db(db) {}

bool MemberLookup::nameExists(const QString &name) const
{
    if (name.size() > kWideTextLength)
        return false;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM  TB_CUSTOMER WHERE CUSTNAME="_s + wideTextParameter(u"CUSTNAME"_s));
    st.set(u"CUSTNAME"_s, name);
    auto rs = st.query();
    return rs.next();
}

std::optional<MemberMatch> MemberLookup::byCard(const QString &cardNo) const
{
    if (cardNo.isEmpty())
        return std::nullopt;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    const auto found = matchIn(tr, u"CARDNO"_s, cardNo);
    tr.commit();
    return found;
}

std::optional<MemberMatch> MemberLookup::byTel(const QString &tel) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    std::optional<MemberMatch> found;
    // "010..." is looked for in HP alone. "02..." is looked for in HOMETEL, and the assignment
    // inside the condition keeps that match, so OFFICETEL is asked just when HOMETEL gave nobody.
    if (tel.startsWith(u"01"))
        found = matchIn(tr, u"HP"_s, tel);
    else if (!(found = matchIn(tr, u"HOMETEL"_s, tel)))
        found = matchIn(tr, u"OFFICETEL"_s, tel);
    tr.commit();
    return found;
}

int MemberLookup::findByCard(const QString &cardNo) const
{
    const auto found = byCard(cardNo);
    return found ? found->id : 0;
}
