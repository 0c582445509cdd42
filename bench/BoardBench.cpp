// The morning board at size: every figure it reads, as it opens.

#include "BenchHarness.h"

#include "board/DayBoard.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// Times the whole board read for one day. A first read outside the clock warms the cache, and the
// figures of the last read supply the counts printed.
void timeDayBoard(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs)
{
    const DayBoard board(db);
    DayBoardFigures f = board.read(today);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f = board.read(today);
        ms.push_back(msSince(t));
    }
    const Figures figures = figuresOf(ms);
    out << u"(k) morning board on %1, %2 runs: %3 visits today, %4 memberships ending, %5 owing\n"_s
               .arg(today.toString(Qt::ISODate))
               .arg(runs)
               .arg(f.visitsToday())
               .arg(f.endingMemberships.rowCount())
               .arg(f.owingMembers);
    // The maximum comes straight from the series, since Figures carries only median and p95, and
    // it needs at least one timed run.
    out << u"    %1 median %2 ms  max %3 ms\n"_s.arg(u"whole board:"_s, -38)
               .arg(figures.median, 8, 'f', 1)
               .arg(*std::max_element(ms.begin(), ms.end()), 8, 'f', 1);
    out.flush();
}
