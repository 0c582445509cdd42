#pragma once

#include "store/FbClient.h"

#include <QString>

#include <optional>

// A member found by card or telephone number.
struct MemberMatch
{
    int id = 0;           // CUSTOMERIDNO
    bool dormant = false; // DORMANCY
};

// Quick look-ups of members by name, card and telephone number: the search
// box of the main window, the card reader and the caller-ID unit all find a
// member here.
class MemberLookup
{
public:
    explicit MemberLookup(const fb::Attachment &db);

    // True when a member of exactly that name is registered.
    bool nameExists(const QString &name) const;
    // The member holding the card; nothing for an empty card number (members
    // without a card keep an empty one) or a card nobody holds.
    std::optional<MemberMatch> byCard(const QString &cardNo) const;
    // The member with the telephone number: a mobile number ("01...") in HP,
    // any other in HOMETEL and then in OFFICETEL.
    std::optional<MemberMatch> byTel(const QString &tel) const;
    // byCard() as the member id, 0 when nobody holds the card.
    int findByCard(const QString &cardNo) const;

private:
    const fb::Attachment &m_db;
};
