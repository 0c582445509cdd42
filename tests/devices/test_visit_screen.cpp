// The visit screen offscreen against a real embedded database, with a pinned
// clock, a recording asker and a recorded sound player: what it lists, what
// the entry writes, automatic entry, failures, closing and the wiring.

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "devices/ui/uVisit.h"
#include "shell/ui/DeviceScreens.h"
#include "shell/ui/uMyMenu.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for the main window: keeps the messages screens post to it.
class MainStub : public QObject
{
public:
    // Action and parameter of each caught message, in order of arrival; init empties the list
    // before each test.
    QList<std::pair<int, int>> messages;
    // Takes posted messages ahead of QObject's own dispatch. Returning true marks the event as
    // handled; other event types go on to the base class.
    bool event(QEvent *e) override
    {
        if (e->type() == MainMessageEvent::kType) {
            const auto *m = static_cast<MainMessageEvent *>(e);
            messages << std::pair{m->action(), m->param()};
            return true;
        }
        return QObject::event(e);
    }
};

// 2026-12-16 is a Wednesday.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0));

} // namespace

// One database serves the whole run and is not emptied between tests, so each test adds its own
// member and checks only rows that carry that member's or sale's id. The clock, the asker, the
// message list and the settings file are shared too, and init resets them.
class TestVisitScreen : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so dm goes before the clock, asker and folder it was
    // built from.
    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{kNow};
    std::unique_ptr<TDm> dm;
    MainStub mainWindow;
    QStringList sounds;
    // Counters instead of fixed ids, because rows of earlier tests are still in the tables. Sales
    // start at 1000, so a sale id cannot be mistaken for a member id in a comparison.
    int nextMember = 1;
    int nextSale = 1000;

    // Must run before the screen under test is opened. TOP and LEFT come back as the window
    // position (340, 120), and CLOSE=1 shows up as the ticked chkAutoEntry box.
    void writeConf(bool autoEntry)
    {
        desk.writeConf(u"[APP]\nTYPE=1\n[SOUND]\nPLAY=1\nSEC=2\n[VISITFORM]\nTOP=120\nLEFT=340\nCLOSE=%1\n"_s.arg(
            autoEntry ? 1 : 0));
    }

    // Commits before returning, since the screen reads through other transactions and would not
    // see a pending row.
    int addMember(const QString &name)
    {
        const int id = nextMember++;
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (:id, :name)"_s);
        st.set(u"id"_s, id).set(u"name"_s, name).execute();
        tr.commit();
        return id;
    }

    // A sale of the program code for the member; returns its id.
    int addSale(int member, int progCode, const QDate &from, const QDate &to, const QString &kind = u"정상"_s)
    {
        const int id = nextSale++;
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, "
                             "PGSTARTDATE, PGENDDATE) VALUES (:id, :cust, :kind, :code, :sdate, :edate)"_s);
        st.set(u"id"_s, id).set(u"cust"_s, member).set(u"kind"_s, kind).set(u"code"_s, progCode);
        st.set(u"sdate"_s, from).set(u"edate"_s, to).execute();
        tr.commit();
        return id;
    }

    // First column of the first row, or -1 when there is no row, so a missing row differs from a
    // count of 0.
    int scalar(const QString &sql)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, sql);
        const auto row = st.executeReturning();
        return row ? row->at(0).toInt() : -1;
    }

    // "sale:VISITCNT" of the member's uses in the order written.
    QStringList usesOf(int member)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"SELECT PUPSIDNO, VISITCNT FROM TB_PROGUSED WHERE PUCUSTIDNO = :c "
                             "ORDER BY PROGUSEDIDNO"_s);
        st.set(u"c"_s, member);
        fb::ResultSet rs = st.query();
        QStringList out;
        while (rs.next())
            out << rs.value(0).toText() + u":"_s + rs.value(1).toText();
        return out;
    }

    // The QPointer turns null when the screen is deleted, which is how the tests notice that it
    // has closed. The sound player is installed before ReadData because tests look at the sounds
    // as soon as this returns.
    QPointer<TFrmVisit> open(int member)
    {
        auto *f = new TFrmVisit(*dm, &mainWindow);
        // Without this attribute close() would only hide the screen, and the waits for a null
        // pointer would time out.
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->setSoundPlayer([this](const QString &file) { sounds << QFileInfo(file).fileName(); });
        // Leaves only the sounds of the screen being opened, so a test that opens two can compare
        // the whole list each time.
        sounds.clear();
        f->ReadData(member);
        f->show();
        return f;
    }

    // The grid addresses cells by field name, while the tests use the screen's column constants;
    // this translates between them.
    static QString field(TFrmVisit *f, int column) { return f->grid()->columns().at(column).field; }
    static QString cell(TFrmVisit *f, int row, int column)
    {
        return f->grid()->displayText(row, field(f, column));
    }
    static bool ticked(TFrmVisit *f, int row) { return f->grid()->isChecked(row, field(f, TFrmVisit::ColTick)); }
    // Clicks the row's box as the operator does.
    static void clickTick(TFrmVisit *f, int row)
    {
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the view around it.
        QTableView *view = f->grid()->view();
        const QRect box = view->visualRect(view->model()->index(row, TFrmVisit::ColTick));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }
    static QPushButton *entry(TFrmVisit *f) { return child<QPushButton>(f, u"btnOk"_s); }

private slots:
    void initTestCase()
    {
        desk.makeStandalone();
        writeConf(false);
        QDir(desk.bin()).mkpath(u"sound"_s);
        // Empty files are enough here, as the recorder notes the file name and plays nothing.
        for (const QString &name : {u"ok.wav"_s, u"none.wav"_s, u"locker.wav"_s}) {
            QFile f(desk.bin() + u"/sound/"_s + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
        QVERIFY(dm->DataModuleCreate());
        // Four programs with different limits: 10 is open every day without a count, 11 allows
        // three uses a week from Monday to Friday, 12 allows ten uses in total, and 13 is open at
        // weekends only.
        fb::runScript(dm->Database(),
                      u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                      "VALUES (10, '헬스', 0, 0, '일월화수목금토');"
                      "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                      "VALUES (11, '수영', 1, 3, '월화수목금');"
                      "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                      "VALUES (12, 'PT', 3, 10, '일월화수목금토');"
                      "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGCNTFLAG, PROGCNT, PROGWEEKS) "
                      "VALUES (13, '주말요가', 0, 0, '토일');"
                      "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (1, '남자');"
                      "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (2, '골프')"_s);
    }

    void init()
    {
        QTest::qWait(20); // screens closed by the last test are deleted and have posted their message
        clock.set(kNow);
        asker.messages.clear();
        // Has to follow the wait above, or a late message from the previous test's screen would
        // land in the fresh list.
        mainWindow.messages.clear();
        // Undoes the CLOSE=1 that automaticEntry leaves in the file.
        writeConf(false);
    }

    // Of three running sales, two may be used on a Wednesday. One press of the entry button writes
    // a row for each of these, but only one row carries the visit.
    void twoTickedProgramsCountTheVisitOnce()
    {
        const int member = addMember(u"홍길동"_s);
        const int gym = addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31));
        const int swim = addSale(member, 11, QDate(2026, 12, 16), QDate(2027, 1, 15));
        addSale(member, 13, QDate(2026, 12, 1), QDate(2026, 12, 31)); // weekends only
        QPointer<TFrmVisit> f = open(member);

        QCOMPARE(f->windowTitle(), u"방문체크"_s);
        QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
        // LEFT is x and TOP is y.
        QCOMPARE(f->pos(), QPoint(340, 120));
        QCOMPARE(f->findChild<QLabel *>(u"lblName"_s)->text(), u"홍길동 님 환영합니다."_s);
        QCOMPARE(f->findChild<QLabel *>(u"lblLocker"_s)->text(), QString());
        QCOMPARE(f->grid()->rowCount(), 3);
        QStringList captions;
        // ColSalesId is the first hidden column, so this loop covers the captions the operator
        // sees, and the loop further down covers the rest.
        for (int c = 0; c < TFrmVisit::ColSalesId; ++c)
            captions << f->grid()->columns().at(c).caption;
        QCOMPARE(captions, (QStringList{u"선택"_s, u"프로그램명"_s, u"시작일"_s, u"종료일"_s, u"이용횟수"_s}));
        // By program name: 수영, 주말요가, 헬스.
        QCOMPARE(cell(f, 0, TFrmVisit::ColName), u"수영"_s);
        QCOMPARE(cell(f, 0, TFrmVisit::ColStart), u"2026-12-16"_s);
        QCOMPARE(cell(f, 0, TFrmVisit::ColEnd), u"2027-01-15"_s);
        QCOMPARE(cell(f, 0, TFrmVisit::ColUses), u"0 / 3"_s);
        QVERIFY(ticked(f, 0));
        // The days of program 13 are 토일 and the pinned day is 수, so the row is listed but gets a
        // text in place of a tick.
        QCOMPARE(cell(f, 1, TFrmVisit::ColTick), u"불가"_s);
        QCOMPARE(cell(f, 1, TFrmVisit::ColUses), u"요일 제한됨"_s);
        QVERIFY(!ticked(f, 1));
        QCOMPARE(cell(f, 2, TFrmVisit::ColUses), u"제한없음"_s);
        QVERIFY(ticked(f, 2));
        for (int c = TFrmVisit::ColSalesId; c < TFrmVisit::ColCount; ++c) {
            // Checks both the grid's own record of visibility and the state of the Qt view beneath
            // it, which could differ.
            QVERIFY(!f->grid()->isColumnVisible(field(f, c)));
            QVERIFY(f->grid()->view()->isColumnHidden(c));
        }
        // One sound for the whole screen, though one of the three rows is refused.
        QCOMPARE(sounds, QStringList{u"ok.wav"_s});

        QVERIFY(entry(f)->isEnabled());
        entry(f)->click();
        // Deletion is deferred to the event loop, so the test must spin it; f may not be used
        // after this.
        QTRY_VERIFY(!f);
        // Rows are written in grid order, 수영 before 헬스. The first has VISITCNT 1 and the second 0,
        // so summing the column gives one visit.
        QCOMPARE(usesOf(member), (QStringList{QString::number(swim) + u":1"_s, QString::number(gym) + u":0"_s}));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM TB_PROGUSED WHERE PUCUSTIDNO = %1 AND PUCOUNT = 1 AND PUYOIL = '수' "
                        "AND PUDATETIME = '2026-12-16 10:00:00'"_s.arg(member)),
                 2);
        // The message is posted, not sent, so it may arrive after the screen is gone. Two recorded
        // programs still give a single message.
        QTRY_COMPARE(mainWindow.messages, (QList<std::pair<int, int>>{{1, 0}}));
        QVERIFY(asker.messages.empty());

        // The next screen counts this week's use of the weekly program.
        clock.set(kNow.addDays(1));
        f = open(member);
        QCOMPARE(cell(f, 0, TFrmVisit::ColUses), u"1 / 3"_s);
        f->close();
    }

    void untickedProgramIsNotRecorded()
    {
        const int member = addMember(u"김철수"_s);
        addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31));
        const int swim = addSale(member, 11, QDate(2026, 12, 1), QDate(2026, 12, 31));
        QPointer<TFrmVisit> f = open(member);
        // The clicks below aim at cell positions, which need a window that is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(ticked(f, 0) && ticked(f, 1));

        clickTick(f, 1);
        QVERIFY(!ticked(f, 1));
        // One ticked row is enough for the entry button; it goes grey only when the last tick is
        // removed.
        QVERIFY(entry(f)->isEnabled());
        clickTick(f, 0);
        QVERIFY(!ticked(f, 0));
        QVERIFY(!entry(f)->isEnabled());
        // The space key ticks the current row again.
        f->grid()->setCurrentRow(0);
        QTest::keyClick(f->grid()->view(), Qt::Key_Space);
        QVERIFY(ticked(f, 0));
        QVERIFY(entry(f)->isEnabled());
        entry(f)->click();
        QTRY_VERIFY(!f);
        // With 헬스 unticked, 수영 is the only row written and carries the visit.
        QCOMPARE(usesOf(member), QStringList{QString::number(swim) + u":1"_s});
    }

    // Nine of ten uses are seeded, so the entry writes the tenth. That moves the sale's end from
    // 2027-02-28 to 2026-12-15, the day before the pinned date, which takes it off the list.
    void lastUseEndsTheSaleYesterday()
    {
        const int member = addMember(u"이영희"_s);
        const int pt = addSale(member, 12, QDate(2026, 12, 1), QDate(2027, 2, 28));
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUCOUNT) "
                             "VALUES (GEN_ID(GEN_TB_PROGUSED_IDNO, 1), :ps, :c, :at, 1)"_s);
        // The prepared statement is run again with fresh values for each day, and one commit makes
        // all nine rows visible to the screen.
        for (int day = 1; day <= 9; ++day)
            st.set(u"ps"_s, pt).set(u"c"_s, member).set(u"at"_s, QDateTime(QDate(2026, 12, day), QTime(8, 0)))
                .execute();
        tr.commit();

        QPointer<TFrmVisit> f = open(member);
        QCOMPARE(cell(f, 0, TFrmVisit::ColUses), u"9 / 10"_s);
        QVERIFY(ticked(f, 0));
        // A hidden column flags the sale whose next use is its last: 9 + 1 = 10.
        QCOMPARE(cell(f, 0, TFrmVisit::ColLastUse), u"1"_s);
        entry(f)->click();
        QTRY_VERIFY(!f);
        QCOMPARE(usesOf(member).size(), 10);
        // The difference is 0 only when the end date is exactly 2026-12-15; a missing row would
        // give -1 and fail.
        QCOMPARE(scalar(u"SELECT DATEDIFF(DAY FROM DATE '2026-12-15' TO PGENDDATE) FROM TB_PROGSALES "
                        "WHERE PROGSALESIDNO = %1"_s.arg(pt)),
                 0);

        // No longer listed: one empty row and no entry.
        f = open(member);
        // The row count alone cannot show an empty list, so the blank program name is checked as
        // well.
        QCOMPARE(f->grid()->rowCount(), 1);
        QCOMPARE(cell(f, 0, TFrmVisit::ColName), QString());
        QVERIFY(!entry(f)->isEnabled());
        QCOMPARE(sounds, QStringList{u"none.wav"_s});
        f->close();
    }

    void automaticEntry_data()
    {
        QTest::addColumn<bool>("usable");
        QTest::newRow("usable program: recorded") << true;
        QTest::newRow("nothing usable: closes without recording") << false;
    }

    void automaticEntry()
    {
        QFETCH(bool, usable);
        // Overrides the false written by init, and must come before open.
        writeConf(true);
        const int member = addMember(u"박자동"_s);
        // A refund and a sale that ended yesterday are never listed.
        addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31), u"환불"_s);
        addSale(member, 10, QDate(2026, 11, 1), QDate(2026, 12, 15));
        // Starts and ends on the pinned day, so both ends of the sale period must count as
        // included.
        if (usable)
            addSale(member, 10, QDate(2026, 12, 16), QDate(2026, 12, 16));
        QPointer<TFrmVisit> f = open(member);
        // One row in both cases: the usable sale, or the blank row that stands for an empty list.
        QCOMPARE(f->grid()->rowCount(), 1);
        QCOMPARE(entry(f)->isEnabled(), usable);
        QVERIFY(f->findChild<QCheckBox *>(u"chkAutoEntry"_s)->isChecked());

        // The pinned clock stops one millisecond short of two seconds while real time runs on for
        // 700 ms. The screen must still be there, so the countdown follows the given clock and not
        // real time.
        clock.set(kNow.addMSecs(1999));
        QTest::qWait(700);
        QVERIFY(f);
        clock.set(kNow.addSecs(2));
        QTRY_VERIFY(!f);
        QCOMPARE(usesOf(member).size(), usable ? 1 : 0);
        // Read afresh from disk after the screen has closed, to see that closing kept the switch
        // and the position.
        const IniFile conf = IniFile::fromFile(dm->paths().confFile());
        QCOMPARE(conf.readString(u"VISITFORM"_s, u"CLOSE"_s), u"1"_s);
        QCOMPARE(conf.readInteger(u"VISITFORM"_s, u"LEFT"_s, 0), 340);
        QCOMPARE(conf.readInteger(u"VISITFORM"_s, u"TOP"_s, 0), 120);
    }

    // The 골프 locker ended on 2026-12-15, yesterday, and the 남자 locker ends today. One expired
    // locker is enough to colour the whole line and change the sound, but entry stays allowed.
    void expiredLockerTurnsTheLineRed()
    {
        const int member = addMember(u"최사물"_s);
        addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31));
        // Ids are the member's id times ten, plus one for the second row, so the first can be
        // deleted by id later. The marker %2 occurs twice and a single arg call fills both.
        fb::runScript(dm->Database(),
                      u"INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKSTARTDATE, LKENDDATE) "
                      "VALUES (%1, %2, 2, 7, '2026-01-01', '2026-12-15');"
                      "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKSTARTDATE, LKENDDATE) "
                      "VALUES (%3, %2, 1, 12, '2026-01-01', '2026-12-16')"_s.arg(member * 10)
                          .arg(member)
                          .arg(member * 10 + 1));
        QPointer<TFrmVisit> f = open(member);
        auto *line = f->findChild<QLabel *>(u"lblLocker"_s);
        QCOMPARE(line->text(), u"남자 : 12 , 골프 : 7"_s);
        QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(entry(f)->isEnabled());
        QCOMPARE(sounds, QStringList{u"locker.wav"_s});
        f->close();

        // Ending today is not yet run out.
        fb::runScript(dm->Database(), u"DELETE FROM TB_LOCKERUSED WHERE LKUSEDIDNO = %1"_s.arg(member * 10));
        f = open(member);
        QVERIFY(!f->lockerExpired());
        QVERIFY(f->findChild<QLabel *>(u"lblLocker"_s)->palette().color(QPalette::WindowText) != QColor(Qt::red));
        QCOMPARE(sounds, QStringList{u"ok.wav"_s});
        f->close();
    }

    void failedEntryKeepsTheScreenOpen()
    {
        const int member = addMember(u"정실패"_s);
        const int sale = addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31));
        {
            // The exception is committed on its own because the trigger created next refers to it
            // by name.
            fb::Transaction tr(dm->Database());
            tr.execute(u"CREATE EXCEPTION E_VISIT_REFUSED '입장 거부'"_s);
            tr.commit();
        }
        {
            fb::Transaction tr(dm->Database());
            // The test on the sale id limits the refusal to this test's row; inserts for other
            // sales go through.
            tr.execute(u"CREATE TRIGGER TR_VISIT_REFUSE FOR TB_PROGUSED BEFORE INSERT AS BEGIN "
                       "IF (NEW.PUPSIDNO = %1) THEN EXCEPTION E_VISIT_REFUSED; END"_s.arg(sale));
            tr.commit();
        }
        QPointer<TFrmVisit> f = open(member);
        entry(f)->click();
        // Gives a wrongly requested close time to take effect, so that the visibility check means
        // something.
        QTest::qWait(50);
        QVERIFY(f && f->isVisible());
        QCOMPARE(asker.messages.size(), size_t(1));
        QCOMPARE(asker.messages.at(0).title, u"오류 메세지"_s);
        QCOMPARE(asker.messages.at(0).icon, Asker::Icon::Error);
        // The operator sees the general text, and the database's own message goes into the detail.
        QCOMPARE(asker.messages.at(0).text, TDm::engineErrorText());
        QVERIFY(asker.messages.at(0).detail.contains(u"입장 거부"_s));
        // After the failure the row is no longer ticked, nothing is stored and the main window has
        // heard nothing.
        QVERIFY(!ticked(f, 0));
        QVERIFY(usesOf(member).isEmpty());
        QVERIFY(mainWindow.messages.isEmpty());

        btnCancel(f)->click();
        QTRY_VERIFY(!f);
        // Leaving by the cancel button posts the same message as a recorded entry.
        QTRY_COMPARE(mainWindow.messages, (QList<std::pair<int, int>>{{1, 0}}));
        fb::runScript(dm->Database(), u"DROP TRIGGER TR_VISIT_REFUSE"_s);
    }

    void navigatorOpensAScreenPerRequest()
    {
        const int member = addMember(u"한방문"_s);
        addSale(member, 10, QDate(2026, 12, 1), QDate(2026, 12, 31));
        QWidget owner;
        auto *mdi = new QMdiArea(&owner);
        TMyMenu nav(*dm, mdi, &owner);
        QList<int> viewed;
        TMyMenu::RecordScreens members;
        // Stands in for the member record screen and notes which id was asked for.
        members.openExisting = [&](int id, QWidget *parent) {
            viewed << id;
            return new QWidget(parent);
        };
        members.openNew = [](const QString &, const QString &, QWidget *parent) { return new QWidget(parent); };
        nav.wireMembers(members);
        wireDeviceScreens(nav, *dm);

        nav.VisitCustomer(member);
        nav.VisitCustomer(member);
        QList<TFrmVisit *> screens;
        // The visit screens are top-level windows, not children of the MDI area. Filtering by
        // visibility and member leaves out windows of other tests.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<TFrmVisit *>(w); v && v->isVisible() && v->custId() == member)
                screens << v;
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens.at(0)->custId(), member);
        QVERIFY(screens.at(0)->testAttribute(Qt::WA_DeleteOnClose));

        // A double click on the name goes through the navigator to openExisting with this member's
        // id.
        QTest::mouseDClick(screens.at(0)->findChild<QLabel *>(u"lblName"_s), Qt::LeftButton);
        QCOMPARE(viewed, QList<int>{member});
        for (TFrmVisit *v : screens)
            v->close();
    }

private:
    static QPushButton *btnCancel(TFrmVisit *f) { return child<QPushButton>(f, u"btnCancel"_s); }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here for
// the test slots to be found.
QTEST_MAIN(TestVisitScreen)
#include "test_visit_screen.moc"
