#include "members/MemberReports.h"

#include "controls/GridRows.h"
#include "members/MemberSearch.h"

using namespace Qt::StringLiterals;

namespace {

// The columns both lists show, in the lists' order.
const QString kListColumns =
    u"C.CUSTOMERIDNO, G.CUSTGROUPNAME, C.CUSTNAME, C.CARNUMBER, C.HOMETEL, C.HP, C.HOMEZIPCODE, C.HOMEJUSO1, "
    "C.HOMEJUSO2, C.OFFICENAME, C.OFFPOSITION, C.OFFICETEL, C.OFFICEEX, C.OFFICEZIPCODE, C.OFFICEJUSO1, "
    "C.OFFICEJUSO2, C.BIRTHDAY, C.MARRYDAY, C.BSL, C.MSL, C.YBIRTHDAY, C.YMARRYDAY, C.NAI, C.FM, C.EMAIL, "
    "C.DMSMS, C.DMEMAIL, C.DMPOST, C.DMTO, C.CARDNO, C.TOTAMOUNT, C.MISUPAY, C.BONUSPOINT, C.ORDCNT, "
    "C.ISSUEDCNT, C.REGDATE, C.LASTORDER"_s;

const QString kFrom = u" FROM TB_CUSTOMER C LEFT JOIN TB_CUSTOMERGROUP G ON C.GROUPIDNO = G.CUSTGROUPIDNO "_s;

// The width of CUSTNAME: a longer text is in no name.
constexpr int kCustNameWidth = 50;

template<typename Read>
auto readMembers(const fb::Attachment &db, int selection, QDate from, QDate to, Read read)
    -> decltype(read(std::declval<fb::Statement &>()))
{
    using Sel = MemberReports::Selection;
    QString where;
    switch (selection) {
    case Sel::AllMembers:
        where = u"WHERE C.DORMANCY = 0"_s;
        break;
    case Sel::Owing:
        where = u"WHERE C.DORMANCY = 0 AND C.MISUPAY > 0"_s;
        break;
    case Sel::Birthdays:
        where = u"WHERE C.DORMANCY = 0 AND C.YBIRTHDAY >= :SDATE AND C.YBIRTHDAY <= :EDATE"_s;
        break;
    case Sel::Anniversaries:
        where = u"WHERE C.DORMANCY = 0 AND C.YMARRYDAY >= :SDATE AND C.YMARRYDAY <= :EDATE"_s;
        break;
    default:
        return {};
    }
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT "_s + kListColumns + kFrom + where);
    if (selection == Sel::Birthdays || selection == Sel::Anniversaries)
        st.set(u"SDATE"_s, from).set(u"EDATE"_s, to);
    auto out = read(st);
    tr.commit();
    return out;
}

template<typename Read>
auto readDormant(const fb::Attachment &db, const QString &nameText, Read read)
    -> decltype(read(std::declval<fb::Statement &>()))
{
    QString sql = u"SELECT "_s + kListColumns + u", C.LOGIN, C.DORMTIME"_s + kFrom + u"WHERE C.DORMANCY = 1"_s;
    const bool byName = !nameText.isEmpty();
    if (byName) {
        // The pattern is cast to a wide text of its own, as in the member
        // search; a text longer than the column finds nobody.
        sql += nameText.size() > kCustNameWidth
            ? u" AND 1 = 0"_s
            : u" AND C.CUSTNAME LIKE CAST(:pattern AS VARCHAR(8191) CHARACTER SET UTF8) ESCAPE '\\'"_s;
    }
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    if (byName && nameText.size() <= kCustNameWidth)
        st.set(u"pattern"_s, memberSearchPattern(nameText));
    auto out = read(st);
    tr.commit();
    return out;
}

} // namespace

MemberReports::MemberReports(const fb::Attachment &db) : m_db(db) {}

GridTable MemberReports::select(int selection, QDate from, QDate to) const
{
    return readMembers(m_db, selection, from, to, [](fb::Statement &st) { return readGridTable(st); });
}

int MemberReports::fetch(int selection, QDate from, QDate to) const
{
    return readMembers(m_db, selection, from, to, [](fb::Statement &st) { return fetchRows(st); });
}

GridTable MemberReports::dormant(const QString &nameText) const
{
    return readDormant(m_db, nameText, [](fb::Statement &st) { return readGridTable(st); });
}

int MemberReports::fetchDormant(const QString &nameText) const
{
    return readDormant(m_db, nameText, [](fb::Statement &st) { return fetchRows(st); });
}

void MemberReports::reactivate(int custId, const TLogInInfo &by, const QDateTime &now) const
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET DORMANCY = 0, LOGIN = :login, DORMTIME = :today "
                         "WHERE CUSTOMERIDNO = :custid"_s);
    st.set(u"login"_s, by.FUserName).set(u"today"_s, now).set(u"custid"_s, custId);
    st.execute();
    tr.commit();
}
