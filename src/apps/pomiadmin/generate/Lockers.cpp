// Lockers and their rentals, returned and held now.

#include "generate/Generator.h"

#include "store/DateText.h"

using namespace Qt::StringLiterals;

namespace generate {

void Generator::planRentals()
{
    // The lockers of every kind, in proportion to the centre's size.
    int lockers = 0;
    for (const LockerKindDef &k : lockerKinds()) {
        const int count = std::max(2, int(qint64(k.count) * m_n / kLockerCentreMembers));
        m_lockerCount.push_back(count);
        lockers += count;
    }
    // About one finished rental for every fifteen members over the years.
    // Each locker's years are cut into as many slots as it has rentals: a
    // rental of one to twelve months at the start of each slot, the locker
    // free for the rest of it. The last rental runs around the reference date.
    const int perLocker = 1 + int(qint64(m_n) / 15 / lockers);
    const qint64 slot = std::max<qint64>(10, m_days / perLocker);

    for (size_t kind = 0; kind < m_lockerCount.size(); ++kind) {
        const LockerKindDef &k = lockerKinds()[kind];
        for (int number = 1; number <= m_lockerCount[kind]; ++number) {
            // The first lockers of the first kind belong to the sample members
            // now; the first of them ran out yesterday.
            const int sampleHolder = kind == 0 && number <= std::min(5, m_samples) ? number : 0;
            QDate free = m_first; // the first day after the locker's previous rental
            for (int j = 0; j < perLocker; ++j) {
                const bool last = j + 1 == perLocker;
                Rental r;
                r.kind = int(kind);
                r.number = number;
                if (last) {
                    r.start = std::max(free, m_today.addDays(-m_dice.between(10, 60)));
                    r.end = m_today.addDays(m_dice.between(-10, 90));
                } else {
                    const QDate slotEnd = m_first.addDays((j + 1) * slot - 1);
                    const qint64 jitter = std::min<qint64>(30, slot / 4);
                    r.start = std::max(free, m_first.addDays(j * slot + m_dice.below(jitter + 1)));
                    r.end = std::min(r.start.addMonths(m_dice.between(1, 12)).addDays(-1), slotEnd);
                }
                // About six lockers in ten are rented now, to active members.
                const bool held = last && (sampleHolder > 0 || m_dice.chance(60));
                if (sampleHolder > 0 && last) {
                    r.cust = sampleHolder;
                    if (sampleHolder == 1)
                        r.end = m_today.addDays(-1);
                } else {
                    r.cust = held ? activeMemberBy(r.start) : memberBy(r.start);
                }
                if (!held && r.end >= m_today)
                    r.end = m_today.addDays(-1);
                if (r.end < r.start)
                    r.end = r.start;
                free = r.end.addDays(1);
                r.madeAt = at(r.start, minuteBetween(7, 22));
                if (!held)
                    r.returnedAt = at(r.end, minuteBetween(18, 23));
                const qint64 months = std::max<qint64>(1, (r.start.daysTo(r.end) + 15) / 30);
                r.deposit = k.deposit;
                r.rent = k.rentPerMonth * months;
                // The deposit is paid with the rent.
                r.split = payFor(m_dice, r.deposit + r.rent, 4, 1);
                r.split.mi = std::min(r.split.mi, r.rent);
                Totals &t = m_totals[size_t(r.cust - 1)];
                t.tot += r.rent;
                t.mi += r.split.mi;
                t.bonus -= r.split.use;
                if (r.split.mi > 0 && (!t.lastUnpaid.isValid() || r.start > t.lastUnpaid))
                    t.lastUnpaid = r.start;
                m_rentals.push_back(r);
            }
        }
    }
}

void Generator::writeLockers(Session &s)
{
    BatchInsert history(s, u"TB_LOCKERSALES"_s,
                        {u"LKSALESIDNO"_s, u"LSCUSTIDNO"_s, u"LSDATETIME"_s, u"LSYOIL"_s, u"LSCODE"_s,
                         u"LSNUMBER"_s, u"LSSTARTDATE"_s, u"LSENDDATE"_s, u"LSREDATETIME"_s, u"LSDEPOSIT"_s,
                         u"LSPAY"_s, u"LSCASHPAY"_s, u"LSCARDPAY"_s, u"LSETCPAY"_s, u"LSUSEPOINT"_s,
                         u"LSMIPAY"_s, u"LSBONUSPOINT"_s},
                        20);
    BatchInsert lockers(s, u"TB_LOCKERUSED"_s,
                        {u"LKUSEDIDNO"_s, u"LKCUSTIDNO"_s, u"LKCODE"_s, u"LKNUMBER"_s, u"LKDATETIME"_s,
                         u"LKYOIL"_s, u"LKSTARTDATE"_s, u"LKENDDATE"_s, u"LKDEPOSIT"_s, u"LKRENTPAY"_s,
                         u"LKCASHPAY"_s, u"LKCARDPAY"_s, u"LKETCPAY"_s, u"LKUSEPOINT"_s, u"LKMIPAY"_s,
                         u"LKBONUSPOINT"_s, u"LKUSED"_s},
                        20);
    int historyId = 0;
    int lockerId = 0;
    for (size_t i = 0; i < m_rentals.size(); ++i) {
        const Rental &r = m_rentals[i];
        const bool held = !r.returnedAt.isValid();
        if (!held) {
            history.add({++historyId, r.cust, r.madeAt, WeekdayLetter(r.madeAt.date()), r.kind + 1, r.number,
                         r.start, r.end, r.returnedAt, money(r.deposit), money(r.rent), money(r.split.cash),
                         money(r.split.card), money(r.split.etc), money(r.split.use), money(r.split.mi), money(0)});
        }
        const bool lastOfLocker = i + 1 == m_rentals.size() || m_rentals[i + 1].kind != r.kind
                                  || m_rentals[i + 1].number != r.number;
        if (!lastOfLocker)
            continue;
        if (held) {
            lockers.add({++lockerId, r.cust, r.kind + 1, r.number, r.madeAt, WeekdayLetter(r.madeAt.date()),
                         r.start, r.end, money(r.deposit), money(r.rent), money(r.split.cash), money(r.split.card),
                         money(r.split.etc), money(r.split.use), money(r.split.mi), money(0), 1});
            ++m_counts.lockersHeld;
        } else {
            // A returned locker keeps the dates of its last rental.
            lockers.add({++lockerId, 0, r.kind + 1, r.number, r.madeAt, QString(), r.start, r.end, money(0),
                         money(0), money(0), money(0), money(0), money(0), money(0), money(0), 0});
        }
    }
    history.finish();
    lockers.finish();
    m_counts.lockers = lockers.written();
    m_counts.lockerRentals = qint64(m_rentals.size());
}

} // namespace generate
