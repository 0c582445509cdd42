// Times the list of every active member in the grid on a generated database:
// reading it, showing it, sorting it by one and by two columns, filtering it
// and writing it to CSV and to a workbook, with the resident memory of the
// program along the way. Runs offscreen (QT_QPA_PLATFORM=offscreen).

#include "controls/GridExport.h"
#include "controls/ui/DataGrid.h"
#include "members/MemberReports.h"
#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"
#include "store/FbError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives the resident memory of this process in kB, as Linux reports it under /proc. The result is
// 0 when the file can't be opened, as on a system without /proc, or when it has no VmRSS line, so
// a printed 0.0 MB means unknown.
qint64 residentKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of zero, so the text is read whole instead of looping until
    // atEnd().
    for (const QByteArray &line : f.readAll().split('\n')) {
        // For "VmRSS:   51200 kB", mid(6) drops the label, trimmed() leaves "51200 kB", and the
        // part before the space gives 51200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Runs the step once and returns the elapsed milliseconds; 2,500,000 ns come back as 2.5.
double timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    // The events are handled before the clock is read, so repaints that the step only queued count
    // towards its time.
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    const QCommandLineOption fileOpt(u"file"_s, u"Embedded database file."_s, u"path"_s);
    parser.addOption(fileOpt);
    parser.process(app);
    if (!parser.isSet(fileOpt))
        return 2;

    fb::ConnectParams params;
    params.database = parser.value(fileOpt);
    params.embedded = true;
    params.user = u"SYSDBA"_s;
    prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, params.database);
    try {
        fb::Attachment db = fb::Attachment::open(params);
        // Both arguments are worked out before the body runs, so the memory printed is that after
        // the step. The flush shows each line before the next step starts.
        const auto line = [&out](const QString &what, double ms) {
            out << u"    %1: %2 ms, resident %3 MB\n"_s.arg(what, -34).arg(ms, 8, 'f', 1).arg(residentKb() / 1024.0, 0,
                                                                                                    'f', 1);
            out.flush();
        };
        out << u"(e) the all-members list in the grid, resident %1 MB at the start\n"_s.arg(residentKb() / 1024.0, 0,
                                                                                              'f', 1);
        GridTable rows;
        line(u"read (service)"_s, timed([&] { rows = MemberReports(db).select(0, QDate(), QDate()); }));
        const int count = rows.rowCount();
        // Taken before rows is moved into the grid below; the keystroke runs further down fill
        // their smaller tables from it.
        const GridTable copy = rows;
        DataGrid grid;
        grid.resize(1200, 700);
        grid.show();
        grid.setFilterRowVisible(true);
        line(u"into the grid (%1 rows)"_s.arg(count), timed([&] {
                 QList<GridColumn> columns;
                 // The columns are built while rows still holds its data, as their names and kinds
                 // come from it. After the move into setTable, rows must not be read again.
                 for (int i = 0; i < rows.columnCount(); ++i)
                     columns.append({rows.columns().at(i), rows.columns().at(i), rows.suggestedKind(i)});
                 grid.setColumns(columns);
                 grid.setTable(std::move(rows));
             }));
        line(u"sort by name"_s, timed([&] { grid.sortBy({{u"CUSTNAME"_s, Qt::AscendingOrder}}); }));
        line(u"sort by group, then amount"_s, timed([&] {
                 grid.sortBy({{u"CUSTGROUPNAME"_s, Qt::AscendingOrder}, {u"TOTAMOUNT"_s, Qt::DescendingOrder}});
             }));
        line(u"filter names containing 김"_s, timed([&] { grid.setFilterText(u"CUSTNAME"_s, u"김"_s); }));
        out << u"    rows shown after the filter: %1\n"_s.arg(grid.rowCount());
        line(u"filter cleared"_s, timed([&] { grid.clearFilters(); }));
        // The filter's keystrokes on lists of growing length, sorted by two
        // columns as above: the time of each keystroke should grow as the rows do.
        out << u"    filter keystrokes by rows (sorted by group, then amount): 김, 김민, 김, cleared\n"_s;
        // With 20,000 members the passes take 2,500, 5,000, 10,000 and 20,000 rows. Under 8
        // members the first pass has 0 rows, which is why the division below uses at least 1.
        for (const int n : {count / 8, count / 4, count / 2, count}) {
            GridTable part(copy.columns());
            part.reserve(n);
            for (int r = 0; r < n; ++r)
                part.appendRow(copy.rowValues(r));
            DataGrid small;
            small.resize(1200, 700);
            small.show();
            small.setFilterRowVisible(true);
            small.setColumns(grid.columns());
            small.setTable(std::move(part));
            small.sortBy({{u"CUSTGROUPNAME"_s, Qt::AscendingOrder}, {u"TOTAMOUNT"_s, Qt::DescendingOrder}});
            // Clears the events left by showing, filling and sorting, so they don't fall into the
            // first keystroke's time.
            QApplication::processEvents();
            const double a = timed([&] { small.setFilterText(u"CUSTNAME"_s, u"김"_s); });
            const double b = timed([&] { small.setFilterText(u"CUSTNAME"_s, u"김민"_s); });
            const double c = timed([&] { small.setFilterText(u"CUSTNAME"_s, u"김"_s); });
            const double d = timed([&] { small.clearFilters(); });
            // The last figure scales the first keystroke to 10,000 rows: 6 ms on 2,500 rows prints
            // as 24.0. If it stays level from line to line, the time grows in step with the rows.
            out << u"      %1 rows: %2 ms, %3 ms, %4 ms, %5 ms  (%6 ms per 10,000 rows for 김)\n"_s.arg(n, 6)
                       .arg(a, 0, 'f', 1)
                       .arg(b, 0, 'f', 1)
                       .arg(c, 0, 'f', 1)
                       .arg(d, 0, 'f', 1)
                       .arg(a * 10000.0 / std::max(1, n), 0, 'f', 1);
            out.flush();
        }
        QTemporaryDir dir;
        for (const auto &[format, name] : {std::pair{GridExportFormat::Csv, u"list.csv"_s},
                                           std::pair{GridExportFormat::Xlsx, u"list.xlsx"_s}}) {
            int calls = 0;
            // Timed in a statement of its own because the label needs the file size and the number
            // of progress calls, which are known only once the export has ended.
            const double ms = timed([&] { grid.exportTo(dir.filePath(name), format, [&calls](int) { ++calls; }); });
            line(u"export %1 (%2 KB, %3 progress calls)"_s.arg(name)
                     .arg(QFile(dir.filePath(name)).size() / 1024)
                     .arg(calls),
                 ms);
        }
    } catch (const fb::Error &e) {
        QTextStream(stderr) << e.text() << u'\n';
        return 1;
    }
    return 0;
}
