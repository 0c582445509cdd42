/*
 * Keeps photo bytes in TB_IMAGES, one row per picture. Reading, replacing and the single delete
 * all settle on the lowest IMAGEID of the member, so what save() writes is what find() returns
 * next. The methods that take a transaction leave the commit to their caller; the others open and
 * commit their own.
 */
#include "members/MemberPhotos.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The id of the member's first photo row.
std::optional<int> firstImageId(fb::Transaction &tr, int memberId)
{
    // The ORDER BY makes FIRST 1 definite; it has to stay the same as in find(), or save() would
    // replace a different row from the one shown.
    fb::Statement st(tr, u"SELECT FIRST 1 IMAGEID FROM TB_IMAGES WHERE IMGCUSTID = :IMGCUSTID ORDER BY IMAGEID"_s);
    st.set(u"IMGCUSTID"_s, memberId);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    return rs.value(0).toInt();
}

} // namespace

MemberPhotos::MemberPhotos(const fb::Attachment &db) : m_db(db) {}

std::optional<QByteArray> MemberPhotos::find(int memberId) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    const std::optional<QByteArray> photo = find(tr, memberId);
    tr.commit();
    return photo;
}

std::optional<QByteArray> MemberPhotos::find(fb::Transaction &tr, int memberId)
{
    fb::Statement st(tr, u"SELECT FIRST 1 IMAGE FROM TB_IMAGES WHERE IMGCUSTID = :IMGCUSTID ORDER BY IMAGEID"_s);
    st.set(u"IMGCUSTID"_s, memberId);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    const fb::Value image = rs.value(0);
    rs.close();
    // A NULL image still gives a filled optional holding an empty array, so it stays distinct from
    // the nullopt of a missing row.
    return image.isNull() ? QByteArray() : image.toBytes();
}

QByteArray MemberPhotos::load(int memberId) const
{
    return find(memberId).value_or(QByteArray());
}

void MemberPhotos::save(int memberId, const QByteArray &jpeg) const
{
    fb::Transaction tr(m_db);
    if (const auto imageId = firstImageId(tr, memberId)) {
        fb::Statement st(tr, u"UPDATE TB_IMAGES SET IMAGE = :IMAGE WHERE IMAGEID = :IMAGEID"_s);
        st.set(u"IMAGE"_s, jpeg).set(u"IMAGEID"_s, *imageId);
        st.execute();
    } else {
        // A generator is not rolled back with the transaction, so a failed insert leaves a gap in
        // the ids.
        const int newId = int(fb::generatorValue(tr, u"GEN_IMAGEID"_s));
        fb::Statement st(tr, u"INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID, IMAGE) VALUES (:IMAGEID, :IMGCUSTID, :IMAGE)"_s);
        st.set(u"IMAGEID"_s, newId).set(u"IMGCUSTID"_s, memberId).set(u"IMAGE"_s, jpeg);
        st.execute();
    }
    tr.commit();
}

void MemberPhotos::remove(int memberId) const
{
    fb::Transaction tr(m_db);
    // With rows 5 and 9 this deletes 5, and find() then returns the picture of row 9.
    if (const auto imageId = firstImageId(tr, memberId)) {
        fb::Statement st(tr, u"DELETE FROM TB_IMAGES WHERE IMAGEID = :IMAGEID"_s);
        st.set(u"IMAGEID"_s, *imageId);
        st.execute();
    }
    tr.commit();
}

void MemberPhotos::removeAllOfMember(fb::Transaction &tr, int memberId)
{
    fb::Statement st(tr, u"DELETE FROM TB_IMAGES WHERE IMGCUSTID = :ID"_s);
    st.set(u"ID"_s, memberId);
    st.execute();
}
