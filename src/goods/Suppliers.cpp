/*
 * Reads, stores, lists and deletes rows of TB_COMPANY, with a transaction of its own for each
 * call. One list of column, caption and text drives the width check and the binding of both INSERT
 * and UPDATE, so a stored field is described once for all three. A failure leaves by exception
 * before the commit, so a half-done save or delete is not kept.
 */
#include "goods/Suppliers.h"

#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// The record's texts with the captions of the form, in column order.
QList<TextField> textFields(const SupplierRecord &r)
{
    // A new column has to be added here, in kColumns, in the VALUES list of save and in load. The
    // caption names the field to the operator when its text is too long.
    return {
        {u"SANGHO"_s, u"상호"_s, r.sangho},         {u"SANO"_s, u"등록번호"_s, r.sano},
        {u"UPTAE"_s, u"업태"_s, r.uptae},           {u"JONGMOK"_s, u"종목"_s, r.jongmok},
        {u"CEONAME"_s, u"대표자"_s, r.ceoName},     {u"ZIPCODE"_s, u"우편번호"_s, r.zipcode},
        {u"JUSO1"_s, u"주소"_s, r.juso1},           {u"JUSO2"_s, u"주소"_s, r.juso2},
        {u"TEL"_s, u"전화번호"_s, r.tel},           {u"FAX"_s, u"팩스번호"_s, r.fax},
        {u"CDAMDANG"_s, u"담당자"_s, r.damdang},    {u"HP1"_s, u"이동전화"_s, r.hp1},
        {u"HP2"_s, u"이동전화"_s, r.hp2},           {u"EMAIL1"_s, u"이메일"_s, r.email1},
        {u"EMAIL2"_s, u"이메일"_s, r.email2},       {u"ONLINENO"_s, u"계좌번호"_s, r.onlineNo},
        {u"BANKNAME"_s, u"거래은행"_s, r.bankName}, {u"ONLINENAME"_s, u"예금주"_s, r.onlineName},
        {u"MEMO1"_s, u"메모"_s, r.memo, true},
    };
}

// Shared by the SELECT of load and the INSERT of save; the VALUES placeholders there must keep
// this order.
const QString kColumns = u"SANGHO, SANO, UPTAE, JONGMOK, CEONAME, ZIPCODE, JUSO1, JUSO2, TEL, FAX, CDAMDANG, HP1, HP2, "
                         "EMAIL1, EMAIL2, ONLINENO, BANKNAME, ONLINENAME, MEMO1"_s;

} // namespace

Suppliers::Suppliers(const fb::Attachment &db) : m_db(db) {}

std::optional<SupplierRecord> Suppliers::load(int id) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COMPANYIDNO, "_s + kColumns + u" FROM TB_COMPANY WHERE COMPANYIDNO = :COMPANYIDNO"_s);
    st.set(u"COMPANYIDNO"_s, id);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    // Reads from the open result set by reference, so every field has to be fetched before
    // rs.close().
    const auto t = [&rs](const QString &column) { return rs.value(column).toText(); };
    SupplierRecord r;
    r.id = rs.value(u"COMPANYIDNO"_s).toInt();
    r.sangho = t(u"SANGHO"_s);
    r.sano = t(u"SANO"_s);
    r.uptae = t(u"UPTAE"_s);
    r.jongmok = t(u"JONGMOK"_s);
    r.ceoName = t(u"CEONAME"_s);
    r.zipcode = t(u"ZIPCODE"_s);
    r.juso1 = t(u"JUSO1"_s);
    r.juso2 = t(u"JUSO2"_s);
    r.tel = t(u"TEL"_s);
    r.fax = t(u"FAX"_s);
    r.damdang = t(u"CDAMDANG"_s);
    r.hp1 = t(u"HP1"_s);
    r.hp2 = t(u"HP2"_s);
    r.email1 = t(u"EMAIL1"_s);
    r.email2 = t(u"EMAIL2"_s);
    r.onlineNo = t(u"ONLINENO"_s);
    r.bankName = t(u"BANKNAME"_s);
    r.onlineName = t(u"ONLINENAME"_s);
    r.memo = t(u"MEMO1"_s);
    rs.close();
    tr.commit();
    return r;
}

int Suppliers::save(const SupplierRecord &record) const
{
    // Trimming serves the test alone: a name of blanks is refused, while a valid name is stored
    // with its spaces as typed.
    if (record.sangho.trimmed().isEmpty())
        throw fb::Error(u"상호는 반드시 입력해야합니다."_s);
    fb::Transaction tr(m_db);
    const QList<TextField> fields = textFields(record);
    // The widths come from the database itself, so a widened column needs no change here.
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_COMPANY"_s), fields);
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);

    int id = record.id;
    if (id == 0) {
        // A Firebird generator is not rolled back, so a failed insert leaves a gap in the ids.
        id = int(fb::generatorValue(tr, u"GEN_TB_COMPANY_IDNO"_s));
        fb::Statement ins(tr, u"INSERT INTO TB_COMPANY (COMPANYIDNO, "_s + kColumns
                                  + u") VALUES (:COMPANYIDNO, :SANGHO, :SANO, :UPTAE, :JONGMOK, :CEONAME, :ZIPCODE, "
                                    ":JUSO1, :JUSO2, :TEL, :FAX, :CDAMDANG, :HP1, :HP2, :EMAIL1, :EMAIL2, :ONLINENO, "
                                    ":BANKNAME, :ONLINENAME, :MEMO1)"_s);
        ins.set(u"COMPANYIDNO"_s, id);
        for (const TextField &f : fields)
            ins.set(f.column, f.text);
        ins.execute();
    } else {
        QStringList sets;
        // Builds pieces such as "SANGHO = :SANGHO"; the texts themselves are bound below and never
        // become part of the SQL.
        for (const TextField &f : fields)
            sets << f.column + u" = :"_s + f.column;
        fb::Statement upd(tr, u"UPDATE TB_COMPANY SET "_s + sets.join(u", "_s) + u" WHERE COMPANYIDNO = :COMPANYIDNO"_s);
        upd.set(u"COMPANYIDNO"_s, id);
        for (const TextField &f : fields)
            upd.set(f.column, f.text);
        // No row matched the id, so the record vanished after it was loaded; without this check
        // the save would seem to succeed.
        if (upd.execute() == 0)
            throw fb::Error(u"거래처 정보를 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s);
    }
    tr.commit();
    return id;
}

GridRows Suppliers::list() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // In SQL, joining NULL to a text gives NULL, so without COALESCE a missing JUSO2 would blank
    // the whole address. TRIM drops the joining space when one part is empty.
    fb::Statement st(tr, u"SELECT COMPANYIDNO, SANGHO, SANO, CEONAME, TEL, "
                         "TRIM(COALESCE(JUSO1, '') || ' ' || COALESCE(JUSO2, '')) AS JUSO "
                         "FROM TB_COMPANY ORDER BY SANGHO, COMPANYIDNO"_s);
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}

void Suppliers::remove(const TLogInInfo &op, int id) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    // Dependent rows go first: purchase lines, then purchases, then the supplier they point to.
    for (const QString &sql : {u"DELETE FROM TB_BUY_DETAIL WHERE BDCOMPIDNO = :ID"_s,
                               u"DELETE FROM TB_BUY WHERE BCOMPIDNO = :ID"_s,
                               u"DELETE FROM TB_COMPANY WHERE COMPANYIDNO = :ID"_s}) {
        fb::Statement st(tr, sql);
        st.set(u"ID"_s, id);
        st.execute();
    }
    tr.commit();
}
