#pragma once

#include "store/FbClient.h"

#include <QString>

// Quick look-ups of members by name and by card.

// True when a member of exactly that name is registered.
bool memberNameExists(const fb::Attachment &db, const QString &name);
// The member holding the card, or 0 when nobody does.
int findMemberByCard(const fb::Attachment &db, const QString &cardNo);
