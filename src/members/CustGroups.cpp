#include "members/CustGroups.h"

#include "store/FbClient.h"
#include "store/uDm.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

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
    group.progPoint = program && r[6].toBool();
    applyGroupTerms(info, group, use);
    return true;
}

} // namespace

CustGroups::CustGroups(const fb::Attachment &db) : m_db(db) {}

CustGroups::CustGroups(TDm &dm) : m_db(dm.Database()) {}

QList<CustGroup> CustGroups::list()
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, CUSTGROUPCREDIT, CUSTGROUPETC, "
                         "CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, CUSTGROUPYN "
                         "FROM TB_CUSTOMERGROUP ORDER BY CUSTGROUPIDNO"_s);
    auto rs = st.query();
    QList<CustGroup> groups;
    while (rs.next()) {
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
        g.notInUse = rs.value(9).toBool();
        groups.append(g);
    }
    return groups;
}

int CustGroups::save(const CustGroup &group)
{
    fb::Transaction tr(m_db);
    int id = group.id;
    QString sql;
    if (id == 0) {
        id = int(fb::generatorValue(tr, u"GEN_TB_CUSTGROUP_IDNO"_s));
        sql = u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, CUSTGROUPCREDIT, "
              "CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, CUSTGROUPYN) "
              "VALUES (:id, :name, :cash, :credit, :etc, :dc, :prepaid, :danga, :progpoint, :yn)"_s;
    } else {
        sql = u"UPDATE TB_CUSTOMERGROUP SET CUSTGROUPNAME = :name, CUSTGROUPCASH = :cash, "
              "CUSTGROUPCREDIT = :credit, CUSTGROUPETC = :etc, CUSTGROUPDC = :dc, CUSTGROUPPREPAID = :prepaid, "
              "CUSTGROUPDANGA = :danga, PROGPOINT = :progpoint, CUSTGROUPYN = :yn WHERE CUSTGROUPIDNO = :id"_s;
    }
    fb::Statement st(tr, sql);
    st.set(u"id"_s, id)
        .set(u"name"_s, group.name)
        .set(u"cash"_s, group.cashRate)
        .set(u"credit"_s, group.creditRate)
        .set(u"etc"_s, group.etcRate)
        .set(u"dc"_s, group.dcRate)
        .set(u"prepaid"_s, group.prepaidRate)
        .set(u"danga"_s, group.dangaType)
        .set(u"progpoint"_s, group.progPoint)
        .set(u"yn"_s, group.notInUse);
    st.execute();
    tr.commit();
    return id;
}

bool CustGroups::inUse(int id)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT FIRST 1 CUSTOMERIDNO FROM TB_CUSTOMER WHERE GROUPIDNO = :id"_s);
    st.set(u"id"_s, id);
    auto rs = st.query();
    return rs.next();
}

void CustGroups::remove(int id)
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"DELETE FROM TB_CUSTOMERGROUP WHERE CUSTGROUPIDNO = :id"_s);
    st.set(u"id"_s, id);
    st.execute();
    tr.commit();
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
    const fb::Value group = rs.value(5);
    rs.close();
    if (!group.isNull())
        readTermsIn(tr, group.toInt(), use, info);
    return info;
}

void fillGroupTerms(TDm &dm, TCustInfo &info, int groupId, CustInfoFor use, bool editingProgramSale)
{
    try {
        TCustInfo read = info;
        if (CustGroups(dm).readTerms(groupId, use, read))
            info = read;
    } catch (const fb::Error &e) {
        dm.ShowError(e, editingProgramSale ? u"에러발생"_s : u"오류 메세지"_s);
    }
}
