/*
 * Builds the statements of both member lists from one column list and one join, adding a condition
 * for each selection. open() and openDormant() prepare a reader and bind its parameters; select()
 * and dormant() read it to the end, and the fetch methods run the same statement without building
 * a table. reactivate() is the one method here that writes, in its own transaction.
 */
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

// The LEFT JOIN keeps members whose GROUPIDNO matches no group; their group name is NULL. The
// trailing space matters, as the WHERE is appended directly.
const QString kFrom = u" FROM TB_CUSTOMER C LEFT JOIN TB_CUSTOMERGROUP G ON C.GROUPIDNO = G.CUSTGROUPIDNO "_s;

// The width of CUSTNAME: a longer text is in no name.
constexpr int kCustNameWidth = 50;

} // namespace

MemberReports::MemberReports(const fb::Attachment &db) : m_db(db) {}

GridTable MemberReports::select(int selection, QDate from, QDate to) const
{
    const auto reader = open(selection, from, to);
    return reader ? reader->readAll() : GridTable();
}

std::unique_ptr<GridTableReader> MemberReports::open(int selection, QDate from, QDate to) const
{
    QString where;
    switch (selection) {
    case AllMembers:
        where = u"WHERE C.DORMANCY = 0"_s;
        break;
    case Owing:
        where = u"WHERE C.DORMANCY = 0 AND C.MISUPAY > 0"_s;
        break;
    case Birthdays:
        where = u"WHERE C.DORMANCY = 0 AND C.YBIRTHDAY >= :SDATE AND C.YBIRTHDAY <= :EDATE"_s;
        break;
    case Anniversaries:
        where = u"WHERE C.DORMANCY = 0 AND C.YMARRYDAY >= :SDATE AND C.YMARRYDAY <= :EDATE"_s;
        break;
    default:
        // No reader is made for an unknown selection, so select() and fetch() test the pointer
        // before using it.
        return {};
    }
    auto reader = std::make_unique<GridTableReader>(m_db, u"SELECT "_s + kListColumns + kFrom + where);
    // These two selections are the ones whose text names :SDATE and :EDATE. Another selection with
    // a period must be added here as well as in the switch.
    if (selection == Birthdays || selection == Anniversaries)
        reader->statement().set(u"SDATE"_s, from).set(u"EDATE"_s, to);
    return reader;
}

GridTable MemberReports::dormant(const QString &nameText) const
{
    return openDormant(nameText)->readAll();
}

std::unique_ptr<GridTableReader> MemberReports::openDormant(const QString &nameText) const
{
    // LOGIN and DORMTIME come after the shared columns, so those keep the same positions in both
    // lists.
    QString sql = u"SELECT "_s + kListColumns + u", C.LOGIN, C.DORMTIME"_s + kFrom + u"WHERE C.DORMANCY = 1"_s;
    const bool byName = !nameText.isEmpty();
    if (byName) {
        // The pattern is cast to a wide text of its own, as in the member
        // search; a text longer than the column finds nobody.
        sql += nameText.size() > kCustNameWidth
            ? u" AND 1 = 0"_s
            : u" AND C.CUSTNAME LIKE CAST(:pattern AS VARCHAR(8191) CHARACTER SET UTF8) ESCAPE '\\'"_s;
    }
    auto reader = std::make_unique<GridTableReader>(m_db, sql);
    // The parameter exists just for texts of 1 to 50 characters, so this test mirrors the choice
    // above: 51 characters give "1 = 0" and nothing to bind. A typed "50%" is bound as "%50\%%".
    if (byName && nameText.size() <= kCustNameWidth)
        reader->statement().set(u"pattern"_s, memberSearchPattern(nameText));
    return reader;
}

int MemberReports::fetch(int selection, QDate from, QDate to) const
{
    const auto reader = open(selection, from, to);
    return reader ? fetchRows(reader->statement()) : 0;
}

int MemberReports::fetchDormant(const QString &nameText) const
{
    // The temporary reader lives until the end of the full expression, so its statement stays
    // valid while fetchRows() runs.
    return fetchRows(openDormant(nameText)->statement());
}

void MemberReports::reactivate(int custId, const TLogInInfo &by, const QDateTime &now) const
{
    fb::Transaction tr(m_db);
    // DORMANCY is not tested first: a member already active still gets the new LOGIN and DORMTIME,
    // and an id that matches no row changes nothing without an error.
    fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET DORMANCY = 0, LOGIN = :login, DORMTIME = :today "
                         "WHERE CUSTOMERIDNO = :custid"_s);
    st.set(u"login"_s, by.FUserName).set(u"today"_s, now).set(u"custid"_s, custId);
    st.execute();
    tr.commit();
}
