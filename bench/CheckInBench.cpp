// pomibench (a) to (c): one check-in at the card reader, through the visit store and as
// its statements alone.

#include "BenchHarness.h"

#include "devices/VisitRules.h"
#include "devices/VisitStore.h"
#include "store/DateText.h"

#include <QList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Times one member's check-in three ways and compares them: through the visit store with its
// rules, and twice as bare statements with different texts. Each way adds its milliseconds and its
// counts of programs, use counts and written rows to a Timings of its own, which the report turns
// into medians and averages. All ways share one fixed check-in moment, and that moment with the
// member's id is how an iteration finds its own rows again. Each iteration therefore removes what
// it wrote, outside the clock, before the next one starts.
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
    // Both statements share one transaction, so the uses disappear and the end dates return
    // together.
    fb::Transaction tr(db);
    fb::Statement del(tr, u"DELETE FROM TB_PROGUSED WHERE PUCUSTIDNO = :c AND PUDATETIME = :at"_s);
    del.set(u"c"_s, custId).set(u"at"_s, at).execute();
    // The comparison with PGENDDATE leaves sales whose end date did not change untouched, so only
    // moved dates cost an update.
    fb::Statement end(tr, u"UPDATE TB_PROGSALES SET PGENDDATE = :e WHERE PROGSALESIDNO = :s AND PGENDDATE <> :e"_s);
    for (const VisitProgram &p : programs)
        end.set(u"e"_s, p.endDate).set(u"s"_s, p.salesId).execute();
    tr.commit();
}

// (a) The check-in through the visit store and the rules, as the visit screen
// runs it: the member's reads in one reading, then the entry.
void checkInThroughStore(const fb::Attachment &db, int custId, const QDateTime &now, Timings &t)
{
    const VisitStore store(db);
    const QDate today = now.date();
    QElapsedTimer total;
    total.start();
    // Held in an optional so that the reading can be ended by hand before the entry, while the
    // whole-check-in clock keeps running.
    std::optional<VisitReading> reading(std::in_place, db);
    const auto photo = reading->photo(custId);
    const auto name = reading->memberName(custId);
    const auto lockers = reading->lockers(custId);
    const QList<VisitProgram> programs = reading->validPrograms(custId, today);
    QList<VisitEntryRow> rows;
    for (const VisitProgram &p : programs) {
        const VisitVerdict verdict = decideBeforeCount(p, now);
        VisitRow row;
        // Only a verdict of NeedsCount costs a query; any other verdict is turned into a row
        // directly. The counts per check-in can therefore be lower here than in the bare
        // statements, which count for each sale.
        if (verdict == VisitVerdict::NeedsCount) {
            const auto [from, to] = countWindow(p, today);
            row = rowWithCount(p, reading->usesBetween(custId, p.salesId, from, to));
            ++t.counted;
        } else {
            row = rowForVerdict(verdict, p);
        }
        // Rows the rules leave unticked are not entered, so the written figure may be smaller than
        // the programs figure.
        if (row.ticked)
            rows.push_back({p.salesId, p.progCode, row.lastUse});
    }
    // Ending the reading here puts its cost in the whole check-in but not in the entry time, whose
    // clock starts next.
    reading.reset();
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
    // Runs after both times are taken. The programs still hold the end dates read before the
    // entry, which is what makes them fit to write back.
    undoEntry(db, custId, now, programs);
}

// (b) The floor: the statements alone, prepared once, in one transaction that
// commits (retaining) after every entry. Texts::Store are the statements of
// VisitStore (half-open time range, plans given); Texts::Plain are the same
// questions as the screen first put them (CAST(PUDATETIME AS DATE), the
// optimizer's own plans), to show what the plans are worth.
enum class Texts { Store, Plain };

class RawCheckIn
{
public:
    // Prepares every statement up front, so that run() only binds and executes. Both sets of texts
    // use the same parameter names, so run() needs to tell them apart only for the count, whose
    // bounds are timestamps in one set and dates in the other.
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

    // Makes one check-in with the bare statements and adds its figures to t. No rule is applied:
    // each valid sale is counted and entered, whatever its count says. The removal at the end is
    // committed but not timed.
    void run(int custId, const QDateTime &now, Timings &t)
    {
        const QDate today = now.date();
        QElapsedTimer total;
        total.start();
        drain(m_photo.set(u"CUSTOMERIDNO"_s, custId).query());
        drain(m_name.set(u"CUSTOMERIDNO"_s, custId).query());
        drain(m_lockers.set(u"CUSTOMERIDNO"_s, custId).query());
        // Just the five columns that the counts and the inserts need are kept.
        struct Sale
        {
            int id, code, flag;
            QDate start, end;
        };
        std::vector<Sale> sales;
        {
            // Today is bound to both limits, which selects sales that have started and not yet
            // ended. The positions follow the select list, so a change to its order must be
            // carried over here: 0 is the sale, 5 the program code, 17 PROGCNTFLAG, 6 and 7 the
            // start and end dates.
            fb::ResultSet rs =
                m_programs.set(u"CUSTOMERIDNO"_s, custId).set(u"sdate"_s, today).set(u"edate"_s, today).query();
            while (rs.next())
                sales.push_back({rs.value(0).toInt(), rs.value(5).toInt(), rs.value(17).toInt(), rs.value(6).toDate(),
                                 rs.value(7).toDate()});
        }
        for (const Sale &s : sales) {
            // With a flag other than 1, 2 or 3 the window stays at today alone.
            QDate from = today, to = today;
            if (s.flag == 1) {
                // Qt numbers the days from Monday as 1 to Sunday as 7. On a Wednesday, 1 - 3 goes
                // back two days to Monday, and six days on is Sunday.
                from = today.addDays(1 - today.dayOfWeek());
                to = from.addDays(6);
            } else if (s.flag == 2) {
                // One month after the 1st is the next 1st, and a day before that is the last day
                // of this month, whatever its length.
                from = QDate(today.year(), today.month(), 1);
                to = from.addMonths(1).addDays(-1);
            } else if (s.flag == 3) {
                from = s.start;
                to = s.end;
            }
            m_count.set(u"CUSTOMERIDNO"_s, custId).set(u"PUPSIDNO"_s, s.id);
            // The store's text excludes its upper bound, so the bound is midnight after the last
            // day and a use late that evening still counts. The plain text compares whole dates
            // and includes the last day itself.
            if (m_texts == Texts::Store)
                m_count.set(u"sdate"_s, QDateTime(from, QTime(0, 0))).set(u"edate"_s, QDateTime(to.addDays(1), QTime(0, 0)));
            else
                m_count.set(u"sdate"_s, from).set(u"edate"_s, to);
            drain(m_count.query());
            ++t.counted;
        }
        QElapsedTimer entry;
        entry.start();
        // VISITCNT is 1 on the first row and 0 on the others, so a check-in on three sales writes
        // 1, 0, 0 and adds up to one visit, while PUCOUNT is 1 on each row.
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
        // Retaining keeps the transaction, and with it the prepared statements, usable for the
        // next check-in.
        m_tr.commitRetaining();
        t.entry.push_back(msSince(entry));
        t.total.push_back(msSince(total));
        t.programs += qint64(sales.size());
        t.written += qint64(sales.size());

        // The inserts above do not touch PGENDDATE, so deleting the uses is enough to restore the
        // data.
        m_undo.set(u"c"_s, custId).set(u"at"_s, now).execute();
        m_tr.commitRetaining();
    }

    void finish() { m_tr.commit(); }

private:
    // Reads each column of each row and drops the values, so that fetching and converting them is
    // part of the measured time.
    static void drain(fb::ResultSet rs)
    {
        while (rs.next()) {
            for (int i = 0; i < rs.columnNames().size(); ++i)
                (void)rs.value(i);
        }
    }

    Texts m_texts;
    // Declared before the statements because members are built in this order and destroyed in
    // reverse: the transaction must exist before they are prepared on it and must outlive them.
    fb::Transaction m_tr;
    fb::Statement m_photo, m_name, m_lockers, m_programs, m_count, m_insert, m_undo;
};

void report(QTextStream &out, const QString &what, const Timings &t)
{
    const Figures all = figuresOf(t.total);
    const Figures entry = figuresOf(t.entry);
    // At least 1, so an empty series prints averages of 0 instead of dividing by zero. With 200
    // check-ins and 500 programs the line shows 2.5.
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

void timeCheckIns(QTextStream &out, const fb::Attachment &db, const QDateTime &now, int iterations,
                  const std::vector<int> &members)
{
    // The three ways in turn, one check-in of each, so that whatever the
    // machine does meanwhile (another program, the disk, the cache) falls on
    // all of them alike; one warm-up round each first, so that all start with
    // the pages in the cache.
    RawCheckIn raw(db, Texts::Store);
    RawCheckIn plainTexts(db, Texts::Plain);
    Timings warm;
    // The warm-up figures go into a Timings that is not reported. Each way has removed and
    // committed its rows before the next begins, so all three meet the same data.
    for (int id : members) {
        checkInThroughStore(db, id, now, warm);
        raw.run(id, now, warm);
        plainTexts.run(id, now, warm);
    }
    Timings store;
    Timings floor;
    Timings plain;
    for (int i = 0; i < iterations; ++i) {
        // Goes round the members in order: with three of them, iterations 0 to 4 take members 0,
        // 1, 2, 0, 1. The list must not be empty.
        const int id = members[size_t(i) % members.size()];
        checkInThroughStore(db, id, now, store);
        raw.run(id, now, floor);
        plainTexts.run(id, now, plain);
    }
    raw.finish();
    plainTexts.finish();
    report(out, u"(a) VisitStore and rules"_s, store);
    report(out, u"(b) the same statements alone"_s, floor);
    report(out, u"(c) plain texts, optimizer's plans, alone"_s, plain);
    const Figures a = figuresOf(store.total), b = figuresOf(floor.total);
    // Divides median by median and p95 by p95, so 3 ms over 2 ms prints 1.50; a floor of 0 prints
    // 0.
    out << u"ratio (a)/(b): median %1  p95 %2\n"_s.arg(b.median > 0 ? a.median / b.median : 0, 0, 'f', 2)
               .arg(b.p95 > 0 ? a.p95 / b.p95 : 0, 0, 'f', 2);
}
