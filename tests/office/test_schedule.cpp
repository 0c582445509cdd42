// The schedule screen through its widgets against a fresh embedded database:
// the day memos written, changed, kept empty and deleted through the memo
// dialog, the keys that leave the month, the month buttons and menu, and what
// the window keeps and sends when it goes.

#include "controls/ui/MainMessage.h"
#include "office/ui/uMemo.h"
#include "office/ui/uSchedule.h"
#include "shell/ui/OfficeScreens.h"
#include "shell/ui/AppStart.h"
#include "shell/ui/uMyMenu.h"
#include "store/FbClient.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/MainWindowStandIn.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every TB_SCHEDULE row as SDDATE "=" SDMEMO, in date order.
QStringList memoRows(const fb::Attachment &db)
{
    // A transaction of its own sees only committed rows, so a memo the screen wrote but did not
    // commit would be missing here.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // Ordering by SDIDNO within a day gives a settled order if a day ever has two rows, and such a
    // second row shows up in the comparisons.
    fb::Statement st(tr, u"SELECT SDDATE, SDMEMO FROM TB_SCHEDULE ORDER BY SDDATE, SDIDNO"_s);
    auto rs = st.query();
    QStringList rows;
    while (rs.next())
        rows << rs.value(0).toText() + u'=' + rs.value(1).toText();
    return rows;
}

} // namespace

// The cases drive the real form, while the memo dialog runs through the runner set in
// openSchedule(): a test first hands its work to inMemo(), then presses the key or button that
// opens the dialog. That call returns after the dialog is done, so the results can be checked on
// the next line.
class ScheduleScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoIsStoredChangedKeptEmptyAndDeleted();
    void memoClosesWithoutStoringAndRefusesTooLongText();
    void monthShowsOnlyItsOwnMemos();
    void keysLeaveTheMonthAtItsEnds();
    void monthButtonsAndMenuMoveTheMonth();
    void keepsItsSizeAndSendsTheCursorBack();
    void theNavigatorOpensItOnce();
    void weekdayHeadersReadInKoreanOnAnyLocale();

private:
    TDm &dm() { return *m_desk->dm; }
    // The runner reads m_inMemo each time a dialog opens, so a test can change the work between
    // clicks on the same form. Each form gets m_main as its main window.
    std::unique_ptr<TFrmSchedule> openSchedule()
    {
        auto form = std::make_unique<TFrmSchedule>(dm(), &m_main);
        form->setMemoRunner([this](QDialog &d) {
            d.show();
            m_memoTitle = d.windowTitle();
            // Taken before the work runs, so it is the text the dialog opened with and not what
            // the test typed.
            m_memoText = child<QPlainTextEdit>(&d, u"memMemo"_s)->toPlainText();
            if (m_inMemo)
                m_inMemo(static_cast<TFrmMemo &>(d));
            // Work that leaves the dialog open counts as a cancel, so nothing waits for a user. A
            // dialog closed by its buttons or keys passes on its own result.
            const int result = d.isVisible() ? int(QDialog::Rejected) : d.result();
            d.hide();
            return result;
        });
        form->show();
        return form;
    }
    // The memo dialog's work: what it showed lands in m_memoTitle and m_memoText.
    void inMemo(std::function<void(TFrmMemo &)> work) { m_inMemo = std::move(work); }

    std::unique_ptr<TestDesk> m_desk;
    // Lives as long as the test object and not just for one case, so its focusSearch count carries
    // over until a test resets it.
    MainWindowStandIn m_main;
    // Stays in place until inMemo() replaces it or init() clears it; several clicks in a row would
    // run the same work.
    std::function<void(TFrmMemo &)> m_inMemo;
    QString m_memoTitle;
    QString m_memoText;
};

void ScheduleScreen::init()
{
    // Tuesday 10 February 2015: a February that fills four week rows.
    m_desk = std::make_unique<TestDesk>(QDateTime(QDate(2015, 2, 10), QTime(9, 0)));
    // If this fails, QtTest skips the test function, so dm() does not follow a null pointer.
    QVERIFY(m_desk->dm);
    // The work of an earlier case may hold references to that function's locals, which no longer
    // exist; running it again would touch dead variables.
    m_inMemo = {};
}

void ScheduleScreen::cleanup()
{
    // The forms are locals of the test functions and are already destroyed here, so none is left
    // using the desk's TDm.
    m_desk.reset();
}

void ScheduleScreen::memoIsStoredChangedKeptEmptyAndDeleted()
{
    auto form = openSchedule();
    QWidget *calendar = form->calendar();
    QCOMPARE(form->selectedDate(), QDate(2015, 2, 10));

    // Enter on the calendar opens today's memo, empty; Enter in the text is a new line.
    inMemo([](TFrmMemo &memo) {
        typeText(memo.memMemo, u"회의"_s);
        QTest::keyClick(memo.memMemo, Qt::Key_Return);
        typeText(memo.memMemo, u"청소"_s);
        // Enter in the text must not press a default button. If it did, the memo would be stored
        // without its second line.
        QVERIFY(memo.isVisible());
        click(&memo, u"btnSave"_s);
    });
    // The key opens the dialog, runs the work and stores the memo before keyClick() returns.
    QTest::keyClick(calendar, Qt::Key_Return);
    QCOMPARE(m_memoTitle, u"메모"_s);
    QCOMPARE(m_memoText, QString());
    // The day is stored as eight digits, year first, so sorting the text also sorts the dates.
    QCOMPARE(memoRows(dm().Database()), QStringList{u"20150210=회의\n청소"_s});
    // The form already has the new memo without a refresh.
    QCOMPARE(form->memoOf(QDate(2015, 2, 10)), u"회의\n청소"_s);

    // "메모 " opens it with the stored text; saving changes the same row.
    inMemo([](TFrmMemo &memo) {
        memo.memMemo->setPlainText(u"회의 취소"_s);
        click(&memo, u"btnSave"_s);
    });
    click(form.get(), u"btnMemo"_s);
    QCOMPARE(m_memoText, u"회의\n청소"_s);
    // The whole table is compared, so a second row for the same day would fail here as well as a
    // text left unchanged.
    QCOMPARE(memoRows(dm().Database()), QStringList{u"20150210=회의 취소"_s});

    // Saved empty, the row stays with an empty memo.
    inMemo([](TFrmMemo &memo) {
        memo.memMemo->clear();
        click(&memo, u"btnSave"_s);
    });
    click(form.get(), u"btnMemo"_s);
    // An empty memo and a day without a row look the same through memoOf(); only the table tells
    // them apart.
    QCOMPARE(memoRows(dm().Database()), QStringList{u"20150210="_s});

    // "삭제" asks; No keeps the row, Yes deletes it; a day without a row is fine.
    m_desk->asker.answer(false);
    click(form.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), std::size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, QString());
    QCOMPARE(m_desk->asker.messages[0].text, u"메모 내용을 삭제 하시겠습니까?"_s);
    QVERIFY(m_desk->asker.messages[0].enterSaysNo);
    QCOMPARE(memoRows(dm().Database()).size(), 1);
    m_desk->asker.answer(true);
    click(form.get(), u"btnDelete"_s);
    QCOMPARE(memoRows(dm().Database()), QStringList());
    QCOMPARE(form->memoOf(QDate(2015, 2, 10)), QString());
    m_desk->asker.answer(true);
    // The day has no row any more, yet the question still comes up. Three clicks give three
    // questions, and an error would have made it four.
    click(form.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), std::size_t(3)); // the questions alone, no error
}

void ScheduleScreen::memoClosesWithoutStoringAndRefusesTooLongText()
{
    auto form = openSchedule();
    // Each way out is tried in turn on the same form. Alt+Enter closes the dialog without storing,
    // whereas plain Enter in the text makes a new line.
    const struct
    {
        const char *way;
        std::function<void(TFrmMemo &)> close;
    } ways[] = {
        {"취소", [](TFrmMemo &memo) { click(&memo, u"btnCancel"_s); }},
        {"Esc", [](TFrmMemo &memo) { QTest::keyClick(memo.memMemo, Qt::Key_Escape); }},
        {"Alt+Enter", [](TFrmMemo &memo) { QTest::keyClick(memo.memMemo, Qt::Key_Return, Qt::AltModifier); }},
    };
    for (const auto &w : ways) {
        bool closed = false;
        inMemo([&](TFrmMemo &memo) {
            typeText(memo.memMemo, u"적지 않음"_s);
            w.close(memo);
            // Has to be read inside the work, because the runner hides the dialog afterwards in
            // any case.
            closed = !memo.isVisible();
        });
        click(form.get(), u"btnMemo"_s);
        QVERIFY2(closed, w.way);
        // The typed text must not reach the table; w.way in the failure message tells which way
        // out stored it.
        QVERIFY2(memoRows(dm().Database()).isEmpty(), w.way);
    }

    // A text longer than the column is refused; the dialog stays open with it.
    bool stillOpen = false;
    inMemo([&](TFrmMemo &memo) {
        // One character past the limit of 8000. The syllable is a single QChar, so size() counts
        // it as one and gives 8001.
        memo.memMemo->setPlainText(QString(8001, u'가'));
        click(&memo, u"btnSave"_s);
        stillOpen = memo.isVisible() && memo.memMemo->toPlainText().size() == 8001;
        // The refused save left the dialog open; cancelling closes it without a second attempt to
        // store the text.
        click(&memo, u"btnCancel"_s);
    });
    click(form.get(), u"btnMemo"_s);
    QVERIFY(stillOpen);
    QCOMPARE(m_desk->asker.messages.size(), std::size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"오류 알림"_s);
    QCOMPARE(m_desk->asker.messages[0].text, u"메모은(는) 8000자까지 입력할 수 있습니다."_s);
    QVERIFY(memoRows(dm().Database()).isEmpty());
}

void ScheduleScreen::monthShowsOnlyItsOwnMemos()
{
    // The rows sit on both sides of each end of February: 31 January and 1 March must stay out, 1
    // and 28 February must come in. They are stored before the form opens, so its first load has
    // to find them.
    fb::runScript(dm().Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20150131', '일월 끝');"
                                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20150201', '첫날');"
                                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (3, '20150228', '끝날');"
                                   "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (4, '20150301', '삼월');"_s);
    auto form = openSchedule();
    QCOMPARE(form->memoOf(QDate(2015, 2, 1)), u"첫날"_s);
    QCOMPARE(form->memoOf(QDate(2015, 2, 28)), u"끝날"_s);
    QCOMPARE(form->memoOf(QDate(2015, 1, 31)), QString());
    QCOMPARE(form->memoOf(QDate(2015, 3, 1)), QString());

    // Another desk's row shows after "새로고침".
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (5, '20150214', '발렌타인');"_s);
    // memoOf() answers from the month already loaded and does not ask the database, so the new row
    // stays unseen until the refresh.
    QCOMPARE(form->memoOf(QDate(2015, 2, 14)), QString());
    click(form.get(), u"btnRefresh"_s);
    QCOMPARE(form->memoOf(QDate(2015, 2, 14)), u"발렌타인"_s);

    // Moving to March loads that month's memos and drops February's, so 28 February is empty
    // afterwards although its row still exists.
    click(form.get(), u"btnNext"_s);
    QCOMPARE(form->memoOf(QDate(2015, 3, 1)), u"삼월"_s);
    QCOMPARE(form->memoOf(QDate(2015, 2, 28)), QString());
}

void ScheduleScreen::keysLeaveTheMonthAtItsEnds()
{
    auto form = openSchedule();
    QWidget *calendar = form->calendar();
    // Left and Right step one day across the month's end. Up in the first seven days goes to the
    // last day of the month before, not back a week: 3 January leads to 31 December, where seven
    // days back would be 27 December. From 7 February both give 31 January.
    const struct
    {
        QDate from;
        Qt::Key key;
        QDate to;
    } moves[] = {
        {QDate(2015, 2, 1), Qt::Key_Left, QDate(2015, 1, 31)},
        {QDate(2015, 2, 2), Qt::Key_Left, QDate(2015, 2, 1)},
        {QDate(2015, 2, 28), Qt::Key_Right, QDate(2015, 3, 1)},
        {QDate(2015, 2, 7), Qt::Key_Up, QDate(2015, 1, 31)},  // first seven days
        {QDate(2015, 2, 8), Qt::Key_Up, QDate(2015, 2, 1)},
        {QDate(2015, 2, 22), Qt::Key_Down, QDate(2015, 3, 1)}, // last seven days
        {QDate(2015, 2, 21), Qt::Key_Down, QDate(2015, 2, 28)},
        {QDate(2015, 12, 31), Qt::Key_Right, QDate(2016, 1, 1)},
        {QDate(2015, 1, 3), Qt::Key_Up, QDate(2014, 12, 31)},
    };
    for (const auto &m : moves) {
        // Each move starts from its own date, so a wrong landing in one row cannot shift the next.
        form->selectDate(m.from);
        QTest::keyClick(calendar, m.key);
        QCOMPARE(form->selectedDate(), m.to);
        // The year's label carries a trailing blank, the month's does not.
        QCOMPARE(form->lblYear->text(), QString::number(m.to.year()) + u' ');
        QCOMPARE(form->lblMonth->text(), QString::number(m.to.month()));
    }
    // The holidays follow the year shown.
    QVERIFY(form->holidays().value(QDate(2014, 9, 10)).red);
    // The last move of the table ended in December 2014, which is why a day of that year was red
    // just now. Jumping to 2016 must replace the whole set of holidays.
    form->selectDate(QDate(2016, 1, 1));
    QCOMPARE(form->holidays().value(QDate(2016, 2, 8)).names, QStringList{u"설날"_s});
}

void ScheduleScreen::monthButtonsAndMenuMoveTheMonth()
{
    auto form = openSchedule();
    QCOMPARE(child<QPushButton>(form.get(), u"btnMemo"_s)->text(), u"메모 "_s);
    QCOMPARE(form->btnPrev->toolTip(), u"이전 달"_s);
    form->selectDate(QDate(2015, 1, 31));
    click(form.get(), u"btnNext"_s);
    // February 2015 has no 31st, so the day is cut to the 28th.
    QCOMPARE(form->selectedDate(), QDate(2015, 2, 28));
    click(form.get(), u"btnPrev"_s);
    click(form.get(), u"btnPrev"_s);
    // The cut day is not remembered: two months back from 28 February is 28 December, not the 31st
    // that the walk began with.
    QCOMPARE(form->selectedDate(), QDate(2014, 12, 28));
    // Today comes from the desk's fixed clock, not from the machine's date.
    click(form.get(), u"btnToday"_s);
    QCOMPARE(form->selectedDate(), QDate(2015, 2, 10));

    // A right-click on "다음달" opens the months with the shown one ticked;
    // choosing one jumps to it in the shown year.
    form->selectDate(QDate(2015, 3, 31));
    // Emitting the signal takes the place of a real right-click. The menu opens without blocking,
    // so the test can look at it while it is up.
    emit form->btnNext->customContextMenuRequested(QPoint(2, 2));
    QMenu *menu = form->monthMenu();
    QVERIFY(menu->isVisible());
    QStringList captions, ticked;
    for (QAction *a : menu->actions()) {
        captions << a->text();
        if (a->isChecked())
            ticked << a->text();
    }
    QCOMPARE(captions.size(), 12);
    QCOMPARE(captions.first(), u"1"_s);
    QCOMPARE(captions.last(), u"12"_s);
    QCOMPARE(ticked, QStringList{u"3"_s});
    // The entries count from 0, so index 1 is February; the 31st of March is cut to the 28th
    // there.
    menu->actions().at(1)->trigger();
    // Triggering an action from code does not close the popup, so it is hidden by hand.
    menu->hide();
    QCOMPARE(form->selectedDate(), QDate(2015, 2, 28));
    emit form->btnPrev->customContextMenuRequested(QPoint(2, 2));
    // The same menu serves both buttons, and its tick has moved from March to the month now shown.
    QCOMPARE(menu->actions().at(1)->isChecked(), true);
    menu->actions().at(11)->trigger();
    menu->hide();
    QCOMPARE(form->selectedDate(), QDate(2015, 12, 28));
}

void ScheduleScreen::keepsItsSizeAndSendsTheCursorBack()
{
    const QString iniFile = dm().paths().iniFile();
    QCoreApplication::processEvents(); // messages of the windows of earlier cases
    // Set to 0 only after the waiting messages have been delivered; the other way round, a late
    // one could be counted as this form's.
    m_main.focusSearch = 0;
    auto form = openSchedule();
    QCOMPARE(form->size(), QSize(1024, 655));
    form->resize(900, 600);
    form->close();
    IniFile ini = IniFile::fromFile(iniFile);
    QCOMPARE(ini.readInteger(u"SCHEDULE"_s, u"WIDTH"_s, 0), 900);
    QCOMPARE(ini.readInteger(u"SCHEDULE"_s, u"HEIGHT"_s, 0), 600);
    // Closing stores the size but does not yet send the cursor back. The request goes out when the
    // form is destroyed and arrives once events are processed.
    QCOMPARE(m_main.focusSearch, 0);
    form.reset();
    QCoreApplication::processEvents();
    QCOMPARE(m_main.focusSearch, 1);

    // A new form takes up the stored 900 x 600 instead of the default 1024 x 655.
    form = openSchedule();
    QCOMPARE(form->size(), QSize(900, 600));
}

void ScheduleScreen::theNavigatorOpensItOnce()
{
    QWidget owner;
    // Owned by the parent widget, so it is not deleted here. The navigator is declared after that
    // parent and is therefore destroyed before it.
    auto *mdi = new QMdiArea(&owner);
    TMyMenu nav(dm(), mdi, &owner);
    // The navigator gets its office screens here, so this has to come before the first open().
    wireOfficeScreens(nav, dm());
    QVERIFY(nav.isWired(MenuOp::Schedule));
    nav.open(MenuOp::Schedule);
    // Opening the screen again must reuse the one already there, so the area still holds a single
    // window.
    nav.open(MenuOp::Schedule);
    QCOMPARE(mdi->subWindowList().size(), 1);
    QWidget *screen = mdi->subWindowList().first()->widget();
    QVERIFY(qobject_cast<TFrmSchedule *>(screen));
    QCOMPARE(screen->windowTitle(), u"일정관리"_s);
}

void ScheduleScreen::weekdayHeadersReadInKoreanOnAnyLocale()
{
    // The test runs in the C locale; the program sets its own at start.
    QVERIFY(QLocale::system().language() != QLocale::Korean);
    // This acts on the whole process, so cases running after it would see the program's locale.
    // QtTest runs the slots in the order they are declared, and this one is the last.
    prepareApplication(*qApp, u"pomispt"_s);
    // Column 0 is Sunday, so the week starts on Sunday whatever first weekday the locale has.
    const QStringList headers{u"일"_s, u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s};
    for (int column = 0; column < 7; ++column)
        QCOMPARE(TFrmSchedule::weekdayCaption(column), headers.at(column));
}

QTEST_MAIN(ScheduleScreen)
#include "test_schedule.moc"
