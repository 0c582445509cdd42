/*
 * Keeps the locker kinds and creates or deletes the single lockers that belong to them. Listing,
 * storing and the history check go through the CodeTable that table() builds for each call; the
 * other methods run their own statements. A new kind takes two calls in order, save for the id and
 * then createLockers with that id, and each commits by itself. remove does not run hasRentedLocker
 * or hasHistory, so the caller asks them first.
 */
#include "lockers/LockerCodes.h"

#include "store/CodeTable.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// Tells whether the query gives at least one row; its text must have :LKCODE as its one parameter.
bool anyRow(const fb::Attachment &db, const QString &sql, int code)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    st.set(u"LKCODE"_s, code);
    auto rs = st.query();
    const bool found = rs.next();
    rs.close();
    tr.commit();
    return found;
}

} // namespace

LockerCodes::LockerCodes(const fb::Attachment &db) : m_db(db) {}

QList<LockerCode> LockerCodes::list()
{
    return table().list<LockerCode>(u"SELECT LKCODEIDNO, LOCKERNAME, LCDEPOSIT, LCRENTPAY, LCQTY, LCUYN "
                                    "FROM TB_LOCKERCODE ORDER BY LKCODEIDNO"_s,
                                    [](const fb::ResultSet &rs) {
                                        LockerCode c;
                                        c.id = rs.value(0).toInt();
                                        c.name = rs.value(1).toText();
                                        c.deposit = rs.value(2).toMoney();
                                        c.rentpay = rs.value(3).toMoney();
                                        c.count = rs.value(4).toInt();
                                        c.notInUse = rs.value(5).toBool();
                                        return c;
                                    });
}

int LockerCodes::save(const TLogInInfo &op, const LockerCode &code)
{
    requireLevel1(op);
    const QString tooLong = textWidthProblem(textColumnWidths(m_db, u"TB_LOCKERCODE"_s),
                                             {{u"LOCKERNAME"_s, u"사물함명"_s, code.name}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    CodeColumns columns{
        {u"LOCKERNAME"_s, code.name},
        {u"LCDEPOSIT"_s, code.deposit.roundedToUnits()},
        {u"LCRENTPAY"_s, code.rentpay.roundedToUnits()},
        {u"LCUYN"_s, code.notInUse},
    };
    // The number of lockers is fixed once the kind exists: their rows were
    // made from it.
    if (code.id == 0)
        columns.append({u"LCQTY"_s, code.count});
    return table().store(code.id, columns);
}

void LockerCodes::createLockers(const TLogInInfo &op, int code, int count)
{
    // The right is checked before the count, so even a call with nothing to create is refused to
    // other operators.
    requireLevel1(op);
    if (count <= 0)
        return;
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"INSERT INTO TB_LOCKERUSED  (LKUSEDIDNO, LKCODE, LKNUMBER,  LKUSED) "
                         "VALUES (GEN_ID(GEN_TB_LOCKERUSED_IDNO, 1), :LKCODE, :LKNUMBER, 0)"_s);
    // The kind is bound once and stays bound while the loop changes only the number: a count of 3
    // inserts lockers 1, 2 and 3, committed together.
    st.set(u"LKCODE"_s, code);
    for (int number = 1; number <= count; ++number) {
        st.set(u"LKNUMBER"_s, number);
        st.execute();
    }
    tr.commit();
}

bool LockerCodes::hasRentedLocker(int code)
{
    return anyRow(m_db, u"SELECT FIRST 1 LKUSEDIDNO FROM TB_LOCKERUSED WHERE LKCODE = :LKCODE AND LKUSED = 1"_s,
                  code);
}

bool LockerCodes::hasHistory(int code)
{
    // Looks in TB_LOCKERSALES through the last query given in table(); a rental still running is
    // not there but is found by hasRentedLocker.
    return table().inUse(code);
}

void LockerCodes::remove(const TLogInInfo &op, int code)
{
    requireLevel1(op);
    // The lockers and their kind go together: a kind is never left half deleted.
    fb::Transaction tr(m_db);
    // LKUSED is not looked at: rented lockers of the kind are deleted with the free ones.
    fb::Statement lockers(tr, u"DELETE FROM TB_LOCKERUSED WHERE LKCODE = :LKCODE"_s);
    lockers.set(u"LKCODE"_s, code);
    lockers.execute();
    fb::Statement kind(tr, u"DELETE FROM TB_LOCKERCODE WHERE LKCODEIDNO = :LKCODE"_s);
    kind.set(u"LKCODE"_s, code);
    kind.execute();
    tr.commit();
}

CodeTable LockerCodes::table() const
{
    return CodeTable(m_db, {u"TB_LOCKERCODE"_s, u"LKCODEIDNO"_s, u"GEN_TB_LOCKERCODE_IDNO"_s,
                            u"SELECT FIRST 1 LKSALESIDNO FROM TB_LOCKERSALES WHERE LSCODE = :id"_s});
}
