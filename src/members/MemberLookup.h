#pragma once

#include "store/FbClient.h"

#include <QString>

// Quick look-ups of members by name and by card.
class MemberLookup
{
public:
    explicit MemberLookup(const fb::Attachment &db);

    // True when a member of exactly that name is registered.
    bool nameExists(const QString &name) const;
    // The member holding the card, or 0 when nobody does.
    int findByCard(const QString &cardNo) const;

private:
    const fb::Attachment &m_db;
};
