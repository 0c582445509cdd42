#include "members/MemberSearch.h"

using namespace Qt::StringLiterals;

namespace {

// The pattern is cast to a wide text of its own: left alone, the server would
// give it the width of the column and refuse a longer text instead of finding
// nothing.
QString likePattern(const QString &column)
{
    return column + u" LIKE CAST(:pattern AS VARCHAR(8191) CHARACTER SET UTF8) ESCAPE '\\'"_s;
}

// `condition` is one LIKE per searched column, joined with OR: every member
// row is read once, and a member found through two of its numbers is listed
// once.
QString selectWhere(const QString &condition)
{
    return u"SELECT CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, BIRTHDAY, CARNUMBER, OFFICENAME, OFFICETEL,"
           u" COALESCE(HOMEJUSO1, '') || COALESCE(HOMEJUSO2, '') AS HOMEJUSO,"
           u" COALESCE(OFFICEJUSO1, '') || COALESCE(OFFICEJUSO2, '') AS OFFICEJUSO"
           u" FROM TB_CUSTOMER"
           u" WHERE DORMANCY IS DISTINCT FROM 1 AND ("_s
        + condition + u')';
}

// The width of the widest column a kind searches (TB_CUSTOMER): a longer text
// is in none of them.
int searchedWidth(MemberSearchKind kind)
{
    switch (kind) {
    case MemberSearchKind::Name:
        return 50; // CUSTNAME
    case MemberSearchKind::Phone:
        return 30; // HOMETEL, HP, OFFICETEL
    case MemberSearchKind::OfficeName:
        return 100; // OFFICENAME
    case MemberSearchKind::CarNumber:
        return 20; // CARNUMBER
    }
    return 100;
}

} // namespace

QString memberSearchPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

QString memberSearchSql(MemberSearchKind kind)
{
    switch (kind) {
    case MemberSearchKind::Name:
        return selectWhere(likePattern(u"CUSTNAME"_s));
    case MemberSearchKind::Phone:
        // In member order, as the three selections joined with UNION listed them.
        return selectWhere(likePattern(u"HOMETEL"_s) + u" OR "_s + likePattern(u"HP"_s) + u" OR "_s
                           + likePattern(u"OFFICETEL"_s))
            + u" ORDER BY CUSTOMERIDNO"_s;
    case MemberSearchKind::OfficeName:
        return selectWhere(likePattern(u"OFFICENAME"_s));
    case MemberSearchKind::CarNumber:
        return selectWhere(likePattern(u"CARNUMBER"_s));
    }
    return selectWhere(likePattern(u"CUSTNAME"_s));
}

MemberSearch::MemberSearch(const fb::Attachment &db) : m_db(db) {}

QList<MemberSearchRow> MemberSearch::search(fb::Transaction &tr, MemberSearchKind kind, const QString &text) const
{
    // A text longer than the columns it is looked for in finds nobody; sent
    // as it is, a very long one would overflow the pattern's type instead.
    if (text.size() > searchedWidth(kind))
        return {};
    fb::Statement st(tr, memberSearchSql(kind));
    st.set(u"pattern"_s, memberSearchPattern(text));
    fb::ResultSet rs = st.query();
    QList<MemberSearchRow> rows;
    while (rs.next()) {
        MemberSearchRow r;
        r.id = rs.value(0).toInt();
        r.name = rs.value(1).toText();
        r.homeTel = rs.value(2).toText();
        r.hp = rs.value(3).toText();
        r.birthday = rs.value(4).toDate();
        r.carNumber = rs.value(5).toText();
        r.officeName = rs.value(6).toText();
        r.officeTel = rs.value(7).toText();
        r.homeJuso = rs.value(8).toText();
        r.officeJuso = rs.value(9).toText();
        rows.append(r);
    }
    return rows;
}

QList<MemberSearchRow> MemberSearch::search(MemberSearchKind kind, const QString &text) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    QList<MemberSearchRow> rows = search(tr, kind, text);
    tr.commit();
    return rows;
}
