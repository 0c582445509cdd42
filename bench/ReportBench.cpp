// pomibench (d) and (g): the report selections read into their tables.

#include "BenchHarness.h"

#include "members/MemberReports.h"
#include "programs/ProgramReports.h"
#include "reports/GoodsReports.h"
#include "reports/PayReports.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The resident memory of this process in KB (VmRSS), 0 when unknown.
qint64 residentKb()
{
    QFile f(u"/proc/self/status"_s);
    // Where there is no /proc the open fails and the result is 0, so the report still runs and
    // merely shows no memory.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // A line such as "VmRSS:   12345 kB" loses its first 6 characters and the blanks around
        // the rest, and the first word, 12345, is the figure in KB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

// (d) Every report selection, `runs` times each after one warm-up read, in
// turn with its floor: the same statements with their rows fetched and
// dropped (the services' fetch), so the ratio says what reading them into
// the table adds to what the engine takes.
void timeReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs)
{
    // The whole calendar month of the reference date: for 14 February 2024 this is the 1st, and
    // one month on less one day gives 29 February. Going by way of the next month's first day
    // avoids any table of month lengths.
    const QDate from(today.year(), today.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    out << u"(d) reports, period %1 .. %2, %3 runs each, the service and its floor in turn\n"_s
               .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
               .arg(runs);
    // Prints one line per report. The service's function builds its table and drops it again
    // within the call, so two tables are not held at once. The cell size is carried out through
    // bytes, which keeps the value of the last read.
    const auto timeOne = [&](const QString &what, const std::function<GridTable()> &read,
                             const std::function<int()> &floor) {
        qsizetype bytes = 0;
        const Alternation a = alternate(
            runs,
            [&] {
                const GridTable table = read();
                bytes = table.bytesUsed();
                return table.rowCount();
            },
            floor);
        out << u"    %1 %2 rows, %3 KB  service median %4 ms  max %5 ms  floor median %6 ms  ratio %7\n"_s
                   .arg(what + u':', -32)
                   .arg(a.rows, 7)
                   .arg(bytes / 1024, 6)
                   .arg(a.work.median, 8, 'f', 1)
                   .arg(a.work.p95, 8, 'f', 1)
                   .arg(a.floor.median, 8, 'f', 1)
                   .arg(a.ratio(), 0, 'f', 2);
        out.flush();
    };
    const MemberReports members(db);
    // Taken before the first list is read, so that the difference to the second figure shows what
    // holding the list costs the process.
    const qint64 before = residentKb();
    {
        // The table has to be alive while the second memory figure is read. The block then frees
        // it before the timings begin.
        const GridTable all = members.select(MemberReports::AllMembers, from, to);
        out << u"    resident memory: %1 MB before, %2 MB holding the all-members list (%3 rows, %4 MB of cells)\n"_s
                   .arg(double(before) / 1024, 0, 'f', 1)
                   .arg(double(residentKb()) / 1024, 0, 'f', 1)
                   .arg(all.rowCount())
                   .arg(double(all.bytesUsed()) / 1048576, 0, 'f', 1);
    }
    // Goes through the lists by number, so the enumerators between the two ends have to be
    // consecutive. The number is also what the printed line shows.
    for (int s = MemberReports::AllMembers; s <= MemberReports::Anniversaries; ++s)
        timeOne(
            u"member list %1"_s.arg(s), [&] { return members.select(s, from, to); },
            [&] { return members.fetch(s, from, to); });
    // The service's call and its floor must be given the same argument, or the ratio would compare
    // two different selections.
    timeOne(
        u"dormant list, all"_s, [&] { return members.dormant(QString()); },
        [&] { return members.fetchDormant(QString()); });
    timeOne(
        u"dormant list, by name"_s, [&] { return members.dormant(u"김"_s); },
        [&] { return members.fetchDormant(u"김"_s); });
    const ProgramReports programs(db);
    for (int s = ProgramReports::SoldInPeriod; s <= ProgramReports::VisitsPerMonth; ++s) {
        // The separator has a number within the range but is no report, so it is passed over.
        if (s != ProgramReports::Separator)
            timeOne(
                u"program report %1"_s.arg(s), [&] { return programs.select(s, from, to, today, 5); },
                [&] { return programs.fetch(s, from, to, today, 5); });
    }
    // The year before the reference date's, for the lists that read a whole year.
    const QDate yearFrom(today.year() - 1, 1, 1), yearTo(today.year() - 1, 12, 31);
    // With a reference date in 2026 this reads 2025-01-01 to 2025-12-31. It is the same selection
    // as in the loop above, only over a longer period, so the two lines show how it grows with the
    // period.
    timeOne(
        u"program report 0, year"_s,
        [&] { return programs.select(ProgramReports::SoldInPeriod, yearFrom, yearTo, today, 5); },
        [&] { return programs.fetch(ProgramReports::SoldInPeriod, yearFrom, yearTo, today, 5); });
    // The tables are gone by now, but an allocator may keep freed memory for reuse, so this figure
    // can stay above the first one.
    out << u"    resident memory at the end: %1 MB\n"_s.arg(double(residentKb()) / 1024, 0, 'f', 1);
}

// (g) The sales report and the purchase and sales report, `runs` times each
// after one warm-up read.
void timeSalesReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs)
{
    const QDate monthFrom(today.year(), today.month(), 1);
    const QDate monthTo = monthFrom.addMonths(1).addDays(-1);
    // The previous year is complete, so the yearly reports cover twelve full months whatever the
    // reference date is.
    const int year = today.year() - 1;
    out << u"(g) sales reports, month %1 .. %2, year %3, %4 runs each\n"_s
               .arg(monthFrom.toString(Qt::ISODate), monthTo.toString(Qt::ISODate))
               .arg(year)
               .arg(runs);
    // The first read warms up and is not timed. There is no floor here, only the service's own
    // times. The largest time is taken straight from the list, so runs must be at least 1.
    const auto timeOne = [&](const QString &what, const std::function<qsizetype()> &read) {
        qsizetype rows = read();
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            rows = read();
            ms.push_back(msSince(t));
        }
        const Figures f = figuresOf(ms);
        out << u"    %1 %2 rows  median %3 ms  max %4 ms\n"_s.arg(what + u':', -38)
                   .arg(rows, 6)
                   .arg(f.median, 8, 'f', 1)
                   .arg(*std::max_element(ms.begin(), ms.end()), 8, 'f', 1);
        out.flush();
    };
    const PayReports pay(db);
    timeOne(u"period report, month"_s,
            [&] { return qsizetype(PayReports::periodDisplayRows(pay.periodReport(monthFrom, monthTo)).size()); });
    // The timing covers both the selection and the arranging of its items into display rows, as
    // for the month above.
    timeOne(u"period report, year"_s, [&] {
        const auto items = pay.periodReport(QDate(year, 1, 1), QDate(year, 12, 31));
        return qsizetype(PayReports::periodDisplayRows(items).size());
    });
    // The added 1 stands for the total row, which is not among the rows returned.
    timeOne(u"daily report, month"_s, [&] { return qsizetype(pay.dailyReport(monthFrom).size()) + 1; });
    timeOne(u"daily reports, 12 months"_s, [&] {
        qsizetype rows = 0;
        // All twelve months together make one timing. Each month's list adds its own total row, so
        // 12 of the rows counted are totals.
        for (int m = 1; m <= 12; ++m)
            rows += qsizetype(pay.dailyReport(QDate(year, m, 1)).size()) + 1;
        return rows;
    });
    timeOne(u"monthly report, year"_s, [&] { return qsizetype(pay.monthlyReport(year).size()) + 1; });

    // Indexed by the report's number, so the names must stay in the order of the enumerators and
    // Suppliers must be 0. A new kind needs its name here before the loop below may reach it.
    static const char16_t *const goodsKinds[] = {u"suppliers", u"purchases", u"purchase lines",
                                                 u"per goods", u"sales",     u"sale lines"};
    const GoodsReports goods(db);
    for (int s = GoodsReports::Suppliers; s <= GoodsReports::SaleLines; ++s) {
        timeOne(u"goods report %1 %2, month"_s.arg(s).arg(QString::fromUtf16(goodsKinds[s])),
                [&] { return qsizetype(goods.select(s, monthFrom, monthTo).rowCount()); });
    }
    // Explains the added 1 in the row counts above, so that they can be compared with what the
    // lists themselves show.
    out << u"    rows: the rows of each list; those of the sales reports include their \"합계\" row\n"_s;
    out.flush();
}
