/*
 * Reads and stores member groups and copies a group's terms into the member context of a sale.
 * List, save, inUse and remove go through a CodeTable that table() builds for each call, while the
 * terms are read with statements of their own. Both readTerms and readCustInfo end in readTermsIn,
 * which fills a CustGroup and leaves it to applyGroupTerms to carry it into the context. Saving
 * and removing check the operator's level first.
 */
#include "members/CustGroups.h"

#include "store/CodeTable.h"
#include "store/TextWidths.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// readTermsIn reads these columns by position, so both statements must keep the same order; the
// second only adds PROGPOINT at the end.
const QString kTermsSql = u"SELECT CUSTGROUPCASH, CUSTGROUPCREDIT, CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, "
                          "CUSTGROUPDANGA FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPIDNO = :CUSTGROUPIDNO"_s;
const QString kProgramTermsSql =
    u"SELECT CUSTGROUPCASH, CUSTGROUPCREDIT, CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, "
    "PROGPOINT FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPIDNO = :CUSTGROUPIDNO"_s;

bool readTermsIn(fb::Transaction &tr, int groupId, CustInfoFor use, TCustInfo &info)
{
    const bool program = use == CustInfoFor::ProgramSale;
    fb::Statement st(tr, program ? kProgramTermsSql : kTermsSql);
    st.set(u"CUSTGROUPIDNO"_s, groupId);
    auto rs = st.query();
    std::vector<std::vector<fb::Value>> rows;
    // Two rows are enough to tell a single match from several, so reading stops there.
    while (rows.size() < 2 && rs.next())
        rows.push_back(rs.row());
    if (rows.size() != 1)
        return false;

    const std::vector<fb::Value> &r = rows.front();
    CustGroup group;
    group.cashRate = r[0].toDouble();
    group.creditRate = r[1].toDouble();
    group.etcRate = r[2].toDouble();
    group.dcRate = r[3].toDouble();
    group.prepaidRate = r[4].toDouble();
    group.dangaType = r[5].toInt();
    // The seventh column exists only in the program statement; testing program first keeps r[6]
    // from being read past the end of the row.
    group.progPoint = program && r[6].toBool();
    applyGroupTerms(info, group, use);
    return true;
}

} // namespace

CustGroups::CustGroups(const fb::Attachment &db) : m_db(db) {}

QList<CustGroup> CustGroups::list()
{
    // The lambda reads by position, so a column added to the statement in the middle shifts every
    // index after it.
    return table().list<CustGroup>(
        u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, CUSTGROUPCREDIT, CUSTGROUPETC, CUSTGROUPDC, "
        "CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, CUSTGROUPYN FROM TB_CUSTOMERGROUP ORDER BY CUSTGROUPIDNO"_s,
        [](const fb::ResultSet &rs) {
            CustGroup g;
            g.id = rs.value(0).toInt();
            g.name = rs.value(1).toText();
            g.cashRate = rs.value(2).toDouble();
            g.creditRate = rs.value(3).toDouble();
            g.etcRate = rs.value(4).toDouble();
            g.dcRate = rs.value(5).toDouble();
            g.prepaidRate = rs.value(6).toDouble();
            g.dangaType = rs.value(7).toInt();
            g.progPoint = rs.value(8).toBool();
            // The flag is stored the other way round from what the column's name suggests: true
            // means the group is no longer used.
            g.notInUse = rs.value(9).toBool();
            return g;
        });
}

namespace {

// The counterpart of the reading in list(): a column added there has to be added here too, or its
// value is not saved. The id is left out because store takes it separately.
CodeColumns groupColumns(const CustGroup &group)
{
    return {
        {u"CUSTGROUPNAME"_s, group.name},
        {u"CUSTGROUPCASH"_s, group.cashRate},
        {u"CUSTGROUPCREDIT"_s, group.creditRate},
        {u"CUSTGROUPETC"_s, group.etcRate},
        {u"CUSTGROUPDC"_s, group.dcRate},
        {u"CUSTGROUPPREPAID"_s, group.prepaidRate},
        {u"CUSTGROUPDANGA"_s, group.dangaType},
        {u"PROGPOINT"_s, group.progPoint},
        {u"CUSTGROUPYN"_s, group.notInUse},
    };
}

// A group name longer than its column, or holding a control character, is
// refused by its caption.
void requireGroupNameFits(const fb::Attachment &db, const CustGroup &group)
{
    // An empty text means the name fits; otherwise the text itself becomes the message of the
    // error.
    const QString tooLong = textWidthProblem(textColumnWidths(db, u"TB_CUSTOMERGROUP"_s),
                                             {{u"CUSTGROUPNAME"_s, u"그룹명"_s, group.name}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
}

} // namespace

int CustGroups::save(const TLogInInfo &op, const CustGroup &group)
{
    requireLevel1(op);
    requireGroupNameFits(m_db, group);
    return table().store(group.id, groupColumns(group));
}

// The name check goes through m_db and not through tr; only the store belongs to the caller's
// transaction.
int CustGroups::save(fb::Transaction &tr, const TLogInInfo &op, const CustGroup &group)
{
    requireLevel1(op);
    requireGroupNameFits(m_db, group);
    return table().store(tr, group.id, groupColumns(group));
}

bool CustGroups::inUse(int id)
{
    return table().inUse(id);
}

void CustGroups::remove(const TLogInInfo &op, int id)
{
    requireLevel1(op);
    table().remove(id);
}

CodeTable CustGroups::table() const
{
    // The table, its id column, the generator for new ids and the statement that finds a member
    // still in the group, where one row is enough.
    return CodeTable(m_db, {u"TB_CUSTOMERGROUP"_s, u"CUSTGROUPIDNO"_s, u"GEN_TB_CUSTGROUP_IDNO"_s,
                            u"SELECT FIRST 1 CUSTOMERIDNO FROM TB_CUSTOMER WHERE GROUPIDNO = :id"_s});
}

bool CustGroups::readTerms(int groupId, CustInfoFor use, TCustInfo &info)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    return readTermsIn(tr, groupId, use, info);
}

std::optional<TCustInfo> CustGroups::readCustInfo(int custId, CustInfoFor use)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO, CARDNO, CUSTNAME, LASTORDER, BONUSPOINT, GROUPIDNO "
                         "FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
    st.set(u"id"_s, custId);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    TCustInfo info = memberCustInfo(rs.value(0).toInt(), rs.value(1).toText(), rs.value(2).toText(),
                                    rs.value(3).toDate(), rs.value(4).toMoney());
    // Taken before the result set is closed, as the next statement runs only after that.
    const fb::Value group = rs.value(5);
    rs.close();
    // A member without a group, or whose group is not found, is still returned, with the terms
    // left at the defaults of TCustInfo.
    if (!group.isNull())
        readTermsIn(tr, group.toInt(), use, info);
    return info;
}
