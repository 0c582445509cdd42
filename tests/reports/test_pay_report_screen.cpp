// The sales report screen through its widgets against a fresh embedded
// database: each report fills the grid, the group captions sit over their
// columns however the columns move, the workbook and the printed page, and
// what the window leaves behind when it goes.

#include "controls/ui/DataGrid.h"
#include "controls/ui/HeaderBand.h"
#include "controls/ui/MainMessage.h"
#include "reports/ui/uPayReport.h"
#include "shell/ui/ReportScreens.h"
#include "shell/ui/uMyMenu.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/MainWindowStandIn.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs an outside program and returns its standard output as UTF-8. A program that cannot start,
// takes longer than 60 seconds or exits with a code other than 0 gives an empty string, so callers
// notice the failure when the text they look for is absent. What it writes to standard error is
// not returned.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gathers one column as the grid displays it, top to bottom. Subtotal and total rows are rows of
// the grid too, so expected lists must name them in their places.
QStringList column(const DataGrid *grid, const QString &field)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->displayText(r, field);
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each test. The desk with its database is therefore new for each test, while m_main lives
// as long as the test object and carries its state from one test to the next.
class PayReportScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheMonthSoFarAndRunsTheChosenReport();
    void calendarReportsListTheStartDatesMonthOrYear();
    void groupCaptionsFollowTheirColumns();
    void groupCaptionsArePainted();
    void savesTheWorkbookAndPrintsInLandscape();
    void printsEveryFigureWithTheGroupsAndThePeriod();
    void keepsItsPlacementAndSendsTheCursorBack();
    void theNavigatorOpensItOnce();

private:
    TDm &dm() { return *m_desk->dm; }
    // Shows a new report window and waits until it is exposed, because the tests measure header
    // sections and caption cells on the screen. The helper returns a value, so QVERIFY cannot be
    // used here, and a timeout gives only a warning. The caller owns the form and must let it go
    // before cleanup, since the form is built on the desk's dm.
    std::unique_ptr<TFrmPayReport> openReport()
    {
        auto form = std::make_unique<TFrmPayReport>(dm(), &m_main);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("window not exposed");
        return form;
    }

    std::unique_ptr<TestDesk> m_desk;
    // Stands in for the main window and counts the calls that send the cursor back to the search
    // field. The count is not reset between tests.
    MainWindowStandIn m_main;
};

// Fixes the desk's clock at 18 April 2016, 09:00. The opening period of the form and the year and
// month in the captions depend on this date, so moving it changes expected values in several
// tests. If the QVERIFY here fails, Qt Test skips the test function that would have followed.
void PayReportScreen::init()
{
    m_desk = std::make_unique<TestDesk>(QDateTime(QDate(2016, 4, 18), QTime(9, 0)));
    QVERIFY(m_desk->dm);
    // A program sold on 3 March and refunded on 10 April, a payment on account
    // in March, a goods sale in April, two rentals of February given back on
    // 20 April.
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME) VALUES (2, '요가');"
                  "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (1, '대형');"
                  "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSSALEPAY, "
                  "PGSCASHPAY, PGREFUNDDATE, PGREFUNDPAY) VALUES (1, '환불', '2016-03-03 10:00:00', 2, "
                  "100000, 100000, '2016-04-10', 70000);"
                  "INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY, SMIPAY) "
                  "VALUES (1, '입금', '2016-03-15 11:00:00', 0, 20000, -20000);"
                  "INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCARDPAY) "
                  "VALUES (2, '판매', '2016-04-01 11:00:00', 3000, 3000);"
                  "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT, "
                  "LSPAY, LSCASHPAY) VALUES (1, '2016-02-02 09:00:00', 1, '2016-04-20 09:00:00', 10000, "
                  "5000, 15000);"
                  "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSDATETIME, LSCODE, LSREDATETIME, LSDEPOSIT, "
                  "LSPAY, LSCASHPAY) VALUES (2, '2016-02-02 09:00:00', 1, '2016-04-20 23:59:59', 10000, "
                  "5000, 15000);"_s);
}

// The forms are locals of the test functions, so they are already destroyed when the desk and its
// database go.
void PayReportScreen::cleanup()
{
    m_desk.reset();
}

void PayReportScreen::opensOnTheMonthSoFarAndRunsTheChosenReport()
{
    auto form = openReport();
    // The period starts on the first of the clock's month and ends on the clock's day, here 1 to
    // 18 April.
    QCOMPARE(form->edtStart->date(), QDate(2016, 4, 1));
    QCOMPARE(form->edtEnd->date(), QDate(2016, 4, 18));
    // Index -1 means that no report is selected, which is when a combo box shows its placeholder
    // text.
    QCOMPARE(form->cbReport->currentIndex(), -1);
    QCOMPARE(form->cbReport->placeholderText(), u"원하는 보고서를 선택하세요.."_s);
    click(form.get(), u"btnOpen"_s); // nothing chosen: nothing runs
    QCOMPARE(form->report(), -1);

    form->setPeriod(QDate(2016, 2, 1), QDate(2016, 4, 30));
    // Choosing a report also runs it, so the grid is filled without a click on btnOpen.
    form->choose(TFrmPayReport::PeriodReport);
    const DataGrid *grid = form->grid();
    // Rows 0, 2, 3 and 5 are items, rows 1, 4 and 6 the subtotals of their categories, and row 7
    // the grand total. The row numbers in the table below rely on this order.
    QCOMPARE(column(grid, u"ITEM"_s), (QStringList{u"대형"_s, u"사물함"_s, u"판매"_s, u"입금"_s, u"상품판매/입금"_s,
                                                 u"요가"_s, u"프로그램"_s, u"합계"_s}));
    // Row 0 adds two rentals, so its deposit is 2 x 10,000 and the same sum comes back as refund.
    // Row 3 is a payment on account: cash of 20,000 with no sale, which lowers the unpaid amount
    // by 20,000. Row 5 sells nothing because the refunded sale is left out, yet shows the 70,000
    // paid back. In row 7 the cash is 30,000 from lockers plus 20,000 on account, the refund
    // 20,000 plus 70,000, and the count stays blank.
    const struct
    {
        int row;
        QString field;
        QString text;
    } cells[] = {
        {0, u"DEPOSIT"_s, u"20,000"_s}, {0, u"REFUND"_s, u"20,000"_s}, {0, u"COUNT"_s, u"2"_s},
        {3, u"SALE"_s, u"0"_s},         {3, u"CASH"_s, u"20,000"_s},   {3, u"UNPAID"_s, u"-20,000"_s},
        {5, u"SALE"_s, u"0"_s},         {5, u"REFUND"_s, u"70,000"_s}, {7, u"CASH"_s, u"50,000"_s},
        {7, u"REFUND"_s, u"90,000"_s},  {7, u"COUNT"_s, QString()},
    };
    for (const auto &c : cells)
        QCOMPARE(grid->displayText(c.row, c.field), c.text);
    // CASH and POINTS are the two ends of one group of columns. UNPAID comes right after it and
    // stands under no group caption.
    QCOMPARE(form->band()->groupCaption(u"CASH"_s), u"입금"_s);
    QCOMPARE(form->band()->groupCaption(u"POINTS"_s), u"입금"_s);
    QCOMPARE(form->band()->groupCaption(u"UNPAID"_s), QString());

    // March alone: no sale of the program refunded in April.
    form->setPeriod(QDate(2016, 3, 1), QDate(2016, 3, 31));
    // btnOpen runs the report chosen before, now for the new dates.
    click(form.get(), u"btnOpen"_s);
    QCOMPARE(column(grid, u"ITEM"_s), (QStringList{u"입금"_s, u"상품판매/입금"_s, u"합계"_s}));
    // Nothing in the period: the total row of zeros alone.
    form->setPeriod(QDate(2015, 1, 1), QDate(2015, 1, 31));
    click(form.get(), u"btnOpen"_s);
    QCOMPARE(column(grid, u"ITEM"_s), QStringList{u"합계"_s});
    QCOMPARE(grid->displayText(0, u"SALE"_s), u"0"_s);
}

void PayReportScreen::calendarReportsListTheStartDatesMonthOrYear()
{
    auto form = openReport();
    const DataGrid *grid = form->grid();
    const HeaderBand *band = form->band();
    // The period crosses two months on purpose: the daily report takes the month of the start
    // date, February 2016, and the end date in March plays no part.
    form->setPeriod(QDate(2016, 2, 15), QDate(2016, 3, 31));
    form->cbReport->setCurrentIndex(TFrmPayReport::DailyReport);
    // setCurrentIndex does not emit activated, which Qt sends only when the user picks an entry.
    // The test emits it by hand to take the same path as a user's choice.
    emit form->cbReport->activated(TFrmPayReport::DailyReport);
    QCOMPARE(form->report(), int(TFrmPayReport::DailyReport));
    QCOMPARE(grid->columns().size(), 29);
    QStringList days;
    // Day numbers are padded to two digits, 01 to 29, as 2016 is a leap year.
    for (int d = 1; d <= 29; ++d)
        days << u"%1"_s.arg(d, 2, 10, QChar(u'0'));
    QCOMPARE(column(grid, u"NUMBER"_s), days + QStringList{u"합계"_s});
    QCOMPARE(grid->columns().first().caption, u"일"_s);
    QCOMPARE(band->groupCaption(u"NUMBER"_s), u"2016.02"_s);
    // Row 1 is 2 February, the day of both rentals: rent 2 x 5,000 = 10,000, and with deposits of
    // 2 x 10,000 the total sale is 30,000. Row 29 follows the 29 days and is the total row, with
    // cash of 2 x 15,000.
    QCOMPARE(grid->displayText(1, u"LK_RENT"_s), u"10,000"_s);
    QCOMPARE(grid->displayText(1, u"T_SALE"_s), u"30,000"_s); // rent + deposit
    QCOMPARE(grid->displayText(29, u"LK_CASH"_s), u"30,000"_s);

    // The start date is still 15 February, but this report uses only its year and lists all twelve
    // months.
    form->choose(TFrmPayReport::MonthlyReport);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << u"%1"_s.arg(m, 2, 10, QChar(u'0'));
    QCOMPARE(column(grid, u"NUMBER"_s), months + QStringList{u"합계"_s});
    QCOMPARE(grid->columns().first().caption, u"월"_s);
    QCOMPARE(band->groupCaption(u"NUMBER"_s), u"2016"_s);
    // The program refunded in April was still sold in March.
    QCOMPARE(grid->displayText(2, u"PG_SALE"_s), u"100,000"_s);
    // Rows count from 0, so row 3 is April and row 12 the total. Refunds belong to the month they
    // were paid in: 70,000 for the program and 2 x 10,000 of deposits, 90,000 together.
    QCOMPARE(grid->displayText(3, u"RF_PROGRAM"_s), u"70,000"_s);
    QCOMPARE(grid->displayText(3, u"RF_LOCKER"_s), u"20,000"_s);
    QCOMPARE(grid->displayText(12, u"T_REFUND"_s), u"90,000"_s);
    // The number beside each field below is an index into this list. For the locker group both end
    // columns are checked.
    const QStringList groups{u"프로그램"_s, u"상품판매"_s, u"사물함"_s, u"환불"_s, u"합계"_s};
    for (const auto &[field, group] : {std::pair{u"PG_UNPAID"_s, 0}, {u"GD_SALE"_s, 1}, {u"LK_RENT"_s, 2},
                                       {u"LK_UNPAID"_s, 2}, {u"RF_LOCKER"_s, 3}, {u"T_REFUND"_s, 4}})
        QCOMPARE(band->groupCaption(field), groups.at(group));
}

void PayReportScreen::groupCaptionsFollowTheirColumns()
{
    auto form = openReport();
    // The window is kept small so that the columns and the thirteen rows do not fit, which gives
    // both scroll bars a range for the scrolling steps further down.
    form->resize(700, 220);
    form->choose(TFrmPayReport::MonthlyReport);
    DataGrid *grid = form->grid();
    QTableView *view = grid->view();
    QHeaderView *header = view->horizontalHeader();
    // Finds a field's place in the grid's column list, which the checks use as the header's
    // section number. An unknown field gives -1.
    const auto columnOf = [grid](const QString &field) {
        for (int i = 0; i < grid->columns().size(); ++i)
            if (grid->columns().at(i).field == field)
                return i;
        return -1;
    };
    // The cell's left and right edges on the screen against the header sections'.
    const auto check = [&](const QString &first, const QString &last) {
        // Pending layout and scroll events must be handled before anything is measured, or the old
        // positions would be compared. Both sides are turned into screen coordinates because the
        // cell and the header sections lie in different widgets. A failed QVERIFY or QCOMPARE in
        // here leaves only the lambda: the failure is recorded and the test goes on.
        QCoreApplication::processEvents();
        const QLabel *cell = form->band()->cellOf(first);
        QVERIFY(cell);
        const int left = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(columnOf(first)), 0)).x();
        const int right = header->viewport()->mapToGlobal(
            QPoint(header->sectionViewportPosition(columnOf(last)) + header->sectionSize(columnOf(last)), 0)).x();
        QCOMPARE(cell->mapToGlobal(QPoint()).x(), left);
        QCOMPARE(cell->mapToGlobal(QPoint(cell->width(), 0)).x(), right);
    };
    check(u"NUMBER"_s, u"NUMBER"_s);
    check(u"PG_SALE"_s, u"PG_UNPAID"_s);
    check(u"LK_RENT"_s, u"LK_UNPAID"_s);

    // Widening one column must stretch its own group and push the next one to the right, so both
    // groups are checked.
    header->resizeSection(columnOf(u"PG_CASH"_s), 150);
    check(u"GD_SALE"_s, u"GD_UNPAID"_s);
    check(u"PG_SALE"_s, u"PG_UNPAID"_s);

    // With its first column hidden, the locker group must begin at LK_DEPOSIT instead.
    grid->setColumnVisible(u"LK_RENT"_s, false);
    check(u"LK_DEPOSIT"_s, u"LK_UNPAID"_s);

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QVERIFY(header->sectionViewportPosition(0) < 0); // the first column scrolled out
    check(u"T_SALE"_s, u"T_REFUND"_s);
    check(u"RF_PROGRAM"_s, u"RF_LOCKER"_s);

    // The first column and its caption stay at the left edge.
    const int viewportLeft = view->viewport()->mapToGlobal(QPoint()).x();
    QCOMPARE(form->band()->cellOf(u"NUMBER"_s)->mapToGlobal(QPoint()).x(), viewportLeft);
    QCOMPARE(form->band()->cellOf(u"NUMBER"_s)->width(), header->sectionSize(0));
    // The fixed first column is a second table view laid over the main one. It has to match the
    // width of section 0 and keep its place while the main view scrolls sideways.
    const auto *frozen = view->findChild<QTableView *>(u"frozenColumn"_s);
    QVERIFY(frozen && frozen->isVisible());
    QCOMPARE(frozen->viewport()->mapToGlobal(QPoint()).x(), viewportLeft);
    QCOMPARE(frozen->viewport()->width(), header->sectionSize(0));
    // The point lies just inside the top left corner, so the first row, January, must be there.
    const QModelIndex top = frozen->indexAt(QPoint(2, 2));
    QCOMPARE(top.column(), 0);
    QCOMPARE(top.data().toString(), u"01"_s);
    // Without a scroll range both values below would be 0 and their comparison would prove
    // nothing.
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCOMPARE(frozen->verticalScrollBar()->value(), view->verticalScrollBar()->value());
}

// The band sits on the column captions, each group's cell spans its columns'
// sections, and inside its frame the cell's pixels carry its caption, in the
// window as a desk's screen shows it.
void PayReportScreen::groupCaptionsArePainted()
{
    // A caption with the fields of the first and last column it spans.
    struct Group
    {
        QString caption;
        QString first;
        QString last;
    };
    // The daily and monthly reports share these five groups and differ only in the caption over
    // NUMBER, which shows year and month or just the year. The forms keep their opening period, so
    // that is April 2016.
    const QList<Group> calendar{{u"프로그램"_s, u"PG_SALE"_s, u"PG_UNPAID"_s}, {u"상품판매"_s, u"GD_SALE"_s, u"GD_UNPAID"_s},
                                {u"사물함"_s, u"LK_RENT"_s, u"LK_UNPAID"_s},   {u"환불"_s, u"RF_PROGRAM"_s, u"RF_LOCKER"_s},
                                {u"합계"_s, u"T_SALE"_s, u"T_REFUND"_s}};
    const struct
    {
        TFrmPayReport::Report report;
        QList<Group> groups;
    } reports[] = {
        {TFrmPayReport::PeriodReport, {{u"입금"_s, u"CASH"_s, u"POINTS"_s}}},
        {TFrmPayReport::DailyReport, QList<Group>{{u"2016.04"_s, u"NUMBER"_s, u"NUMBER"_s}} + calendar},
        {TFrmPayReport::MonthlyReport, QList<Group>{{u"2016"_s, u"NUMBER"_s, u"NUMBER"_s}} + calendar},
    };
    for (const QSize screen : {QSize(1280, 800), QSize(1024, 768)}) {
        for (const auto &r : reports) {
            const QString where = u"%1x%2, report %3"_s.arg(screen.width()).arg(screen.height()).arg(int(r.report));
            // A new form for each size and report, so no scroll position or column width carries
            // over from the round before.
            auto form = openReport();
            form->resize(screen);
            form->choose(r.report);
            QCoreApplication::processEvents();
            const HeaderBand *band = form->band();
            const QHeaderView *header = form->grid()->view()->horizontalHeader();
            const auto columnOf = [&form](const QString &field) {
                for (int i = 0; i < form->grid()->columns().size(); ++i)
                    if (form->grid()->columns().at(i).field == field)
                        return i;
                return -1;
            };
            // As tall as the captions under it, and right over them.
            QVERIFY2(band->height() >= header->height() * 3 / 4, qPrintable(where));
            // The distance from the band's lower edge to the header's upper edge. A negative value
            // would mean that the band overlaps the column captions, and more than 4 pixels that
            // it has come loose from them.
            const int gap = header->mapToGlobal(QPoint()).y() - band->mapToGlobal(QPoint(0, band->height())).y();
            QVERIFY2(gap >= 0 && gap <= 4, qPrintable(where + u" gap %1"_s.arg(gap)));

            // The picture uses the form's own coordinates, so the cell rectangles below are mapped
            // to the form and not to the screen. Reading pixels at these positions relies on a
            // device pixel ratio of 1.
            const QImage shot = form->grab().toImage();
            const QColor background = form->palette().color(QPalette::Window);
            int painted = 0;
            for (const Group &g : r.groups) {
                const QLabel *cell = band->cellOf(g.first);
                QVERIFY2(cell && cell->text() == g.caption, qPrintable(where + u" "_s + g.caption));
                // The parent widget clips the cell. Only a cell wholly inside it can be held to
                // its full width and searched for its caption.
                const QWidget *area = cell->parentWidget();
                const QRect areaRect(area->mapTo(form.get(), QPoint()), area->size());
                const QRect rect(cell->mapTo(form.get(), QPoint()), cell->size());
                if (!areaRect.contains(rect))
                    continue; // scrolled out of view, wholly or in part
                const int left = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(columnOf(g.first)), 0)).x();
                const int right = header->viewport()->mapToGlobal(
                    QPoint(header->sectionViewportPosition(columnOf(g.last)) + header->sectionSize(columnOf(g.last)), 0)).x();
                QCOMPARE(cell->mapToGlobal(QPoint()).x(), left);
                QCOMPARE(cell->mapToGlobal(QPoint(cell->width(), 0)).x(), right);
                // Inside the frame: the caption's pixels.
                int ink = 0;
                // Three pixels are taken off each side so that the frame does not count as text.
                // Each remaining pixel that differs from the window colour adds 1, and an empty
                // cell stays below the 10 required.
                const QRect inside = rect.adjusted(3, 3, -3, -3);
                for (int y = inside.top(); y <= inside.bottom(); ++y)
                    for (int x = inside.left(); x <= inside.right(); ++x)
                        ink += shot.pixelColor(x, y) != background;
                QVERIFY2(ink >= 10, qPrintable(where + u" "_s + g.caption + u" ink %1"_s.arg(ink)));
                ++painted;
            }
            // Keeps the test from passing because the groups were all skipped as out of view. The
            // period report has one group and must show it; the calendar reports have six and must
            // show at least two.
            QVERIFY2(painted >= std::min<qsizetype>(2, r.groups.size()), qPrintable(where));
        }
    }
}

void PayReportScreen::savesTheWorkbookAndPrintsInLandscape()
{
    QTemporaryDir folder;
    auto form = openReport();
    QString pdf = folder.filePath(u"report.pdf"_s);
    // Starts as portrait, so the later comparison fails if the print hook is not called.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The first hook answers in place of the file dialog with a name that has no extension; the
    // file looked for below ends in .xlsx. The second reads the orientation the form has set, then
    // sends the same print job to a PDF file instead of a printer.
    form->setHooks({[&](QWidget *) { return folder.filePath(u"매출"_s); },
                    [&](QPrinter &printer, const GridPrintJob &job) {
                        orientation = printer.pageLayout().orientation();
                        printer.setOutputFormat(QPrinter::PdfFormat);
                        printer.setOutputFileName(pdf);
                        printGrid(printer, job);
                    }});
    form->setPeriod(QDate(2016, 2, 1), QDate(2016, 4, 30));
    form->choose(TFrmPayReport::PeriodReport);

    click(form.get(), u"btnSave"_s);
    const QString book = folder.filePath(u"매출.xlsx"_s);
    QVERIFY(QFile::exists(book));
    // The system's Python carries the Debian openpyxl; one first on the PATH may not.
    const QString cells = run(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                       "for row in ws.iter_rows(values_only=True):\n"
                                                       "    print('|'.join('' if v is None else str(v) for v in row))\n"_s,
                                             book});
    const QStringList lines = cells.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + form->grid()->rowCount());
    // The sheet has a single caption row, so the group caption is put in front of the column's
    // own, as in "입금 현금".
    QCOMPARE(lines.first(), u"품명|판매|입금 현금|입금 카드|입금 기타|입금 보증금|입금 지급|미수|환불|건수"_s);
    QCOMPARE(lines.at(4), u"입금|0|20000|0|0|0|0|-20000|0|1"_s);
    // The sale is 2 x 5,000 rent plus 3,000 of goods. Amounts are written as plain numbers without
    // thousands separators, and the count of the total row is an empty cell, hence the | at the
    // end.
    QCOMPARE(lines.last(), u"합계|13000|50000|3000|0|20000|0|-20000|90000|"_s);

    click(form.get(), u"btnPrint"_s);
    QCOMPARE(orientation, QPageLayout::Landscape);
    QString text = run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // pdftotext puts a form feed between pages. Control characters other than line breaks become
    // spaces before the text is searched.
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    QVERIFY2(text.contains(u"기간 매출 보고서"_s), qPrintable(text));
    QVERIFY(text.contains(u"상품판매/입금"_s));
    const QString info = run(u"pdfinfo"_s, {pdf});
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    // Checks the page in the file as well as the printer setting: width before height, as in 842 x
    // 595 points for A4 landscape.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
}

// On paper every amount of the report is whole, the group captions stand over
// their columns and the days the report covers under the title.
void PayReportScreen::printsEveryFigureWithTheGroupsAndThePeriod()
{
    // An eight-digit amount puts the column widths on paper to the test. It is dated in May,
    // outside the periods the other tests use.
    fb::runScript(dm().Database(), u"INSERT INTO TB_SALES (SALESIDNO, SGJONG, SDATETIME, SSALEPAY, SCASHPAY) "
                                   "VALUES (3, '판매', '2016-05-10 11:00:00', 34152500, 34152500);"_s);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"report.pdf"_s);
    auto form = openReport();
    // The first hook stays empty because this test saves no workbook.
    form->setHooks({{}, [&](QPrinter &printer, const GridPrintJob &job) {
                        printer.setOutputFormat(QPrinter::PdfFormat);
                        printer.setOutputFileName(pdf);
                        printGrid(printer, job);
                    }});
    // The period report prints the dates as they were set. The calendar reports start from 10 May
    // and print the whole month or year that they cover.
    const struct
    {
        TFrmPayReport::Report report;
        QString period;
        QStringList groups;
    } reports[] = {
        {TFrmPayReport::PeriodReport, u"기간: 2016-02-01 ~ 2016-05-31"_s, {u"입금"_s}},
        {TFrmPayReport::DailyReport, u"기간: 2016-05-01 ~ 2016-05-31"_s,
         {u"2016.05"_s, u"프로그램"_s, u"상품판매"_s, u"사물함"_s, u"환불"_s}},
        {TFrmPayReport::MonthlyReport, u"기간: 2016-01-01 ~ 2016-12-31"_s,
         {u"2016"_s, u"프로그램"_s, u"상품판매"_s, u"사물함"_s, u"환불"_s}},
    };
    for (const auto &r : reports) {
        form->setPeriod(r.report == TFrmPayReport::PeriodReport ? QDate(2016, 2, 1) : QDate(2016, 5, 10),
                        QDate(2016, 5, 31));
        form->choose(r.report);
        // Without this, a print that wrote nothing would leave the previous report's file to be
        // read.
        QFile::remove(pdf);
        click(form.get(), u"btnPrint"_s);
        QString paper = run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        for (QChar &c : paper)
            if (c.unicode() < 0x20 && c != u'\n')
                c = u' ';
        QVERIFY2(paper.contains(r.period), qPrintable(paper));
        for (const QString &group : r.groups)
            QVERIFY2(paper.contains(group), qPrintable(group + u"\n"_s + paper));
        const DataGrid *grid = form->grid();
        // Counts how often each amount is displayed in the money columns, since the same figure
        // can stand in several cells and the paper must carry it at least as often.
        QHash<QString, int> figures;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (const GridColumn &c : grid->columns())
                if (c.kind == GridColumn::Kind::Money)
                    ++figures[grid->displayText(row, c.field)];
        // Makes sure the large amount is among the figures searched for. In the period report it
        // is the cash of the goods sales; their sale column shows 34,155,500, as it also has the
        // 3,000 paid by card in April.
        QVERIFY(figures.contains(u"34,152,500"_s));
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            // The figure must stand between white space or the ends of the text. Otherwise 3,000
            // would be found inside 13,000, and a 0 inside nearly any amount. A figure cut short
            // on paper does not match either.
            const QRegularExpression whole(u"(?<!\\S)"_s + QRegularExpression::escape(it.key()) + u"(?!\\S)"_s);
            QVERIFY2(paper.count(whole) >= it.value(), qPrintable(it.key() + u"\n"_s + paper));
        }
    }
}

void PayReportScreen::keepsItsPlacementAndSendsTheCursorBack()
{
    // Handles what earlier windows may have left in the event queue before the counter is set to
    // 0, so that a late call is not counted here.
    QCoreApplication::processEvents();
    m_main.focusSearch = 0;
    {
        auto form = openReport();
        form->move(40, 50);
        form->resize(800, 450);
        form->close();
    }
    QCoreApplication::processEvents();
    // The form was both closed and destroyed in the block above, and the two together must send
    // the cursor back exactly once.
    QCOMPARE(m_main.focusSearch, 1);
    const IniFile ini = IniFile::fromFile(dm().paths().iniFile());
    QVERIFY(WindowPlacement::read(ini, u"FrmPayReport"_s).has_value());
    // Only the size is compared. The position is left out, since the window system may place a
    // window elsewhere than asked.
    QCOMPARE(WindowPlacement::read(ini, u"FrmPayReport"_s)->rect.size(), QSize(800, 450));
}

void PayReportScreen::theNavigatorOpensItOnce()
{
    QWidget owner;
    // The area belongs to owner. nav is declared last and so is destroyed first, while the area it
    // opens windows in still exists.
    auto *mdi = new QMdiArea(&owner);
    TMyMenu nav(dm(), mdi, &owner);
    QVERIFY(!nav.isWired(MenuOp::PayReport));
    wireReportScreens(nav, dm());
    QVERIFY(nav.isWired(MenuOp::PayReport));
    nav.open(MenuOp::PayReport);
    // The second call must find the window already open and not add another subwindow.
    nav.open(MenuOp::PayReport);
    QCOMPARE(mdi->subWindowList().size(), 1);
    QVERIFY(qobject_cast<TFrmPayReport *>(mdi->subWindowList().first()->widget()));
    QCOMPARE(mdi->subWindowList().first()->widget()->windowTitle(), u"매출 보고서"_s);
}

// Supplies main with the application object that widgets need. The include after it brings in the
// moc output, which a class with Q_OBJECT defined in a .cpp file requires in order to link.
QTEST_MAIN(PayReportScreen)
#include "test_pay_report_screen.moc"
