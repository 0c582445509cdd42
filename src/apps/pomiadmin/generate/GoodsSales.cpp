// Goods sales with their lines, and payments on account.

#include "generate/Generator.h"

#include "store/DateText.h"
#include "store/DocumentCodes.h"

using namespace Qt::StringLiterals;

namespace generate {

// Plans m_n sales on random days of the history, each with one to four lines, and books the
// members' sales in m_totals at once. The members must be planned already, since m_group gives the
// price tier and the terms for the points.
void Generator::planGoodsSales()
{
    const qint64 total = m_n;
    const std::array<int, 4> lineWeights = {50, 30, 15, 5};
    for (qint64 i = 0; i < total; ++i) {
        SaleDoc d;
        const QDate day = m_first.addDays(m_dice.below(m_days));
        d.at = at(day, minuteBetween(6, 23));
        // One sale in five is to nobody: cust stays 0, so there is no group, the first price tier
        // applies and no totals are touched. Real ids start at 1, hence the minus one in each
        // index.
        d.cust = m_dice.chance(20) ? 0 : memberBy(day);
        const GroupDef *g = d.cust ? &groups()[size_t(m_group[size_t(d.cust - 1)])] : nullptr;
        const int lines = 1 + m_dice.weighted(lineWeights);
        for (int l = 0; l < lines; ++l) {
            SaleLine line;
            line.qty = m_dice.between(1, 3);
            if (m_dice.chance(1)) {
                line.goodsId = 0;
                line.price = 1000 * m_dice.between(1, 10);
            } else {
                // Most of what is sold is the plain goods; the variants sell now and then.
                const qint64 kinds = m_dice.chance(70) ? qint64(baseGoods().size()) : qint64(goods().size());
                // The id is the index into goods() plus one. Drawing below the smaller count gives
                // plain goods only because they come first in that table.
                line.goodsId = 1 + m_dice.below(kinds);
                const GoodsDef &gd = goods()[size_t(line.goodsId - 1)];
                const int tier = g ? g->danga : 1;
                line.price = tier == 1 ? gd.out1 : tier == 2 ? gd.out2 : gd.out3;
            }
            d.total += line.price * line.qty;
            d.lines.push_back(line);
        }
        // The zeros keep a sale without a member fully paid and free of used points, as there is
        // nobody to charge them to.
        d.split = payFor(m_dice, d.total, d.cust ? 4 : 0, d.cust ? 2 : 0);
        if (g) {
            d.split.bonus = pointsOf(SaleKind::Goods, d.split, *g);
            Totals &t = m_totals[size_t(d.cust - 1)];
            t.tot += d.total;
            t.mi += d.split.mi;
            t.bonus += d.split.bonus - d.split.use;
            t.ordered += 1;
            t.orderedOn(day);
            // The days come in random order, so only a later one may replace lastUnpaid.
            // planPayments uses it as the earliest day for a payment.
            if (d.split.mi > 0 && (!t.lastUnpaid.isValid() || day > t.lastUnpaid))
                t.lastUnpaid = day;
        }
        d.order = int(m_sales.size());
        m_sales.push_back(std::move(d));
    }
}

// Runs after the plans that add debts, so that t.mi is the whole sum owed and lastUnpaid is set
// wherever it is positive. A payment is a SaleDoc without lines and with total 0.
void Generator::planPayments()
{
    for (int cust = 1; cust <= m_n; ++cust) {
        Totals &t = m_totals[size_t(cust - 1)];
        if (t.mi <= 0 || !m_dice.chance(60))
            continue;
        SaleDoc d;
        d.cust = cust;
        d.payment = true;
        const QDate day = dayBetween(t.lastUnpaid, m_today);
        d.at = at(day, minuteBetween(9, 21));
        // Either the whole debt or about half of it: 7000 gives 3000. A debt of 1000 would halve
        // and round to 0, so the lower bound makes it 1000.
        const qint64 amount = m_dice.chance(70) ? t.mi : std::max<qint64>(1000, roundDownTo(t.mi / 2, 1000));
        if (m_dice.chance(50))
            d.split.cash = amount;
        else
            d.split.card = amount;
        // The negative unpaid part cancels the debt of earlier documents, so the member's
        // documents still add up to t.mi.
        d.split.mi = -amount;
        t.mi -= amount;
        t.orderedOn(day);
        d.order = int(m_sales.size());
        m_sales.push_back(std::move(d));
        ++m_counts.payments;
    }
}

void Generator::writeSales(Session &s)
{
    // The loop below starts a new serial whenever the date changes, so the documents of one day
    // must be adjacent; otherwise a day would begin at 1 again and repeat its codes.
    std::stable_sort(m_sales.begin(), m_sales.end(),
                     [](const SaleDoc &a, const SaleDoc &b) { return a.at < b.at; });
    BatchInsert head(s, u"TB_SALES"_s,
                     {u"SALESIDNO"_s, u"SALECODE"_s, u"SCUSTIDNO"_s, u"SGJONG"_s, u"SDATETIME"_s, u"SYOIL"_s,
                      u"SSALEPAY"_s, u"SCASHPAY"_s, u"SCARDPAY"_s, u"SETCPAY"_s, u"SUSEPOINT"_s, u"SMIPAY"_s,
                      u"SBONUSPOINT"_s, u"SDAMDANG"_s, u"SITEMS"_s},
                     20);
    BatchInsert lines(s, u"TB_SALES_DETAIL"_s,
                      {u"SDIDNO"_s, u"SDCODE"_s, u"SDGDCODE"_s, u"SDANGA"_s, u"SDQTY"_s, u"SDSALEPAY"_s,
                       u"SDCUSTIDNO"_s, u"SDINDX"_s},
                      40);
    BatchInsert counters(s, u"TB_SALESCODE"_s, {u"SYMDCODE"_s, u"SQTY"_s}, 50);
    int id = 0;
    int lineId = 0;
    QDate day;
    int serial = 0;
    for (const SaleDoc &d : m_sales) {
        // The first document meets an invalid day and writes no counter. After that, each change
        // of date stores the last serial of the day just ended: three documents leave a counter of
        // 3.
        if (d.at.date() != day) {
            if (day.isValid())
                counters.add({day, serial});
            day = d.at.date();
            serial = 0;
        }
        const QString code = FormatDocumentCode(day, ++serial);
        head.add({++id, code, d.cust, d.payment ? u"입금"_s : u"판매"_s, d.at, WeekdayLetter(day), money(d.total),
                  money(d.split.cash), money(d.split.card), money(d.split.etc), money(d.split.use),
                  money(d.split.mi), money(d.split.bonus), u"관리자"_s, int(d.lines.size())});
        int index = 0;
        for (const SaleLine &l : d.lines)
            lines.add({++lineId, code, l.goodsId, money(l.price), l.qty, money(l.price * l.qty), d.cust, ++index});
        if (!d.payment)
            ++m_counts.goodsSales;
    }
    // No later document closes the last day, so its counter is added here; without sales the day
    // is still invalid and nothing is added.
    if (day.isValid())
        counters.add({day, serial});
    head.finish();
    lines.finish();
    counters.finish();
    m_counts.goodsLines = lines.written();
}

} // namespace generate
