// pomibench: the time of one check-in at the card reader, on a generated
// centre (pomiadmin generate).
//
// (a) the check-in as the visit screen does it: VisitStore reads the photo,
//     the name, the lockers and the valid programs, counts the uses of every
//     program that needs it, the rules decide, and recordEntry writes the
//     entry;
// (b) the floor: the same SELECTs and the INSERT alone, each statement
//     prepared once and reused in one transaction, no rules.
//
// Each iteration's entry is removed again (untimed), so every iteration sees
// the same rows. Prints median and 95th percentile in ms and their ratio.
//
// (d) the reports: every selection of the member list (MemberReports) and of
//     the program report (ProgramReports) read into its GridTable, with the
//     period the current month, the rows, the table's bytes, and the resident
//     memory after the all-members list.
//
// (f) the goods sale: a scan (the goods of a barcode with the member's tier
//     price, added to a basket), the store of a 5-line member sale with its
//     sales code, and the stock list as of the day; beside each, the floor of
//     the same statements prepared once and reused. The sales are committed
//     as a desk commits them and removed again untimed.
//
// (g) the sales and goods reports: the sales report (PayReports) by item for
//     the reference date's month and for the last whole year before it, the
//     daily report of that month, the daily reports of the twelve months of
//     that year, and its monthly report; and every selection of the purchase
//     and sales report (GoodsReports) for the month.

#include "devices/VisitRules.h"
#include "devices/VisitStore.h"
#include "goods/GoodsSales.h"
#include "goods/GoodsStock.h"
#include "goods/SaleRules.h"
#include "lockers/Lockers.h"
#include "members/CustGroups.h"
#include "members/MemberReports.h"
#include "members/MemberLookup.h"
#include "members/MemberSearch.h"
#include "programs/ProgramReports.h"
#include "reports/GoodsReports.h"
#include "reports/PayReports.h"
#include "store/AppPaths.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/DateText.h"
#include "store/DocumentCodes.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Both figures stay 0 for an empty series, which is how a step that could not run shows up in the
// output.
struct Figures
{
    double median = 0;
    double p95 = 0;
};

// Takes a copy, so the caller's series keeps its order. For an even number the median is the mean
// of the two middle values.
Figures figuresOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // Nearest rank: with 500 values ceil(475) - 1 gives index 474, and with 3 values ceil(2.85) -
    // 1 gives index 2, the largest. The empty series has returned above, so n - 1 cannot wrap
    // round.
    const size_t p95 = std::min(n - 1, size_t(std::ceil(0.95 * double(n))) - 1);
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms[p95]};
}

// Reads the clock without stopping it, so one timer can give two marks; timeGoods() uses this to
// split drawing a code from storing the sale.
double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The two series grow together, one value per check-in, and entry is a part of total. The three
// counters are sums over the whole series; report() divides them by the number of check-ins.
struct Timings
{
    std::vector<double> total;
    std::vector<double> entry;
    qint64 programs = 0;
    qint64 counted = 0;
    qint64 written = 0;
};

// Removes the rows an iteration wrote at `at` and gives the sales back the end
// dates they had.
void undoEntry(const fb::Attachment &db, int custId, const QDateTime &at, const QList<VisitProgram> &programs)
{
    fb::Transaction tr(db);
    // Member and exact time identify the rows, so `at` must be the very value that was handed to
    // recordEntry().
    fb::Statement del(tr, u"DELETE FROM TB_PROGUSED WHERE PUCUSTIDNO = :c AND PUDATETIME = :at"_s);
    del.set(u"c"_s, custId).set(u"at"_s, at).execute();
    // The list was read before the entry was written, so it still holds the old end dates. The
    // condition on PGENDDATE leaves sales alone whose date has not moved. The statement is
    // prepared once and run for each program.
    fb::Statement end(tr, u"UPDATE TB_PROGSALES SET PGENDDATE = :e WHERE PROGSALESIDNO = :s AND PGENDDATE <> :e"_s);
    for (const VisitProgram &p : programs)
        end.set(u"e"_s, p.endDate).set(u"s"_s, p.salesId).execute();
    tr.commit();
}

// (a) The check-in through the visit store and the rules.
void checkInThroughStore(const fb::Attachment &db, int custId, const QDateTime &now, Timings &t)
{
    // The store is made before the clock starts, so only its calls are measured.
    const VisitStore store(db);
    const QDate today = now.date();
    QElapsedTimer total;
    total.start();
    // Photo, name and lockers are read for their cost alone, in the place where the visit screen
    // needs them; nothing below uses them.
    const auto photo = store.photo(custId);
    const auto name = store.memberName(custId);
    const auto lockers = store.lockers(custId);
    const QList<VisitProgram> programs = store.validPrograms(custId, today);
    QList<VisitEntryRow> rows;
    for (const VisitProgram &p : programs) {
        // The rules first decide what they can from the program itself. Only the verdict
        // NeedsCount leads to a query, over the days countWindow() gives for this program, so the
        // number of counts can be smaller than the number of programs.
        const VisitVerdict verdict = decideBeforeCount(p, now);
        VisitRow row;
        if (verdict == VisitVerdict::NeedsCount) {
            const auto [from, to] = countWindow(p, today);
            row = rowWithCount(p, store.usesBetween(custId, p.salesId, from, to));
            ++t.counted;
        } else {
            row = rowForVerdict(verdict, p);
        }
        // Only ticked rows are recorded, so the rows written can also be fewer than the valid
        // programs.
        if (row.ticked)
            rows.push_back({p.salesId, p.progCode, row.lastUse});
    }
    // A second clock inside the first: the entry is reported on its own and is contained in the
    // total as well.
    QElapsedTimer entry;
    entry.start();
    store.recordEntry(custId, rows, now);
    t.entry.push_back(msSince(entry));
    t.total.push_back(msSince(total));
    t.programs += programs.size();
    t.written += rows.size();
    Q_UNUSED(photo);
    Q_UNUSED(name);
    Q_UNUSED(lockers);
    // Runs after both times are taken. Without it the uses would pile up from one iteration to the
    // next, and the rules could decide differently on the same member.
    undoEntry(db, custId, now, programs);
}

// (b) The floor: the statements alone, prepared once, in one transaction that
// commits (retaining) after every entry. Texts::Store are the statements of
// VisitStore (half-open time range, plans given); Texts::Plain are the same
// questions as the screen first put them (CAST(PUDATETIME AS DATE), the
// optimizer's own plans), to show what the plans are worth.
enum class Texts { Store, Plain };

// Made once per series: the constructor prepares the seven statements, run() does one check-in
// with them, and finish() must come last, since it ends the transaction they belong to. The
// difference between run() and checkInThroughStore() is then the cost of the service and the
// rules.
class RawCheckIn
{
public:
    // Both kinds share the member list's insert and delete; the photo, the name and the count
    // differ in their text, the lockers and the programs only in the added PLAN clause.
    RawCheckIn(const fb::Attachment &db, Texts texts)
        : m_texts(texts),
          m_tr(db),
          m_photo(m_tr, texts == Texts::Store
                            ? u"SELECT FIRST 1 IMAGE FROM TB_IMAGES WHERE IMGCUSTID = :CUSTOMERIDNO ORDER BY IMAGEID"_s
                            : u"SELECT IMAGEID, IMGCUSTID, IMAGE FROM TB_IMAGES WHERE IMGCUSTID = :CUSTOMERIDNO"_s),
          m_name(m_tr, texts == Texts::Store
                           ? u"SELECT CUSTNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :CUSTOMERIDNO"_s
                           : u"SELECT CARDNO, CUSTNAME, HOMETEL, HP, YBIRTHDAY,  YMARRYDAY FROM TB_CUSTOMER "
                             "WHERE CUSTOMERIDNO= :CUSTOMERIDNO"_s),
          m_lockers(m_tr, u"SELECT LKCODE, LOCKERNAME, LKNUMBER, LKSTARTDATE, LKENDDATE FROM TB_LOCKERUSED "
                          "LEFT JOIN TB_LOCKERCODE ON LKCODE= LKCODEIDNO WHERE LKCUSTIDNO=:CUSTOMERIDNO "_s
                              + (texts == Texts::Store ? u"PLAN SORT (JOIN (TB_LOCKERUSED INDEX "
                                                         "(IX_LOCKERUSED_LKCUSTIDNO), TB_LOCKERCODE INDEX "
                                                         "(PK_LOCKERCODE))) "_s
                                                       : QString())
                              + u"ORDER BY LKCODE, LKNUMBER"_s),
          m_programs(m_tr, u"SELECT PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME,  PGSYOIL, PGSPROGCODE,  "
                           "PGSTARTDATE,  PGENDDATE,  PGSTARTTIME,  PGENDTIME,PGPAUSESTART, PGPAUESEEND, "
                           "PGPAUSESTATE, PGREFUNDDATE, PROGRAMNAME, PROGRAMSPEC, PROGMONTHS, PROGCNTFLAG,  "
                           "PROGCNT,  PROGWEEKS FROM TB_PROGSALES LEFT JOIN  TB_PROGRAMCODE ON  PGSPROGCODE= "
                           "PGCODEIDNO WHERE PGSCUSTIDNO=:CUSTOMERIDNO AND  PGSTARTDATE <= :sdate AND  "
                           "PGENDDATE >= :edate AND  PGSGJONG <> '환불' "_s
                               + (texts == Texts::Store ? u"PLAN SORT (JOIN (TB_PROGSALES INDEX "
                                                          "(IX_PROGSALES_PGSCUSTIDNO), TB_PROGRAMCODE INDEX "
                                                          "(PK_PROGRAMCODE))) "_s
                                                        : QString())
                               + u"ORDER BY  PROGRAMNAME "_s),
          m_count(m_tr, texts == Texts::Store
                            ? u"SELECT COALESCE(SUM(PUCOUNT), 0) FROM TB_PROGUSED WHERE PUPSIDNO = :PUPSIDNO "
                              "AND PUDATETIME >= :sdate AND PUDATETIME < :edate AND PUCUSTIDNO = :CUSTOMERIDNO "
                              "PLAN (TB_PROGUSED INDEX (IX_PROGUSED_PUPSIDNO_PUDATETIME))"_s
                            : u"SELECT IIF(SUM(PUCOUNT) is NULL, 0, SUM(PUCOUNT)) AS CNT FROM TB_PROGUSED "
                              "WHERE PUCUSTIDNO=:CUSTOMERIDNO AND PUPSIDNO=:PUPSIDNO AND CAST(PUDATETIME AS DATE) >= "
                              ":sdate AND CAST(PUDATETIME AS DATE) <= :edate"_s),
          m_insert(m_tr, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUYOIL, "
                         "PUPROGCODE, PUCOUNT, VISITCNT) VALUES (GEN_ID(GEN_TB_PROGUSED_IDNO, 1 ), :ps, :c, :at, "
                         ":yoil, :code, 1, :visit)"_s),
          m_undo(m_tr, u"DELETE FROM TB_PROGUSED WHERE PUCUSTIDNO = :c AND PUDATETIME = :at"_s)
    {
    }

    // Asks in the same order as checkInThroughStore(), but decides nothing: it counts the uses of
    // each valid sale and writes a row for each. Its counts and written rows therefore equal the
    // number of programs and can be higher than those of the store.
    void run(int custId, const QDateTime &now, Timings &t)
    {
        const QDate today = now.date();
        QElapsedTimer total;
        total.start();
        drain(m_photo.set(u"CUSTOMERIDNO"_s, custId).query());
        drain(m_name.set(u"CUSTOMERIDNO"_s, custId).query());
        drain(m_lockers.set(u"CUSTOMERIDNO"_s, custId).query());
        // Only what the later steps need is kept of a row: the sale, the program code, the kind of
        // count and the period of the sale.
        struct Sale
        {
            int id, code, flag;
            QDate start, end;
        };
        std::vector<Sale> sales;
        {
            // Both bounds are today: the sale must have started by today and end today or later.
            // The values are read by position in the SELECT list: 0 PROGSALESIDNO, 5 PGSPROGCODE,
            // 6 PGSTARTDATE, 7 PGENDDATE, 17 PROGCNTFLAG. A change of that list must be followed
            // here.
            fb::ResultSet rs =
                m_programs.set(u"CUSTOMERIDNO"_s, custId).set(u"sdate"_s, today).set(u"edate"_s, today).query();
            while (rs.next())
                sales.push_back({rs.value(0).toInt(), rs.value(5).toInt(), rs.value(17).toInt(), rs.value(6).toDate(),
                                 rs.value(7).toDate()});
        }
        for (const Sale &s : sales) {
            // The window is today alone unless the flag widens it: 1 the week, 2 the month, 3 the
            // whole period of the sale.
            QDate from = today, to = today;
            if (s.flag == 1) {
                // Goes back to Monday: on a Wednesday dayOfWeek() is 3, so two days are taken off,
                // and six more days from there reach Sunday.
                from = today.addDays(1 - today.dayOfWeek());
                to = from.addDays(6);
            } else if (s.flag == 2) {
                from = QDate(today.year(), today.month(), 1);
                // One month on and one day back gives the last day whatever the length of the
                // month.
                to = from.addMonths(1).addDays(-1);
            } else if (s.flag == 3) {
                from = s.start;
                to = s.end;
            }
            m_count.set(u"CUSTOMERIDNO"_s, custId).set(u"PUPSIDNO"_s, s.id);
            // The store's text takes a half-open range of times, so the upper bound is midnight
            // after the last day: Monday to Sunday becomes Monday 0:00 up to, but without, the
            // next Monday 0:00. The plain text compares dates and includes both ends. The bounds
            // must match the text chosen in the constructor.
            if (m_texts == Texts::Store)
                m_count.set(u"sdate"_s, QDateTime(from, QTime(0, 0))).set(u"edate"_s, QDateTime(to.addDays(1), QTime(0, 0)));
            else
                m_count.set(u"sdate"_s, from).set(u"edate"_s, to);
            drain(m_count.query());
            ++t.counted;
        }
        QElapsedTimer entry;
        entry.start();
        // VISITCNT is 1 on the first row and 0 on the others, so a check-in with three programs
        // adds up to one visit.
        bool first = true;
        for (const Sale &s : sales) {
            m_insert.set(u"ps"_s, s.id)
                .set(u"c"_s, custId)
                .set(u"at"_s, now)
                .set(u"yoil"_s, WeekdayLetter(today))
                .set(u"code"_s, s.code)
                .set(u"visit"_s, first ? 1 : 0)
                .execute();
            first = false;
        }
        // Commits the rows but keeps the transaction open, so the prepared statements stay usable.
        // It lies inside both clocks, because the commit is part of an entry.
        m_tr.commitRetaining();
        t.entry.push_back(msSince(entry));
        t.total.push_back(msSince(total));
        t.programs += qint64(sales.size());
        t.written += qint64(sales.size());

        // Untimed, and committed by itself, so that the next check-in finds the rows as this one
        // did.
        m_undo.set(u"c"_s, custId).set(u"at"_s, now).execute();
        m_tr.commitRetaining();
    }

    // Ends the transaction kept open by the retaining commits. No run() may follow.
    void finish() { m_tr.commit(); }

private:
    // Reads each value of each row, so that fetching and converting count as they would for a
    // caller that uses them. The result set is taken by value and ends with the call, before the
    // statement is run again.
    static void drain(fb::ResultSet rs)
    {
        while (rs.next()) {
            for (int i = 0; i < rs.columnNames().size(); ++i)
                (void)rs.value(i);
        }
    }

    Texts m_texts;
    // Must stay ahead of the statements: members are built in the order of declaration and
    // destroyed in reverse, so the statements are prepared in a living transaction and are gone
    // before it.
    fb::Transaction m_tr;
    fb::Statement m_photo, m_name, m_lockers, m_programs, m_count, m_insert, m_undo;
};

// The resident memory of this process in KB (VmRSS), 0 when unknown.
qint64 residentKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The kernel writes "VmRSS:   204800 kB"; the unit after the blank is dropped and 204800
        // returned.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// (d) Every report selection, `runs` times each after one warm-up read.
// (e) The locker room: a page of the largest kind (its last full page), and a
// rent of a free locker with its return, `runs` times.
void timeLockers(QTextStream &out, const fb::Attachment &db, const QDateTime &now, int runs)
{
    const Lockers lockers(db);
    int code = 0;
    int count = 0;
    // Finds the kind with the most lockers from the count on its first page. On equal counts the
    // earlier kind stays. A kind with a count of 0 is not taken, so code remains 0 when there is
    // nothing to measure.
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
    // Pages begin at 1, 201, 401 and so on. With 450 lockers 449 / 200 is 2 in whole numbers, so
    // the page begins at 401; with 400 it is 1 and the page begins at 201, not at an empty one
    // behind the last locker.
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
    // Takes the first free locker of the page just read. If the page has none, number stays 0,
    // renting and returning are left out, and their figures print as 0.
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
        // Deposit and rent are those of the page, and the cash covers both in full.
        entry.deposit = page.deposit;
        entry.rent = page.rentpay;
        entry.cash = page.deposit + page.rentpay;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // Each rental has its own second: the first begins at now and is returned a second
            // later, the second begins at now + 1. None lies before now, which lets the DELETE
            // below find them by locker and time.
            lockers.rent(code, number, entry, now.addSecs(i));
            rentMs.push_back(msSince(t));
            // giveBack() wants the rental as it is stored, so it is loaded again. The clock is
            // restarted afterwards, which keeps the loading out of both figures.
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

// Must be called with at least one run, because the largest value of an empty series cannot be
// taken; main() leaves the section out for 0.
void timeReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs)
{
    const QDate from(today.year(), today.month(), 1);
    const QDate to = from.addMonths(1).addDays(-1);
    out << u"(d) reports, period %1 .. %2, %3 runs each\n"_s.arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
               .arg(runs);
    // The first read is not timed and brings the pages into the cache. The table is kept outside
    // the loop, as its rows and bytes are printed at the end.
    const auto timeOne = [&](const QString &what, const std::function<GridTable()> &read) {
        GridTable table = read();
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // The assignment also frees the table of the previous run, and that is part of the
            // time.
            table = read();
            ms.push_back(msSince(t));
        }
        const Figures f = figuresOf(ms);
        out << u"    %1: %2 rows, %3 KB  median %4 ms  max %5 ms\n"_s.arg(what)
                   .arg(table.rowCount())
                   .arg(table.bytesUsed() / 1024)
                   .arg(f.median, 0, 'f', 1)
                   .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1);
        out.flush();
    };
    const MemberReports members(db);
    // Read before the list exists, then again while `all` still holds it; the difference shows
    // what the list adds to the process. The block frees the list before the timed reads begin.
    const qint64 before = residentKb();
    {
        const GridTable all = members.select(MemberReports::AllMembers, from, to);
        out << u"    resident memory: %1 MB before, %2 MB holding the all-members list (%3 rows, %4 MB of cells)\n"_s
                   .arg(double(before) / 1024, 0, 'f', 1)
                   .arg(double(residentKb()) / 1024, 0, 'f', 1)
                   .arg(all.rowCount())
                   .arg(double(all.bytesUsed()) / 1048576, 0, 'f', 1);
    }
    // The selections are walked as consecutive numbers from the first to the last name given here.
    // A new one beyond Anniversaries would not be timed until the bound is moved.
    for (int s = MemberReports::AllMembers; s <= MemberReports::Anniversaries; ++s)
        timeOne(u"member list %1"_s.arg(s), [&] { return members.select(s, from, to); });
    timeOne(u"dormant list, all"_s, [&] { return members.dormant(QString()); });
    timeOne(u"dormant list, by name"_s, [&] { return members.dormant(u"김"_s); });
    const ProgramReports programs(db);
    for (int s = ProgramReports::SoldInPeriod; s <= ProgramReports::VisitsPerMonth; ++s) {
        // The separator has a number within the range but is no report, so it is passed over.
        if (s != ProgramReports::Separator)
            timeOne(u"program report %1"_s.arg(s), [&] { return programs.select(s, from, to, today, 5); });
    }
    out << u"    resident memory at the end: %1 MB\n"_s.arg(double(residentKb()) / 1024, 0, 'f', 1);
}

// (g) The sales report and the purchase and sales report, `runs` times each
// after one warm-up read.
void timeSalesReports(QTextStream &out, const fb::Attachment &db, const QDate &today, int runs)
{
    const QDate monthFrom(today.year(), today.month(), 1);
    const QDate monthTo = monthFrom.addMonths(1).addDays(-1);
    const int year = today.year() - 1;
    out << u"(g) sales reports, month %1 .. %2, year %3, %4 runs each\n"_s
               .arg(monthFrom.toString(Qt::ISODate), monthTo.toString(Qt::ISODate))
               .arg(year)
               .arg(runs);
    // Works as in timeReports(), but a read returns just its number of rows. Whatever the read
    // builds and drops on the way is therefore inside the time. Needs at least one run for the
    // maximum.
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
    // Arranging the items into display rows happens inside the read, so the figure is the query
    // and the arranging together.
    timeOne(u"period report, month"_s,
            [&] { return qsizetype(PayReports::periodDisplayRows(pay.periodReport(monthFrom, monthTo)).size()); });
    timeOne(u"period report, year"_s, [&] {
        const auto items = pay.periodReport(QDate(year, 1, 1), QDate(year, 12, 31));
        return qsizetype(PayReports::periodDisplayRows(items).size());
    });
    // The list comes without the total row; the 1 added here and in the other daily and monthly
    // reports stands for it.
    timeOne(u"daily report, month"_s, [&] { return qsizetype(pay.dailyReport(monthFrom).size()) + 1; });
    // One timed run is twelve calls, one per month. The rows are the sum of the twelve lists, with
    // one total row for each.
    timeOne(u"daily reports, 12 months"_s, [&] {
        qsizetype rows = 0;
        for (int m = 1; m <= 12; ++m)
            rows += qsizetype(pay.dailyReport(QDate(year, m, 1)).size()) + 1;
        return rows;
    });
    timeOne(u"monthly report, year"_s, [&] { return qsizetype(pay.monthlyReport(year).size()) + 1; });

    // Indexed by the selection number: the names must follow the order of the GoodsReports
    // selections from Suppliers to SaleLines, and Suppliers must be 0.
    static const char16_t *const goodsKinds[] = {u"suppliers", u"purchases", u"purchase lines",
                                                 u"per goods", u"sales",     u"sale lines"};
    const GoodsReports goods(db);
    for (int s = GoodsReports::Suppliers; s <= GoodsReports::SaleLines; ++s) {
        timeOne(u"goods report %1 %2, month"_s.arg(s).arg(QString::fromUtf16(goodsKinds[s])),
                [&] { return qsizetype(goods.select(s, monthFrom, monthTo).rowCount()); });
    }
    out << u"    rows: the rows of each list; those of the sales reports include their \"합계\" row\n"_s;
    out.flush();
}

// (f) The goods sale.

// The bench's operator: messages go to standard error, every question is
// answered No.
class BenchAsker final : public Asker
{
public:
    void tell(Icon, const QString &title, const QString &text) override
    {
        QTextStream(stderr) << title << u": "_s << text << u'\n';
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    // False means cancelled, and the text passed by reference is left as it was.
    bool askText(const QString &, const QString &, QString &) override { return false; }
};

// A desk program over the bench's database, started from a program folder of
// its own, so that the sales codes are drawn by the data module as the sale
// screens draw them. Embedded, the folder's standalone database is a link to
// the file; on a server the desk reaches only the alias "pomispt".
struct BenchDesk
{
    // The order of the members matters at the end: they are destroyed from last to first, so the
    // data module goes before the clock and the asker it was given, and the folder with its files
    // is removed last.
    QTemporaryDir root;
    BenchAsker asker;
    SystemClock clock;
    std::unique_ptr<TDm> dm;
};

// Builds the folders bin and data, gives the data module a database and its two settings files,
// starts it, and checks that it reached the same database as `db`. If a step fails the result is
// null and the half-made folder goes with it; timeGoods() then draws its codes with
// drawCodeByHand().
std::unique_ptr<BenchDesk> openDesk(const fb::ConnectParams &params, const fb::Attachment &db)
{
    // Used twice and must be the same both times: to encrypt the password for pomispt.conf and as
    // the KeyPhrase in install.conf, from which the data module can read it back.
    const QString keyPhrase = u"00112233445566778899AABBCCDDEEFF"_s;
    auto desk = std::make_unique<BenchDesk>();
    const QString bin = desk->root.filePath(u"bin"_s);
    QDir().mkpath(bin);
    QDir().mkpath(desk->root.filePath(u"data"_s));
    // Returns false when the file cannot be opened or written. The file is closed at the end of
    // the call, before the data module reads it.
    const auto write = [](const QString &path, const QString &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    QString conf;
    if (params.embedded) {
        // The link has the name under which the data module looks for its standalone database. Its
        // target is made absolute, because a relative one would be looked up from the link's own
        // folder.
        if (!QFile::link(QFileInfo(params.database).absoluteFilePath(), AppPaths(bin).standaloneDatabase()))
            return nullptr;
        conf = u"[APP]\nTYPE=1\n"_s;
    } else {
        // Takes host/port:alias apart: "host/3050:pomispt" gives the host, the port 3050 and the
        // alias after the last colon. Another alias or an empty part ends in null, since the
        // settings written here have no place for an alias.
        const QString host = params.database.section(u'/', 0, 0);
        const QString port = params.database.section(u'/', 1).section(u':', 0, 0);
        if (params.database.section(u':', -1) != u"pomispt"_s || host.isEmpty() || port.isEmpty())
            return nullptr;
        conf = u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
            host, port, params.user, EncryptSetting(params.password, keyPhrase));
    }
    const QString password = params.password.isEmpty() ? u"embedded"_s : params.password;
    if (!write(bin + u"/install.conf"_s, u"[Database]\nEmbeddedUser=%1\nEmbeddedPassword=%2\n[Cipher]\nKeyPhrase=%3\n"_s
                                             .arg(params.user, password, keyPhrase))
        || !write(bin + u"/pomispt.conf"_s, conf))
        return nullptr;
    // The asker and the clock live in the same heap object as the data module, so their addresses
    // stay good when the pointer is handed to the caller.
    desk->dm = std::make_unique<TDm>(AppPaths(bin), desk->asker, desk->clock);
    if (!desk->dm->DataModuleCreate())
        return nullptr;
    // The desk must share the bench's database, not open the file a second
    // time under the link's name.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // Looks for a user connection besides this one in the monitoring tables of the bench's
    // database. A desk that had opened the file as a separate database would not be listed there,
    // and its codes would come from a counter the bench does not see.
    fb::Statement st(tr, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                         "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s);
    auto rs = st.query();
    if (!rs.next() || rs.value(0).toInt() < 1)
        return nullptr;
    return desk;
}

// A member's running totals as stored, to be written back exactly.
std::vector<fb::Value> memberTotals(fb::Transaction &tr, int custId)
{
    // The order of the columns is an agreement with undoSale(), which reads them as totals[0] to
    // totals[4]. A change here needs the same change there.
    fb::Statement st(tr, u"SELECT TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT, LASTORDER FROM TB_CUSTOMER "
                         "WHERE CUSTOMERIDNO = :c"_s);
    auto rs = st.set(u"c"_s, custId).query();
    // A missing member is thrown as an error, so the callers can count on five values.
    if (!rs.next())
        throw fb::Error(u"member %1 not found"_s.arg(custId));
    return rs.row();
}

// Removes a stored sale and gives the member the totals read before it.
void undoSale(fb::Transaction &tr, const QString &code, int custId, const std::vector<fb::Value> &totals)
{
    // Lines, sale and member are changed in the caller's transaction, and the caller commits, so
    // the three steps take effect together. The code must not be empty, since both deletes find
    // their rows by it alone.
    fb::Statement lines(tr, u"DELETE FROM TB_SALES_DETAIL WHERE SDCODE = :code"_s);
    lines.set(u"code"_s, code).execute();
    fb::Statement sale(tr, u"DELETE FROM TB_SALES WHERE SALECODE = :code"_s);
    sale.set(u"code"_s, code).execute();
    // Writes the old values back instead of subtracting the sale, so nothing has to be known about
    // how the totals were raised, and LASTORDER can return to its earlier value.
    fb::Statement member(tr, u"UPDATE TB_CUSTOMER SET TOTAMOUNT = :t, MISUPAY = :m, BONUSPOINT = :b, ORDCNT = :o, "
                             "LASTORDER = :l WHERE CUSTOMERIDNO = :c"_s);
    member.set(u"t"_s, totals[0])
        .set(u"m"_s, totals[1])
        .set(u"b"_s, totals[2])
        .set(u"o"_s, totals[3])
        .set(u"l"_s, totals[4])
        .set(u"c"_s, custId)
        .execute();
}

// RawGoods::scan() reads these columns by position, 0 to 7. Where several goods share a barcode,
// the order by name and id decides which one comes first.
const QString kGoodsByBarcodeSql =
    u"SELECT GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDOUTPAY2, GDOUTPAY3 FROM TB_GOODSCODE "
    "WHERE GDUYN = 0 AND GDBARCODE = :GDBARCODE ORDER BY GOODSNAME, GDIDNO"_s;

// The stock list as the service reads it: each document table summed once
// by goods, the goods apart, put together by goods id.
const QString kStockBoughtSql = u"SELECT BD.BDGDCODE, SUM(BD.BDQTY) FROM TB_BUY BU JOIN TB_BUY_DETAIL BD "
                                "ON BD.BDCODE = BU.BCODE WHERE BU.BDATE < :EDATE GROUP BY BD.BDGDCODE"_s;
// The bound is exclusive, as for the purchases: stock() passes midnight after the day, so the
// sales of the day itself are included.
const QString kStockSoldSql = u"SELECT SD.SDGDCODE, SUM(SD.SDQTY) FROM TB_SALES SA JOIN TB_SALES_DETAIL SD "
                              "ON SD.SDCODE = SA.SALECODE WHERE SA.SDATETIME < :EDATE GROUP BY SD.SDGDCODE"_s;
// GDINITQTY, at position 4, is the quantity that stock() starts from before it adds the sums of
// the documents.
const QString kStockGoodsSql =
    u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDINITQTY FROM TB_GOODSCODE ORDER BY GDIDNO"_s;

// The floor of the goods sale: the statements of the scan, of drawing a code
// and storing a sale, and of the stock list, each prepared once in one
// transaction that commits (retaining) where the desk commits.
class RawGoods
{
public:
    // The statements are prepared in m_tr, which is therefore declared ahead of them. With noWait
    // a row locked by another transaction leads to an error at once, so a conflict cannot slip
    // into the times as waiting.
    explicit RawGoods(const fb::Attachment &db)
        : m_tr(db, fb::TxOptions::noWait()),
          m_scan(m_tr, kGoodsByBarcodeSql),
          m_lock(m_tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day WITH LOCK"_s),
          m_bump(m_tr, u"UPDATE TB_SALESCODE SET SQTY = SQTY + 1 WHERE SYMDCODE = :day"_s),
          m_start(m_tr, u"INSERT INTO TB_SALESCODE (SYMDCODE, SQTY) VALUES (:day, 1)"_s),
          m_sale(m_tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, "
                       "SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, SDAMDANG, SITEMS) "
                       "VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :code, :cust, '판매', :at, :yoil, :pay, :cash, 0, 0, "
                       "0, 0, :bonus, '', :damdang, :items) RETURNING SALESIDNO"_s),
          m_member(m_tr, u"UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + :pay, MISUPAY = MISUPAY + :mi, "
                         "BONUSPOINT = BONUSPOINT + :bonus, ORDCNT = ORDCNT + 1, LASTORDER = CASE WHEN LASTORDER "
                         "IS NULL OR LASTORDER < :day THEN :day ELSE LASTORDER END WHERE CUSTOMERIDNO = :cust"_s),
          m_line(m_tr, u"INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, "
                       "SDCUSTIDNO, SDINDX) VALUES (GEN_ID(GEN_TB_SALES_DETAIL_IDNO, 1), :code, :goods, :price, "
                       ":qty, :amount, '', :cust, :idx)"_s),
          m_stockBought(m_tr, kStockBoughtSql),
          m_stockSold(m_tr, kStockSoldSql),
          m_stockGoods(m_tr, kStockGoodsSql)
    {
    }

    // Takes the first match only. Without one the row comes back as it was constructed, and the
    // caller tells this from an id of 0.
    SaleGoodsRow scan(const QString &barcode, int dangaType)
    {
        SaleGoodsRow g;
        auto rs = m_scan.set(u"GDBARCODE"_s, barcode).query();
        if (rs.next()) {
            g.id = rs.value(0).toInt();
            g.name = rs.value(1).toText();
            g.barcode = rs.value(2).toText();
            g.standard = rs.value(3).toText();
            g.inPay = rs.value(4).toMoney();
            // All three prices are kept, because goodsLinePrice() works from them later; outPay is
            // the one of the given tier.
            g.prices = {rs.value(5).toMoney(), rs.value(6).toMoney(), rs.value(7).toMoney()};
            g.outPay = tierPrice(g.prices, dangaType);
        }
        return g;
    }

    // The counter row of the day holds the last number given out. If it says 41, the code gets 42
    // and the row is raised to 42; on a day without a row the code gets 1 and the row is started
    // with 1. WITH LOCK holds the row from the reading to the commit, so no other desk can draw
    // the same number in between.
    QString drawCode(const QDate &day)
    {
        qint64 serial = 1;
        auto rs = m_lock.set(u"day"_s, day).query();
        if (rs.next()) {
            serial = rs.value(0).toInt64() + 1;
            rs.close();
            m_bump.set(u"day"_s, day).execute();
        } else {
            rs.close();
            m_start.set(u"day"_s, day).execute();
        }
        // Committed before the sale is stored, so the counter row is not held any longer than the
        // drawing takes. The number is used up from here on, whether or not a sale follows.
        m_tr.commitRetaining();
        return FormatDocumentCode(day, serial);
    }

    // Writes the sale, the member's totals and the lines, and commits them together at the end.
    // The entry must already carry its SALESCODE, which ties the lines to the sale.
    void store(const GoodsSaleEntry &e)
    {
        // Amounts are cut to whole units before they are bound, in the sale, the totals and the
        // lines alike.
        const auto whole = [](Money m) { return Money::fromUnits(m.wholeUnits()); };
        // The statement returns the new SALESIDNO. It is fetched and dropped here; the lines refer
        // to the sale by its code.
        m_sale.set(u"code"_s, e.pay.SALESCODE)
            .set(u"cust"_s, e.custNo)
            .set(u"at"_s, e.saleDateTime)
            .set(u"yoil"_s, WeekdayLetter(e.saleDateTime.date()))
            .set(u"pay"_s, whole(e.pay.Salepay))
            .set(u"cash"_s, whole(e.pay.CashPay))
            .set(u"bonus"_s, whole(e.pay.BonusPoint))
            .set(u"damdang"_s, e.damdang)
            .set(u"items"_s, int(e.lines.size()))
            .executeReturning();
        // Adds to the totals inside the database, without reading them first. LASTORDER only moves
        // forward: a sale dated before the stored day leaves it as it is.
        m_member.set(u"pay"_s, whole(e.pay.Salepay))
            .set(u"mi"_s, whole(e.pay.MiPay))
            .set(u"bonus"_s, whole(e.pay.BonusPoint))
            .set(u"day"_s, e.saleDateTime.date())
            .set(u"cust"_s, e.custNo)
            .execute();
        // Raised before use, so the lines of a sale are numbered from 1; a basket of five gives
        // SDINDX 1 to 5.
        int index = 0;
        for (const GoodsSaleLine &l : e.lines) {
            m_line.set(u"code"_s, e.pay.SALESCODE)
                .set(u"goods"_s, l.goodsId)
                .set(u"price"_s, whole(l.unitPrice))
                .set(u"qty"_s, l.qty)
                .set(u"amount"_s, whole(lineAmount(l)))
                .set(u"cust"_s, e.custNo)
                .set(u"idx"_s, ++index)
                .execute();
        }
        m_tr.commitRetaining();
    }

    // Three plain reads put together in memory instead of one join: the sums of purchases and
    // sales go into a hash by goods id, then the goods are read and looked up in it.
    qint64 stock(const QDate &day)
    {
        const QDateTime end(day.addDays(1), QTime(0, 0));
        QHash<int, qint64> qty;
        // Purchases count with +1 and sales with -1: 30 bought and 12 sold leave 18 in the hash,
        // and with a starting quantity of 5 the goods stand at 23.
        for (auto [st, sign] : {std::pair<fb::Statement *, int>{&m_stockBought, 1}, {&m_stockSold, -1}}) {
            auto rs = st->set(u"EDATE"_s, end).query();
            while (rs.next())
                qty[rs.value(0).toInt()] += sign * rs.value(1).toInt64();
        }
        auto rs = m_stockGoods.query();
        qint64 rows = 0;
        qint64 units = 0;
        while (rs.next()) {
            // Goods without a purchase or sale are not in the hash; value() then gives 0, and the
            // starting quantity stands alone.
            units += rs.value(4).toInt64() + qty.value(rs.value(0).toInt());
            (void)rs.value(1).toText();
            (void)rs.value(2).toText();
            (void)rs.value(3).toMoney();
            ++rows;
        }
        // The result is the number of goods. The sum of units enters with the factor 0: it is
        // worked out for its cost and does not change the result.
        return rows + 0 * units;
    }

    fb::Transaction &transaction() { return m_tr; }
    void finish() { m_tr.commit(); }

private:
    fb::Transaction m_tr;
    fb::Statement m_scan, m_lock, m_bump, m_start, m_sale, m_member, m_line, m_stockBought, m_stockSold, m_stockGoods;
};

// The code of the day as the data module draws it (the counter row locked
// without waiting, in a transaction of its own), for a desk that cannot be
// started on the bench's database.
QString drawCodeByHand(const fb::Attachment &db, const QDate &day)
{
    // A locked counter row is reported as an error at once. The transaction is separate from that
    // of the sale, as in RawGoods::drawCode(), where the retaining commit comes between the two.
    fb::Transaction tr(db, fb::TxOptions::noWait());
    fb::Statement find(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day WITH LOCK"_s);
    auto rs = find.set(u"day"_s, day).query();
    qint64 serial = 1;
    if (rs.next()) {
        // The code gets the stored number plus one, and the UPDATE raises the row by the same
        // step, so the row again holds the last number given out. The lock keeps the two in step.
        serial = rs.value(0).toInt64() + 1;
        rs.close();
        fb::Statement update(tr, u"UPDATE TB_SALESCODE SET SQTY = SQTY + 1 WHERE SYMDCODE = :day"_s);
        update.set(u"day"_s, day).execute();
    } else {
        rs.close();
        fb::Statement insert(tr, u"INSERT INTO TB_SALESCODE (SYMDCODE, SQTY) VALUES (:day, 1)"_s);
        insert.set(u"day"_s, day).execute();
    }
    // From here the number counts as drawn. timeGoods() sets the counter back at its end.
    tr.commit();
    return FormatDocumentCode(day, serial);
}

// Notes the day's counter and the member's totals, times the service's way and then the floor's
// way with the same goods and the same number of warm-ups, and puts the counter back before it
// prints. Each sale is removed before the next is stored, so all of them start from the same
// totals.
void timeGoods(QTextStream &out, const fb::ConnectParams &params, const fb::Attachment &db, const QDateTime &now,
               int custId, int runs)
{
    const QDate today = now.date();
    const GoodsSales sales(db);
    const std::optional<TCustInfo> found = CustGroups(db).readCustInfo(custId, CustInfoFor::GoodsSaleOrPayment);
    if (!found) {
        out << u"(f) goods: member %1 not found\n"_s.arg(custId);
        return;
    }
    const TCustInfo cust = *found;
    QStringList barcodes;
    // Empty when the day has no counter row yet. That decides at the end whether the row is set
    // back to its old number or deleted.
    std::optional<qint64> counterBefore;
    std::vector<fb::Value> totalsBefore;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // The comparison with '' leaves out goods whose barcode is empty and also those where it
        // is null, since a comparison with null is not true.
        fb::Statement st(tr, u"SELECT GDBARCODE FROM TB_GOODSCODE WHERE GDUYN = 0 AND GDBARCODE > '' "
                             "ORDER BY GDIDNO"_s);
        auto rs = st.query();
        while (rs.next())
            barcodes << rs.value(0).toText();
        rs.close();
        fb::Statement counter(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day"_s);
        auto cs = counter.set(u"day"_s, today).query();
        if (cs.next())
            counterBefore = cs.value(0).toInt64();
        cs.close();
        // Must be read before the first sale is stored; each undoSale() below writes these values
        // back.
        totalsBefore = memberTotals(tr, custId);
        tr.commit();
    }
    // The sale below is made from barcodes[0] to barcodes[4].
    if (barcodes.size() < 5) {
        out << u"(f) goods: fewer than 5 goods with a barcode\n"_s;
        return;
    }

    // (i) scan -> line.
    const auto lineOf = [&cust](const SaleGoodsRow &g) {
        // One piece of the goods, at the price goodsLinePrice() finds for this member. The
        // service's rows and the floor's rows go through the same function, so their baskets are
        // built alike.
        return GoodsSaleLine{g.id, g.name, g.standard, goodsLinePrice(g.prices, cust), 1};
    };
    std::vector<double> scanMs, rawScanMs;
    {
        QList<GoodsSaleLine> basket;
        // Runs with a negative i are warm-ups and are not recorded. Adding 3 makes the first index
        // 0, and the remainder starts again at the first barcode when there are fewer goods than
        // scans.
        for (int i = -3; i < runs; ++i) {
            // Emptied at ten lines and before the clock starts, so the cost of adding to the
            // basket does not grow with the number of runs.
            if (basket.size() >= 10)
                basket.clear();
            QElapsedTimer t;
            t.start();
            const QList<SaleGoodsRow> rows = sales.findByBarcode(barcodes[(i + 3) % barcodes.size()], cust.DangaType);
            if (!rows.isEmpty())
                addToBasket(basket, lineOf(rows.front()));
            if (i >= 0)
                scanMs.push_back(msSince(t));
        }
    }

    // The sale: five goods, one piece each, paid in cash.
    GoodsSaleEntry entry;
    entry.custNo = custId;
    entry.lastOrdDate = cust.LastOrdDate;
    entry.saleDateTime = now;
    entry.damdang = u"관리자"_s;
    // Built once, through the service's own look-up, and then copied for each run, so the stored
    // sales differ only in their code.
    for (int i = 0; i < 5; ++i) {
        const QList<SaleGoodsRow> rows = sales.findByBarcode(barcodes[i], cust.DangaType);
        if (!rows.isEmpty())
            addToBasket(entry.lines, lineOf(rows.front()));
    }
    // Comes after the lines are in place, because the payment is worked out from their total.
    applyGoodsWholePayment(entry.pay, PayKind::Cash, saleTotal(entry.lines), cust);

    // (ii) draw the code and store the sale, committed as a desk commits it;
    // the sale removed and the member's totals written back untimed.
    const std::unique_ptr<BenchDesk> desk = openDesk(params, db);
    std::vector<double> codeMs, storeMs, saleMs, rawCodeMs, rawStoreMs, rawSaleMs;
    // Two warm-ups, then the timed runs. The copy of the entry is made after the clock has
    // started, here and in the floor's loop, so it weighs equally on both.
    for (int i = -2; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        GoodsSaleEntry e = entry;
        // Without a desk the same statements are run by hand; the output says at the end which of
        // the two ways was used.
        e.pay.SALESCODE = desk ? desk->dm->CreateSalesCode(today) : drawCodeByHand(db, today);
        const double code = msSince(t);
        // undoSale() finds a sale by its code, so no sale may be stored under an empty one.
        if (e.pay.SALESCODE.isEmpty())
            throw fb::Error(u"no sales code drawn"_s);
        sales.store(e);
        const double all = msSince(t);
        if (i >= 0) {
            codeMs.push_back(code);
            // One clock, read twice: with 2.0 ms after the code and 9.5 ms after the sale, storing
            // took 7.5 ms and the whole 9.5 ms.
            storeMs.push_back(all - code);
            saleMs.push_back(all);
        }
        fb::Transaction tr(db);
        undoSale(tr, e.pay.SALESCODE, custId, totalsBefore);
        tr.commit();
    }

    // (iii) the stock list as of the day.
    std::vector<double> stockMs, rawStockMs;
    qsizetype stockRows = 0;
    // One warm-up. The service object is made inside the clock, so its construction is part of the
    // figure.
    for (int i = -1; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        stockRows = GoodsStock(db).asOf(today).rows.size();
        if (i >= 0)
            stockMs.push_back(msSince(t));
    }

    // The floor of all three.
    {
        // Made outside the clocks, so the preparing of its ten statements is not in any floor
        // figure.
        RawGoods raw(db);
        QList<GoodsSaleLine> basket;
        for (int i = -3; i < runs; ++i) {
            if (basket.size() >= 10)
                basket.clear();
            QElapsedTimer t;
            t.start();
            const SaleGoodsRow g = raw.scan(barcodes[(i + 3) % barcodes.size()], cust.DangaType);
            // An id of 0 means that the barcode matched nothing.
            if (g.id != 0)
                addToBasket(basket, lineOf(g));
            if (i >= 0)
                rawScanMs.push_back(msSince(t));
        }
        for (int i = -2; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            GoodsSaleEntry e = entry;
            e.pay.SALESCODE = raw.drawCode(today);
            const double code = msSince(t);
            raw.store(e);
            const double all = msSince(t);
            if (i >= 0) {
                rawCodeMs.push_back(code);
                rawStoreMs.push_back(all - code);
                rawSaleMs.push_back(all);
            }
            // A transaction of its own can remove the sale because store() has committed it, which
            // makes the rows visible here and leaves no lock on them.
            fb::Transaction tr(db);
            undoSale(tr, e.pay.SALESCODE, custId, totalsBefore);
            tr.commit();
        }
        for (int i = -1; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            raw.stock(today);
            if (i >= 0)
                rawStockMs.push_back(msSince(t));
        }
        // Ends the floor's transaction before the counter row, which it has also written, is set
        // back below.
        raw.finish();
    }

    // The day's code counter as it was.
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, counterBefore ? u"UPDATE TB_SALESCODE SET SQTY = :q WHERE SYMDCODE = :day"_s
                                           : u"DELETE FROM TB_SALESCODE WHERE SYMDCODE = :day"_s);
        st.set(u"day"_s, today);
        // Only the UPDATE text has a :q; the DELETE takes the day alone.
        if (counterBefore)
            st.set(u"q"_s, *counterBefore);
        st.execute();
        tr.commit();
    }

    qint64 saleCount = 0, lineCount = 0;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // RDB$DATABASE has exactly one row, which makes it the usual table for fetching two
        // separate counts at once.
        fb::Statement st(tr, u"SELECT (SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '판매'), "
                             "(SELECT COUNT(*) FROM TB_SALES_DETAIL) FROM RDB$DATABASE"_s);
        auto rs = st.query();
        if (rs.next()) {
            saleCount = rs.value(0).toInt64();
            lineCount = rs.value(1).toInt64();
        }
    }
    // The two series belong to the same step and had the same number of runs, so their figures can
    // be compared side by side.
    const auto row = [&out](const QString &what, const std::vector<double> &service, const std::vector<double> &floor) {
        const Figures s = figuresOf(service), f = figuresOf(floor);
        out << u"    %1 service median %2 ms  p95 %3 ms   floor median %4 ms  p95 %5 ms\n"_s.arg(what, -14)
                   .arg(s.median, 0, 'f', 3)
                   .arg(s.p95, 0, 'f', 3)
                   .arg(f.median, 0, 'f', 3)
                   .arg(f.p95, 0, 'f', 3);
    };
    out << u"(f) goods: %1 goods sales, %2 lines; member %3 (tier %4), %5 runs each\n"_s.arg(saleCount)
               .arg(lineCount)
               .arg(custId)
               .arg(priceTier(cust.DangaType))
               .arg(runs);
    row(u"scan -> line"_s, scanMs, rawScanMs);
    row(u"sales code"_s, codeMs, rawCodeMs);
    row(u"store 5 lines"_s, storeMs, rawStoreMs);
    row(u"code + store"_s, saleMs, rawSaleMs);
    row(u"stock list"_s, stockMs, rawStockMs);
    out << u"    stock list: %1 goods as of %2\n"_s.arg(stockRows).arg(today.toString(Qt::ISODate))
        << (desk ? u"    codes drawn by the data module (TDm::CreateSalesCode) of a desk on this database\n"_s
                 : u"    codes drawn by the floor's statements (the data module reaches a server only as "
                   "\"pomispt\")\n"_s)
        << u"    sales committed; each removed again untimed (rows deleted, the member's totals and the day's "
           "code counter written back as read before)\n"_s;
    out.flush();
}

// (h) The desk's member search ("contains"), `runs` times per text after one
// warm-up: through the service (the members holding the text's rarest piece)
// and, as the reference, the selection that reads every member. Then
// `texts` random texts of every kind, cut from the members' own values or
// made up, each searched both ways: the two must list the same rows. Returns
// the number of texts whose results differ.
int timeMemberSearch(QTextStream &out, const fb::Attachment &db, int runs, int texts)
{
    out << u"(h) member search, %1 runs each\n"_s.arg(runs);
    // Returns the rows of the last run and hands the median out by reference, since both are
    // needed for one output line. The first search is the warm-up.
    const auto timeOne = [&](const std::function<int()> &search, double &median) {
        int rows = search();
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            rows = search();
            ms.push_back(msSince(t));
        }
        median = figuresOf(ms).median;
        return rows;
    };
    const MemberSearch search(db);
    // The texts differ in length and place: some phone texts run across a hyphen, some names are a
    // single syllable and others two.
    const struct
    {
        MemberSearchKind kind;
        QString name;
        QString text;
    } cases[] = {
        {MemberSearchKind::Phone, u"telephone"_s, u"1234"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"010-5"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"5678-1"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"123"_s},
        {MemberSearchKind::Name, u"name"_s, u"민"_s},
        {MemberSearchKind::Name, u"name"_s, u"김민"_s},
        {MemberSearchKind::Name, u"name"_s, u"민준"_s},
        {MemberSearchKind::OfficeName, u"workplace"_s, u"센터"_s},
        {MemberSearchKind::CarNumber, u"car"_s, u"12"_s},
    };
    for (const auto &c : cases) {
        double pieces = 0, scan = 0;
        // The rows printed are those of the service. The scan's own number is not compared here;
        // that is done with the random texts below.
        const int rows = timeOne([&] { return int(search.search(c.kind, c.text).size()); }, pieces);
        timeOne(
            [&] {
                // The scan gets a fresh transaction inside the clock for each run, so its figure
                // includes opening one.
                fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
                return int(search.scan(tr, c.kind, c.text).size());
            },
            scan);
        out << u"    %1 \"%2\": %3 rows  service median %4 ms   every member read median %5 ms\n"_s
                   .arg(c.name, c.text)
                   .arg(rows)
                   .arg(pieces, 0, 'f', 1)
                   .arg(scan, 0, 'f', 1);
        out.flush();
    }
    // Without random texts there is nothing to compare, and 0 means that no difference was found.
    if (texts <= 0)
        return 0;

    // The members' own values, from a sample of rows spread over the table.
    QHash<int, QStringList> values;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // Takes one id in 97, beginning with 1, 98 and 195, so the sample is spread over the table
        // and stays small.
        fb::Statement st(tr, u"SELECT CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME, CARNUMBER FROM TB_CUSTOMER"
                             u" WHERE MOD(CUSTOMERIDNO, 97) = 1"_s);
        auto rs = st.query();
        while (rs.next()) {
            values[int(MemberSearchKind::Name)] << rs.value(0).toText();
            // The three telephone columns go into one pool, because a search of the kind Phone is
            // given texts from all of them.
            for (int c = 1; c <= 3; ++c)
                values[int(MemberSearchKind::Phone)] << rs.value(c).toText();
            values[int(MemberSearchKind::OfficeName)] << rs.value(4).toText();
            values[int(MemberSearchKind::CarNumber)] << rs.value(5).toText();
        }
    }
    // A fixed start value: on the same database the same texts come up again, so a reported
    // difference can be repeated.
    std::mt19937 random(20261218);
    // Gives an index from 0 to n - 1. For n of 0 or 1 the result is 0.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(random)); };
    // Digits with the hyphen, syllables, and characters with a meaning of their own in LIKE
    // patterns and SQL strings, which must be searched for as plain text.
    const QString madeUp[] = {u"0123456789-"_s, u"김이박최정민준서연지수현우가나다"_s, u"%_\\' "_s};
    int differ = 0;
    int compared = 0;
    QElapsedTimer all;
    all.start();
    for (const MemberSearchKind kind : {MemberSearchKind::Name, MemberSearchKind::Phone, MemberSearchKind::OfficeName,
                                        MemberSearchKind::CarNumber}) {
        QStringList pool = values.value(int(kind));
        // Empty values are taken out, so a value picked below has at least one character to cut
        // from.
        pool.removeAll(QString());
        std::vector<double> pieceMs;
        // The texts are shared among the four kinds: 400 gives 100 for each.
        for (int i = 0; i < texts / 4; ++i) {
            QString text;
            // Three texts out of four are cut from stored values and so should have matches; the
            // fourth is made up. With an empty pool all of them are made up.
            if (!pool.isEmpty() && i % 4 != 3) {
                const QString &from = pool[pick(int(pool.size()))];
                // The length is 1 to 8, or less for a shorter value, and the start is chosen so
                // that the piece fits. For a value of 11 characters and a length of 4 the start
                // lies between 0 and 7.
                const int length = 1 + pick(std::min<int>(int(from.size()), 8));
                text = from.mid(pick(int(from.size()) - length + 1), length);
            } else {
                const QString &letters = madeUp[pick(3)];
                // One to five characters drawn from a single one of the three sets.
                for (int n = 1 + pick(5); n > 0; --n)
                    text += letters[pick(int(letters.size()))];
            }
            // Both searches share this transaction; only the first is timed, the second is the
            // reference.
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            QElapsedTimer t;
            t.start();
            const QList<MemberSearchRow> found = search.search(tr, kind, text);
            pieceMs.push_back(msSince(t));
            const QList<MemberSearchRow> reference = search.scan(tr, kind, text);
            ++compared;
            // The lists are compared element by element, so a different order counts as a
            // difference too.
            if (found != reference) {
                ++differ;
                out << u"    DIFFERENT: kind %1 \"%2\": %3 rows, every member read %4 rows\n"_s.arg(int(kind))
                           .arg(text)
                           .arg(found.size())
                           .arg(reference.size());
            }
        }
        const Figures f = figuresOf(pieceMs);
        out << u"    random texts of kind %1: service median %2 ms  p95 %3 ms\n"_s.arg(int(kind))
                   .arg(f.median, 0, 'f', 1)
                   .arg(f.p95, 0, 'f', 1);
    }
    out << u"    %1 random texts compared with reading every member: %2 differ (%3 s)\n"_s.arg(compared)
               .arg(differ)
               .arg(double(all.elapsed()) / 1000.0, 0, 'f', 0);
    out.flush();
    // main() turns a number above 0 into the exit code 1.
    return differ;
}

// (i) The device look-ups: the card reader's and the caller-ID unit's member
// look-ups through the service (a read-only transaction and the statement
// kept by the connection per call), beside their floor, the same statement
// prepared once and run in one open transaction.
void timeLookups(QTextStream &out, const fb::Attachment &db, int runs)
{
    QStringList cards;
    QStringList tels;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // Up to 200 members who have both a card and a mobile number, spread by their id. The two
        // lists therefore have the same length, and the heading can give one number for both.
        fb::Statement st(tr, u"SELECT FIRST 200 CARDNO, HP FROM TB_CUSTOMER WHERE CARDNO IS NOT NULL"
                             u" AND HP IS NOT NULL AND MOD(CUSTOMERIDNO, 389) = 7"_s);
        auto rs = st.query();
        while (rs.next()) {
            cards << rs.value(0).toText();
            tels << rs.value(1).toText();
        }
    }
    // Without such members the section is left out, with no heading.
    if (cards.isEmpty())
        return;
    const MemberLookup lookup(db);
    // Records one time for each number in each run. Hits are counted over all runs, so 200 numbers
    // found in 5 runs give 1000. A result above 0 counts as found.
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
    // The column name is put into the text, because a parameter can stand only for a value; the
    // callers below pass fixed names. The transaction and the statement are made before the clocks
    // start, which is what sets the floor apart from the service.
    const auto floorOf = [&](const QString &column, const QStringList &values) {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT CUSTOMERIDNO, DORMANCY FROM TB_CUSTOMER WHERE %1 = :value"_s.arg(column));
        return timeAll(values, [&](const QString &v) {
            st.set(u"value"_s, v);
            auto rs = st.query();
            // 0 stands for not found, as timeAll() expects.
            return rs.next() ? rs.value(0).toInt() : 0;
        });
    };
    const auto line = [&](const QString &what, const std::pair<Figures, int> &service,
                          const std::pair<Figures, int> &floor) {
        // The ratio is that of the medians: 0.30 ms over 0.10 ms prints 3.0. A floor of 0 prints 0
        // instead of dividing by it.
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
    // byTel() returns a member or nothing; it is turned into an id or 0, so that timeAll() can
    // treat both look-ups alike.
    line(u"mobile"_s, timeAll(tels, [&](const QString &v) {
             const auto m = lookup.byTel(v);
             return m ? m->id : 0;
         }),
         floorOf(u"HP"_s, tels));
    out.flush();
}

// The sums are divided by the number of check-ins: 1500 programs over 500 check-ins print as 3.0.
// The divisor is at least 1, so an empty series prints zeros.
void report(QTextStream &out, const QString &what, const Timings &t)
{
    const Figures all = figuresOf(t.total);
    const Figures entry = figuresOf(t.entry);
    const double n = double(std::max<size_t>(1, t.total.size()));
    out << u"%1: %2 check-ins, %3 programs, %4 counts, %5 rows written per check-in\n"_s.arg(what)
               .arg(t.total.size())
               .arg(double(t.programs) / n, 0, 'f', 1)
               .arg(double(t.counted) / n, 0, 'f', 1)
               .arg(double(t.written) / n, 0, 'f', 1)
        << u"    whole check-in  median %1 ms  p95 %2 ms\n"_s.arg(all.median, 0, 'f', 3).arg(all.p95, 0, 'f', 3)
        << u"    entry + commit  median %1 ms  p95 %2 ms\n"_s.arg(entry.median, 0, 'f', 3).arg(entry.p95, 0, 'f', 3);
}

} // namespace

// Returns 2 for wrong options, 1 for a database error or for member searches that differ,
// otherwise 0. The check-ins come first, each way after its own warm-up, then the other sections
// one after the other on the same connection.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the check-in on a generated database."_s);
    parser.addHelpOption();
    const QCommandLineOption fileOpt(u"file"_s, u"Embedded database file."_s, u"path"_s);
    const QCommandLineOption serverOpt(u"server"_s, u"Database on a server: host/port:alias."_s, u"database"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"File holding the password."_s, u"path"_s);
    const QCommandLineOption todayOpt(u"today"_s, u"The day of the check-ins, yyyy-MM-dd (default today)."_s,
                                      u"date"_s);
    const QCommandLineOption timeOpt(u"time"_s, u"The time of the check-ins, hh:mm (default 10:00)."_s, u"time"_s,
                                     u"10:00"_s);
    const QCommandLineOption iterationsOpt(u"iterations"_s, u"Check-ins per way (default 500)."_s, u"n"_s,
                                           u"500"_s);
    const QCommandLineOption reportRunsOpt(u"report-runs"_s,
                                           u"Timed reads per report selection (default 3, 0: none)."_s, u"n"_s, u"3"_s);
    const QCommandLineOption membersOpt(u"members"_s, u"Member ids, comma-separated (default 1..10)."_s, u"ids"_s,
                                        u"1,2,3,4,5,6,7,8,9,10"_s);
    const QCommandLineOption searchTextsOpt(
        u"search-texts"_s, u"Random texts compared in the member search (default 400, 0: none)."_s, u"n"_s,
        u"400"_s);
    const QCommandLineOption goodsRunsOpt(u"goods-runs"_s, u"Timed runs of each goods sale work (default 30, 0: none)."_s,
                                          u"n"_s, u"30"_s);
    parser.addOptions({searchTextsOpt, fileOpt, serverOpt, userOpt, passwordFileOpt, todayOpt, timeOpt, iterationsOpt, membersOpt,
                       reportRunsOpt, goodsRunsOpt});
    parser.process(app);
    // Equal answers mean that both options or neither were given; exactly one is needed.
    if (parser.isSet(fileOpt) == parser.isSet(serverOpt)) {
        err << parser.helpText();
        return 2;
    }

    fb::ConnectParams params;
    params.user = parser.value(userOpt);
    if (parser.isSet(passwordFileOpt)) {
        QFile f(parser.value(passwordFileOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            err << u"cannot read "_s << f.fileName() << u'\n';
            return 2;
        }
        // Trimmed, so that the line end an editor leaves in the file does not become part of the
        // password.
        params.password = QString::fromUtf8(f.readAll()).trimmed();
    } else {
        params.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    if (parser.isSet(fileOpt)) {
        params.database = parser.value(fileOpt);
        params.embedded = true;
        // Has to happen before the attachment is opened below, with the same path.
        prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, params.database);
    } else {
        params.database = parser.value(serverOpt);
    }
    const QDate today = parser.isSet(todayOpt) ? QDate::fromString(parser.value(todayOpt), u"yyyy-MM-dd"_s)
                                               : QDate::currentDate();
    const QTime time = QTime::fromString(parser.value(timeOpt), u"hh:mm"_s);
    // A text that is no number gives 0 and is turned away by the check below.
    const int iterations = parser.value(iterationsOpt).toInt();
    std::vector<int> members;
    for (const QString &id : parser.value(membersOpt).split(u',', Qt::SkipEmptyParts))
        members.push_back(id.trimmed().toInt());
    // A date or time that does not fit its format is invalid and ends here. The loops below take i
    // modulo the number of members, so the list must not be empty.
    if (!today.isValid() || !time.isValid() || iterations < 1 || members.empty()) {
        err << parser.helpText();
        return 2;
    }
    // One fixed moment for all check-ins: the same programs are valid each time, and the rows
    // written can be found again by this time.
    const QDateTime now(today, time);

    int rc = 0;
    try {
        fb::Attachment db = fb::Attachment::open(params);
        out << u"database %1, check-ins on %2\n"_s.arg(params.database, now.toString(u"yyyy-MM-dd hh:mm"_s));
        out.flush();
        // One warm-up round each, so that both ways start with the pages in
        // the cache.
        Timings warm;
        for (int id : members)
            checkInThroughStore(db, id, now, warm);
        Timings store;
        // The members take turns: ten members and 500 iterations give 50 check-ins for each.
        for (int i = 0; i < iterations; ++i)
            checkInThroughStore(db, members[size_t(i) % members.size()], now, store);

        // Makes a fresh RawCheckIn for each kind of text, so the preparing stays outside the
        // clocks. Its warm-up round is booked into `warm`, whose figures are not printed. finish()
        // ends the transaction before the next series begins.
        const auto runRaw = [&](Texts texts) {
            Timings t;
            RawCheckIn floor(db, texts);
            for (int id : members)
                floor.run(id, now, warm);
            for (int i = 0; i < iterations; ++i)
                floor.run(members[size_t(i) % members.size()], now, t);
            floor.finish();
            return t;
        };
        const Timings raw = runRaw(Texts::Store);
        const Timings plain = runRaw(Texts::Plain);
        report(out, u"(a) VisitStore and rules"_s, store);
        report(out, u"(b) the same statements alone"_s, raw);
        report(out, u"(c) plain texts, optimizer's plans, alone"_s, plain);
        const Figures a = figuresOf(store.total), b = figuresOf(raw.total);
        // A floor of 0 prints the ratio as 0 instead of dividing by it.
        out << u"ratio (a)/(b): median %1  p95 %2\n"_s.arg(b.median > 0 ? a.median / b.median : 0, 0, 'f', 2)
                   .arg(b.p95 > 0 ? a.p95 / b.p95 : 0, 0, 'f', 2);
        // 0, a negative number or a text that is no number leaves the section out. The called
        // functions rely on this, since they need at least one run.
        if (const int runs = parser.value(reportRunsOpt).toInt(); runs > 0)
            timeReports(out, db, today, runs);
        // No more than 50 runs, however many check-ins were asked for.
        timeLockers(out, db, now, std::min(iterations, 50));
        if (const int runs = parser.value(goodsRunsOpt).toInt(); runs > 0)
            timeGoods(out, params, db, now, members.front(), runs);
        if (const int runs = parser.value(reportRunsOpt).toInt(); runs > 0)
            timeSalesReports(out, db, today, runs);
        timeLookups(out, db, 5);
        if (const int runs = parser.value(reportRunsOpt).toInt(); runs > 0) {
            // A difference is reported after the figures are printed and turns the exit code to 1,
            // so a script can notice it.
            if (timeMemberSearch(out, db, runs, parser.value(searchTextsOpt).toInt()) > 0) {
                err << u"member search: the search through the pieces and the reading of every member differ\n"_s;
                rc = 1;
            }
        }
    } catch (const fb::Error &e) {
        // The figures printed so far go out before the error message, which keeps the two in order
        // on a terminal.
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    }
    out.flush();
    // The attachment was declared inside the try block and is closed by now, after success as well
    // as after an error.
    fb::shutdownClient();
    return rc;
}
