// The main window, the navigator, single instance and the server settings,
// driven offscreen with a recording asker.

#include "controls/ui/CallNotice.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "members/Members.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/MessageAsker.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "shell/ui/uNews.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "store/ui/uServerInfo.h"
#include "support/FakeSerialTransport.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QtEndian>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the screens that later subsystems build.
class Placeholder : public QWidget
{
public:
    using QWidget::QWidget;
};

struct Wiring
{
    QList<int> visited;
    QList<QString> found;
    // Filled by new members and new suppliers alike, because both are wired with the same
    // RecordScreens.
    QList<QString> newNames;
    int modalRuns = 0;
};

// Wires every operation of the navigator with stand-ins, so that the level
// rules can be seen apart from which screens exist yet.
void wireEverything(TMyMenu &nav, Wiring &w)
{
    // A modal entry is counted when its dialog is made, so modalRuns stays 0 if an operation is
    // given up before that point.
    for (MenuOp op : {MenuOp::CustGroupCode, MenuOp::ReCalculateDays, MenuOp::Reader, MenuOp::UserInfo,
                      MenuOp::UserList, MenuOp::About, MenuOp::LocalBackup, MenuOp::Backup}) {
        nav.wireModal(op, [&w](QWidget *owner) {
            ++w.modalRuns;
            return std::make_unique<QDialog>(owner);
        });
    }
    for (MenuOp op : {MenuOp::GoodsCode, MenuOp::GoodsReport, MenuOp::ReportJaego, MenuOp::PayReport,
                      MenuOp::ProgramCode, MenuOp::ProgReport, MenuOp::LockerCode, MenuOp::LockerRoom,
                      MenuOp::LockerReport, MenuOp::CustReport, MenuOp::DormancyReport, MenuOp::ZipcodeFJuso,
                      MenuOp::Employee, MenuOp::TimeSheet, MenuOp::Schedule, MenuOp::Account})
        nav.wireSingle(op, {menuOpName(op), 2, [](QWidget *parent) { return new Placeholder(parent); }});
    // openExisting opens a window for any number without looking in the database, so tests may
    // view member 5 or 12 without storing one. Only openNew keeps what it was given.
    TMyMenu::RecordScreens records;
    records.openExisting = [](int, QWidget *parent) { return new Placeholder(parent); };
    records.openNew = [&w](const QString &name, const QString &, QWidget *parent) {
        w.newNames << name;
        return new Placeholder(parent);
    };
    nav.wireMembers(records);
    nav.wireSuppliers(records);
    nav.wireFinder(MenuOp::FindCustomer, [&w](const QString &text, QWidget *) {
        w.found << text;
        return 0;
    });
    nav.wireFinder(MenuOp::FindCompany, [](const QString &, QWidget *) { return 0; });
    // Records the member and opens no window. A test of a card read therefore checks the visited
    // list and not the child windows.
    nav.wireVisit([&w](int id, QWidget *) {
        w.visited << id;
        return nullptr;
    });
    nav.wireNoneCustSales([](QWidget *parent) { return new Placeholder(parent); });
    nav.wireDownload([](const QString &, const QString &, const QString &, bool) {});
    // The runner answers at once in place of exec(), which would block the test in an event loop
    // with nobody there to close the dialog.
    nav.setDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
}

// Shows a real message box over the window and closes it with Enter as the
// operator does, once it has taken the keyboard; then the window system gives
// the window back its activation. False when the box never had the keyboard.
bool showAndCloseMessageBox(QWidget *window)
{
    bool boxWasActive = false;
    // A std::function, since the lambda starts itself again through a timer. The timers hold it by
    // reference, which works because error() below keeps this function on the stack while its box
    // is open.
    std::function<void(int)> pressEnter = [&](int tries) {
        QWidget *box = QApplication::activeModalWidget();
        // Waits for the box to be active, not just present, since the point is that the window
        // loses its activation and gets it back. When the tries are used up Enter is sent all the
        // same, so that error() returns and the test fails instead of hanging.
        if (box && (box->isActiveWindow() || tries <= 0)) {
            boxWasActive = box->isActiveWindow();
            QTest::keyClick(box, Qt::Key_Return);
        } else if (tries > 0) {
            QTimer::singleShot(10, [&pressEnter, tries] { pressEnter(tries - 1); });
        }
    };
    // Set before error() is called, because that call returns only when the box is closed; the
    // timer fires inside the box's own event loop. 300 tries at 10 ms apart give the box about 3
    // seconds.
    QTimer::singleShot(0, [&pressEnter] { pressEnter(300); });
    MessageAsker(window).error(u"보류 시작일 오류"_s, u"보류 기간을 정확히 입력하세요."_s);
    window->activateWindow();
    return boxWasActive && QTest::qWaitForWindowActive(window);
}

// Runs `ask` while a timer presses Enter on the message box it shows, as an
// operator who presses Enter by habit; what the box was and whether it was
// the only modal window on screen are given back.
template <typename Ask>
auto answerWithEnter(Ask ask)
{
    // Unlike showAndCloseMessageBox this does not wait for activation: the key is sent straight to
    // the box, where Enter presses the default button. The answer therefore tells which button is
    // the default.
    std::function<void(int)> pressEnter = [&](int tries) {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
        else if (tries > 0)
            QTimer::singleShot(10, [&pressEnter, tries] { pressEnter(tries - 1); });
    };
    QTimer::singleShot(0, [&pressEnter] { pressEnter(300); });
    // The timer must be running before this call, which blocks until the box is closed. The result
    // is that of `ask` itself, so a false here is the operator's No and not a sign that no box
    // came.
    return ask();
}

} // namespace

// Drives the real main window over a desk in a folder of its own. A test calls startDesk() first,
// with the settings it needs, then logIn() or startUp(). Questions are answered ahead through the
// recording asker, and the outcome is read from the child windows, the asker's messages and
// `wiring`. QtTest runs the private slots one after another on the same object, so a test must not
// rely on what an earlier one left in these fields.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The order of these fields counts: each object is built from ones above it, and destruction
    // runs the other way, so the window goes before the data module and the data module before its
    // asker and clock.
    std::unique_ptr<DeskFolder> desk;
    std::unique_ptr<RecordingAsker> asker;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TFrmMain> main;
    Wiring wiring;

    // Writes the settings files first and then builds the data module and the window over them, so
    // settings must be passed in here and not changed later. The extra texts are appended as they
    // are: they need a section header of their own, or their keys would fall into the section
    // before, such as [APP]. A QVERIFY that fails in here leaves only this function, not the test
    // that called it.
    void startDesk(const QString &extraConf = {}, const QString &extraInstall = {})
    {
        desk = std::make_unique<DeskFolder>();
        desk->makeStandalone();
        desk->writeInstall(DeskFolder::defaultInstall() + extraInstall);
        desk->writeConf(u"[APP]\nTYPE=1\n"_s + extraConf);
        asker = std::make_unique<RecordingAsker>();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        dm = std::make_unique<TDm>(AppPaths(desk->bin()), *asker, *clock);
        QVERIFY(dm->DataModuleCreate());
        main = std::make_unique<TFrmMain>(*dm);
        // Emptied in place, so that the address captured by the lambdas wired on the next line
        // stays the same for the whole test.
        wiring = Wiring();
        wireEverything(main->navigator(), wiring);
    }

    // Sets the level directly, without a login dialog or a password. A lower number means more
    // rights and 3 means nobody: logIn(2) gives FLogIn true and ApplyLevel(true), logIn(3) gives
    // false for both.
    void logIn(int level)
    {
        dm->LogInInfo().FLevel = level;
        dm->LogInInfo().FLogIn = level < 3;
        main->ApplyLevel(level < 3);
    }

    bool enabled(MenuAction a, const QString &menu = {}) { return main->menuAction(a, menu)->isEnabled(); }
    // Asks isHidden() and not isVisible(): the level tests never show the main window, and a child
    // of a window that is not shown is never visible, whatever the level rules did to it.
    bool visible(const QString &caption) { return !main->sideButton(caption)->isHidden(); }

private slots:
    // QtTest calls this after each test function and each data row, also after a failed one. The
    // window goes first because it was built on the data module.
    void cleanup()
    {
        main.reset();
        dm.reset();
    }

    // Enter on a question that deletes or gives up something answers No; on
    // any other question Yes. The splash of the start-up goes before the
    // first message shows, and only once.
    void messageBoxesOfTheRunningProgram()
    {
        MessageAsker boxes;
        QCOMPARE(answerWithEnter([&] { return boxes.askYesNo(u"확인"_s, u"선택한 고객을 활성화 하시겠습니까?"_s); }), true);
        QCOMPARE(answerWithEnter([&] { return boxes.confirmLoss(u"확인"_s, u"고객을 정말로 삭제하시겠습니까?"_s); }),
                 false);

        int cleared = 0;
        QWidget splash;
        splash.setWindowFlag(Qt::WindowStaysOnTopHint);
        splash.show();
        // Two questions have been shown already, yet the hook must still run: the first message is
        // counted from the moment the hook is set. The counter then shows that the warning uses it
        // up and the question after it does not run it again.
        boxes.setBeforeFirstMessage([&] {
            ++cleared;
            splash.hide();
        });
        // Starts as true, so the check at the end also fails if the timer never gets to look at
        // the splash.
        bool splashUpWhenShown = true;
        answerWithEnter([&] {
            // Fires when the event loop of the box runs, which is after the hook had its turn to
            // hide the splash.
            QTimer::singleShot(0, [&] { splashUpWhenShown = splash.isVisible(); });
            boxes.warning(u"DB 접속 오류"_s, u"데이터베이스에 연결할 수 없습니다."_s);
            return true;
        });
        answerWithEnter([&] { return boxes.askYesNo(u"확인"_s, u"다시 할까요?"_s); });
        QCOMPARE(cleared, 1);
        QVERIFY(!splashUpWhenShown);
    }

    void levelRules()
    {
        startDesk();
        QVERIFY(main->startUp(true));
        QCOMPARE(main->statusPane(0)->text(), u"접속IP:127.0.0.1"_s);
        QCOMPARE(main->statusPane(1)->text(), u"연결성공(단독)"_s);
        QCOMPARE(main->statusPane(3)->text(), u"장비:NONE:NONE CID:NONE:NONE"_s);

        // Nobody logged in: only the entries without a level.
        logIn(3);
        QVERIFY(!enabled(MenuAction::MemberGroups));
        QVERIFY(!enabled(MenuAction::FindMember));
        QVERIFY(!enabled(MenuAction::Backup));
        QVERIFY(enabled(MenuAction::CloseMain));
        QVERIFY(enabled(MenuAction::About));
        QVERIFY(visible(u"종    료"_s));
        QVERIFY(!visible(u"로그오프"_s));
        QVERIFY(!visible(u"회원 검색"_s));

        // Desk staff.
        logIn(2);
        QVERIFY(!enabled(MenuAction::MemberGroups));
        QVERIFY(enabled(MenuAction::FindMember));
        QVERIFY(enabled(MenuAction::NewMember));
        QVERIFY(enabled(MenuAction::NonMemberSale));
        QVERIFY(enabled(MenuAction::LockerRoom));
        QVERIFY(enabled(MenuAction::Operators));
        QVERIFY(!enabled(MenuAction::Backup));
        QVERIFY(!visible(u"회원 목록"_s));
        // The failing caption is printed, as the line number alone would not tell which of the
        // buttons was missing.
        for (const QString &c : {u"회원 검색"_s, u"신규 회원 등록"_s, u"상품 판매"_s, u"사물함 관리"_s, u"로그오프"_s})
            QVERIFY2(visible(c), qPrintable(c));
        QVERIFY(!visible(u"금전출납부"_s));
        QVERIFY(!visible(u"자료 백업"_s)); // backup is level 1 in both menus

        // Full rights, backup included in standalone mode.
        logIn(1);
        QVERIFY(enabled(MenuAction::MemberGroups));
        QVERIFY(enabled(MenuAction::Backup));
        QVERIFY(visible(u"자료 백업"_s));
        QVERIFY(visible(u"회원 목록"_s));
        QVERIFY(visible(u"매출 보고서"_s));

        // A lost or failed connection locks the menus again.
        main->ApplyLevel(false);
        // FLevel is still 1 here. The argument of ApplyLevel alone locks the entries that need a
        // level, while those without one, such as tiling the windows, stay usable.
        QVERIFY(!enabled(MenuAction::MemberGroups));
        QVERIFY(enabled(MenuAction::TileWindows));
    }

    // Even full rights do not enable an entry whose operation has no screen wired, so a menu
    // cannot lead to nothing. Closing the program needs no wired operation and stays enabled.
    void unwiredOperationsStayDisabled()
    {
        startDesk();
        // A second window on the same data module, because `main` had everything wired by
        // startDesk.
        TFrmMain bare(*dm);
        dm->LogInInfo().FLevel = 1;
        bare.ApplyLevel(true);
        QVERIFY(!bare.menuAction(MenuAction::MemberGroups)->isEnabled());
        QVERIFY(bare.menuAction(MenuAction::CloseMain)->isEnabled());
    }

    void searchBoxWithKeyboardReader()
    {
        // LEFT counts from 1: of ";9000001?" the 7 characters from the second one on are
        // "9000001", which leaves out the reader's start and end signs.
        startDesk(u"[READER]\nMODEL=KBTYPE\nLEFT=2\nLENGTH=7\n"_s);
        logIn(2);
        QLineEdit *box = main->searchBox();
        // Takes the place of the card lookup in the database; 0 means that no member has the card.
        main->hooks().findCustomerByCard = [](const QString &card) { return card == u"9000001" ? 42 : 0; };

        box->setText(u"5678"_s);
        QTest::keyClick(box, Qt::Key_Return);
        // A typed text that is no card read goes to the member finder as it stands, and the box is
        // emptied for the next entry.
        QCOMPARE(wiring.found, QList<QString>{u"5678"_s});
        QVERIFY(box->text().isEmpty());

        box->setText(u";9000001?"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(wiring.visited, QList<int>{42});

        // An unknown card: offer to register it; No does nothing.
        asker->answer(false);
        // The No was queued beforehand, since the question is asked and answered inside the key
        // press that follows.
        box->setText(u";9000002?"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(asker->messages.back().title, u"신규 고객 등록"_s);
        QCOMPARE(asker->messages.back().text, u"미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"_s);
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());

        box->clear();
        QTest::keyClick(box, Qt::Key_Return); // empty: nothing
        QTest::keyClick(box, Qt::Key_F2);
        // Enter on the empty box added nothing, while F2 opened the finder with an empty text.
        // That gives two entries, not three.
        QCOMPARE(wiring.found, (QList<QString>{u"5678"_s, QString()}));
    }

    void searchBoxWithSerialReader()
    {
        startDesk(u"[READER]\nMODEL=MS\n"_s);
        logIn(2);
        // The hook would return a member number above 0 for any card, so a lookup could not pass
        // unnoticed. With a serial reader Enter in the box must not treat typed digits as a card:
        // no lookup, no question, and the text stays.
        int lookups = 0;
        main->hooks().findCustomerByCard = [&lookups](const QString &) { return ++lookups; };
        main->searchBox()->setText(u"9000001"_s);
        QTest::keyClick(main->searchBox(), Qt::Key_Return);
        QCOMPARE(lookups, 0);
        QVERIFY(asker->messages.empty());
        QCOMPARE(main->searchBox()->text(), u"9000001"_s);
    }

    void singleAndPerRecordWindows()
    {
        startDesk();
        logIn(1);
        TMyMenu &nav = main->navigator();
        nav.open(MenuOp::GoodsCode);
        nav.open(MenuOp::LockerRoom);
        // The third call finds the window of the first and brings it to the front, so two windows
        // remain. Single windows are told apart by their operation, record windows by operation
        // and number.
        nav.open(MenuOp::GoodsCode);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        QCOMPARE(main->mdiArea()->activeSubWindow(), nav.findChild(MenuOp::GoodsCode));

        nav.ViewCustomer(5);
        nav.ViewCustomer(6);
        // Members 5 and 6 each get a window of their own beside the two single ones.
        QCOMPARE(main->mdiArea()->subWindowList().size(), 4);
        QMdiSubWindow *first = nav.findChild(MenuOp::ViewCustomer, 5);
        QVERIFY(first);
        // Viewing a member again must also bring a minimized window back, or the operator would
        // see nothing happen.
        first->showMinimized();
        nav.ViewCustomer(5);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 4);
        QVERIFY(!first->isMinimized());
        QCOMPARE(main->mdiArea()->activeSubWindow(), first);

        // The window is found by the member's number and not by its title, so the title may change
        // while it is open.
        nav.CustFormCaptionChanged(6, u"김영희"_s);
        QCOMPARE(nav.findChild(MenuOp::ViewCustomer, 6)->windowTitle(), u"김영희"_s);

        // Modal dialogs run through the runner and are freed afterwards.
        nav.open(MenuOp::CustGroupCode);
        QCOMPARE(wiring.modalRuns, 1);
        // The maker hands over a unique_ptr, so the dialog ends with the operation. Dialogs left
        // behind would pile up as children for as long as the program runs.
        QCOMPARE(main->findChildren<QDialog *>().size(), 0);
    }

    void newMemberAndSupplierNameChecks()
    {
        startDesk();
        logIn(2);
        // Written straight to the tables, so that the name checks have one member and one supplier
        // to run into.
        fb::runScript(dm->Database(), u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (1, '홍길동');"
                                      "INSERT INTO TB_COMPANY (COMPANYIDNO, SANGHO) VALUES (1, '(주)가나')"_s);
        TMyMenu &nav = main->navigator();
        main->searchBox()->setText(u"leftover"_s);

        // No text at all is a cancelled prompt, which is not the same as an empty text; both end
        // without a window.
        asker->answerText(std::nullopt); // cancelled at the name
        nav.ViewCustomer(-1);
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());

        // Two answers are queued because a known name leads to two prompts: first the name itself,
        // then whether to register it although it exists.
        asker->answerText(u"홍길동"_s);
        asker->answer(false);
        // Both 0 and -1 start a new member. The card number given along ends up in the title of
        // the new window.
        nav.ViewCustomer(0, u"9000009"_s);
        QCOMPARE(asker->messages.back().text, u"이미 등록된 이름이 있습니다.\r\n\r\n등록할까요?"_s);
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());
        QCoreApplication::processEvents(); // the main window's message clears the search box
        QVERIFY(main->searchBox()->text().isEmpty());

        asker->answerText(u"홍길동"_s);
        asker->answer(true);
        nav.ViewCustomer(0, u"9000009"_s);
        QCOMPARE(wiring.newNames, QList<QString>{u"홍길동"_s});
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(main->mdiArea()->subWindowList().front()->windowTitle(), u"신규 등록 [9000009]"_s);

        asker->answerText(u"새 회원"_s); // a new name: no question
        // Exactly one more message is expected, the prompt for the name. A question about a
        // duplicate would make it two.
        const auto asked = asker->messages.size();
        nav.ViewCustomer(-1);
        QCOMPARE(asker->messages.size(), asked + 1);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);

        // Suppliers take the same path with a check against their own table and a text of their
        // own.
        asker->answerText(u"(주)가나"_s);
        asker->answer(true);
        nav.ViewCompany(-1);
        QCOMPARE(asker->messages.back().text, u"이미 등록된 상호가 있습니다.\r\n\r\n등록할까요?"_s);
        QCOMPARE(main->mdiArea()->activeSubWindow()->windowTitle(), u"신규 거래처 등록"_s);
    }

    // A row says who is registered, what is typed at the prompt, which prompt must appear and
    // whether a window opens. Blanks count as nothing typed, for members and suppliers alike.
    void newRecordPromptAndEmptyAnswer_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("opens");
        QTest::newRow("member") << true << u"새 회원"_s << u"성명을 입력하세요"_s << true;
        QTest::newRow("member, nothing typed") << true << QString() << u"성명을 입력하세요"_s << false;
        QTest::newRow("member, blanks") << true << u"  "_s << u"성명을 입력하세요"_s << false;
        QTest::newRow("supplier") << false << u"새 상사"_s << u"상호를 입력하세요"_s << true;
        QTest::newRow("supplier, nothing typed") << false << QString() << u"상호를 입력하세요"_s << false;
        QTest::newRow("supplier, blanks") << false << u" "_s << u"상호를 입력하세요"_s << false;
    }

    void newRecordPromptAndEmptyAnswer()
    {
        QFETCH(bool, member);
        QFETCH(QString, answer);
        QFETCH(QString, prompt);
        QFETCH(bool, opens);
        startDesk();
        logIn(2);
        // Leaves only what the call below shows, so the count of one proves that an empty answer
        // is dropped silently and a new name raises no further question.
        asker->messages.clear();
        asker->answerText(answer);
        if (member)
            main->navigator().ViewCustomer(-1);
        else
            main->navigator().ViewCompany(-1);
        QCOMPARE(asker->messages.size(), size_t(1));
        QCOMPARE(asker->messages.front().title, u"신규 등록"_s);
        QCOMPARE(asker->messages.front().text, prompt);
        // A name that is accepted reaches the screen just as it was typed; one that is dropped
        // never gets there.
        QCOMPARE(wiring.newNames, opens ? QList<QString>{answer} : QList<QString>{});
        QCOMPARE(main->mdiArea()->subWindowList().size(), opens ? 1 : 0);
    }

    void nameCheckErrorIsShownWithItsTitle()
    {
        startDesk();
        logIn(2);
        // The search pieces' and the search copy's triggers read the column too.
        fb::runScript(dm->Database(), u"DROP TRIGGER TR_CUSTOMER_SEARCH; DROP TRIGGER TR_CUSTOMER_SEARCHROW"_s);
        // Without the column the search for an equal name fails in the database, which is the
        // error wanted here. The index has to go first, as Firebird does not drop a column that
        // something still depends on.
        fb::runScript(dm->Database(), u"DROP INDEX IX_CUSTOMER_CUSTNAME; ALTER TABLE TB_CUSTOMER DROP CUSTNAME"_s);
        asker->answerText(u"홍길동"_s);
        main->navigator().ViewCustomer(-1);
        QCOMPARE(asker->messages.back().title, u"성명 확인 오류 알림"_s);
        // When the check fails nothing is opened: the program cannot tell whether the name is
        // taken, so it does not go on as if it were free.
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());
    }

    void serverBackupAsksBeforeClosingWindows()
    {
        startDesk();
        logIn(1);
        TMyMenu &nav = main->navigator();
        nav.open(MenuOp::GoodsCode);
        nav.open(MenuOp::Account);
        nav.open(MenuOp::Schedule);
        // After a No nothing may have changed: the three windows stay and the backup dialog is not
        // even made.
        asker->answer(false);
        nav.Backup();
        QCOMPARE(asker->messages.back().text, u"사용중인 모든 화면을 종료합니다.\r\n종료할까요?"_s);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 3);
        QCOMPARE(wiring.modalRuns, 0);
        // After a Yes the windows are gone and the dialog has been made once.
        asker->answer(true);
        nav.Backup();
        QCOMPARE(main->mdiArea()->subWindowList().size(), 0);
        QCOMPARE(wiring.modalRuns, 1);
    }

    void callListAndCalls()
    {
        startDesk();
        QVERIFY(main->startUp(true));
        QVERIFY(main->callListPanel()->isHidden()); // caller ID "NONE"

        startDesk(u"[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyS1\n"_s);
        // Set before startUp(), so that the caller ID works on a fake line and not on the serial
        // port named in the settings.
        main->hooks().transports = [] { return std::make_unique<FakeSerialTransport>(); };
        QStringList notices;
        main->hooks().showCallNotice = [&](const QString &title, const QString &text) { notices << title << text; };
        QVERIFY(main->startUp(true));
        QVERIFY(!main->callListPanel()->isHidden());
        // The 0 says that the number belongs to no member, so a notice appears instead of an
        // account window.
        main->CidCallData(QDateTime(QDate(2026, 12, 16), QTime(10, 5)), u"0311234567"_s, 0);
        QCOMPARE(notices, (QStringList{u"      전화왔습니다."_s, u"미등록 전화번호 입니다.\r\rTEL : 0311234567"_s}));
        QCOMPARE(main->callList()->rowCount(), 1);
        QCOMPARE(main->callList()->value(0, u"TEL"_s).toString(), u"0311234567"_s);

        // A call that comes with a member's number opens that member's window directly.
        main->CidCallData(QDateTime(QDate(2026, 12, 16), QTime(10, 6)), u"0311112222"_s, 7);
        QCOMPARE(main->callList()->rowCount(), 2);
        QVERIFY(main->navigator().findChild(MenuOp::ViewCustomer, 7));

        // Double-clicking a listed call looks its number up again.
        main->hooks().findCustomerByTel = [](const QString &tel) { return tel == u"0311234567" ? 9 : 0; };
        // New calls are put on top, so the first call has moved from row 0 to row 1.
        QCOMPARE(main->callList()->value(1, u"TEL"_s).toString(), u"0311234567"_s);
        // The signal is emitted directly in place of a double click, so no position in the view
        // has to be worked out.
        emit main->callList()->rowActivated(1);
        QVERIFY(main->navigator().findChild(MenuOp::ViewCustomer, 9));
        emit main->callList()->rowActivated(0);
        // A notice adds two strings, its title and its text, so four strings are two notices in
        // the whole test. The number in row 0 is unknown to the hook, which returns 0 for it.
        QCOMPARE(notices.size(), 4);
    }

    // The main window becoming active again (a message box closed) leaves the
    // cursor in the child window's field the operator was typing in; with no
    // child window in use the search box takes it.
    void activationLeavesTheCursorInTheChildWindow()
    {
        startDesk();
        logIn(2);
        // A QPointer, because the field is deleted along with its screen when the child windows
        // are closed further down.
        QPointer<QLineEdit> field;
        main->navigator().wireSingle(MenuOp::Schedule, {u"일정관리"_s, 0, [&field](QWidget *parent) {
                                                            auto *screen = new QWidget(parent);
                                                            field = new QLineEdit(screen);
                                                            (new QVBoxLayout(screen))->addWidget(field);
                                                            return screen;
                                                        }});
        main->resize(1280, 800);
        main->show();
        main->activateWindow();
        // Only the active window can hold the keyboard focus, so the focus checks mean nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        main->navigator().open(MenuOp::Schedule);
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        QVERIFY(showAndCloseMessageBox(main.get()));
        QVERIFY(field->hasFocus());
        // The keys go to whatever has the focus and not to the field by name, so a cursor that had
        // moved to the search box would show in both texts.
        QTest::keyClicks(QApplication::focusWidget(), u"2026-12-20"_s);
        QCOMPARE(field->text(), u"2026-12-20"_s);
        QVERIFY(main->searchBox()->text().isEmpty());

        // Without a child window the cursor goes to the (cleared) search box.
        main->mdiArea()->closeAllSubWindows();
        main->searchBox()->setText(u"1234"_s);
        // The focus is first put somewhere else, so that finding it in the search box afterwards
        // is the work of the activation.
        main->callList()->setFocus();
        QVERIFY(showAndCloseMessageBox(main.get()));
        QVERIFY(main->searchBox()->hasFocus());
        QVERIFY(main->searchBox()->text().isEmpty());
    }

    // The call list shows a call's time and number whole beside each other at
    // the window's default size, with more calls than fit its height.
    void callListShowsItsTextsWhole()
    {
        startDesk(u"[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyS1\n"_s);
        main->hooks().transports = [] { return std::make_unique<FakeSerialTransport>(); };
        main->hooks().showCallNotice = [](const QString &, const QString &) {};
        QVERIFY(main->startUp(true));
        for (int i = 0; i < 20; ++i) {
            // The seconds run from 0 to 19, so every time differs and the last call, 14:15:19,
            // must be the one in row 0.
            main->CidCallData(QDateTime(QDate(2026, 12, 16), QTime(14, 15, i)),
                              i % 2 ? u"010-1234-5678"_s : u"031-234-5678"_s, 0);
        }
        main->resize(1280, 800);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        QTableView *view = main->callList()->view();
        // The scroll bar takes width from the columns, so the measurements below count only while
        // it is there.
        QVERIFY(view->verticalScrollBar()->isVisible());
        const QFontMetrics fm(view->font());
        // Qt's item views leave the focus frame margin plus one pixel free on both sides of a
        // text. A column that is narrower than text and margins cuts the text short with dots.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const std::pair<QString, int> columns[] = {{u"CALLTIME"_s, 0}, {u"TEL"_s, 1}};
        for (const auto &[field, column] : columns) {
            for (int row = 0; row < main->callList()->rowCount(); ++row) {
                const QString shown = main->callList()->displayText(row, field);
                QVERIFY2(view->columnWidth(column) >= fm.horizontalAdvance(shown) + margin, qPrintable(shown));
            }
        }
        QCOMPARE(main->callList()->displayText(0, u"CALLTIME"_s), u"2026-12-16 14:15:19"_s);
        // The header is as long as these two columns together, so no other column shows, and it
        // fits the viewport, so no sideways scrolling is needed.
        QCOMPARE(view->horizontalHeader()->length(), view->columnWidth(0) + view->columnWidth(1));
        QVERIFY(view->horizontalHeader()->length() <= view->viewport()->width());
    }

    // A member's account window, opened by a call after a restart whose last
    // session stored the window not maximised, fills its tab as always.
    void accountWindowFillsItsChildWindow()
    {
        startDesk(u"[CID]\nMODEL=SEEID\nCOMPORT=/dev/ttyS1\n"_s);
        wireMemberScreens(main->navigator(), *dm, main.get());
        main->hooks().transports = [] { return std::make_unique<FakeSerialTransport>(); };
        // The file is read, extended and saved again, so that the other settings in it are kept.
        // It has to be written before the first account window is opened.
        IniFile ini = IniFile::fromFile(dm->paths().iniFile());
        WindowPlacement stored;
        stored.rect = QRect(45, 115, 1008, 614);
        stored.write(ini, u"FrmCustomSalesInfo"_s);
        QVERIFY(ini.save(dm->paths().iniFile()));
        QList<int> ids;
        for (const QString &name : {u"홍길동"_s, u"김영희"_s}) {
            MemberRecord m;
            m.custName = name;
            // The count before the append is the last digit: 010-1234-5670 for the first member
            // and 010-1234-5671 for the second. The call below comes from the first.
            m.hp = u"010-1234-567"_s + QString::number(ids.size());
            Members(dm->Database()).save(m);
            ids << m.id;
        }
        QVERIFY(main->startUp(true));
        main->resize(1280, 800);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        // The first window after the start by a call, the next one from the navigator.
        const std::function<void(int)> opens[] = {
            [this](int id) { main->CidCallData(QDateTime(QDate(2026, 12, 16), QTime(10, 5)), u"010-1234-5670"_s, id); },
            [this](int id) { main->navigator().ViewCustomer(id); },
        };
        // Both ways of opening are checked, as the stored rectangle must not win in either.
        for (int i = 0; i < 2; ++i) {
            opens[i](ids[i]);
            QMdiSubWindow *w = main->navigator().findChild(MenuOp::ViewCustomer, ids[i]);
            QVERIFY(w && qobject_cast<TFrmCustomSalesInfo *>(w->widget()));
            QCOMPARE(main->mdiArea()->activeSubWindow(), w);
            // The child window has to fill the whole area and the screen the whole child window;
            // either one alone could still leave a gap.
            QCOMPARE(w->geometry(), main->mdiArea()->viewport()->rect());
            QCOMPARE(w->widget()->geometry(), w->contentsRect());
        }
    }

    void callNoticesStack()
    {
        CallNotice *first = CallNotice::popUp(u"      전화왔습니다."_s, u"미등록 전화번호 입니다.\r\rTEL : 02-1"_s, QString(), 0);
        // The sound file does not exist, and the notice must open all the same.
        CallNotice *second = CallNotice::popUp(u"      전화왔습니다."_s, u"미등록 전화번호 입니다.\r\rTEL : 02-2"_s,
                                               u"/nonexistent/call.wav"_s, 0);
        QCOMPARE(CallNotice::open().size(), 2);
        QCOMPARE(first->size(), QSize(260, 150));
        QCOMPARE(first->title(), u"      전화왔습니다."_s);
        QVERIFY(second->text().endsWith(u"TEL : 02-2"_s));
        QTest::qWait(400); // the slide
        // A smaller y is higher on the screen: the second notice sits above the first and does not
        // cover it.
        QVERIFY(second->pos().y() < first->pos().y());
        first->close();
        second->close();
        QTRY_COMPARE(CallNotice::open().size(), 0);
    }

    void logPanelAndMessages()
    {
        startDesk();
        QVERIFY(main->logPanel()->isHidden());
        QTest::mouseDClick(main->statusPane(6), Qt::LeftButton);
        QVERIFY(!main->logPanel()->isHidden());

        postMainMessage(main.get(), MainMessageEvent::ViewMember, 12);
        // The message is a posted event, so nothing happens until the event loop gets to run.
        QCoreApplication::processEvents();
        QVERIFY(main->navigator().findChild(MenuOp::ViewCustomer, 12));
    }

    void wiredOperations()
    {
        // The screens that exist so far; each later subsystem adds its own.
        startDesk();
        // A window of its own again, so that the list below holds only what wireShellScreens adds.
        TFrmMain fresh(*dm);
        wireShellScreens(fresh.navigator(), *dm);
        // The comparison is exact, order included, so an operation added to wireShellScreens has
        // to be added here too.
        QCOMPARE(fresh.navigator().wiredOperations(),
                 (QList<MenuOp>{MenuOp::UserInfo, MenuOp::UserList, MenuOp::Login, MenuOp::About,
                                MenuOp::DownloadUtil, MenuOp::ProgUpdate, MenuOp::Help, MenuOp::GotoBlog}));
        dm->LogInInfo().FLevel = 1;
        fresh.ApplyLevel(true);
        QVERIFY(fresh.menuAction(MenuAction::Operators)->isEnabled());
        QVERIFY(fresh.menuAction(MenuAction::BusinessInfo)->isEnabled());
        QVERIFY(!fresh.menuAction(MenuAction::MemberGroups)->isEnabled());
    }

    void newsWindow()
    {
        TestHttpServer http;
        http.files["/news"] = {200, "<html><body><h1>\xec\x83\x88 \xec\x86\x8c\xec\x8b\x9d</h1></body></html>", {}};
        startDesk({}, u"[Maker]\nNewsUrl=%1\n"_s.arg(http.url(u"/news"_s)));
        postMainMessage(main.get(), MainMessageEvent::OpenNews);
        TFrmNews *news = nullptr;
        // The page is fetched in the background, so the search is repeated until the window exists
        // and is visible.
        QTRY_VERIFY((news = main->findChild<TFrmNews *>()) && news->isVisible());
        // The page names no character set, so this also shows that its bytes are read as UTF-8.
        QVERIFY(news->page()->toPlainText().contains(u"새 소식"_s));

        // No address, or a page that is not there: no window.
        startDesk({}, u"[Maker]\nNewsUrl=%1\n"_s.arg(http.url(u"/missing"_s)));
        postMainMessage(main.get(), MainMessageEvent::OpenNews);
        // The server counts over both desks: one request for the first page and one for the
        // missing one. Waiting for the second makes sure that the page was really asked for before
        // its window is found absent.
        QTRY_COMPARE(http.requests, 2);
        // The request is counted before the program has dealt with the answer; the pause gives a
        // window that should not come the time to show up.
        QTest::qWait(50);
        QVERIFY(!main->findChild<TFrmNews *>());
    }

    void backgroundPicture()
    {
        startDesk();
        QTemporaryDir dir;
        const QString jpeg = dir.filePath(u"bg.jpg"_s);
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(jpeg, "JPG"));
        // Answers in place of the file dialog, which would block the test.
        main->hooks().chooseBackground = [&] { return jpeg; };
        main->menuAction(MenuAction::ChangeBackground)->trigger();
        QFile bmp(desk->bin() + u"/image/mainbg.bmp"_s);
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        // 30 bytes reach just to the end of the last field checked. In a BMP file the width is at
        // byte 18, the height at 22 and the bits per pixel at 28, all little-endian. The height
        // must be positive, which means rows stored from the bottom up.
        const QByteArray head = bmp.read(30);
        QCOMPARE(head.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<qint32>(head.constData() + 18), 300);
        QCOMPARE(qFromLittleEndian<qint32>(head.constData() + 22), 200);
        QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 28), quint16(24));

        // A file that is no picture: a message, and the old background stays.
        const QString broken = dir.filePath(u"broken.jpg"_s);
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        main->hooks().chooseBackground = [&] { return broken; };
        main->menuAction(MenuAction::ChangeBackground)->trigger();
        QCOMPARE(asker->messages.back().icon, Asker::Icon::Error);
        // The size is that of the first picture, so the broken file did not replace or empty the
        // stored one.
        QCOMPARE(QImage(desk->bin() + u"/image/mainbg.bmp"_s).size(), QSize(300, 200));
    }

    void singleInstance()
    {
        // The process number keeps test runs at the same time, and a desk running on this machine,
        // from holding the same key.
        const QString key = u"pomispt-test-%1"_s.arg(QCoreApplication::applicationPid());
        SingleInstance first(key);
        QVERIFY(first.acquire());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        SingleInstance second(key);
        QVERIFY(!second.acquire());
        // The second start does not just give way, it also asks the first to come forward. The
        // signal arrives through the event loop, hence the waiting check.
        QTRY_COMPARE(activated.size(), 1);
    }

    // What another user put in the shared temporary folder at the names a
    // lock and a socket there would have keeps nobody from starting: both
    // are in the private folder.
    void singleInstanceIgnoresFilesPlantedInTheTemporaryFolder()
    {
        QTemporaryDir shared;
        QTemporaryDir runtime;
        // Writable by everybody with the sticky bit set, as the system's temporary folder is.
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // A check that fails returns from the test at once; the guard still puts the variables
        // back for the tests that follow.
        auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", oldTmp);
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        });
        qputenv("TMPDIR", shared.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Makes sure that Qt follows the changed variable, since otherwise the files below would
        // be planted where nobody looks.
        QCOMPARE(QDir::tempPath(), shared.path());

        const QString key = SingleInstance::defaultKey();
        for (const QString &name : QStringList{key + u".lock"_s, key, key + u".sock"_s}) {
            QFile planted(QDir(shared.path()).filePath(name));
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("1\npomispt\nanother-desk\n");
            planted.close();
            // Only root may give a file to another user. For anyone else the files stay their own,
            // and the test still covers the names being taken.
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(planted.fileName()).constData(), 65534, 65534) == 0);
        }

        SingleInstance first(key);
        QVERIFY(first.acquire());
        // Shows that the lock went to the private folder, and the second instance below shows that
        // it still keeps others out there.
        QVERIFY(QFileInfo::exists(QDir(runtime.path()).filePath(key + u".lock"_s)));
        SingleInstance second(key);
        QVERIFY(!second.acquire());
    }

    void serverSettingsScreen()
    {
        startDesk();
        QStringList started;
        TFrmServerInfo screen(*dm);
        screen.setLocalAddress([] { return u"192.168.0.10"_s; });
        // Keeps the program and its arguments instead of starting anything; false is the answer
        // for a program that could not be started.
        screen.setProgramStarter([&](const QString &program, const QStringList &args, const QString &) {
            started << program << args;
            return false; // the utility is not installed yet
        });
        QCOMPARE(screen.edtPassword->text(), u"server"_s); // the installation's default
        QCOMPARE(screen.edtUserId->text(), u"SYSDBA"_s);
        QCOMPARE(screen.edtPort->text(), u"3050"_s);

        // Address and user are both empty now, but only the address is reported: the fields are
        // checked in order and the first one missing ends the save.
        screen.edtUserId->clear();
        screen.btnSaveClick();
        QCOMPARE(asker->messages.back().text, u"서버 IP 주소를 입력하세요"_s);
        screen.edtIp->setText(u"192.168.0.10"_s);
        screen.btnSaveClick();
        QCOMPARE(asker->messages.back().text, u"DB 아이디를 입력하세요"_s);
        screen.edtUserId->setText(u"SYSDBA"_s);
        screen.edtPassword->setText(u"비밀"_s);
        screen.btnSaveClick();

        // This PC's own address starts the utility although "서버PC" is not ticked;
        // a missing utility is reported and the settings are still saved.
        QCOMPARE(started.size(), 2);
        QVERIFY(started[0].endsWith(u"/PomiUtil"_s));
        QCOMPARE(started[1], u":pomispt"_s);
        QVERIFY(asker->messages.back().text.contains(u"PomiUtil"_s));
        // Read again from the disk, so that it is the saved file that counts and not what the
        // screen holds.
        const IniFile conf = IniFile::fromFile(desk->bin() + u"/pomispt.conf"_s);
        QCOMPARE(conf.readString(u"DBMS"_s, u"IP"_s), u"192.168.0.10"_s);
        // The password is stored encrypted, so it is compared after decrypting. The Korean text
        // shows that characters beyond ASCII survive the way there and back.
        QCOMPARE(DecryptSetting(conf.readString(u"DBMS"_s, u"PW"_s), u"0123456789ABCDEF0123456789ABCDEF"_s), u"비밀"_s);
        // The save changes its own entries and keeps the rest of the file, here the TYPE written
        // by startDesk.
        QCOMPARE(conf.readInteger(u"APP"_s, u"TYPE"_s, -1), 1);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
    }
};

// Makes the QApplication that the widgets need and runs the private slots. The class is declared
// in a source file, so the code moc generates for it has to be included below.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
