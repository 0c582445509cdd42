// The morning board through its widgets: every panel opens the report behind
// it with the board's selection and period; the figures the board shows are
// its service's; it opens at start for level 1 only, and not once switched
// off.

#include "Generate.h"

#include "board/ui/uDayBoard.h"
#include "controls/ui/DataGrid.h"
#include "lockers/LockerReports.h"
#include "members/MemberReports.h"
#include "programs/ProgramReports.h"
#include "reports/ui/ReportWindow.h"
#include "reports/ui/uPayReport.h"
#include "shell/ui/GoodsScreens.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/ReportScreens.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a click on a panel is expected to open: the window's class, the
// selection and the period.
struct Opened
{
    QString window;
    // Stays -1 for a window that has no selection to report.
    int selection = -1;
    QDate from;
    QDate to;
};

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. The
// helpers stand outside the slots section so that they are not run as tests.
class DayBoardScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyPanelOpensItsReport();
    void opensAtStartForLevelOneUnlessSwitchedOff();
    void showsTheFiguresOfAGeneratedCentre();

private:
    TFrmDayBoard *openBoard();
    Opened active() const;

    std::unique_ptr<NavigatorDesk> m_desk;
};

// Builds a new desk for each test, logged in at level 1. The screens have to be wired to the
// navigator before a test opens one through it, and the owner window is shown so that clicks and
// activation work on visible widgets.
void DayBoardScreen::init()
{
    m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = 1});
    QVERIFY(m_desk->dm);
    TMyMenu &nav = *m_desk->nav;
    wireMemberScreens(nav, *m_desk->dm, m_desk->owner.get());
    wireProgramScreens(nav, *m_desk->dm, m_desk->owner.get());
    wireLockerScreens(nav, *m_desk->dm);
    wireReportScreens(nav, *m_desk->dm);
    m_desk->owner->show();
}

void DayBoardScreen::cleanup() { m_desk.reset(); }

// Opens the board through the desk's navigator, as the menu operation does, and gives null when
// the active window is none or holds another widget, so callers check the result first.
TFrmDayBoard *DayBoardScreen::openBoard()
{
    m_desk->nav->open(MenuOp::DayBoard);
    QMdiSubWindow *window = m_desk->mdi->activeSubWindow();
    return window ? qobject_cast<TFrmDayBoard *>(window->widget()) : nullptr;
}

// Reads what the active window shows. The pay report is asked first, since its selection and
// period come from its own report() and date fields; other reports answer through ReportWindow,
// and any other widget gives its class name with no selection or period.
Opened DayBoardScreen::active() const
{
    QMdiSubWindow *window = m_desk->mdi->activeSubWindow();
    if (!window)
        return {};
    QWidget *w = window->widget();
    if (auto *pay = qobject_cast<TFrmPayReport *>(w))
        return {u"TFrmPayReport"_s, pay->report(), pay->edtStart->date(), pay->edtEnd->date()};
    if (auto *report = qobject_cast<ReportWindow *>(w))
        return {QString::fromLatin1(w->metaObject()->className()), report->selection(), report->startDate(),
                report->endDate()};
    return {QString::fromLatin1(w->metaObject()->className()), -1, {}, {}};
}

void DayBoardScreen::everyPanelOpensItsReport()
{
    TFrmDayBoard *board = openBoard();
    QVERIFY(board);
    const QDate today = m_desk->clock.today();
    QCOMPARE(board->figures().today, today);
    // dayOfWeek() is 1 for Monday and 7 for Sunday, so a Wednesday (3) goes back 1 - 3 = -2 days
    // and a Monday stays where it is.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // Six days on makes a period of seven, today included.
    const QDate week = today.addDays(6);

    // A chart view is a scroll area, whose mouse events arrive at its viewport; the click is
    // therefore sent there and not to the view itself.
    const auto clickChart = [](QChartView *view) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    };
    // The buttons are looked up by object name, so renaming one in the board breaks its row below.
    // QVERIFY leaves only this lambda, but the failure is recorded.
    const auto clickButton = [board](const char *name) {
        QPushButton *button = board->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button);
        button->click();
    };
    // The clicks are stored as functions so that each runs only when the loop reaches its row. The
    // week panel covers Monday to Sunday even when days of it lie ahead. Overdue lockers use the
    // same selection as ending ones, with a period from twenty years back up to yesterday, so that
    // today belongs to the ending panel alone.
    const struct
    {
        const char *panel;
        std::function<void()> click;
        QString window;
        int selection;
        QDate from, to;
    } panels[] = {
        {"hours", [&] { clickChart(board->hourChart()); }, u"TFrmProgReport"_s, ProgramReports::VisitsInPeriod, today,
         today},
        {"week", [&] { clickChart(board->weekChart()); }, u"TFrmProgReport"_s, ProgramReports::VisitsPerDay, monday,
         monday.addDays(6)},
        {"sales", [&] { clickChart(board->salesChart()); }, u"TFrmPayReport"_s, TFrmPayReport::DailyReport,
         QDate(today.year(), today.month(), 1), today},
        {"ending", [&] { clickButton("btnEnding"); }, u"TFrmProgReport"_s, ProgramReports::EndingInPeriod, today, week},
        {"owing", [&] { clickButton("btnOwing"); }, u"TFrmCustReport"_s, MemberReports::Owing, today, today},
        {"lockers ending", [&] { clickButton("btnLockersEnding"); }, u"TFrmLockerReport"_s,
         LockerReports::EndingInPeriod, today, week},
        {"lockers overdue", [&] { clickButton("btnLockersOverdue"); }, u"TFrmLockerReport"_s,
         LockerReports::EndingInPeriod, today.addYears(-20), today.addDays(-1)},
    };
    for (const auto &p : panels) {
        // Brings the board back to the front, as the last click left a report active. Without this
        // a panel that opens nothing could pass on the report of the row before, for hours and
        // week share a window class, and so do the two locker panels.
        m_desk->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(board->parentWidget()));
        p.click();
        const Opened shown = active();
        QVERIFY2(shown.window == p.window, qPrintable(QString::fromLatin1(p.panel) + u": "_s + shown.window));
        QVERIFY2(shown.selection == p.selection, p.panel);
        QVERIFY2(shown.from == p.from && shown.to == p.to,
                 qPrintable(QString::fromLatin1(p.panel) + u": "_s + shown.from.toString(Qt::ISODate) + u" ~ "_s
                            + shown.to.toString(Qt::ISODate)));
    }
    // No panel may raise a message on its way to the report.
    QVERIFY(m_desk->asker.messages.empty());
}

void DayBoardScreen::opensAtStartForLevelOneUnlessSwitchedOff()
{
    // Starts a new main window at the given level and counts the boards in it, so that a second
    // board would fail the test as well as a missing one. The login has to be set and the reports
    // wired before openBoardAtStart() is called.
    const auto boardsAtStart = [this](int level) {
        m_desk->dm->LogInInfo().FLevel = level;
        m_desk->dm->LogInInfo().FLogIn = true;
        TFrmMain main(*m_desk->dm);
        wireReportScreens(main.navigator(), *m_desk->dm);
        main.show();
        main.openBoardAtStart();
        int boards = 0;
        for (QMdiSubWindow *w : main.mdiArea()->subWindowList())
            boards += qobject_cast<TFrmDayBoard *>(w->widget()) ? 1 : 0;
        return boards;
    };
    QCOMPARE(boardsAtStart(2), 0);
    QCOMPARE(boardsAtStart(1), 1);

    TFrmDayBoard *board = openBoard();
    QVERIFY(board);
    auto *atStart = board->findChild<QCheckBox *>(u"chkAtStart"_s);
    QVERIFY(atStart && atStart->isChecked());
    // Clearing the box must write the choice to the ini file at once: it is read back from there
    // on the next line, and the level 1 start after it must then open no board.
    atStart->setChecked(false);
    QVERIFY(!TFrmDayBoard::opensAtStart(m_desk->dm->paths().iniFile()));
    QCOMPARE(boardsAtStart(1), 0);
}

// On a generated centre at the smallest desk and at a wide one: the board
// shows its service's figures, and every text of its lists and headline
// fits. POMI_LAYOUT_SHOTS keeps the pictures.
void DayBoardScreen::showsTheFiguresOfAGeneratedCentre()
{
    GenerateOptions o;
    o.members = 1500;
    o.seed = 3;
    o.today = m_desk->clock.today().addDays(1); // visits up to the desk's today
    generateCentre(m_desk->dm->Database(), o);
    // Read after the generation, from the same database and for the same day as the board, so both
    // must arrive at the same figures.
    const DayBoardFigures expected = DayBoard(m_desk->dm->Database()).read(m_desk->clock.today());
    // Figures of an empty centre would match too and prove nothing.
    QVERIFY(expected.visitsToday() > 0);

    // A separate main window for each size, so the second layout does not start from the first.
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        TFrmMain main(*m_desk->dm);
        wireReportScreens(main.navigator(), *m_desk->dm);
        main.resize(size);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.navigator().open(MenuOp::DayBoard);
        QMdiSubWindow *window = main.mdiArea()->activeSubWindow();
        QVERIFY(window);
        // Maximized, the board gets the whole width of the desk, which is the width the text
        // checks below are meant for.
        window->showMaximized();
        auto *board = qobject_cast<TFrmDayBoard *>(window->widget());
        QVERIFY(board);
        // Lets pending resize and layout events run before any width is measured.
        QCoreApplication::processEvents();
        QCOMPARE(board->figures().visitsByHour, expected.visitsByHour);
        QCOMPARE(board->figures().salesThisMonth, expected.salesThisMonth);
        QCOMPARE(board->endingGrid()->rowCount(), expected.endingMemberships.rowCount());
        // Labels that wrap are passed over, since their text may be wider than one line. The
        // others must fit their contents width in their own font.
        for (QLabel *label : board->findChildren<QLabel *>()) {
            if (!label->wordWrap())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                         qPrintable(label->text()));
        }
        for (QPushButton *button : board->findChildren<QPushButton *>())
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->contentsRect().width(),
                     qPrintable(button->text()));
        // The variable names a folder; the pictures are called, for example, "DayBoard
        // 1024x768.png".
        if (!qEnvironmentVariableIsEmpty("POMI_LAYOUT_SHOTS"))
            main.grab().save(qEnvironmentVariable("POMI_LAYOUT_SHOTS") + u"/DayBoard %1x%2.png"_s.arg(size.width())
                                 .arg(size.height()));
    }
}

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(DayBoardScreen)
#include "test_day_board_screen.moc"
