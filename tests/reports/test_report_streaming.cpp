// Long lists read in slices, over the report windows that stream: the first
// rows show before the whole list is read, the whole list equals the list
// read in one go row for row, closing or choosing again in the middle stops
// the reading and lets its transaction go, and the hand-offs, sorting and
// filters refuse while a list is partial. Every window gets a centre larger
// than its first slice.

#include "controls/ui/DataGrid.h"
#include "members/MemberReports.h"
#include "members/ui/uCustReport.h"
#include "members/ui/uDorMancyReport.h"
#include "programs/ProgramReports.h"
#include "programs/ui/uProgReport.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Seeds a fresh desk for each test with more rows than one slice holds, then runs the same checks
// over the report windows described by windowCases. A WindowCase pairs a window with a long and a
// short choice and with the service calls that read the same lists in one go, so a test can
// compare the two without knowing the window type. Nothing in the tests turns the event loop
// between a choice and the checks on its first slice; QTRY_VERIFY2 and qWait let the remaining
// slices arrive. Transaction counts taken before and after show whether a reading has ended on the
// server as well as on the screen.
constexpr int kMembers = ReportWindow::kFirstRows * 2 + 50;

// The members belong together: the choose functions may cast the window to the type that make
// returned, so they must be handed a window made by the same case.
struct WindowCase
{
    // Given as the failure text in most checks, as the test name alone does not tell which window
    // of the loop failed.
    const char *name;
    std::function<std::unique_ptr<ReportWindow>(TDm &)> make;
    // Starts the long reading; starts another, short one.
    std::function<void(ReportWindow &)> chooseLong;
    // Must pick a list with at least one row but other rows than the long one, or rows left over
    // from the long list could not be told from the new ones.
    std::function<void(ReportWindow &)> chooseShort;
    // The same lists read in one go by the service.
    std::function<GridTable(TDm &)> longList;
    std::function<GridTable(TDm &)> shortList;
};

// The member list has to stay first, because aPartialListRefusesHandOffsSortingAndFilters takes
// element 0 and filters on CUSTNAME.
QList<WindowCase> windowCases()
{
    // The visits window is told no period when it chooses, so the lists agree only while the
    // period it picks for itself covers the same rows as 1 to 31 December 2026. The seeded visits
    // start on 1 December for the same reason.
    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 31);
    const QDate today(2026, 12, 16);
    return {
        {"member list",
         [](TDm &dm) { return std::make_unique<TFrmCustReport>(dm); },
         [](ReportWindow &w) { w.choose(MemberReports::AllMembers); },
         [](ReportWindow &w) { w.choose(MemberReports::Owing); },
         [](TDm &dm) { return MemberReports(dm.Database()).select(MemberReports::AllMembers, {}, {}); },
         [](TDm &dm) { return MemberReports(dm.Database()).select(MemberReports::Owing, {}, {}); }},
        {"dormant members",
         [](TDm &dm) { return std::make_unique<TFrmDorMancyReport>(dm); },
         [](ReportWindow &w) {
             // An empty name lists all dormant members, matching dormant({}) below. Clearing the
             // field also drops a name that an earlier short choice left there.
             static_cast<TFrmDorMancyReport &>(w).edtName->clear();
             static_cast<TFrmDorMancyReport &>(w).btnSearchClick();
         },
         [](ReportWindow &w) {
             static_cast<TFrmDorMancyReport &>(w).edtName->setText(u"휴면7"_s);
             static_cast<TFrmDorMancyReport &>(w).btnSearchClick();
         },
         [](TDm &dm) { return MemberReports(dm.Database()).dormant({}); },
         [](TDm &dm) { return MemberReports(dm.Database()).dormant(u"휴면7"_s); }},
        {"visits of the month",
         [](TDm &dm) { return std::make_unique<TFrmProgReport>(dm); },
         [](ReportWindow &w) { w.choose(ProgramReports::VisitsInPeriod); },
         [](ReportWindow &w) { w.choose(ProgramReports::SoldInPeriod); },
         [=](TDm &dm) { return ProgramReports(dm.Database()).select(ProgramReports::VisitsInPeriod, from, to, today); },
         [=](TDm &dm) { return ProgramReports(dm.Database()).select(ProgramReports::SoldInPeriod, from, to, today); }},
    };
}

// Copies the rows in table order, so that QCOMPARE on two results checks values and order
// together. An empty table gives an empty list.
QList<QVariantList> rowsOf(const GridTable &table)
{
    QList<QVariantList> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows << table.rowValues(r);
    return rows;
}

} // namespace

class ReportStreaming : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstRowsShowBeforeTheWholeListWhichEqualsTheListReadInOneGo();
    void closingInTheMiddleStopsAndLetsTheTransactionGo();
    void choosingAgainInTheMiddleShowsOnlyTheNewList();
    void aPartialListRefusesHandOffsSortingAndFilters();

private:
    TDm &dm() { return *m_desk->dm; }
    // The open transactions of the desk's attachment, the asking one aside.
    int openTransactions();

    std::unique_ptr<TestDesk> m_desk;
};

void ReportStreaming::init()
{
    m_desk = std::make_unique<TestDesk>();
    QVERIFY(m_desk->dm);
    dm().LogInInfo() = TLogInInfo{u"마스터"_s, 1, true};
    // Active members 1..n (every tenth owes), dormant members, one program
    // with a sale and visits all over December.
    fb::runScript(
        dm().Database(),
        u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, HP, MISUPAY, DORMANCY) "
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
        "SELECT I, 0, '회원' || I, '010-1234-' || (1000 + I), IIF(MOD(I, 10) = 0, 1000, 0), 0 FROM N;"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, MISUPAY, DORMANCY) "
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
        "SELECT 100000 + I, 0, '휴면' || I, 0, 1 FROM N;"
        "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS, PROGWEEKS) VALUES (7, '헬스', 1, '월화수목금토일');"
        "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, PGSTARTDATE, "
        "PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE) VALUES (1, 1, '정상', '2026-12-01 10:00:00', 7, "
        "'2026-12-01', '2027-02-28', '06:00:00', '22:00:00', 0);"
        "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE, PUCOUNT, VISITCNT) "
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
        "SELECT I, 1, MOD(I, 40) + 1, DATEADD(I * 90 MINUTE TO TIMESTAMP '2026-12-01 06:00:00'), 7, 1, 1 FROM N;"_s
            .arg(kMembers));
}

// The windows are locals of the tests and are gone by now, so none of them outlives the desk whose
// database it reads.
void ReportStreaming::cleanup()
{
    m_desk.reset();
}

// Firebird freezes the monitoring tables at their first read within a transaction. Each call
// therefore opens a transaction of its own, else a second call would repeat the first count, and
// leaves that transaction out of the result.
int ReportStreaming::openTransactions()
{
    fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                         "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION"_s);
    auto row = st.executeReturning();
    return row ? row->at(0).toInt() : -1;
}

// The first slice is already in the grid when the choice returns; the rest needs the event loop,
// which first turns in QTRY_VERIFY2. The complete list is read separately through the service and
// serves as the expected value.
void ReportStreaming::firstRowsShowBeforeTheWholeListWhichEqualsTheListReadInOneGo()
{
    for (const WindowCase &c : windowCases()) {
        const auto window = c.make(dm());
        const GridTable whole = c.longList(dm());
        // Guards the test itself: a list that fits into the first slice would be finished at once
        // and show nothing about streaming.
        QVERIFY2(whole.rowCount() > ReportWindow::kFirstRows, c.name);
        c.chooseLong(*window);
        QVERIFY2(window->isLoading(), c.name);
        QCOMPARE(window->grid()->rowCount(), ReportWindow::kFirstRows);
        QVERIFY2(window->windowTitle().endsWith(u"(읽는 중)"_s), qPrintable(window->windowTitle()));
        QTRY_VERIFY2(!window->isLoading(), c.name);
        QVERIFY2(window->isWhole(), c.name);
        QCOMPARE(window->grid()->table().columns(), whole.columns());
        QCOMPARE(rowsOf(window->grid()->table()), rowsOf(whole));
        // The count is written with Korean digit grouping, so 1050 rows would appear as "1,050"
        // and a plain number would not be found.
        QVERIFY2(window->windowTitle().contains(QLocale(QLocale::Korean).toString(whole.rowCount())),
                 qPrintable(window->windowTitle()));
        // The reading mark stands in brackets, so a title without an opening bracket shows that it
        // was taken away and not just followed by the count.
        QVERIFY2(!window->windowTitle().contains(u'('), qPrintable(window->windowTitle()));
        QVERIFY2(window->btnSave->isEnabled(), c.name);
    }
}

// The window object lives on after the click, held by the unique_ptr, which is why its grid can
// still be asked for its row count after closing.
void ReportStreaming::closingInTheMiddleStopsAndLetsTheTransactionGo()
{
    for (const WindowCase &c : windowCases()) {
        const int before = openTransactions();
        const auto window = c.make(dm());
        window->show();
        c.chooseLong(*window);
        QVERIFY2(window->isLoading(), c.name);
        // Exactly one transaction more than before: the reading keeps a single one open across its
        // slices.
        QCOMPARE(openTransactions(), before + 1);
        click(window.get(), u"btnClose"_s);
        QVERIFY2(!window->isLoading(), c.name);
        QCOMPARE(openTransactions(), before);
        const int shown = window->grid()->rowCount();
        // Gives a slice that was still queued the chance to arrive; without turning the event loop
        // an unstopped reading would go unnoticed.
        QTest::qWait(50);
        QCOMPARE(window->grid()->rowCount(), shown);
    }
}

// The short list may be complete as soon as it is chosen or may need the event loop; the test
// accepts both. The extra wait comes after loading has ended, so that late rows of the abandoned
// list would show up in the comparison.
void ReportStreaming::choosingAgainInTheMiddleShowsOnlyTheNewList()
{
    for (const WindowCase &c : windowCases()) {
        const int before = openTransactions();
        const auto window = c.make(dm());
        c.chooseLong(*window);
        QVERIFY2(window->isLoading(), c.name);
        c.chooseShort(*window);
        QTRY_VERIFY2(!window->isLoading(), c.name);
        QTest::qWait(50);
        const GridTable shortList = c.shortList(dm());
        QVERIFY2(shortList.rowCount() > 0, c.name);
        QCOMPARE(rowsOf(window->grid()->table()), rowsOf(shortList));
        QVERIFY2(window->isWhole(), c.name);
        QCOMPARE(openTransactions(), before);
    }
}

// The click slots are called directly, as disabled buttons would swallow real clicks and leave the
// refusal inside the slots untested.
void ReportStreaming::aPartialListRefusesHandOffsSortingAndFilters()
{
    const WindowCase c = windowCases().at(0);
    const auto window = c.make(dm());
    bool handedOver = false;
    // The three hooks set here raise one shared flag. None is set for SMS, so the refusal of
    // btnSmsClick shows just in the number of messages.
    ListActionHooks hooks;
    hooks.chooseExportFile = [&](QWidget *) {
        handedOver = true;
        return std::pair{QString(), QString()};
    };
    hooks.preview = [&](QWidget *, const GridPrintJob &) { handedOver = true; };
    hooks.labels = [&](QWidget *, const QList<LabelMember> &) { handedOver = true; };
    window->setHooks(hooks);
    QHeaderView *header = window->grid()->view()->horizontalHeader();

    // While reading, and after "중지" with a part of the list read.
    for (const bool stopped : {false, true}) {
        // The first pass lets the list finish, so the second begins from a whole list and has to
        // become partial again.
        c.chooseLong(*window);
        if (stopped) {
            click(window.get(), u"btnStop"_s);
            QVERIFY(window->windowTitle().endsWith(u"(읽다가 중지)"_s));
            QTest::qWait(50);
            // The count is still that of the first slice after the event loop has turned, so the
            // stop took effect before a second slice.
            QCOMPARE(window->grid()->rowCount(), ReportWindow::kFirstRows);
        }
        QVERIFY(!window->isWhole());
        for (QPushButton *button : {window->btnSave, window->btnPrint, window->btnSms, window->btnLabel})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        // Cleared right before the four calls, so that the size of 4 below means one message for
        // each refused hand-off.
        m_desk->asker.messages.clear();
        window->btnSaveClick();
        window->btnPrintClick();
        window->btnSmsClick();
        window->btnLabelClick();
        QVERIFY(!handedOver);
        QCOMPARE(m_desk->asker.messages.size(), size_t(4));
        // Sorting and filters are checked in the reading pass, on both sides of its end: locked
        // while slices arrive, usable once the list is whole.
        if (!stopped) {
            QVERIFY(!header->sectionsClickable());
            QVERIFY(!findNamed<QLineEdit>(window->grid(), u"filter:CUSTNAME"_s)->isEnabled());
            QTRY_VERIFY(!window->isLoading());
            QVERIFY(header->sectionsClickable());
            QVERIFY(findNamed<QLineEdit>(window->grid(), u"filter:CUSTNAME"_s)->isEnabled());
        }
    }
}

QTEST_MAIN(ReportStreaming)
#include "test_report_streaming.moc"
