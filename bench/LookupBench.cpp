// pomibench (i): the member look-ups of the devices.

#include "BenchHarness.h"

#include "members/MemberLookup.h"

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

// (i) The device look-ups: the card reader's and the caller-ID unit's member
// look-ups through the service (a read-only transaction and the statement
// kept by the connection per call), beside their floor, the same statement
// prepared once and run in one open transaction.
void timeLookups(QTextStream &out, const fb::Attachment &db, int runs)
{
    // Filled together, one entry of each per row, so both lists have the same length and the nth
    // card and the nth mobile number belong to the same member.
    QStringList cards;
    QStringList tels;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // The MOD condition takes one customer number in 389, which spreads the sample over the
        // table. FIRST 200 caps it, and the two NULL tests keep the lists in step.
        fb::Statement st(tr, u"SELECT FIRST 200 CARDNO, HP FROM TB_CUSTOMER WHERE CARDNO IS NOT NULL"
                             u" AND HP IS NOT NULL AND MOD(CUSTOMERIDNO, 389) = 7"_s);
        auto rs = st.query();
        while (rs.next()) {
            cards << rs.value(0).toText();
            tels << rs.value(1).toText();
        }
    }
    if (cards.isEmpty())
        return;
    const MemberLookup lookup(db);
    // Times every value in every run, so 200 values and 5 runs give 1000 timings. The found count
    // is summed over the runs as well: if each value is found, those 5 runs report 1000, not 200.
    const auto timeAll = [&](const QStringList &values, const std::function<int(const QString &)> &find) {
        std::vector<double> ms;
        int found = 0;
        for (int r = 0; r < runs; ++r) {
            for (const QString &v : values) {
                QElapsedTimer t;
                t.start();
                found += find(v) > 0 ? 1 : 0;
                ms.push_back(msSince(t));
            }
        }
        return std::make_pair(figuresOf(ms), found);
    };
    // The column name goes into the text because a parameter can only stand for a value. The
    // transaction and the statement are made before timeAll starts, so their cost stays out of the
    // floor's timings.
    const auto floorOf = [&](const QString &column, const QStringList &values) {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE %1 = :value"_s.arg(column));
        return timeAll(values, [&](const QString &v) {
            st.set(u"value"_s, v);
            auto rs = st.query();
            return rs.next() ? rs.value(0).toInt() : 0;
        });
    };
    const auto line = [&](const QString &what, const std::pair<Figures, int> &service,
                          const std::pair<Figures, int> &floor) {
        // A floor median of 0 prints a ratio of 0 instead of dividing by it.
        out << u"    %1 service median %2 ms  p95 %3 ms   floor median %4 ms  p95 %5 ms   ratio %6  (%7 found)\n"_s
                   .arg(what, -10)
                   .arg(service.first.median, 0, 'f', 3)
                   .arg(service.first.p95, 0, 'f', 3)
                   .arg(floor.first.median, 0, 'f', 3)
                   .arg(floor.first.p95, 0, 'f', 3)
                   .arg(floor.first.median > 0 ? service.first.median / floor.first.median : 0, 0, 'f', 1)
                   .arg(service.second);
    };
    out << u"(i) device look-ups, %1 numbers x %2 runs\n"_s.arg(cards.size()).arg(runs);
    line(u"card"_s, timeAll(cards, [&](const QString &v) { return lookup.findByCard(v); }), floorOf(u"CARDNO"_s, cards));
    // An empty result becomes 0, which timeAll counts as not found, the same convention as the
    // floor's.
    line(u"mobile"_s, timeAll(tels, [&](const QString &v) {
             const auto m = lookup.byTel(v);
             return m ? m->id : 0;
         }),
         floorOf(u"HP"_s, tels));
    out.flush();
}
