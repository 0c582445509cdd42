/*
 * Reads what the database holds about one member and can mark that member dormant. The history
 * lists differ just in their SQL: each hands its statement to read(), which binds the member id,
 * runs it in a short read-only transaction and returns the rows as a detached grid. The one write
 * has its own transaction and a check of the operator's level. The attachment is kept by reference
 * and has to outlive the object.
 */
#include "programs/MemberAccount.h"

#include "programs/ProgramCodes.h"
#include "store/Money.h"

using namespace Qt::StringLiterals;

MemberAccount::MemberAccount(const fb::Attachment &db) : m_db(db) {}

std::optional<MemberRecord> MemberAccount::member(int memberId)
{
    return Members(m_db).load(memberId);
}

// A group with CUSTGROUPYN other than 0 is filtered out by the statement, so it gives an empty
// name just like an unknown id.
QString MemberAccount::groupName(int groupId)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPYN = 0 "
                         "AND CUSTGROUPIDNO =:pgrCode"_s);
    st.set(u"pgrCode"_s, groupId);
    auto rs = st.query();
    const QString name = rs.next() ? rs.value(u"CUSTGROUPNAME"_s).toText() : QString();
    // The cursor is closed before the transaction it belongs to is committed.
    rs.close();
    tr.commit();
    return name;
}

// Runs one of the list statements. The SQL must contain the parameter :CUSTOMERIDNO, the only one
// bound here. The rows are copied into the result before the commit, so they stay usable after the
// transaction ends.
GridRows MemberAccount::read(const QString &sql, int memberId)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    st.set(u"CUSTOMERIDNO"_s, memberId);
    GridRows out = readGridRows(st);
    tr.commit();
    return out;
}

GridRows MemberAccount::programSales(int memberId)
{
    // The left join keeps a sale whose program code no longer exists; its program columns are then
    // NULL. The sale id as second sort key gives sales of the same moment a fixed order.
    return read(u"SELECT S.*, P.PROGRAMNAME, P.PROGRAMSPEC, P.PROGRAMPAY, P.PROGMONTHS, P.PROGCNTFLAG, P.PROGCNT, "
                "P.PROGWEEKS, "_s
                    + countingPeriodSql(u"P.PROGCNTFLAG"_s)
                    + u" AS PG FROM TB_PROGSALES S LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO "
                "WHERE S.PGSCUSTIDNO = :CUSTOMERIDNO ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC"_s,
                memberId);
}

GridRows MemberAccount::goodsSales(int memberId)
{
    return read(u"SELECT SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SCARDPAY, "
                "SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, SDAMDANG, SITEMS FROM TB_SALES "
                "WHERE SCUSTIDNO = :CUSTOMERIDNO ORDER BY SALECODE DESC"_s,
                memberId);
}

GridRows MemberAccount::lockersHeld(int memberId)
{
    // An inner join, unlike the one for program sales: a locker whose kind is missing from
    // TB_LOCKERCODE does not appear.
    return read(u"SELECT U.LKUSEDIDNO, U.LKCUSTIDNO, U.LKCODE, C.LOCKERNAME, U.LKNUMBER, U.LKSTARTDATE, "
                "U.LKENDDATE, U.LKDEPOSIT, U.LKRENTPAY "
                "FROM TB_LOCKERUSED U JOIN TB_LOCKERCODE C ON U.LKCODE = C.LKCODEIDNO "
                "WHERE U.LKCUSTIDNO = :CUSTOMERIDNO ORDER BY U.LKCODE, U.LKNUMBER"_s,
                memberId);
}

GridRows MemberAccount::lockerRentals(int memberId)
{
    return read(u"SELECT S.LKSALESIDNO, S.LSCUSTIDNO, S.LSDATETIME, S.LSYOIL, S.LSCODE, C.LOCKERNAME, S.LSNUMBER, "
                "S.LSSTARTDATE, S.LSENDDATE, S.LSREDATETIME, S.LSDEPOSIT, S.LSPAY, S.LSCASHPAY, S.LSCARDPAY, "
                "S.LSETCPAY, S.LSUSEPOINT, S.LSMIPAY, S.LSBONUSPOINT "
                "FROM TB_LOCKERSALES S JOIN TB_LOCKERCODE C ON S.LSCODE = C.LKCODEIDNO "
                "WHERE S.LSCUSTIDNO = :CUSTOMERIDNO ORDER BY S.LSDATETIME DESC, S.LKSALESIDNO DESC"_s,
                memberId);
}

GridRows MemberAccount::visits(int memberId)
{
    // FIRST cuts the list after sorting, so the descending order is what makes the rows kept the
    // newest ones. The limit is a constant of the class and is written into the text, while the
    // member id is bound.
    return read(u"SELECT FIRST "_s + QString::number(kVisitRows)
                    + u" U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUDATETIME, U.PUYOIL, U.PUPROGCODE, P.PROGRAMNAME, U.PUCOUNT "
                      "FROM TB_PROGUSED U JOIN TB_PROGRAMCODE P ON U.PUPROGCODE = P.PGCODEIDNO "
                      "WHERE U.PUCUSTIDNO = :CUSTOMERIDNO ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC"_s,
                memberId);
}

void MemberAccount::makeDormant(int memberId, const TLogInInfo &by, const QDateTime &now)
{
    // Checked before the transaction starts, so a refused operator causes no database work.
    requireLevel1(by);
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET DORMANCY = 1, LOGIN = :login, DORMTIME = :today "
                         "WHERE CUSTOMERIDNO = :custid"_s);
    st.set(u"login"_s, by.FUserName);
    st.set(u"today"_s, now);
    st.set(u"custid"_s, memberId);
    st.execute();
    // The change becomes lasting here; an exception from the statement above skips this line.
    tr.commit();
}
