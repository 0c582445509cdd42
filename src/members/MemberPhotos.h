#pragma once

// The member's photo: the first TB_IMAGES row of the member, holding JPEG data.
// The picture itself is prepared by the screens (memberPhotoJpeg in
// members/ui/uCapture.h); this layer stores and reads the bytes.

#include "store/FbClient.h"

#include <QByteArray>

#include <optional>

class MemberPhotos
{
public:
    explicit MemberPhotos(const fb::Attachment &db);

    // The photo of the member's first row (the lowest IMAGEID): nullopt when
    // the member has no row, an empty array when its IMAGE is NULL. Every
    // screen that shows a member's photo reads it here, so all show the same one.
    std::optional<QByteArray> find(int memberId) const;
    // The same in the caller's transaction.
    static std::optional<QByteArray> find(fb::Transaction &tr, int memberId);
    // find() with no row read as no picture.
    QByteArray load(int memberId) const;

    // Writes the photo into the member's first row, or a new row (id from
    // GEN_IMAGEID) when the member has none, and commits.
    void save(int memberId, const QByteArray &jpeg) const;

    // Deletes the member's first row, if any, and commits.
    void remove(int memberId) const;
    // Part of deleting a member: every photo row of the member, in the
    // caller's transaction.
    static void removeAllOfMember(fb::Transaction &tr, int memberId);

private:
    const fb::Attachment &m_db;
};
