#pragma once

#include "store/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>

// What the desk does with each card the reader reads, in the order the cards
// came, so that no read is lost to a question or counted twice:
// - a member's card opens the member's visit screen at once, also while the
//   question about an earlier card is still open;
// - the same card again within `repeatSeconds` of its last read, while the
//   visit screen it opened is still open, brings that screen to the front
//   instead of opening a second one (a card held at the reader is read several
//   times a second, and every screen would record a visit);
// - a card nobody holds asks whether to register it, once while it stays at
//   the reader; a further such card that comes while a question is open
//   waits and is asked next;
// - an empty card number (a frame with nothing in it) is no card.
// Every read that does not open a screen at once leaves a line in the device
// log.
class CardReads
{
public:
    struct Actions
    {
        std::function<void(int memberId)> openVisit;
        // Brings the member's open visit screen to the front; false when none is open.
        std::function<bool(int memberId)> raiseVisit;
        // Asks about a card nobody holds (modal: further reads may arrive meanwhile).
        std::function<void(const QString &cardNo)> askNewMember;
        std::function<void(const QString &line)> log;
    };

    CardReads(const Clock &clock, int repeatSeconds, Actions actions);

    void read(const QString &cardNo, int memberId);

private:
    // Whether `key` was read within the repeat window before `now`; notes this read.
    bool readJustBefore(QHash<QString, QDateTime> &last, const QString &key, const QDateTime &now) const;
    void log(const QString &line) const;

    const Clock &m_clock;
    qint64 m_repeatMs;
    Actions m_actions;
    QHash<QString, QDateTime> m_lastRead;    // member id -> the member's last read
    QHash<QString, QDateTime> m_lastUnknown; // card nobody holds -> its last read
    std::deque<QString> m_waiting;           // cards nobody holds, behind the open question
    QString m_asked;                         // the card the open question is about
    bool m_asking = false;
};
