/*
 * Lists, loads, saves and deletes the rows of TB_EMPLOYEE, each call in its own transaction on the
 * attachment the object refers to, which must outlive it. load returns a whole record and save
 * writes a whole record back, so a caller changing one field should start from a loaded record or
 * the other fields are overwritten. Saving and deleting check the operator's level before they
 * open a transaction, and their work counts only after the commit.
 */
#include "office/Employees.h"

#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// An unset QDate is invalid and is bound as an empty value, so a missing date does not end up as
// some real day.
fb::Value dateOrNull(const QDate &d)
{
    return d.isValid() ? fb::Value(d) : fb::Value();
}

} // namespace

Employees::Employees(const fb::Attachment &db) : m_db(db) {}

GridRows Employees::list() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT EMPIDNO, EMPNAME, EMPTEL, EMPHP, EMPJUSO, EMPWTYPE, EMPPAY, "
                         "EMPRETIRED, EMPSDATE, EMPEDATE FROM TB_EMPLOYEE "
                         "ORDER BY EMPIDNO"_s);
    GridRows rows = readGridRows(st);
    tr.commit();
    // The flag as a tick box.
    const int retired = rows.columnOf(u"EMPRETIRED"_s);
    // save writes the flag as 1 or 0; the cell becomes a real bool here, and an empty one becomes
    // false.
    for (QVariantList &row : rows.rows)
        row[retired] = QVariant(row[retired].toBool());
    return rows;
}

std::optional<EmployeeRecord> Employees::load(int id) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT EMPIDNO, EMPNAME, EMPTEL, EMPHP, EMPJUSO, EMPWTYPE, EMPPAY, EMPRETIRED, EMPSDATE, "
                         "EMPEDATE FROM TB_EMPLOYEE WHERE EMPIDNO = :ID"_s);
    st.set(u"ID"_s, id);
    auto rs = st.query();
    // An unknown id is no error: the caller gets an empty optional and must test it.
    if (!rs.next())
        return std::nullopt;
    EmployeeRecord r;
    r.id = rs.value(u"EMPIDNO"_s).toInt();
    r.name = rs.value(u"EMPNAME"_s).toText();
    r.tel = rs.value(u"EMPTEL"_s).toText();
    r.hp = rs.value(u"EMPHP"_s).toText();
    r.juso = rs.value(u"EMPJUSO"_s).toText();
    r.workType = rs.value(u"EMPWTYPE"_s).toText();
    r.hourlyPay = rs.value(u"EMPPAY"_s).toMoney();
    r.retired = rs.value(u"EMPRETIRED"_s).toBool();
    r.startDate = rs.value(u"EMPSDATE"_s).toDate();
    r.endDate = rs.value(u"EMPEDATE"_s).toDate();
    rs.close();
    tr.commit();
    return r;
}

int Employees::save(const TLogInInfo &op, const EmployeeRecord &record) const
{
    requireLevel1(op);
    // Trimming serves the test alone. A name of blanks is refused, but blanks around a real name
    // are stored as typed.
    if (record.name.trimmed().isEmpty())
        throw fb::Error(u"성명은 반드시 입력해야 합니다."_s);
    fb::Transaction tr(m_db);
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_EMPLOYEE"_s),
                                             {{u"EMPNAME"_s, u"성명"_s, record.name},
                                              {u"EMPTEL"_s, u"전화번호"_s, record.tel},
                                              {u"EMPHP"_s, u"이동전화"_s, record.hp},
                                              {u"EMPJUSO"_s, u"주소"_s, record.juso},
                                              {u"EMPWTYPE"_s, u"고용형태"_s, record.workType}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    // Id 0 selects the INSERT and draws a number; any other id selects the UPDATE. The checks
    // stand above this, so a refused record uses up no number.
    int id = record.id;
    const bool isNew = id == 0;
    if (isNew)
        id = int(fb::generatorValue(tr, u"GEN_TB_EMPLOYEE_IDNO"_s));
    fb::Statement st(tr, isNew ? u"INSERT INTO TB_EMPLOYEE (EMPIDNO, EMPNAME, EMPTEL, EMPHP, EMPJUSO, EMPWTYPE, EMPPAY, "
                                 "EMPRETIRED, EMPSDATE, EMPEDATE) VALUES (:ID, :EMPNAME, :EMPTEL, :EMPHP, :EMPJUSO, "
                                 ":EMPWTYPE, :EMPPAY, :EMPRETIRED, :EMPSDATE, :EMPEDATE)"_s
                               : u"UPDATE TB_EMPLOYEE SET EMPNAME = :EMPNAME, EMPTEL = :EMPTEL, EMPHP = :EMPHP, "
                                 "EMPJUSO = :EMPJUSO, EMPWTYPE = :EMPWTYPE, EMPPAY = :EMPPAY, "
                                 "EMPRETIRED = :EMPRETIRED, EMPSDATE = :EMPSDATE, EMPEDATE = :EMPEDATE "
                                 "WHERE EMPIDNO = :ID"_s);
    // One chain serves both statements because they share their parameter names. The pay is stored
    // in whole units. The end date is written only with the retired flag, so saving an employee as
    // no longer retired also clears the stored end date.
    st.set(u"ID"_s, id)
        .set(u"EMPNAME"_s, record.name)
        .set(u"EMPTEL"_s, record.tel)
        .set(u"EMPHP"_s, record.hp)
        .set(u"EMPJUSO"_s, record.juso)
        .set(u"EMPWTYPE"_s, record.workType)
        .set(u"EMPPAY"_s, Money::fromUnits(record.hourlyPay.wholeUnits()))
        .set(u"EMPRETIRED"_s, record.retired ? 1 : 0)
        .set(u"EMPSDATE"_s, dateOrNull(record.startDate))
        .set(u"EMPEDATE"_s, record.retired ? dateOrNull(record.endDate) : fb::Value());
    // No affected row means that the UPDATE found no such id; the throw comes before the commit.
    if (st.execute() == 0)
        throw fb::Error(u"사원 정보를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s);
    tr.commit();
    return id;
}

void Employees::remove(const TLogInInfo &op, int id) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    // The time records go first, so none is ever left without its employee within the transaction.
    // The row counts are not looked at: an employee without time records, or an id already
    // deleted, passes without an error, unlike in save.
    for (const QString &sql : {u"DELETE FROM TB_WORKTIME WHERE WTEMPID = :ID"_s,
                               u"DELETE FROM TB_EMPLOYEE WHERE EMPIDNO = :ID"_s}) {
        fb::Statement st(tr, sql);
        st.set(u"ID"_s, id);
        st.execute();
    }
    tr.commit();
}
