// Program sales with their pauses and refunds.

#include "generate/Generator.h"

#include "store/DateText.h"
#include "store/Money.h"

using namespace Qt::StringLiterals;

namespace generate {

// Builds one sale and books it in m_totals at once, but leaves storing it to the caller, who may
// still add a pause or a refund. The member's group must be planned already.
ProgSale Generator::sellProgram(int cust, int code, const QDate &day)
{
    const ProgramDef &p = programs()[size_t(code)];
    const GroupDef &g = groups()[size_t(m_group[size_t(cust - 1)])];
    ProgSale s;
    s.cust = cust;
    s.code = code;
    s.soldAt = at(day, minuteBetween(7, 22));
    s.start = day;
    // The end is the last valid day: three months from 10 March end on 9 June.
    s.end = day.addMonths(p.months).addDays(-1);
    // The group's discount is taken off and the result rounded down to a hundred: 33500 less 5
    // percent is 31825, sold at 31800. Without a discount the list price stays unrounded.
    s.pay = g.dc > 0 ? roundDownTo(p.pay - Money::fromUnits(p.pay).percent(g.dc).wholeUnits(), 100) : p.pay;
    s.split = payFor(m_dice, s.pay, 5, 2);
    // Comes after payFor, because the points depend on how the sale was paid.
    s.split.bonus = pointsOf(SaleKind::Program, s.split, g);
    s.gjong = u"정상"_s;

    Totals &t = m_totals[size_t(cust - 1)];
    t.tot += s.pay;
    t.mi += s.split.mi;
    t.bonus += s.split.bonus - s.split.use;
    t.issued += 1;
    t.orderedOn(day);
    if (s.split.mi > 0 && (!t.lastUnpaid.isValid() || day > t.lastUnpaid))
        t.lastUnpaid = day;
    return s;
}

// Plans three sales per member on average. Those of the sample members are made first and count
// towards that total, so the random loop only fills up the rest.
void Generator::planProgramSales()
{
    const qint64 total = qint64(m_n) * 3;
    // The sample members: every way of counting, valid on the reference date,
    // started a few days to a few weeks ago.
    for (int cust = 1; cust <= m_samples; ++cust) {
        for (int code : kSamplePrograms)
            m_progSales.push_back(sellProgram(cust, code, m_today.addDays(-m_dice.between(5, 25))));
    }
    std::vector<int> weights;
    for (const ProgramDef &p : programs())
        weights.push_back(p.weight);
    const int weightSum = [&] {
        int sum = 0;
        for (int w : weights)
            sum += w;
        return sum;
    }();
    while (qint64(m_progSales.size()) < total) {
        const int cust = 1 + m_dice.below(m_n);
        const QDate day = dayBetween(registered(cust), m_today);
        int r = m_dice.below(weightSum);
        int code = 0;
        // Walks the weights until r falls inside one. With weights 5, 3 and 2, a draw of 6 passes
        // the first, leaves 1 and stops at index 1. As r starts below the sum, the walk ends
        // before the vector does.
        while (r >= weights[size_t(code)])
            r -= weights[size_t(code++)];
        // A retired program is sold only in the older years.
        if (programs()[size_t(code)].retired && day > m_today.addYears(-2))
            code = 0;
        ProgSale s = sellProgram(cust, code, day);
        // A pause or refund may begin neither after the sale's last day nor in the future.
        const QDate lastDay = std::min(s.end, m_today);
        if (m_dice.chance(4)) {
            // A pause moves the end by its length; it may still run today.
            s.pauseStart = dayBetween(s.start, lastDay);
            const int length = m_dice.between(7, 30);
            // Both ends of a pause count: ten days from 1 May end on 10 May, and the sale's end
            // moves by ten.
            s.pauseEnd = s.pauseStart.addDays(length - 1);
            s.end = s.end.addDays(length);
            // Only a pause that covers today marks the sale as paused; one that is over leaves
            // just its dates and the longer end.
            if (s.pauseStart <= m_today && m_today <= s.pauseEnd) {
                s.pauseState = 1;
                s.gjong = u"보류"_s;
                ++m_counts.pausedNow;
            }
        } else if (m_dice.chance(3)) {
            s.refundDate = dayBetween(s.start, lastDay);
            const qint64 days = s.start.daysTo(s.end) + 1;
            // The day of the refund counts as used. For 60000 over 30 days, a refund on the tenth
            // day leaves 20 days and pays back 40000. Multiplying before dividing matters, as left
            // / days alone would be 0 in whole numbers.
            const qint64 left = s.refundDate.daysTo(s.end);
            s.refundPay = roundDownTo(s.pay * left / days, 1000);
            s.gjong = u"환불"_s;
            // Only the member's total goes down; the unpaid sum and the points stay as sellProgram
            // booked them.
            m_totals[size_t(s.cust - 1)].tot -= s.refundPay;
            ++m_counts.refunded;
        }
        m_progSales.push_back(std::move(s));
    }
}

// Writes the sales in the order they were planned, so the ids do not follow the dates and the
// sample members come first.
void Generator::writeProgramSales(Session &s)
{
    BatchInsert ins(s, u"TB_PROGSALES"_s,
                    {u"PROGSALESIDNO"_s, u"PGSCUSTIDNO"_s, u"PGSGJONG"_s, u"PGSDATETIME"_s, u"PGSYOIL"_s,
                     u"PGSPROGCODE"_s, u"PGSSALEPAY"_s, u"PGSCASHPAY"_s, u"PGSCARDPAY"_s, u"PGSETCPAY"_s,
                     u"PGSUSEPOINT"_s, u"PGSMIPAY"_s, u"PGSBONUSPOINT"_s, u"PGSTARTDATE"_s, u"PGENDDATE"_s,
                     u"PGSTARTTIME"_s, u"PGENDTIME"_s, u"PGPAUSESTART"_s, u"PGPAUESEEND"_s, u"PGPAUSESTATE"_s,
                     u"PGREFUNDDATE"_s, u"PGREFUNDPAY"_s, u"PGSDAMDANG"_s},
                    20);
    int id = 0;
    for (const ProgSale &p : m_progSales) {
        const ProgramDef &def = programs()[size_t(p.code)];
        // The braces run from left to right, so the last column sees the id already raised, and
        // every third row gets the other name. An end hour of 24 is no valid QTime and becomes
        // 23:59.
        ins.add({++id, p.cust, p.gjong, p.soldAt, WeekdayLetter(p.soldAt.date()), p.code + 1, money(p.pay),
                 money(p.split.cash), money(p.split.card), money(p.split.etc), money(p.split.use),
                 money(p.split.mi), money(p.split.bonus), p.start, p.end, QTime(def.startHour, 0),
                 def.endHour >= 24 ? QTime(23, 59) : QTime(def.endHour, 0), dateOrNull(p.pauseStart),
                 dateOrNull(p.pauseEnd), p.pauseState, dateOrNull(p.refundDate), money(p.refundPay),
                 id % 3 ? u"관리자"_s : u"데스크"_s});
    }
    ins.finish();
    m_counts.programSales = ins.written();
}

} // namespace generate
