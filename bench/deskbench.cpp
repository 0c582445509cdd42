// Times the start of the desk program and its memory with member account
// windows open, on a generated centre. The program folder is prepared as for
// the desk (install.conf, pomispt.conf with [APP] TYPE=1, the database in
// ../data/data_pomispt.fdb; scripts/startup-bench.sh makes one). The data
// module and the main window are built as the desk program builds them; the
// login goes through the login dialog's own service (Operators::login) as
// "마스터" with the installation's initial password, without typing. Then the
// account windows of the members with the most program sales are opened as
// the navigator opens them, one after the other, with the time each took
// until it was painted and the resident memory after it.
//
//   QT_QPA_PLATFORM=offscreen deskbench --folder <program folder> [--windows 10] [--members 12,34,...]

#include "shell/Operators.h"
#include "shell/ui/BackupScreens.h"
#include "shell/ui/DeviceScreens.h"
#include "shell/ui/GoodsScreens.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/OfficeScreens.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/ReportScreens.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/StartupLog.h"
#include "shell/ui/Translations.h"
#include "shell/ui/uLogIn.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/AppPaths.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/FbClient.h"
#include "store/FbError.h"
#include "store/InstallSettings.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One stream for the whole program, made at the first call. Sharing its buffer keeps the asker's
// messages and the measured lines in the order in which they were written.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Returns a figure of /proc/self/status in MB, or 0 when the file or the key is not there. The key
// has to include its colon, since exactly its length is cut off: "VmRSS:  204800 kB" leaves
// 204800, which gives 200.0.
double statusMb(const QByteArray &key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The memory is read while the line is printed, so it shows the state after the step. The flush
// puts each line out at once, and the lines so far remain even if a later step ends the program.
void line(const QString &what, double ms)
{
    out() << u"    %1 %2 ms   rss %3 MB\n"_s.arg(what, -40)
                 .arg(ms, 8, 'f', 1)
                 .arg(statusMb("VmRSS:"), 6, 'f', 1);
    out().flush();
}

// Runs the step once and returns its milliseconds with the fraction kept: 1500000 ns give 1.5. The
// step returns nothing, so callers take its results out through captured references.
double timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the widget has been painted (at most ten seconds).
void untilPainted(QWidget *widget)
{
    // Notes the first paint event. It is defined inside the function and has no signals or slots
    // of its own, so it needs no Q_OBJECT.
    struct Watch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted = true;
            // False lets the event go on to the widget. Returning true would swallow the paint and
            // the window would stay empty.
            return false;
        }
    } watch;
    // Only paints delivered from here on are seen. A widget that was painted before and is not
    // painted again takes the full ten seconds.
    widget->installEventFilter(&watch);
    QElapsedTimer limit;
    limit.start();
    // processEvents returns as soon as nothing is pending, so this polls until the paint or the
    // limit.
    while (!watch.painted && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // The filter sees an event before the widget does, so the flag is set just before the painting
    // itself. The last round of events lets whatever else is waiting finish within the measured
    // time.
    widget->removeEventFilter(&watch);
    QApplication::processEvents();
}

// Says what would have been asked and answers no: nobody sits at this desk.
class PrintingAsker : public Asker
{
public:
    void tell(Icon, const QString &title, const QString &text) override
    {
        out() << u"    (message \"%1\": %2)\n"_s.arg(title, text);
    }
    bool askYesNo(const QString &title, const QString &text) override
    {
        out() << u"    (question \"%1\": %2 -> no)\n"_s.arg(title, text);
        return false;
    }
    // The text parameter is left as it was. False tells the caller that the input was cancelled.
    bool askText(const QString &title, const QString &, QString &) override
    {
        out() << u"    (input \"%1\" -> cancelled)\n"_s.arg(title);
        return false;
    }
};

// The members with the most program sales, most first.
std::vector<int> busiestMembers(const fb::Attachment &db, int count)
{
    std::vector<int> ids;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    {
        // Members with equally many sales are ordered by their number, so the same data gives the
        // same members in each run.
        fb::Statement st(tr, u"SELECT FIRST %1 PGSCUSTIDNO FROM TB_PROGSALES GROUP BY PGSCUSTIDNO "
                             "ORDER BY COUNT(*) DESC, PGSCUSTIDNO"_s.arg(count));
        fb::ResultSet rs = st.query();
        while (rs.next())
            ids.push_back(rs.value(0).toInt());
    }
    // The inner block has closed the result set and the statement by now, before the transaction
    // they belong to is committed.
    tr.commit();
    return ids;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be the first thing in main: it stands for the time from the process start to here,
    // such as the loading of the libraries, and anything placed before it would be counted too.
    const double loaded = StartupLog::msSinceProcessStart();
    QElapsedTimer whole;
    whole.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"pomispt"_s);
    QCommandLineParser parser;
    const QCommandLineOption folderOpt(u"folder"_s, u"The prepared program folder."_s, u"path"_s);
    const QCommandLineOption windowsOpt(u"windows"_s, u"Account windows to open (10)."_s, u"n"_s, u"10"_s);
    const QCommandLineOption membersOpt(u"members"_s, u"Member ids, comma separated."_s, u"ids"_s);
    const QCommandLineOption passwordFileOpt(
        u"password-file"_s, u"The master's password, once the first login replaced the initial one."_s, u"path"_s);
    parser.addOptions({folderOpt, windowsOpt, membersOpt, passwordFileOpt});
    // Ends the program by itself on --help or on an unknown option, so the code below sees only
    // options it knows.
    parser.process(app);
    if (!parser.isSet(folderOpt)) {
        QTextStream(stderr) << u"deskbench --folder <program folder> [--windows n] [--members ids]\n"_s;
        return 2;
    }
    // A text that is not a number gives 0. The value is used only when no members are named.
    const int windows = parser.value(windowsOpt).toInt();

    out() << u"(f) start of the desk and member account windows\n"_s;
    line(u"process start to main() (loading)"_s, loaded);
    // The clock has run since before the application object was made, so this figure also contains
    // the reading of the options.
    line(u"application object"_s, double(whole.nsecsElapsed()) / 1e6);
    line(u"translations"_s, timed([&] { installKoreanTranslations(app); }));

    // Declared outside the block so that the asker and the clock outlive the data module, which is
    // given both.
    PrintingAsker asker;
    SystemClock clock;
    int exitCode = 0;
    {
        TDm dm(AppPaths(parser.value(folderOpt)), asker, clock);
        bool connected = false;
        line(u"data module (connect)"_s, timed([&] { connected = dm.DataModuleCreate(); }));
        if (!connected) {
            QTextStream(stderr) << u"no connection to the database\n"_s;
            fb::shutdownClient();
            return 1;
        }

        // Declared after dm, so the window, which is built on the data module, is destroyed before
        // it.
        std::unique_ptr<TFrmMain> main;
        line(u"main window built"_s, timed([&] { main = std::make_unique<TFrmMain>(dm); }));
        // Has to come before startUp and before the account windows, which are opened through this
        // same navigator.
        line(u"screens wired"_s, timed([&] {
                 TMyMenu &nav = main->navigator();
                 wireShellScreens(nav, dm);
                 wireDeviceScreens(nav, dm);
                 wireMemberScreens(nav, dm, main.get());
                 wireProgramScreens(nav, dm, main.get());
                 wireLockerScreens(nav, dm);
                 wireGoodsScreens(nav, dm);
                 wireReportScreens(nav, dm);
                 wireOfficeScreens(nav, dm);
                 wireBackupScreens(nav, dm);
             }));

        // The login dialog is made (it reads the operators) but not run: the
        // login goes through its service, as "로그인" would.
        double loginMs = 0;
        // The initial password, or the one the first login put in its place.
        QString password = dm.install().initialOperatorPassword();
        // A file that cannot be opened leaves the initial password in place. Trimming drops the
        // line end that an editor adds, but also any blanks at either end of the password.
        if (parser.isSet(passwordFileOpt)) {
            QFile file(parser.value(passwordFileOpt));
            if (file.open(QIODevice::ReadOnly))
                password = QString::fromUtf8(file.readAll()).trimmed();
        }
        // The navigator keeps this function and calls it during startUp. It holds references to
        // dm, loginMs and password, so these must live as long as a dialog may still be run.
        main->navigator().setDialogRunner([&dm, &loginMs, &password](QDialog &dialog) {
            // Any other dialog is turned down at once. Run for real, it would wait for input that
            // never comes.
            if (!qobject_cast<TFrmLogIn *>(&dialog)) {
                out() << u"    (dialog \"%1\" -> rejected)\n"_s.arg(dialog.windowTitle());
                return int(QDialog::Rejected);
            }
            LoginResult result;
            // Measures the login alone, so that it can be taken out of the start-up time further
            // down.
            loginMs = timed([&] {
                result = Operators(dm.Database(), dm.install())
                             .login(kMasterOperator, password);
            });
            if (result.outcome != LoginResult::Outcome::Ok) {
                out() << u"    (the login as %1 failed)\n"_s.arg(kMasterOperator);
                return int(QDialog::Rejected);
            }
            // The dialog itself is never run, so its part is done here: the login state must be
            // filled in before Accepted is returned.
            TLogInInfo &info = dm.LogInInfo();
            info.FLogIn = true;
            info.FUserName = result.name;
            info.FLevel = result.level;
            return int(QDialog::Accepted);
        });
        bool loggedIn = false;
        // The login runs inside startUp, so its time is contained in this one: 900 ms in all with
        // a login of 250 ms is printed as 650 ms. If the login is never reached, loginMs stays 0
        // and nothing is taken off.
        const double startUpMs = timed([&] { loggedIn = main->startUp(true); });
        line(u"login (password check)"_s, loginMs);
        line(u"start-up with the login, without it"_s, startUpMs - loginMs);
        if (!loggedIn) {
            QTextStream(stderr) << u"the login did not succeed\n"_s;
            main.reset();
            fb::shutdownClient();
            return 1;
        }
        line(u"main window shown and painted"_s, timed([&] {
                 // A widget may have no screen, and then its size is left alone. The size is set
                 // before the window is shown, so that its first layout already has the full area.
                 if (const QScreen *screen = main->screen())
                     main->setGeometry(screen->availableGeometry());
                 main->showMaximized();
                 untilPainted(main.get());
             }));
        out() << u"    main window after %1 ms of the process\n"_s.arg(StartupLog::msSinceProcessStart(), 0, 'f', 0);

        std::vector<int> ids;
        // Named members replace the selection by sales, and all of them are opened whatever the
        // number of windows asked for. Empty entries are skipped, so "12,,34" gives two members.
        if (parser.isSet(membersOpt)) {
            for (const QString &id : parser.value(membersOpt).split(u',', Qt::SkipEmptyParts))
                ids.push_back(id.toInt());
        } else {
            // A failed query is reported and sets the exit code, but the run goes on with no
            // members, so the closing steps and the peak memory are still printed.
            try {
                ids = busiestMembers(dm.Database(), windows);
            } catch (const fb::Error &e) {
                QTextStream(stderr) << e.text() << u'\n';
                exitCode = 1;
            }
        }
        TMyMenu &nav = main->navigator();
        std::vector<double> times;
        for (int id : ids) {
            // The time covers the opening and the wait for the first paint. When no child window
            // is found for the member there is nothing to wait for, and only the call is measured.
            const double ms = timed([&] {
                nav.ViewCustomer(id);
                if (QMdiSubWindow *w = nav.findChild(MenuOp::ViewCustomer, id))
                    untilPainted(w);
            });
            times.push_back(ms);
            // Looked up again after the timing, so the search does not count and the line can say
            // that the window is not there.
            const bool open = nav.findChild(MenuOp::ViewCustomer, id) != nullptr;
            line(u"account window of member %1%2"_s.arg(id).arg(open ? QString() : u" (not opened)"_s), ms);
        }
        if (!times.empty()) {
            // Sorts a copy. With an even number the median is the upper of the two middle values:
            // for 10 windows it is index 5, the sixth fastest. The test for an empty list is
            // needed, since back() requires an element.
            std::vector<double> sorted = times;
            std::sort(sorted.begin(), sorted.end());
            out() << u"    account windows: %1 open, median %2 ms, slowest %3 ms\n"_s.arg(times.size())
                         .arg(sorted[sorted.size() / 2], 0, 'f', 1)
                         .arg(sorted.back(), 0, 'f', 1);
        }
        // The round of events after the closing lets the work it has posted run within the
        // measured time.
        line(u"all child windows closed"_s, timed([&] {
                 main->mdiArea()->closeAllSubWindows();
                 QApplication::processEvents();
             }));
        // The kernel's highest resident size over the life of the process, so closing the windows
        // first does not lower it.
        out() << u"    peak resident (VmHWM) %1 MB\n"_s.arg(statusMb("VmHWM:"), 0, 'f', 1);
        out().flush();
        // Destroys the window, and the navigator's dialog function with it, while the variables
        // that function refers to still exist. Left to the end of the block, they would go first,
        // being declared after the window.
        main.reset();
    }
    // Comes after the block, when the data module and its connection are gone.
    fb::shutdownClient();
    return exitCode;
}
