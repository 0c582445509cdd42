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

#include "BenchHarness.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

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
    const QCommandLineOption cacheOpt(
        u"cache-pages"_s, u"Page buffers of the embedded attachment (default the desk's, 0: the engine's default)."_s,
        u"n"_s, QString::number(fb::kDeskCachePages));
    const QCommandLineOption onlyOpt(u"only"_s, u"Run only these parts, e.g. \"d,h\" (default all)."_s, u"parts"_s);
    parser.addOptions({cacheOpt, onlyOpt, searchTextsOpt, fileOpt, serverOpt, userOpt, passwordFileOpt, todayOpt, timeOpt, iterationsOpt, membersOpt,
                       reportRunsOpt, goodsRunsOpt});
    parser.process(app);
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
        params.password = QString::fromUtf8(f.readAll()).trimmed();
    } else {
        params.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    if (parser.isSet(fileOpt)) {
        params.database = parser.value(fileOpt);
        params.embedded = true;
        params.cachePages = parser.value(cacheOpt).toInt();
        prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, params.database);
    } else {
        params.database = parser.value(serverOpt);
    }
    const QDate today = parser.isSet(todayOpt) ? QDate::fromString(parser.value(todayOpt), u"yyyy-MM-dd"_s)
                                               : QDate::currentDate();
    const QTime time = QTime::fromString(parser.value(timeOpt), u"hh:mm"_s);
    const int iterations = parser.value(iterationsOpt).toInt();
    std::vector<int> members;
    for (const QString &id : parser.value(membersOpt).split(u',', Qt::SkipEmptyParts))
        members.push_back(id.trimmed().toInt());
    if (!today.isValid() || !time.isValid() || iterations < 1 || members.empty()) {
        err << parser.helpText();
        return 2;
    }
    const QDateTime now(today, time);

    int rc = 0;
    try {
        fb::Attachment db = fb::Attachment::open(params);
        out << u"database %1, check-ins on %2\n"_s.arg(params.database, now.toString(u"yyyy-MM-dd hh:mm"_s));
        out.flush();
        const QStringList only = parser.value(onlyOpt).split(u',', Qt::SkipEmptyParts);
        const auto part = [&](const QString &letter) { return only.isEmpty() || only.contains(letter); };
        const int reportRuns = parser.value(reportRunsOpt).toInt();
        {
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            fb::Statement st(tr, u"SELECT MON$PAGE_BUFFERS, MON$PAGE_SIZE FROM MON$DATABASE"_s);
            const auto row = st.executeReturning();
            out << u"page buffers asked: %1, the engine's: %2 pages of %3 bytes\n"_s
                       .arg(params.cachePages > 0 ? QString::number(params.cachePages) : u"its default"_s)
                       .arg(row ? (*row)[0].toInt64() : 0)
                       .arg(row ? (*row)[1].toInt64() : 0);
            tr.commit();
        }
        if (part(u"a"_s))
            timeCheckIns(out, db, now, iterations, members);
        if (part(u"d"_s) && reportRuns > 0)
            timeReports(out, db, today, reportRuns);
        if (part(u"e"_s))
            timeLockers(out, db, now, std::min(iterations, 50));
        if (const int runs = parser.value(goodsRunsOpt).toInt(); part(u"f"_s) && runs > 0)
            timeGoods(out, params, db, now, members.front(), runs);
        if (part(u"g"_s) && reportRuns > 0)
            timeSalesReports(out, db, today, reportRuns);
        if (part(u"k"_s) && reportRuns > 0)
            timeDayBoard(out, db, today, reportRuns);
        if (part(u"i"_s))
            timeLookups(out, db, 5);
        if (part(u"h"_s) && reportRuns > 0) {
            if (timeMemberSearch(out, db, reportRuns, parser.value(searchTextsOpt).toInt()) > 0) {
                err << u"member search: the search through the pieces and the reading of every member differ\n"_s;
                rc = 1;
            }
        }
    } catch (const fb::Error &e) {
        out.flush();
        err << e.text() << u'\n';
        rc = 1;
    }
    out.flush();
    fb::shutdownClient();
    return rc;
}
