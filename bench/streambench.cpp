// Times the report windows on a generated centre as the operator sees them:
// the member list of every active member and a month of visits, each read in
// one go (every row before the first shows) and streamed (the first slice
// shows at once, the rest follows between turns of the event loop). For each:
// the time until the first rows are in the grid and until the whole list is.
// Runs offscreen on an embedded database file (pomiadmin generate).
//
//   QT_QPA_PLATFORM=offscreen streambench --file <database> [--month 2026-11]

#include "controls/ui/DataGrid.h"
#include "members/MemberReports.h"
#include "members/ui/uCustReport.h"
#include "programs/ProgramReports.h"
#include "programs/ui/uProgReport.h"
#include "store/AppPaths.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class QuietAsker final : public Asker
{
public:
    void tell(Icon, const QString &title, const QString &text) override
    {
        QTextStream(stderr) << title << u": "_s << text << u'\n';
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString &) override { return false; }
};

// The windows as they read: streamed, or in one go as before the lists streamed.
template <class Window>
class Timed : public Window
{
public:
    Timed(TDm &dm, bool streamed) : Window(dm), m_streamed(streamed) {}

protected:
    std::unique_ptr<GridTableReader> openSelection(int index) override
    {
        return m_streamed ? Window::openSelection(index) : nullptr;
    }
    GridTable readSelection(int index) override
    {
        auto reader = Window::openSelection(index);
        return reader ? reader->readAll() : GridTable();
    }

private:
    bool m_streamed;
};

struct Times
{
    double first = 0;
    double whole = 0;
    int rows = 0;
};

Times timeWindow(ReportWindow &window, int selection)
{
    Times times;
    QElapsedTimer clock;
    clock.start();
    window.choose(selection);
    QApplication::processEvents();
    times.first = double(clock.nsecsElapsed()) / 1e6;
    while (window.isLoading())
        QApplication::processEvents();
    times.whole = double(clock.nsecsElapsed()) / 1e6;
    times.rows = window.grid()->table().rowCount();
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    const QCommandLineOption fileOpt(u"file"_s, u"Embedded database file."_s, u"path"_s);
    const QCommandLineOption monthOpt(u"month"_s, u"The month of visits, yyyy-MM."_s, u"month"_s, u"2026-11"_s);
    parser.addOption(fileOpt);
    parser.addOption(monthOpt);
    parser.process(app);
    if (!parser.isSet(fileOpt))
        return 2;

    // A program folder of the bench's own whose standalone database is the file.
    QTemporaryDir root;
    const QString bin = root.filePath(u"bin"_s);
    QDir().mkpath(bin);
    QDir().mkpath(root.filePath(u"data"_s));
    if (!QFile::link(QFileInfo(parser.value(fileOpt)).absoluteFilePath(), AppPaths(bin).standaloneDatabase()))
        return 1;
    for (const auto &[name, text] :
         {std::pair{u"install.conf"_s, u"[Database]\nEmbeddedUser=SYSDBA\nEmbeddedPassword=embedded\n"
                                       "[Cipher]\nKeyPhrase=00112233445566778899AABBCCDDEEFF\n"_s},
          std::pair{u"pomispt.conf"_s, u"[APP]\nTYPE=1\n"_s}}) {
        QFile f(bin + u'/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
            return 1;
    }
    QuietAsker asker;
    SystemClock clock;
    TDm dm(AppPaths(bin), asker, clock);
    if (!dm.DataModuleCreate())
        return 1;

    const QDate month = QDate::fromString(parser.value(monthOpt) + u"-01"_s, u"yyyy-MM-dd"_s);
    const auto line = [&out](const QString &what, const Times &t) {
        out << u"    %1: first rows %2 ms, whole %3 ms (%4 rows)\n"_s.arg(what, -34)
                   .arg(t.first, 8, 'f', 1)
                   .arg(t.whole, 8, 'f', 1)
                   .arg(t.rows);
        out.flush();
    };
    out << u"(s) report windows, first rows and whole list\n"_s;
    for (const bool streamed : {false, true}) {
        const QString how = streamed ? u"streamed"_s : u"in one go"_s;
        {
            Timed<TFrmCustReport> window(dm, streamed);
            window.resize(1200, 700);
            window.show();
            line(u"member list, %1"_s.arg(how), timeWindow(window, MemberReports::AllMembers));
        }
        {
            Timed<TFrmProgReport> window(dm, streamed);
            window.resize(1200, 700);
            window.show();
            window.setPeriod(month, month.addMonths(1).addDays(-1));
            line(u"visits of %1, %2"_s.arg(month.toString(u"yyyy-MM"_s), how),
                 timeWindow(window, ProgramReports::VisitsInPeriod));
        }
    }
    return 0;
}
