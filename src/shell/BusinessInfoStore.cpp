/*
 * Reads and writes the row of TB_USERINFO through the Firebird wrapper, with a separate
 * transaction for each read and each write. open() tries a read, inserts a row only when none was
 * found and then reads again, so the usual case writes nothing. save() checks the operator's level
 * first, then the text lengths, and only then writes. The store keeps just a reference to the
 * attachment, which therefore has to outlive it.
 */
#include "shell/BusinessInfoStore.h"

#include "store/FbClient.h"
#include "store/TextWidths.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Takes the row with the lowest NUM, in a read-only transaction that ends with the call. An empty
// table gives nullopt, which lets open() tell it apart from a row whose texts are blank.
std::optional<BusinessInfo> readRow(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT FIRST 1 NUM, SANGHO, SANO, CEONAME, UPTAE, JONGMOK, ZIPCODE, JUSO1, JUSO2, "
                         "TEL, DDD, NOTICE FROM TB_USERINFO ORDER BY NUM"_s);
    fb::ResultSet rs = st.query();
    if (!rs.next())
        return std::nullopt;
    BusinessInfo info;
    info.num = rs.value(u"NUM"_s).toInt();
    info.sangho = rs.value(u"SANGHO"_s).toText();
    info.sano = rs.value(u"SANO"_s).toText();
    info.ceoName = rs.value(u"CEONAME"_s).toText();
    info.uptae = rs.value(u"UPTAE"_s).toText();
    info.jongmok = rs.value(u"JONGMOK"_s).toText();
    info.zipCode = rs.value(u"ZIPCODE"_s).toText();
    info.juso1 = rs.value(u"JUSO1"_s).toText();
    info.juso2 = rs.value(u"JUSO2"_s).toText();
    info.tel = rs.value(u"TEL"_s).toText();
    info.ddd = rs.value(u"DDD"_s).toText();
    info.notice = rs.value(u"NOTICE"_s).toText();
    return info;
}

} // namespace

BusinessInfoStore::BusinessInfoStore(const fb::Attachment &db) : m_db(db) {}

BusinessInfo BusinessInfoStore::open() const
{
    if (auto info = readRow(m_db))
        return *info;
    // tr lives inside the try block, so this transaction has ended before the handler runs and
    // before the second read begins. Errors other than the duplicate key go on to the caller.
    try {
        fb::Transaction tr(m_db);
        fb::Statement(tr, u"INSERT INTO TB_USERINFO (NUM) VALUES (1)"_s).execute();
        tr.commit();
    } catch (const fb::Error &e) {
        // Another desk created the row at the same moment: read theirs.
        if (!e.isUniqueViolation())
            throw;
    }
    if (auto info = readRow(m_db))
        return *info;
    // Reached only when the second read finds no row either; the caller then gets blank texts and
    // num 1.
    return {};
}

void BusinessInfoStore::save(const TLogInInfo &op, const BusinessInfo &info) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_USERINFO"_s),
                                             {
                                                 {u"SANGHO"_s, u"상호"_s, info.sangho},
                                                 {u"SANO"_s, u"사업자번호"_s, info.sano},
                                                 {u"CEONAME"_s, u"대표자"_s, info.ceoName},
                                                 {u"UPTAE"_s, u"업태"_s, info.uptae},
                                                 {u"JONGMOK"_s, u"종목"_s, info.jongmok},
                                                 {u"ZIPCODE"_s, u"우편번호"_s, info.zipCode},
                                                 {u"JUSO1"_s, u"주소"_s, info.juso1},
                                                 {u"JUSO2"_s, u"주소"_s, info.juso2},
                                                 {u"TEL"_s, u"전화번호"_s, info.tel},
                                                 {u"DDD"_s, u"지역번호"_s, info.ddd},
                                                 {u"NOTICE"_s, u"영수증알림"_s, info.notice, true},
                                             });
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    // MATCHING (NUM) updates the row with this key or inserts it when there is none, so saving
    // also works if the row was deleted after open().
    fb::Statement st(tr, u"UPDATE OR INSERT INTO TB_USERINFO (NUM, SANGHO, SANO, CEONAME, UPTAE, JONGMOK, ZIPCODE, "
                         "JUSO1, JUSO2, TEL, DDD, NOTICE) VALUES (:NUM, :SANGHO, :SANO, :CEONAME, :UPTAE, :JONGMOK, "
                         ":ZIPCODE, :JUSO1, :JUSO2, :TEL, :DDD, :NOTICE) MATCHING (NUM)"_s);
    st.set(u"NUM"_s, info.num)
        .set(u"SANGHO"_s, info.sangho)
        .set(u"SANO"_s, info.sano)
        .set(u"CEONAME"_s, info.ceoName)
        .set(u"UPTAE"_s, info.uptae)
        .set(u"JONGMOK"_s, info.jongmok)
        .set(u"ZIPCODE"_s, info.zipCode)
        .set(u"JUSO1"_s, info.juso1)
        .set(u"JUSO2"_s, info.juso2)
        .set(u"TEL"_s, info.tel)
        .set(u"DDD"_s, info.ddd)
        .set(u"NOTICE"_s, info.notice);
    st.execute();
    tr.commit();
}
