#pragma once

// The member's photo: the first TB_IMAGES row of the member, holding JPEG data.
// The picture itself is prepared by the screens (memberPhotoJpeg in
// members/ui/uCapture.h); this layer stores and reads the bytes.

#include "store/FbClient.h"

#include <QByteArray>

// The stored photo of the member's first row; empty when there is no row or
// its IMAGE is NULL. Throws fb::Error.
QByteArray loadMemberPhoto(const fb::Attachment &db, int memberId);

// Writes the photo into the member's first row, or a new row (id from
// GEN_IMAGEID) when the member has none, and commits. Throws fb::Error.
void saveMemberPhoto(const fb::Attachment &db, int memberId, const QByteArray &jpeg);

// Deletes the member's first row, if any, and commits. Throws fb::Error.
void deleteMemberPhoto(const fb::Attachment &db, int memberId);
