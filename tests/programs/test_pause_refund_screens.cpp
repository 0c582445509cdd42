// The pause and refund screens driven through their widgets offscreen, against
// a fresh standalone database, with a recording asker and a pinned clock.

#include "members/CustInfo.h"
#include "programs/ui/uProgramPause.h"
#include "programs/ui/uProgramRefund.h"
#include "store/FbClient.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The sale inserted by init(). saleRow() and the SQL texts repeat the 11 as a literal.
constexpr int kSale = 11;
// The day the pinned clock shows. The refund screen proposes it for a new refund and stores it
// when a refund is cancelled.
const QDate kToday(2015, 4, 2);

} // namespace

// Every test follows one path: init() builds the data module and rows, open() loads a screen, the
// test sets widgets and clicks a button. The result is then read from three places: the messages
// in m_asker, the calls in m_finished, and the database through saleRow() and totAmount().
class PauseRefundScreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test and around each row of a data table, so
    // no case sees another's database.
    void init();
    void cleanup();

    void pauseShowsTheStoredSale();
    void pauseDaysAndEndFollowEachOther();
    void pauseEndFollowsDaysTypedFirstOrAgain();
    // Paired by name with the slot below: Qt Test calls the one ending in _data first to fill the
    // table. Renaming one alone leaves QFETCH without data.
    void pauseRefusesDatesThatAreNotDates_data();
    void pauseRefusesDatesThatAreNotDates();
    void pauseAppliedOrCancelled();
    void pauseStartKeysMoveBetweenFields();
    void refundShowsTheStoredRefundOrProposesToday();
    void refundChangedAndCancelled();
    void refundRefusesADateThatIsNotADate_data();
    void refundRefusesADateThatIsNotADate();
    void failedStoreIsShownAndTheScreenStays();
    void deskStaffIsRefusedARefund();

private:
    // A screen loaded with the sale, whose finished() calls are recorded.
    template <class Screen>
    std::unique_ptr<Screen> open(int salesCode = kSale)
    {
        // The tests keep the screen in a local variable, so it is gone before cleanup() resets the
        // data module it was built on.
        auto screen = std::make_unique<Screen>(*m_dm);
        // Connected before loading, so a finished() sent while loading would be recorded as well.
        connect(screen.get(), &EmbeddedSale::finished, this, [this](SaleFinish how) { m_finished.push_back(how); });
        screen->setCustInfo(memberCustInfo(7, u"00007"_s, u"홍길동"_s, QDate(2015, 3, 1), Money()));
        // A null pointer tells the test that the sale did not load; callers check it before
        // touching a widget.
        if (!screen->loadSale(salesCode))
            return nullptr;
        return screen;
    }

    // The column list is joined into the SQL text, so pass literals from the tests and no outside
    // input. A missing row gives an empty list, which fails the comparison.
    QVariantList saleRow(const QString &columns)
    {
        fb::Transaction tr(m_dm->Database());
        fb::Statement st(tr, u"SELECT "_s + columns + u" FROM TB_PROGSALES WHERE PROGSALESIDNO = 11"_s);
        auto rs = st.query();
        QVariantList values;
        if (!rs.next())
            return values;
        for (int i = 0; i < rs.columnNames().size(); ++i) {
            // Converted by the type the value holds, so that expected lists can be written
            // plainly: dates as QDate, integers and money as qint64. An amount of 30,000 comes out
            // as qint64(30000).
            const fb::Value &v = rs.value(i);
            if (std::holds_alternative<QDate>(v.data()))
                values << v.toDate();
            else if (std::holds_alternative<Money>(v.data()))
                values << v.toMoney().wholeUnits();
            else if (std::holds_alternative<qint64>(v.data()))
                values << v.toInt64();
            else
                values << v.toText();
        }
        return values;
    }

    qint64 totAmount()
    {
        fb::Transaction tr(m_dm->Database());
        fb::Statement st(tr, u"SELECT TOTAMOUNT FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 7"_s);
        auto rs = st.query();
        // The -1 marks a missing member and matches none of the totals expected here. QVERIFY
        // cannot be used in a function that returns a value.
        return rs.next() ? rs.value(0).toMoney().wholeUnits() : -1;
    }

    // Declared in the order they are built. m_dm is created from the other three and has to go
    // before them.
    std::unique_ptr<DeskFolder> m_desk;
    std::unique_ptr<RecordingAsker> m_asker;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<TDm> m_dm;
    // Gathers the finished() calls of all screens opened in a test, so a test that opens several
    // clears it in between.
    std::vector<SaleFinish> m_finished;
};

void PauseRefundScreens::init()
{
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    // Folder and configuration are written before the data module is created on that folder.
    m_desk->writeConf(u"[APP]\nTYPE=1\n"_s);
    m_asker = std::make_unique<RecordingAsker>();
    m_clock = std::make_unique<FixedClock>(QDateTime(kToday, QTime(10, 0)));
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), *m_asker, *m_clock);
    // When this fails, init() returns early and Qt Test does not run the test itself.
    QVERIFY(m_dm->DataModuleCreate());
    m_dm->LogInInfo() = TLogInInfo{u"마스터"_s, 1, true}; // refunds are for level 1
    // Qt Test uses one object for all tests, so records of the previous one would still be here.
    m_finished.clear();
    // A member with 100,000 of sales and a 1-month program from 2015-03-01,
    // paused from 03-10 to 03-17.
    fb::runScript(m_dm->Database(),
                  u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS) VALUES (1, '헬스 1개월', 1);"
                  "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT) "
                  "VALUES (7, '홍길동', '00007', 100000, 5000, 700, 1);"
                  "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSSALEPAY, "
                  "PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE, PGPAUSESTART, PGPAUESEEND, "
                  "PGREFUNDPAY, PGSBIGO) VALUES (11, 7, '보류', 1, 100000, '2015-03-01', '2015-04-07', '06:00:00', "
                  "'22:30:00', 1, '2015-03-10', '2015-03-17', 0, '첫 등록');"_s);
}

// Runs after failed tests too. The data module goes first because it was handed the asker, the
// clock and the folder's path.
void PauseRefundScreens::cleanup()
{
    m_dm.reset();
    m_clock.reset();
    m_asker.reset();
    m_desk.reset();
}

void PauseRefundScreens::pauseShowsTheStoredSale()
{
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u"프로그램 이용 보류/수정"_s);
    QCOMPARE(screen->pauseRecord().SALESCODE, kSale);
    QVERIFY(screen->pauseRecord().isEdit);
    // Texts as the operator sees them: the amount with a thousands separator, times without
    // seconds. The end date 04-07 is the stored one, 03-31 plus the 7 paused days.
    const std::pair<const char16_t *, const char16_t *> shown[] = {
        {u"edtProgramName", u"헬스 1개월"}, {u"edtMonths", u"1"},        {u"edtSalePay", u"100,000"},
        {u"edtStartDate", u"2015-03-01"},   {u"edtEndDate", u"2015-04-07"}, {u"edtStartTime", u"06:00"},
        {u"edtEndTime", u"22:30"},          {u"edtMemo", u"첫 등록"},      {u"edtPauseStart", u"2015-03-10"},
        {u"edtPauseEnd", u"2015-03-17"},
    };
    for (const auto &[name, text] : shown)
        QCOMPARE(edit(screen.get(), QString::fromUtf16(name))->text(), QString::fromUtf16(text));
    QVERIFY(edit(screen.get(), u"edtProgramName"_s)->isReadOnly());
    QVERIFY(edit(screen.get(), u"edtEndDate"_s)->isReadOnly());
    QCOMPARE(edit(screen.get(), u"edtMemo"_s)->placeholderText(), u"필요한  메모 이곳에 입력하세요."_s);
    QVERIFY(child<QCheckBox>(screen.get(), u"chkPause"_s)->isChecked());
    // The stored pause length.
    QCOMPARE(child<QSpinBox>(screen.get(), u"edtPauseDays"_s)->value(), 7);

    // An unknown sale is reported through the return value of loadSale alone, with no message box.
    QVERIFY(!open<TFrmProgramPause>(999));
    QVERIFY(m_asker->messages.empty());
}

void PauseRefundScreens::pauseDaysAndEndFollowEachOther()
{
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    QLineEdit *start = edit(screen.get(), u"edtPauseStart"_s);
    QLineEdit *end = edit(screen.get(), u"edtPauseEnd"_s);
    QSpinBox *days = child<QSpinBox>(screen.get(), u"edtPauseDays"_s);

    // 03-10 plus 10 days.
    days->setValue(10);
    QCOMPARE(end->text(), u"2015-03-20"_s);
    end->setText(u"2015-03-11"_s); // the end day is not counted
    QCOMPARE(days->value(), 1);
    // The end may lie before the start, so the spin box has to accept negative numbers.
    end->setText(u"2015-03-08"_s);
    QCOMPARE(days->value(), -2);

    // With the start not a date the two leave each other alone.
    start->setText(u"2015-03-3"_s);
    days->setValue(4);
    QCOMPARE(end->text(), u"2015-03-08"_s);
    end->setText(u"2015-03-30"_s);
    QCOMPARE(days->value(), 4);
    // A start that becomes a date moves the end by the days.
    start->setText(u"2015-03-20"_s);
    QCOMPARE(end->text(), u"2015-03-24"_s);
    QCOMPARE(days->value(), 4);
    // An end that is no date leaves the days.
    end->setText(u"2015-03-3"_s);
    QCOMPARE(days->value(), 4);
}

void PauseRefundScreens::pauseEndFollowsDaysTypedFirstOrAgain()
{
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    QLineEdit *start = edit(screen.get(), u"edtPauseStart"_s);
    QLineEdit *end = edit(screen.get(), u"edtPauseEnd"_s);
    QSpinBox *days = child<QSpinBox>(screen.get(), u"edtPauseDays"_s);
    // The operator types the number and moves on to the next field.
    const auto typeDays = [days](const QString &number) {
        // Real key events are sent because setValue() would skip what happens when editing ends.
        // The old number is selected first so that the typed one replaces it.
        days->setFocus();
        days->selectAll();
        QTest::keyClicks(days, number);
        // Tab ends the editing, which is the moment the last part of this test depends on.
        QTest::keyClick(days, Qt::Key_Tab);
        QVERIFY(!days->hasFocus());
    };
    screen->show();
    // Moving the focus by keys needs an active window; being visible is not enough.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    start->clear();
    end->clear();

    // The days come first: the end follows once the start is typed.
    typeDays(u"5"_s);
    // Without a start there is nothing to count from, so the end stays empty and the 5 days wait.
    QVERIFY(end->text().isEmpty());
    // Typed one character at a time: the start is no date until the last digit, and then the end
    // becomes 03-10 plus 5 days.
    QTest::keyClicks(start, u"2015-03-10"_s);
    QCOMPARE(end->text(), u"2015-03-15"_s);

    // The same number typed again over an emptied end computes it again.
    end->clear();
    // The box already holds 5, so QSpinBox sends no valueChanged. The end must be computed again
    // when the editing ends, or the field would stay empty.
    typeDays(u"5"_s);
    QCOMPARE(end->text(), u"2015-03-15"_s);
    QCOMPARE(days->value(), 5);
}

void PauseRefundScreens::pauseRefusesDatesThatAreNotDates_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty start") << QString() << u"2015-03-17"_s << u"보류 시작일 오류"_s;
    QTest::newRow("short start") << u"2015-3-10"_s << u"2015-03-17"_s << u"보류 시작일 오류"_s;
    // Well formed, but February has no 30th, so checking the pattern alone would let it through.
    QTest::newRow("no such day") << u"2015-02-30"_s << u"2015-03-17"_s << u"보류 시작일 오류"_s;
    // The start is checked first, so two wrong dates give one message, about the start.
    QTest::newRow("both wrong") << u"abc"_s << u"def"_s << u"보류 시작일 오류"_s;
    QTest::newRow("empty end") << u"2015-03-10"_s << QString() << u"보류 종료일 오류"_s;
    // Dates are taken with dashes only; the same day written with slashes is refused.
    QTest::newRow("end in other form") << u"2015-03-10"_s << u"2015/03/17"_s << u"보류 종료일 오류"_s;
}

void PauseRefundScreens::pauseRefusesDatesThatAreNotDates()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, title);
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    // Set before the dates, because changing the days rewrites the end. Set last, it would fill
    // the empty end of one row with 2015-04-09 and the case would pass as valid.
    child<QSpinBox>(screen.get(), u"edtPauseDays"_s)->setValue(30);
    edit(screen.get(), u"edtPauseStart"_s)->setText(start);
    edit(screen.get(), u"edtPauseEnd"_s)->setText(end);
    click(screen.get(), u"btnApply"_s);

    QCOMPARE(m_asker->messages.size(), size_t(1));
    QCOMPARE(m_asker->messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker->messages[0].title, title);
    QCOMPARE(m_asker->messages[0].text, u"보류 기간을 정확히 입력하세요."_s);
    QVERIFY(m_finished.empty());
    // Nothing was stored: 30 days would have moved the end to 04-30.
    QCOMPARE(saleRow(u"PGENDDATE"_s), QVariantList{QDate(2015, 4, 7)});
}

void PauseRefundScreens::pauseAppliedOrCancelled()
{
    {
        auto screen = open<TFrmProgramPause>();
        QVERIFY(screen);
        edit(screen.get(), u"edtMemo"_s)->setText(u"취소하면 남지 않음"_s);
        // Moves the pause end on the screen to 03-30; the row must still say 03-17 after Cancel.
        child<QSpinBox>(screen.get(), u"edtPauseDays"_s)->setValue(20);
        click(screen.get(), u"btnCancel"_s);
        QCOMPARE(m_finished, std::vector<SaleFinish>{SaleFinish::Cancelled});
        QCOMPARE(saleRow(u"PGSBIGO, PGENDDATE, PGPAUESEEND"_s),
                 (QVariantList{u"첫 등록"_s, QDate(2015, 4, 7), QDate(2015, 3, 17)}));
    }

    // The first screen is already destroyed by its block; its Cancelled entry has to go as well.
    m_finished.clear();
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    child<QCheckBox>(screen.get(), u"chkPause"_s)->setChecked(false);
    edit(screen.get(), u"edtPauseStart"_s)->setText(u"2015-03-12"_s);
    // Set after the start, so the end follows from both: 03-12 plus 3 days is 03-15.
    child<QSpinBox>(screen.get(), u"edtPauseDays"_s)->setValue(3);
    edit(screen.get(), u"edtMemo"_s)->setText(u"재개 'ok'"_s);
    click(screen.get(), u"btnApply"_s);

    QVERIFY(m_asker->messages.empty());
    QCOMPARE(m_finished, std::vector<SaleFinish>{SaleFinish::Saved});
    // The end date is 03-31 plus 3 days, 04-03, counted from the program's start and not from the
    // stored 04-07. The cleared box gives the normal state although days remain.
    QCOMPARE(saleRow(u"PGSGJONG, PGPAUSESTATE, PGENDDATE, PGPAUSESTART, PGPAUESEEND, PGSBIGO"_s),
             (QVariantList{u"정상"_s, qint64(0), QDate(2015, 4, 3), QDate(2015, 3, 12), QDate(2015, 3, 15),
                           u"재개 'ok'"_s}));
    QCOMPARE(totAmount(), qint64(100000));
}

void PauseRefundScreens::pauseStartKeysMoveBetweenFields()
{
    auto screen = open<TFrmProgramPause>();
    QVERIFY(screen);
    screen->show();
    // Exposed is enough here, since the test asks the screen for its own focus widget, which is
    // known even when the window is not active.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QLineEdit *start = edit(screen.get(), u"edtPauseStart"_s);
    const struct
    {
        Qt::Key key;
        const char16_t *goesTo;
    } keys[] = {{Qt::Key_Return, u"edtPauseEnd"}, {Qt::Key_Enter, u"edtPauseEnd"}, {Qt::Key_Down, u"edtPauseEnd"},
                {Qt::Key_Up, u"chkPause"}};
    for (const auto &k : keys) {
        // Set again for each key, because the previous one moved the focus away.
        start->setFocus();
        QTest::keyClick(start, k.key);
        QVERIFY(screen->focusWidget());
        QCOMPARE(screen->focusWidget()->objectName(), QString::fromUtf16(k.goesTo));
    }
    // The keys only navigate; the date must not change on the way.
    QCOMPARE(start->text(), u"2015-03-10"_s);
}

void PauseRefundScreens::refundShowsTheStoredRefundOrProposesToday()
{
    {
        auto screen = open<TFrmProgramRefund>();
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"프로그램 환불/수정"_s);
        // No refund date is stored, so the screen proposes the clock's day.
        QCOMPARE(edit(screen.get(), u"edtRefundDate"_s)->text(), u"2015-04-02"_s);
        QCOMPARE(edit(screen.get(), u"edtRefundPay"_s)->text(), u"0"_s);
        QCOMPARE(edit(screen.get(), u"edtProgramName"_s)->text(), u"헬스 1개월"_s);
        QCOMPARE(edit(screen.get(), u"edtMemo"_s)->placeholderText(), u"필요한  메모 이곳에 입력하세요."_s);
        QVERIFY(!child<QCheckBox>(screen.get(), u"chkRefundCancel"_s)->isChecked());
    }
    // Written directly to the row, so the next screen has to read it: a stored refund date takes
    // precedence over today.
    fb::runScript(m_dm->Database(), u"UPDATE TB_PROGSALES SET PGSGJONG = '환불', PGREFUNDDATE = '2015-03-20', "
                                    "PGREFUNDPAY = 30000 WHERE PROGSALESIDNO = 11"_s);
    auto screen = open<TFrmProgramRefund>();
    QVERIFY(screen);
    QCOMPARE(edit(screen.get(), u"edtRefundDate"_s)->text(), u"2015-03-20"_s);
    QCOMPARE(edit(screen.get(), u"edtRefundPay"_s)->text(), u"30,000"_s);
    // The amount already taken from the member's total. A change is reckoned against it.
    QCOMPARE(screen->refundRecord().orgrefundPay, Money::fromUnits(30000));
    QCOMPARE(screen->refundRecord().SALESCODE, kSale);
    QVERIFY(!open<TFrmProgramRefund>(999));
}

void PauseRefundScreens::refundChangedAndCancelled()
{
    // Each step opens a new screen on the row the previous step left, so the old amount is the one
    // stored last. The totals go 100,000 to 70,000 to 60,000 and back to 100,000. The inputs vary
    // on purpose: amounts with and without separator, a date with spaces around it, and an
    // unfinished date that is ignored when cancelling because today is stored instead.
    const struct
    {
        const char *what;
        QString pay;
        QString date;
        bool cancel;
        QVariantList wantRow; // state, pause flag, refund date, refund amount, memo
        qint64 wantTotal;
    } steps[] = {
        {"refund 30,000", u"30,000"_s, u"2015-03-20"_s, false,
         {u"환불"_s, qint64(0), QDate(2015, 3, 20), qint64(30000), u"메모 1"_s}, 70000},
        {"changed to 40,000", u"40000"_s, u" 2015-03-21 "_s, false,
         {u"환불"_s, qint64(0), QDate(2015, 3, 21), qint64(40000), u"메모 2"_s}, 60000},
        {"cancelled, the date field left as it was", u"40,000"_s, u"2015-03-2"_s, true,
         {u"정상"_s, qint64(0), kToday, qint64(0), u"메모 3"_s}, 100000},
    };
    int n = 0;
    for (const auto &s : steps) {
        m_finished.clear();
        auto screen = open<TFrmProgramRefund>();
        QVERIFY2(screen, s.what);
        edit(screen.get(), u"edtRefundPay"_s)->setText(s.pay);
        edit(screen.get(), u"edtRefundDate"_s)->setText(s.date);
        // The counter gives the numbers in the expected memos, so the steps cannot be reordered
        // without renumbering them.
        edit(screen.get(), u"edtMemo"_s)->setText(u"메모 %1"_s.arg(++n));
        child<QCheckBox>(screen.get(), u"chkRefundCancel"_s)->setChecked(s.cancel);
        click(screen.get(), u"btnApply"_s);

        // For the cancelling step this shows that the unfinished date raised no error.
        QVERIFY2(m_asker->messages.empty(), s.what);
        QCOMPARE(m_finished, std::vector<SaleFinish>{SaleFinish::Saved});
        QCOMPARE(saleRow(u"PGSGJONG, PGPAUSESTATE, PGREFUNDDATE, PGREFUNDPAY, PGSBIGO"_s), s.wantRow);
        QCOMPARE(totAmount(), s.wantTotal);
    }
}

void PauseRefundScreens::refundRefusesADateThatIsNotADate_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("empty") << QString();
    QTest::newRow("month 13") << u"2015-13-01"_s;
    // A two-digit year is refused, not completed to a century.
    QTest::newRow("too short") << u"15-03-20"_s;
    QTest::newRow("words") << u"어제"_s;
}

void PauseRefundScreens::refundRefusesADateThatIsNotADate()
{
    QFETCH(QString, date);
    auto screen = open<TFrmProgramRefund>();
    QVERIFY(screen);
    edit(screen.get(), u"edtRefundDate"_s)->setText(date);
    // A valid amount, so the date is the one thing to complain about.
    edit(screen.get(), u"edtRefundPay"_s)->setText(u"30000"_s);
    click(screen.get(), u"btnApply"_s);

    QCOMPARE(m_asker->messages.size(), size_t(1));
    QCOMPARE(m_asker->messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker->messages[0].title, u"환불일 오류"_s);
    QCOMPARE(m_asker->messages[0].text, u"환불일을 정확히 입력하세요."_s);
    QVERIFY(m_finished.empty());
    // The sale is still paused and nothing was refunded, so the date was checked before the first
    // write.
    QCOMPARE(saleRow(u"PGSGJONG, PGREFUNDPAY"_s), (QVariantList{u"보류"_s, qint64(0)}));
    QCOMPARE(totAmount(), qint64(100000));
}

void PauseRefundScreens::failedStoreIsShownAndTheScreenStays()
{
    auto pause = open<TFrmProgramPause>();
    auto refund = open<TFrmProgramRefund>();
    QVERIFY(pause && refund);
    // Closed after both screens have loaded, since open() itself needs the database. From here on,
    // storing fails.
    m_dm->Database().close();

    click(pause.get(), u"btnApply"_s);
    click(refund.get(), u"btnApply"_s);
    // One message from each screen: the error is caught there and does not escape from the click.
    QCOMPARE(m_asker->messages.size(), size_t(2));
    for (const auto &m : m_asker->messages) {
        QCOMPARE(m.icon, Asker::Icon::Error);
        QCOMPARE(m.title, u"오류 메세지"_s);
        QVERIFY(!m.text.isEmpty());
    }
    // No finished() means the screens stay open and keep what the operator typed.
    QVERIFY(m_finished.empty());
}

void PauseRefundScreens::deskStaffIsRefusedARefund()
{
    // Level 2 in place of the level 1 set by init(), which sets it anew for the next test.
    m_dm->LogInInfo() = TLogInInfo{u"직원"_s, 2, true};
    // Both ways through the button are tried, since storing a refund and cancelling one each need
    // the right.
    for (bool cancel : {false, true}) {
        // Cleared on each round so that the count of one below refers to this round.
        m_asker->messages.clear();
        auto screen = open<TFrmProgramRefund>();
        QVERIFY(screen);
        edit(screen.get(), u"edtRefundPay"_s)->setText(u"30,000"_s);
        // A valid date, so the refusal cannot come from the date check.
        edit(screen.get(), u"edtRefundDate"_s)->setText(u"2015-03-20"_s);
        child<QCheckBox>(screen.get(), u"chkRefundCancel"_s)->setChecked(cancel);
        click(screen.get(), u"btnApply"_s);

        QCOMPARE(m_asker->messages.size(), size_t(1));
        QCOMPARE(m_asker->messages[0].icon, Asker::Icon::Error);
        QCOMPARE(m_asker->messages[0].title, u"알림"_s);
        QCOMPARE(m_asker->messages[0].text, u"권한이 없습니다."_s);
        QVERIFY(m_finished.empty());
        QCOMPARE(saleRow(u"PGSGJONG, PGREFUNDPAY"_s), (QVariantList{u"보류"_s, qint64(0)}));
        QCOMPARE(totAmount(), qint64(100000));
    }
}

// Makes the main() that creates the application object and runs the slots. The moc include has to
// follow the class, because a class with Q_OBJECT defined in a .cpp file gets its generated code
// that way.
QTEST_MAIN(PauseRefundScreens)
#include "test_pause_refund_screens.moc"
