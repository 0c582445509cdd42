// pomibench (e): the locker room.

#include "BenchHarness.h"

#include "lockers/Lockers.h"

#include <optional>

using namespace Qt::StringLiterals;

// (e) The locker room: a page of the largest kind (its last full page), and a
// rent of a free locker with its return, `runs` times.
void timeLockers(QTextStream &out, const fb::Attachment &db, const QDateTime &now, int runs)
{
    const Lockers lockers(db);
    int code = 0;
    int count = 0;
    for (const LockerKindChoice &kind : lockers.kindsInUse()) {
        const LockerPage first = lockers.page(kind.id, 1);
        if (first.count > count) {
            count = first.count;
            code = kind.id;
        }
    }
    if (code == 0) {
        out << u"(e) lockers: none in this database\n"_s;
        return;
    }
    const int lastPage = std::max(1, (count - 1) / 200 * 200 + 1);
    std::vector<double> pageMs;
    LockerPage page;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        page = lockers.page(code, lastPage);
        pageMs.push_back(msSince(t));
    }
    // A free locker and an active member to rent it to.
    int number = 0;
    for (const LockerCell &cell : std::as_const(page.cells)) {
        if (!cell.used) {
            number = cell.number;
            break;
        }
    }
    std::vector<double> rentMs;
    std::vector<double> returnMs;
    if (number > 0) {
        LockerRentalEntry entry;
        entry.custId = 1;
        entry.start = now.date();
        entry.end = Lockers::proposedEnd(now.date());
        entry.deposit = page.deposit;
        entry.rent = page.rentpay;
        entry.cash = page.deposit + page.rentpay;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            lockers.rent(code, number, entry, now.addSecs(i));
            rentMs.push_back(msSince(t));
            const std::optional<LockerRental> opened = lockers.load(code, number);
            t.restart();
            lockers.giveBack(*opened, entry, now.addSecs(i + 1));
            returnMs.push_back(msSince(t));
        }
        // The benchmark's rentals leave the member's totals and the history as
        // a desk's would; remove the history rows again.
        fb::Transaction tr(db);
        fb::Statement del(tr, u"DELETE FROM TB_LOCKERSALES WHERE LSCODE = :c AND LSNUMBER = :n AND LSREDATETIME >= :at"_s);
        del.set(u"c"_s, code).set(u"n"_s, number).set(u"at"_s, now).execute();
        tr.commit();
    }
    const Figures p = figuresOf(pageMs);
    const Figures r = figuresOf(rentMs);
    const Figures g = figuresOf(returnMs);
    out << u"(e) lockers: kind of %1 lockers, page from %2 (%3 cells)\n"_s.arg(count).arg(lastPage).arg(page.cells.size())
        << u"    page    median %1 ms  p95 %2 ms\n"_s.arg(p.median, 0, 'f', 3).arg(p.p95, 0, 'f', 3)
        << u"    rent    median %1 ms  p95 %2 ms\n"_s.arg(r.median, 0, 'f', 3).arg(r.p95, 0, 'f', 3)
        << u"    return  median %1 ms  p95 %2 ms\n"_s.arg(g.median, 0, 'f', 3).arg(g.p95, 0, 'f', 3);
    out.flush();
}
