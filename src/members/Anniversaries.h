#pragma once

// The yearly refresh of this year's birthdays, anniversaries and ages of all
// members.

#include "store/FbClient.h"

#include <QDate>

#include <functional>

// Told the number of members once before the first row (done = 0), then the
// row number after each member.
using AnniversaryProgress = std::function<void(int done, int total)>;

class Anniversaries
{
public:
    explicit Anniversaries(const fb::Attachment &db);

    // Recomputes YBIRTHDAY and NAI from BIRTHDAY and BSL, and YMARRYDAY from
    // MARRYDAY and MSL, for every member as of today. A date that gives no date
    // this year leaves the stored values as they are. Every changed member is
    // stored and committed at once, so an error stops the refresh after the
    // members already stored (fb::Error is thrown). Returns how many were stored.
    int refresh(const QDate &today, const AnniversaryProgress &progress = {}) const;

private:
    const fb::Attachment &m_db;
};
