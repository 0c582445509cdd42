#pragma once

#include "store/Clock.h"

#include <QDate>
#include <QDateTime>

// The date of a document screen ("판매일", "입금일", "매입일", ...) and the moment
// the document is stored with. A screen that fills in today for a new
// document and is saved after midnight stores the day and time of saving
// (and takes its code from that day), not the day it was opened with the
// time of saving, which would be a moment before the screen opened. A day
// the operator chose, and the day of a stored document opened again, are
// kept, with the clock's time.
class DocumentDate
{
public:
    // The screen put today into the field for a new document.
    void filledWithToday(const QDate &today) { m_filled = today; }
    // The field shows a stored document's day.
    void filledWithStored() { m_filled = QDate(); }

    QDateTime savingMoment(const QDate &shown, const Clock &clock) const
    {
        const QDateTime now = clock.now();
        if (m_filled.isValid() && shown == m_filled)
            return now;
        return QDateTime(shown, now.time());
    }

private:
    QDate m_filled;
};
