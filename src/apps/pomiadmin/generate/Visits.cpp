// Check-ins on the program sales.

#include "generate/Generator.h"

#include "store/DateText.h"

using namespace Qt::StringLiterals;

namespace generate {

// Check-ins of every sale on days of its period before the reference date,
// spread evenly, on its weekdays and in its time window, within its limits.
void Generator::writeVisits(Session &s)
{
    // Rows are collected over all sales. finish() has to come after the last add() and before
    // written(), whose figure becomes the visit count in m_counts.
    BatchInsert ins(s, u"TB_PROGUSED"_s,
                    {u"PROGUSEDIDNO"_s, u"PUPSIDNO"_s, u"PUCUSTIDNO"_s, u"PUDATETIME"_s, u"PUYOIL"_s,
                     u"PUPROGCODE"_s, u"PUCOUNT"_s, u"VISITCNT"_s},
                    50);
    int id = 0;
    int salesId = 0;
    const QDate yesterday = m_today.addDays(-1);
    for (const ProgSale &p : m_progSales) {
        // Counted before any continue, so that salesId stays the sale's position in m_progSales,
        // from 1, even when earlier sales get no visits.
        ++salesId;
        const ProgramDef &def = programs()[size_t(p.code)];
        QDate last = std::min(p.end, yesterday);
        if (p.refundDate.isValid())
            last = std::min(last, p.refundDate);
        if (last < p.start)
            continue;
        // Both ends count: 1 March to 10 March is 10 days. The limits below multiply before
        // dividing, so 10 days at 3 a week allow 30 / 7 = 4 uses.
        const qint64 days = p.start.daysTo(last) + 1;
        qint64 uses = std::min<qint64>(days, m_dice.below(25));
        switch (def.cntFlag) {
        case 1: uses = std::min<qint64>(uses, days * def.cnt / 7); break;
        case 2: uses = std::min<qint64>(uses, days * def.cnt / 31); break;
        case 3: uses = std::min<qint64>(uses, def.cnt - 1); break;
        default: break;
        }
        for (qint64 u = 0; u < uses; ++u) {
            // Each use has its own slot: 10 days and 4 uses start at offsets 0, 2, 5 and 7, plus a
            // draw bounded by 10 / 4 = 2.
            QDate day = p.start.addDays(u * days / uses + m_dice.below(std::max<qint64>(1, days / uses)));
            while (day <= last && !def.weeks.contains(WeekdayLetter(day)))
                day = day.addDays(1);
            // Later uses start on later days, so none of them could find a fitting weekday either.
            if (day > last)
                break;
            if (p.pauseStart.isValid() && p.pauseStart <= day && day <= p.pauseEnd)
                continue;
            ins.add({++id, salesId, p.cust, at(day, minuteBetween(def.startHour, def.endHour)), WeekdayLetter(day),
                     p.code + 1, 1, 1});
        }
    }
    ins.finish();
    m_counts.visits = ins.written();
}

} // namespace generate
