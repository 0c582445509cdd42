// The member account screen, opened through the navigator as the desk wires
// it, driven offscreen against a real embedded database with a recording
// asker and a pinned clock.

#include "controls/ui/DataGrid.h"
#include "members/Members.h"
#include "members/ui/uCustomInfo.h"
#include "programs/ui/uProgramSales.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/NavigatorDesk.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Opens the member account form through the navigator and checks it by what the widgets show,
// which messages the recording asker kept and what the database holds afterwards. A test first
// calls startDesk with a login level, then adds a member with a program sale, and only then opens
// the account, because the helpers all reach through the shared desk. Actions, grids and buttons
// are found by object name, and some slots are called directly to get past disabled entries. After
// a close or cancel, a test delivers the deferred deletes itself before it looks for what should
// be gone.
class TestMemberAccountScreen : public QObject
{
    Q_OBJECT

private:
    // Null until startDesk fills it and null again after cleanup, so no helper that uses it may
    // run before startDesk.
    std::unique_ptr<NavigatorDesk> desk;

    // The level passed here becomes the login level of the desk, and the level tests depend on it:
    // 1 gets every entry, 2 only some.
    void startDesk(int level)
    {
        // The pinned time is also a test value: dormancyClosesTheScreen expects exactly 2026-12-16
        // 09:00 in DORMTIME, so change both together.
        desk = std::make_unique<NavigatorDesk>(
            NavigatorDesk::Options{.level = level, .now = QDateTime(QDate(2026, 12, 16), QTime(9, 0))});
        QVERIFY(desk->dm);
        wireMemberScreens(*desk->nav, *desk->dm, desk->owner.get());
        // Qt reports a child widget as visible only while its ancestors are shown, and the test of
        // the embedded sale asks isVisible().
        desk->owner->show();
    }

    // A member with one program sale in the given state (sale id 100 + member id).
    int addMember(const QString &name, const QString &saleState = u"정상"_s)
    {
        MemberRecord m;
        m.custName = name;
        // Deliberately more than the 100,000 of the one sale inserted below: deleting that sale
        // must leave 300,000 - 100,000 = 200,000, which tells a subtraction from a reset to zero.
        m.totAmount = Money::fromUnits(300'000);
        m.issuedCnt = 1;
        // The id is read from m right after this call, so the save has to come before the sale is
        // inserted.
        Members(desk->dm->Database()).save(m);
        fb::runScript(desk->dm->Database(),
                      u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSSALEPAY) "
                      "VALUES (%1, %2, '%3', '2026-12-01 10:00:00', 100000);"_s.arg(100 + m.id)
                          .arg(m.id)
                          .arg(saleState));
        return m.id;
    }

    // Returns null when the navigator has no window for the member or the window holds another
    // kind of widget. For an account that is already open it gives back the same form, so tests
    // may call it again to reach that form.
    TFrmCustomSalesInfo *open(int id)
    {
        desk->nav->ViewCustomer(id);
        QMdiSubWindow *w = desk->nav->findChild(MenuOp::ViewCustomer, id);
        return w ? qobject_cast<TFrmCustomSalesInfo *>(w->widget()) : nullptr;
    }

    // The lookup goes by objectName through all descendants and gives null for an unknown name, so
    // renaming an action in the form means renaming it in these tests too.
    static QAction *action(TFrmCustomSalesInfo *f, const QString &name) { return f->findChild<QAction *>(name); }
    static DataGrid *grid(TFrmCustomSalesInfo *f, const QString &name) { return f->findChild<DataGrid *>(name); }
    static QPushButton *button(TFrmCustomSalesInfo *f, const QString &name)
    {
        return f->findChild<QPushButton *>(name);
    }

private slots:
    // QtTest calls this after each test and each data row, also when a QVERIFY has ended the test
    // early, so no desk is carried into the next one.
    void cleanup()
    {
        desk.reset();
    }

    void levelDecidesTheEntries_data()
    {
        // The second column says whether the reserved entries are expected to be enabled; level 1
        // counts as manager here, level 2 does not.
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("manager");
        QTest::newRow("level 1") << 1 << true;
        QTest::newRow("level 2") << 2 << false;
    }

    void levelDecidesTheEntries()
    {
        QFETCH(int, level);
        QFETCH(bool, manager);
        startDesk(level);
        TFrmCustomSalesInfo *f = open(addMember(u"홍길동"_s));
        QVERIFY(f);
        // With a row current, a disabled program entry can be put down to the level and not to a
        // missing selection.
        grid(f, u"grdPrograms"_s)->setCurrentRow(0);

        for (const QString &name : {u"actProgramEdit"_s, u"actProgramDelete"_s, u"actProgramRefund"_s})
            QVERIFY2(action(f, name)->isEnabled() == manager, qPrintable(name));
        // Pausing is not reserved: it is expected to be enabled at both levels.
        QVERIFY(action(f, u"actProgramPause"_s)->isEnabled());
        QCOMPARE(button(f, u"btnDormancy"_s)->isEnabled(), manager);
        // Lists without rows offer nothing to change.
        QVERIFY(!action(f, u"actSalesDelete"_s)->isEnabled());
        QVERIFY(!action(f, u"actVisitDelete"_s)->isEnabled());
    }

    void everyListsMenuEntryShowsItsCaption_data()
    {
        QTest::addColumn<QString>("list");
        for (const char *name : {"grdPrograms", "grdSales", "grdLockRent", "grdLockSales", "grdVisits"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The lists show their own actions as their context menu: the grid's
    // search comes first, and no entry is a blank line.
    void everyListsMenuEntryShowsItsCaption()
    {
        QFETCH(QString, list);
        startDesk(1);
        TFrmCustomSalesInfo *f = open(addMember(u"홍길동"_s));
        QVERIFY(f);
        QTableView *view = grid(f, list)->view();
        // With this policy Qt builds the context menu from the widget's own action list, so
        // checking view->actions() checks what the user would see.
        QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
        const QList<QAction *> entries = view->actions();
        QVERIFY(!entries.isEmpty());
        // In a Qt menu the text after the tab is shown in the shortcut column.
        QCOMPARE(entries.front()->text(), u"찾기\tCtrl+F"_s);
        for (QAction *entry : entries)
            QVERIFY2(entry->isSeparator() || !entry->text().isEmpty(), qPrintable(entry->objectName()));
    }

    // Every history list with one row, for the entries that need a current row.
    void addHistory(int id)
    {
        // Adds one row each for the sales, locker sales and visit lists; the program list already
        // has its row from addMember. The ids 21, 31 and 51 are fixed, so call this once per
        // database. Although it stands among the private slots, QtTest does not run it as a test,
        // because it takes a parameter.
        fb::runScript(desk->dm->Database(),
                      u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SSALEPAY, SITEMS) "
                      "VALUES (21, 'S1', %1, '판매', '2026-12-02 10:00:00', 5000, 1);"
                      "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME) VALUES (3, '남자');"
                      "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSCODE, LSNUMBER, LSPAY) "
                      "VALUES (31, %1, '2026-12-03 10:00:00', 3, 1, 3000);"
                      "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME) VALUES (7, '헬스');"
                      "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE) "
                      "VALUES (51, %1, '2026-12-04 08:00:00', 7);"_s.arg(id));
    }

    // Adds up the rows of the four history tables and the members not dormant, so a single number
    // drops when one document is deleted or one member is made dormant. A changed row does not
    // move it. QtTest skips this slot because it returns a value. RDB$DATABASE is Firebird's
    // one-row system table, which makes the sum come back once.
    int documents()
    {
        fb::Transaction tr(desk->dm->Database());
        fb::Statement st(tr, u"SELECT (SELECT COUNT(*) FROM TB_PROGSALES) + (SELECT COUNT(*) FROM TB_SALES) "
                             "+ (SELECT COUNT(*) FROM TB_LOCKERSALES) + (SELECT COUNT(*) FROM TB_PROGUSED) "
                             "+ (SELECT COUNT(*) FROM TB_CUSTOMER WHERE DORMANCY = 0) FROM RDB$DATABASE"_s);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt() : -1;
    }

    void levelTwoIsToldItHasNoRightAndNothingChanges()
    {
        startDesk(2);
        const int id = addMember(u"홍길동"_s);
        addHistory(id);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        for (const QString &g : {u"grdPrograms"_s, u"grdSales"_s, u"grdLockSales"_s, u"grdVisits"_s}) {
            // Each list gets a current row, and the next line confirms it, so the refusals below
            // cannot come from an empty selection.
            grid(f, g)->setCurrentRow(0);
            QCOMPARE(grid(f, g)->currentRow(), 0);
        }
        // Taken after all rows are inserted, so any later difference is due to a trigger.
        const int before = documents();

        // The slots are called directly because a disabled action or button would do nothing when
        // triggered; this way the check inside each slot is tested apart from the disabled
        // entries.
        const std::pair<const char *, void (TFrmCustomSalesInfo::*)()> triggers[] = {
            {"programEdit", &TFrmCustomSalesInfo::programEdit},
            {"programDelete", &TFrmCustomSalesInfo::programDelete},
            {"programRefund", &TFrmCustomSalesInfo::programRefund},
            {"salesDelete", &TFrmCustomSalesInfo::salesDelete},
            {"lockerSalesDelete", &TFrmCustomSalesInfo::lockerSalesDelete},
            {"visitDelete", &TFrmCustomSalesInfo::visitDelete},
            {"btnDormancyClick", &TFrmCustomSalesInfo::btnDormancyClick},
        };
        for (const auto &[what, trigger] : triggers) {
            // Cleared for each trigger, so the count of one below belongs to this trigger alone:
            // the refusal and no question before or after it.
            desk->asker.messages.clear();
            desk->asker.answer(true); // a question, if one were asked, would be answered Yes
            (f->*trigger)();
            QVERIFY2(desk->asker.messages.size() == 1, what);
            QCOMPARE(desk->asker.messages[0].title, u"알림"_s);
            QCOMPARE(desk->asker.messages[0].text, u"권한이 없습니다."_s);
            QCOMPARE(desk->asker.messages[0].icon, Asker::Icon::Error);
            QVERIFY2(!f->embedded(), what);
            QCOMPARE(documents(), before);
        }
        // At level 1 the dormancy button closes the account; a refused click must leave it open.
        QVERIFY(desk->nav->findChild(MenuOp::ViewCustomer, id));
    }

    void aNewLoginSetsTheEntriesOfOpenAccounts()
    {
        startDesk(1);
        desk->dm->LogInInfo().FUserName = u"마스터"_s;
        // This test uses a real main window with its own navigator, because Login() belongs to it.
        // Both navigators work on the same dm, so addMember still writes to the database this
        // window reads.
        TFrmMain main(*desk->dm);
        wireMemberScreens(main.navigator(), *desk->dm, &main);
        TLogInInfo next;
        main.navigator().wireModal(MenuOp::Login, [](QWidget *o) { return std::make_unique<QDialog>(o); });
        // Takes the place of running the dialog: it copies next into the login info and reports
        // Accepted. next is captured by reference, so each assignment before main.Login() decides
        // who logs in.
        main.navigator().setDialogRunner([&](QDialog &) {
            desk->dm->LogInInfo() = next;
            return int(QDialog::Accepted);
        });
        const int id = addMember(u"홍길동"_s);
        addHistory(id);
        main.navigator().ViewCustomer(id);
        QMdiSubWindow *w = main.navigator().findChild(MenuOp::ViewCustomer, id);
        QVERIFY(w);
        auto *f = qobject_cast<TFrmCustomSalesInfo *>(w->widget());
        QVERIFY(f);
        for (const QString &g : {u"grdPrograms"_s, u"grdSales"_s, u"grdLockSales"_s, u"grdVisits"_s})
            grid(f, g)->setCurrentRow(0);

        const QStringList reserved{u"actProgramEdit"_s, u"actProgramDelete"_s, u"actProgramRefund"_s,
                                   u"actSalesDelete"_s, u"actLockSalesDelete"_s, u"actVisitDelete"_s};
        // Checks the reserved actions and the dormancy button against the expected right, while
        // pause must stay enabled either way, so a form that simply disabled everything would
        // fail.
        const auto expectLevelOne = [&](bool manager) {
            for (const QString &name : reserved)
                QVERIFY2(action(f, name)->isEnabled() == manager, qPrintable(name));
            QCOMPARE(button(f, u"btnDormancy"_s)->isEnabled(), manager);
            QVERIFY(action(f, u"actProgramPause"_s)->isEnabled());
        };
        expectLevelOne(true);

        next = TLogInInfo{u"직원"_s, 2, true};
        // The form was opened before this login and is not opened again, so the login itself has
        // to update its entries.
        QVERIFY(main.Login());
        expectLevelOne(false);

        next = TLogInInfo{u"마스터"_s, 1, true};
        // Going back to level 1 shows that the entries are also enabled again, not just taken
        // away.
        QVERIFY(main.Login());
        expectLevelOne(true);
    }

    void programTimesShowToTheMinuteAndEveryColumnFitsItsText()
    {
        startDesk(1);
        const int id = addMember(u"시간고객"_s);
        fb::runScript(desk->dm->Database(), u"UPDATE TB_PROGSALES SET PGSTARTTIME = '06:30:00', PGENDTIME = '22:00:00', "
                                      "PGSTARTDATE = '2026-12-01', PGENDDATE = '2027-02-28'"_s);
        // A desk with a larger screen font than this machine's.
        QFont larger = desk->owner->font();
        // The font is enlarged before the account is opened, so the column widths have to come
        // from the font in use and not from fixed numbers.
        larger.setPointSize(14);
        desk->owner->setFont(larger);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        DataGrid *programs = grid(f, u"grdPrograms"_s);
        QCOMPARE(programs->rowCount(), 1);
        QCOMPARE(programs->displayText(0, u"PGSTARTTIME"_s), u"06:30"_s);
        QCOMPARE(programs->displayText(0, u"PGENDTIME"_s), u"22:00"_s);

        // Every shown column of the list is as wide as its caption and its text.
        QHeaderView *header = programs->view()->horizontalHeader();
        // Cells and header can have different fonts, so each text is measured with the metrics of
        // the part that draws it.
        const QFontMetrics cells = programs->view()->fontMetrics();
        const QFontMetrics captions = header->fontMetrics();
        const QList<GridColumn> &columns = programs->columns();
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns[c].visible)
                continue;
            // The wider of the caption and the text of row 0, the only row, decides. The section
            // must be strictly wider, since a width equal to the bare text leaves no room for
            // margins.
            const int needed = std::max(cells.horizontalAdvance(programs->displayText(0, columns[c].field)),
                                        captions.horizontalAdvance(columns[c].caption));
            QVERIFY2(header->sectionSize(c) > needed,
                     qPrintable(u"%1: %2 <= %3"_s.arg(columns[c].field).arg(header->sectionSize(c)).arg(needed)));
        }
    }

    void refundedSaleIsNeitherEditedNorPaused()
    {
        startDesk(1);
        TFrmCustomSalesInfo *f = open(addMember(u"환불고객"_s, u"환불"_s));
        QVERIFY(f);
        grid(f, u"grdPrograms"_s)->setCurrentRow(0);

        f->programEdit();
        f->programPause();

        // One message per call: the edit and the pause are both refused at level 1 too, because of
        // the sale's state.
        QCOMPARE(desk->asker.messages.size(), size_t(2));
        for (const auto &m : desk->asker.messages) {
            QCOMPARE(m.title, u"알림"_s);
            QCOMPARE(m.text, u"환불처리된 거래건입니다."_s);
        }
        QVERIFY(!f->embedded());
        QVERIFY(f->isTopPanelVisible());
    }

    void oneWindowPerMember()
    {
        startDesk(1);
        const int first = addMember(u"첫째"_s);
        const int second = addMember(u"둘째"_s);
        TFrmCustomSalesInfo *f = open(first);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), u"첫째"_s);
        // Minimized first, so that opening the member again must restore the window as well as
        // find it.
        desk->nav->findChild(MenuOp::ViewCustomer, first)->showMinimized();

        QCOMPARE(open(first), f);
        QVERIFY(!desk->nav->findChild(MenuOp::ViewCustomer, first)->isMinimized());
        QCOMPARE(desk->mdi->subWindowList().size(), 1);
        // A null result would also differ from f; the window count on the next line is what proves
        // that a second account opened.
        QVERIFY(open(second) != f);
        QCOMPARE(desk->mdi->subWindowList().size(), 2);
        // A member that does not exist opens nothing.
        QVERIFY(!open(9999));
        QCOMPARE(desk->mdi->subWindowList().size(), 2);
    }

    void newProgramSaleIsEmbeddedAndCancelBringsThePanelBack()
    {
        startDesk(2);
        TFrmCustomSalesInfo *f = open(addMember(u"등록고객"_s));
        QVERIFY(f);
        QVERIFY(button(f, u"btnProgram"_s)->isEnabled());

        button(f, u"btnProgram"_s)->click();
        auto *sale = qobject_cast<TFrmProgramSales *>(f->embedded());
        QVERIFY(sale);
        QVERIFY(!f->isTopPanelVisible());
        QVERIFY(sale->isVisible());

        QPushButton *cancel = sale->findChild<QPushButton *>(u"btnCancel"_s);
        QVERIFY(cancel);
        cancel->click();
        // The test runs no event loop, so objects given to deleteLater would linger. Delivering
        // the deferred deletes here lets the last check prove that the cancelled form is really
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f->embedded());
        QVERIFY(f->isTopPanelVisible());
        QCOMPARE(f->findChildren<TFrmProgramSales *>().size(), 0);
    }

    void deletingAProgramSaleAsksAndShowsTheNewTotals()
    {
        startDesk(1);
        const int id = addMember(u"삭제고객"_s);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        DataGrid *programs = grid(f, u"grdPrograms"_s);
        programs->setCurrentRow(0);

        // First answered No, and the row must survive; the same call answered Yes then deletes it.
        desk->asker.answer(false);
        f->programDelete();
        QCOMPARE(programs->rowCount(), 1);

        desk->asker.answer(true);
        f->programDelete();
        QCOMPARE(desk->asker.messages.size(), size_t(2)); // the two questions, no error
        QCOMPARE(desk->asker.messages.back().text, u"선택한 매출을 정말로 삭제하시겠습니까?"_s);
        QVERIFY(desk->asker.messages.back().enterSaysNo);
        QCOMPARE(programs->rowCount(), 0);
        // 300,000 from addMember less the deleted sale's 100,000, read from the open form, which
        // must refresh itself.
        QCOMPARE(f->findChild<QLineEdit *>(u"TOTAMOUNT"_s)->text(), u"200,000"_s);
        QCOMPARE(Members(desk->dm->Database()).load(id)->issuedCnt, 0);
    }

    void editOpensTheRecordOnceAndItsSaveRenamesTheAccount()
    {
        startDesk(1);
        const int id = addMember(u"Kim"_s);
        TFrmCustomSalesInfo *f = open(id);
        QVERIFY(f);
        f->btnEditClick();
        f->btnEditClick();
        // The account plus one record window: the second click must not open another.
        QCOMPARE(desk->mdi->subWindowList().size(), 2);
        auto *record = qobject_cast<TFrmCustomInfo *>(desk->mdi->activeSubWindow()->widget());
        QVERIFY(record);
        QCOMPARE(record->memberId(), id);

        QLineEdit *name = record->findChild<QLineEdit *>(u"CUSTNAME"_s);
        // Emptied first because keyClicks types at the cursor and would otherwise add to the old
        // name.
        name->clear();
        QTest::keyClicks(name, u"Lee"_s);
        record->findChild<QPushButton *>(u"btnSave"_s)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(desk->mdi->subWindowList().size(), 1); // the record closed after saving
        QCOMPARE(desk->nav->findChild(MenuOp::ViewCustomer, id)->windowTitle(), u"Lee"_s);
        // The same account form, never reopened, must show the saved name in its field as well as
        // in its title.
        QCOMPARE(f->findChild<QLineEdit *>(u"CUSTNAME"_s)->text(), u"Lee"_s);
    }

    void dormancyClosesTheScreen()
    {
        startDesk(1);
        const int id = addMember(u"휴면고객"_s);
        QVERIFY(open(id));
        desk->asker.answer(true);
        // The account is already open, so open() returns that form. It is not kept in a variable,
        // as the click leads to its deletion.
        open(id)->btnDormancyClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!desk->nav->findChild(MenuOp::ViewCustomer, id));

        // Read in a new transaction, so the values seen are those the screen has committed.
        fb::Transaction tr(desk->dm->Database());
        fb::Statement st(tr, u"SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
        st.set(u"id"_s, id);
        auto rs = st.query();
        QVERIFY(rs.next());
        QCOMPARE(rs.value(0).toInt(), 1);
        QCOMPARE(rs.value(1).toText(), u"desk"_s);
        QCOMPARE(rs.value(2).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }
};

// Creates the QApplication that widgets need and runs the private slots. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMemberAccountScreen)
#include "test_member_account_screen.moc"
