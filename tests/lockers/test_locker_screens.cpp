// The locker screens driven through their widgets against a fresh embedded
// database: the kinds screen (its lockers, the fixed count, the two reasons
// a kind stays), the room's board and paging, and the rental dialog opened
// from the room, answered by the test in place of the operator.

#include "controls/ui/CodeTableEditor.h"
#include "controls/ui/DataGrid.h"
#include "lockers/LockerCodes.h"
#include "lockers/Lockers.h"
#include "lockers/ui/uLockerCode.h"
#include "lockers/ui/uLockerInput.h"
#include "lockers/ui/uLockerRoom.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/uMyMenu.h"
#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/MemberTotalsProbe.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// addKind() passes this login straight to LockerCodes, so preparing kinds does not depend on the
// login makeDesk() sets for the screens.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Expected for a kind with a locker rented at the moment. The text is compared whole, line breaks
// included.
const QString kRentedWarning = u"사용중인 사물함은 삭제할수 없습니다.\r\n\r\n사용중인 사물함을 회수 하세요."_s;
// Expected for a kind whose lockers are all free again but were rented before.
const QString kHistoryWarning = u"대여한 사물함은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s;

// The amounts balance: deposit 10,000 + rent 30,000 = cash 40,000, with nothing owing and no
// points used. A rental made with it therefore raises the member's total by the rent of 30,000 and
// leaves the other two amounts alone.
LockerRentalEntry entryFor(int custId, QDate start, QDate end)
{
    LockerRentalEntry e;
    e.custId = custId;
    e.start = start;
    e.end = end;
    e.deposit = Money::fromUnits(10000);
    e.rent = Money::fromUnits(30000);
    e.cash = Money::fromUnits(40000);
    return e;
}

// Finds the cell by locker number, whatever page that number belongs to, so the caller must have
// the right page on the board. A cell without an item gives an empty string instead of a null
// dereference.
QString cellText(TFrmLockerRoom *room, int number)
{
    const QTableWidgetItem *item = room->board()->item(TFrmLockerRoom::rowOf(number), TFrmLockerRoom::columnOf(number));
    return item ? item->text() : QString();
}

} // namespace

// init() gives each test a new desk with a fixed clock, and the helpers fill its database directly
// through the store classes. A test then works the widgets and reads the result back from the
// database, the board or the messages collected by the desk's asker. Screens and dialogs are
// locals, so they are destroyed before the desk they refer to.
class LockerScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newKindGetsItsLockersAndKeepsItsCount();
    void deleteRefusesRentedAndRentedBeforeKinds();
    void boardPagesAndCells();
    void rentThroughTheDialog();
    void lockerRentedMeanwhile();
    void dialogKeysAndAmountRange();
    void navigatorAndTheMemberPreset();
    void roomClosedBeforeItShowedKeepsItsPlacement();

private:
    // Replaces the whole desk, database included. Call it before adding rows or making screens,
    // because whatever refers to the old TDm is left dangling.
    void makeDesk(const QDateTime &now);
    TDm &dm() { return *m_desk->dm; }
    // Returns the new kind's id, which the rentals and the room's kind buttons are addressed by.
    int addKind(const QString &name, int count, qint64 deposit = 10000, qint64 rent = 30000, bool retired = false);
    void addMember(int id, const QString &name);
    // The member's amounts; -1 each when there is no such member.
    MemberTotalsProbe totals(int custId);

    std::unique_ptr<TestDesk> m_desk;
};

void LockerScreens::init()
{
    // The clock is fixed so that "today" and "overdue" have known answers: a rental ending on
    // 2026-12-15 is one day over.
    makeDesk(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
}

void LockerScreens::cleanup()
{
    m_desk.reset();
}

void LockerScreens::makeDesk(const QDateTime &now)
{
    // The old desk is destroyed before the new one is built. The assignment alone would construct
    // the second while the first was still alive.
    m_desk.reset();
    m_desk = std::make_unique<TestDesk>(now);
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1; // the locker kinds are kept at level 1
}

// Mirrors what applying a new kind on the screen leaves behind: the kind's row and its numbered
// lockers. The default deposit and rent equal those of entryFor(), so a rental made with it
// matches its kind.
int LockerScreens::addKind(const QString &name, int count, qint64 deposit, qint64 rent, bool retired)
{
    LockerCode kind;
    kind.name = name;
    kind.count = count;
    kind.deposit = Money::fromUnits(deposit);
    kind.rentpay = Money::fromUnits(rent);
    kind.notInUse = retired;
    LockerCodes codes(dm().Database());
    const int id = codes.save(kManager, kind);
    // save() yields the id the lockers are filed under, so it must come first. The count is passed
    // again here and has to equal kind.count, or the board's pages would not fit the lockers.
    codes.createLockers(kManager, id, count);
    return id;
}

// The amounts start at 0, so whatever totals() reports later is the effect of the rentals alone.
// The card number is the id padded to five digits, 7 giving 00007. The name goes into the SQL text
// as it stands and must hold no apostrophe.
void LockerScreens::addMember(int id, const QString &name)
{
    fb::runScript(dm().Database(), u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, "
                                   "BONUSPOINT) VALUES (%1, '%2', '%3', 0, 0, 0);"_s.arg(id)
                                       .arg(name, QString::number(id).rightJustified(5, u'0')));
}

// The three amounts are the total, the owing and the points, in that order. A member starts at 0
// each, so -1 cannot be mistaken for a member without rentals.
MemberTotalsProbe LockerScreens::totals(int custId)
{
    const std::optional<MemberTotalsProbe> found = findTotals(dm().Database(), custId);
    return found ? found->only(MemberTotalsProbe::kAmounts) : MemberTotalsProbe{won(-1), won(-1), won(-1)};
}

void LockerScreens::newKindGetsItsLockersAndKeepsItsCount()
{
    TFrmLockerCode screen(dm());
    screen.show();
    // The focus checks below need an active window; in an inactive one hasFocus() stays false.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto *count = child<QSpinBox>(&screen, u"edtCount"_s);

    // No name: the warning, and the panel stays.
    click(&screen, u"btnAdd"_s);
    // A new kind proposes 200 lockers, and the count can be changed until the kind is stored.
    QCOMPARE(count->value(), 200);
    QVERIFY(count->isEnabled());
    click(&screen, u"btnApply"_s);
    // Still editing means the refused input was not thrown away, so the next step can complete the
    // same entry.
    QVERIFY(screen.isEditing());
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].text, u"사물함명은 반드시 입력해야합니다."_s);

    setText(&screen, u"edtName"_s, u"소형"_s);
    count->setValue(3);
    child<QSpinBox>(&screen, u"edtDeposit"_s)->setValue(10000);
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    const QList<LockerCode> kinds = LockerCodes(dm().Database()).list();
    QCOMPARE(kinds.size(), 1);
    QCOMPARE(kinds[0].count, 3);
    QCOMPARE(kinds[0].deposit, Money::fromUnits(10000));
    const LockerPage page = Lockers(dm().Database()).page(kinds[0].id, 1);
    QCOMPARE(page.cells.size(), 3);
    // Cells are indexed from 0 and lockers numbered from 1; new lockers must all be free.
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(page.cells[n - 1].number, n);
        QVERIFY(!page.cells[n - 1].used);
    }

    // Editing: the count is fixed, and Enter passes from the name to the deposit.
    QVERIFY(selectRow(screen.grid(), u"LOCKERNAME"_s, u"소형"_s));
    click(&screen, u"btnEdit"_s);
    QVERIFY(!count->isEnabled());
    QVERIFY(child<QLineEdit>(&screen, u"edtName"_s)->hasFocus());
    // The key goes to whichever widget has the focus, as it would from the keyboard, so a wrong
    // focus makes the next check fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget *deposit = child<QSpinBox>(&screen, u"edtDeposit"_s);
    // The focus may rest on the spin box or on a widget inside it; either counts.
    QVERIFY(deposit->isAncestorOf(QApplication::focusWidget()) || deposit->hasFocus());
    count->setValue(7); // what a disabled field holds is not stored
    click(&screen, u"btnApply"_s);
    QCOMPARE(LockerCodes(dm().Database()).list()[0].count, 3);
    QCOMPARE(Lockers(dm().Database()).page(kinds[0].id, 1).cells.size(), 3);
    // The one message is still the missing name from the start: neither the later store nor the
    // edit said anything.
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
}

// Sets up three kinds: one with a locker out on rent, one with a locker rented and returned, one
// never rented. The first two must be refused, each for its own reason, and the third deleted
// after a question.
void LockerScreens::deleteRefusesRentedAndRentedBeforeKinds()
{
    addMember(7, u"홍길동"_s);
    const QDate today = dm().clock().today();
    const int rented = addKind(u"대여중"_s, 2);
    const int history = addKind(u"반환됨"_s, 2);
    const int free = addKind(u"빈 사물함"_s, 2);
    const Lockers lockers(dm().Database());
    lockers.rent(rented, 1, entryFor(7, today, today.addDays(10)), dm().clock().now());
    lockers.rent(history, 2, entryFor(7, today, today.addDays(10)), dm().clock().now());
    // giveBack() takes the rental as it was loaded, so it has to be read back after the rent.
    const auto opened = lockers.load(history, 2);
    QVERIFY(opened && opened->used);
    lockers.giveBack(*opened, entryFor(7, today, today.addDays(10)), dm().clock().now());

    TFrmLockerCode screen(dm());
    struct Case
    {
        QString name;
        QString warning;
    };
    for (const Case &c : {Case{u"대여중"_s, kRentedWarning}, Case{u"반환됨"_s, kHistoryWarning}}) {
        // The asker keeps its messages, so they are cleared to count those of this case alone.
        m_desk->asker.messages.clear();
        QVERIFY(selectRow(screen.grid(), u"LOCKERNAME"_s, c.name));
        click(&screen, u"btnDelete"_s);
        QCOMPARE(m_desk->asker.messages.size(), size_t(1)); // refused without asking
        QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Warning);
        QCOMPARE(m_desk->asker.messages[0].text, c.warning);
    }
    QCOMPARE(LockerCodes(dm().Database()).list().size(), 3);

    // A locker rented in another kind does not keep this one: asked, and on Yes the kind and its lockers go.
    m_desk->asker.messages.clear();
    QVERIFY(selectRow(screen.grid(), u"LOCKERNAME"_s, u"빈 사물함"_s));
    // The answer is lined up before the click, because the question is asked and answered inside
    // it.
    m_desk->asker.answer(true);
    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].text, u"빈 사물함 사물함을 정말로 삭제할까요?"_s);
    // Enter must mean No here, so that a stray key press cannot delete a kind.
    QVERIFY(m_desk->asker.messages[0].enterSaysNo);
    QCOMPARE(LockerCodes(dm().Database()).list().size(), 2);
    QVERIFY(lockers.page(free, 1).cells.isEmpty());
    QVERIFY(!lockers.load(free, 1));
    // The other kind keeps both its lockers, which shows that the delete was limited to the chosen
    // kind.
    QCOMPARE(lockers.page(rented, 1).cells.size(), 2);
}

void LockerScreens::boardPagesAndCells()
{
    addMember(7, u"홍길동"_s);
    addMember(8, u"김연체"_s);
    // The board has 10 rows of 20 cells, 200 to a page, so 450 lockers take three pages: 1 to 200,
    // 201 to 400 and 401 to 450.
    const int big = addKind(u"대형"_s, 450);
    const int retired = addKind(u"폐기"_s, 2, 0, 0, true);
    const Lockers lockers(dm().Database());
    lockers.rent(big, 25, entryFor(7, QDate(2026, 12, 1), QDate(2026, 12, 31)), dm().clock().now());
    lockers.rent(big, 26, entryFor(8, QDate(2026, 11, 1), QDate(2026, 12, 15)), dm().clock().now());

    TLockerInfo info;
    // Left-over values that match no kind; opening the room has to reset them while it keeps the
    // member set below.
    info.LockerCode = 99;
    info.Count = 999;
    info.lcCustNo = 7;
    info.lcCustName = u"홍길동"_s;
    {
        TFrmLockerRoom room(dm(), info);
        room.resize(1300, 800);
        room.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room));
        auto *prev = child<QPushButton>(&room, u"btnPrev"_s);
        auto *next = child<QPushButton>(&room, u"btnNext"_s);

        // Opened: no kind yet, the member preset kept; a retired kind has no button.
        QCOMPARE(info.LockerCode, 0);
        QCOMPARE(info.Count, 0);
        QCOMPARE(info.lcCustNo, 7);
        QVERIFY(!prev->isEnabled() && !next->isEnabled());
        // Kind buttons are named btnKind followed by the kind's id, which is how the tests find
        // them.
        QVERIFY(!findNamed<QPushButton>(&room, u"btnKind"_s + QString::number(retired)));
        auto *kindButton = child<QPushButton>(&room, u"btnKind"_s + QString::number(big));
        QCOMPARE(kindButton->size(), QSize(140, 40));

        // The cells fill the board panel at least (where a cell's period
        // needs more, the board scrolls: tests/shell/test_screen_layouts.cpp).
        auto *panel = child<QWidget>(&room, u"pnlBoard"_s);
        const int frame = 2 * room.board()->frameWidth();
        // The width available is shared by 20 columns and, below, the height by 10 rows. The
        // comparison is "at least" because a cell may be larger than its share.
        QVERIFY(room.board()->columnWidth(7) >= (panel->width() - 4 - frame) / 20);
        QVERIFY(room.board()->rowHeight(3) >= (panel->height() - 46 - frame) / 10);

        click(&room, kindButton->objectName());
        // The room writes the choice into the caller's TLockerInfo, so info has to outlive the
        // room.
        QCOMPARE(info.LockerCode, big);
        QCOMPARE(info.Count, 450);
        QCOMPARE(child<QLabel>(&room, u"lblKind"_s)->text(), u"대형"_s);
        QCOMPARE(room.board()->item(0, 0)->text(), u"001"_s);
        // Locker 25: row 1, column 4, with its renter and period.
        const QTableWidgetItem *cell25 = room.board()->item(1, 4);
        // Counting from 0, locker 25 is cell 24 = 1 × 20 + 4. The item is a null pointer when the
        // cell is empty, hence the check before it is used.
        QVERIFY(cell25);
        QCOMPARE(cell25->data(Qt::UserRole).toInt(), 25);
        QCOMPARE(cell25->text(), u"025\n홍길동\n2026-12-01 ~ 2026-12-31"_s);
        QCOMPARE(cell25->toolTip(), cell25->text());
        // Locker 26 ended yesterday: overdue, unlike 25 and the free ones.
        QCOMPARE(room.board()->item(1, 5)->background().color(), TFrmLockerRoom::overdueColour());
        // Today is 2026-12-16: locker 25 runs to the 31st and has the rented colour, while locker
        // 26 ended on the 15th.
        QCOMPARE(cell25->background().color(), TFrmLockerRoom::rentedColour());
        // A free locker has no brush of its own and keeps the table's background.
        QCOMPARE(room.board()->item(1, 6)->background().style(), Qt::NoBrush);
        QVERIFY(!prev->isEnabled() && next->isEnabled());

        struct Page
        {
            QString topLeft;
            bool prevEnabled;
            bool nextEnabled;
            int filled;
        };
        // Checks one page as a whole. The count of cells that hold an item catches leftovers of
        // the page before: the last page must show 50 filled cells, not 200.
        const auto expectPage = [&](const Page &p) {
            QCOMPARE(room.board()->item(0, 0)->text(), p.topLeft);
            QCOMPARE(prev->isEnabled(), p.prevEnabled);
            QCOMPARE(next->isEnabled(), p.nextEnabled);
            int filled = 0;
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 20; ++c)
                    filled += room.board()->item(r, c) ? 1 : 0;
            QCOMPARE(filled, p.filled);
        };
        click(&room, u"btnNext"_s);
        expectPage({u"201"_s, true, true, 200});
        // The cell is asked for again rather than through cell25, since items belong to the table
        // and may not survive a page change.
        QCOMPARE(room.board()->item(1, 4)->text(), u"225"_s); // the rentals of page 1 are gone
        click(&room, u"btnNext"_s);
        expectPage({u"401"_s, true, false, 50});
        // Locker 450 is the 50th on this page, index 49, so it sits in row 2, column 9.
        QCOMPARE(cellText(&room, 450), u"450"_s);
        click(&room, u"btnNext"_s); // disabled: nothing changes
        expectPage({u"401"_s, true, false, 50});
        click(&room, u"btnPrev"_s);
        click(&room, u"btnPrev"_s);
        expectPage({u"001"_s, false, true, 200});

        // The same kind again keeps the page; the preset ends with the room.
        click(&room, u"btnNext"_s);
        click(&room, kindButton->objectName());
        expectPage({u"201"_s, true, true, 200});
        // Closing the room is what clears the member preset, checked on info after the block.
        room.close();
    }
    QCOMPARE(info.lcCustNo, 0);
    QVERIFY(info.lcCustName.isEmpty());
}

void LockerScreens::rentThroughTheDialog()
{
    // 31 January of a common year: a month less a day ends on 27 February.
    makeDesk(QDateTime(QDate(2027, 1, 31), QTime(10, 30)));
    addMember(7, u"김회원"_s);
    const int kind = addKind(u"소형"_s, 3, 10000, 30000);

    TLockerInfo info;
    TFrmLockerRoom room(dm(), info);
    int finderCalls = 0;
    // Stands in for the member search and returns the member at once. The counter later proves
    // that the search ran exactly once.
    room.setMemberFinder([&finderCalls](QWidget *) {
        ++finderCalls;
        return LockerMember{7, u"김회원"_s};
    });
    std::function<int(TFrmLockerInput &)> answer;
    // The runner replaces showing the dialog modally. It calls through the variable, so each part
    // of the test can assign its own answer without setting the runner again.
    room.setRentalRunner([&answer](TFrmLockerInput &dialog) { return answer(dialog); });
    click(&room, u"btnKind"_s + QString::number(kind));

    // Set inside the answer and checked after openLocker(); without it, a room that never opened
    // the dialog would skip the checks unnoticed.
    bool answered = false;
    answer = [&](TFrmLockerInput &d) {
        answered = true;
        // QVERIFY and QCOMPARE leave their function with a plain return, which the outer lambda
        // cannot do because it returns an int. The checks therefore sit in an inner lambda without
        // a result, and the outer one still returns the dialog's result after a failure.
        [&] {
            QVERIFY(!d.isEdit());
            QCOMPARE(child<QPushButton>(&d, u"btnRent"_s)->text(), u"대여"_s);
            QVERIFY(child<QPushButton>(&d, u"btnRent"_s)->isEnabled());
            QVERIFY(child<QPushButton>(&d, u"btnFind"_s)->isEnabled());
            QVERIFY(!child<QPushButton>(&d, u"btnReturn"_s)->isEnabled());
            QCOMPARE(child<QDateEdit>(&d, u"dtpStart"_s)->date(), QDate(2027, 1, 31));
            QCOMPARE(child<QDateEdit>(&d, u"dtpEnd"_s)->date(), QDate(2027, 2, 27));
            QCOMPARE(text(&d, u"edtDeposit"_s), u"10,000"_s);
            // The proposed cash is the deposit and the rent together, 10,000 + 30,000; member
            // number 0 below means that nobody is chosen yet.
            QCOMPARE(text(&d, u"edtCash"_s), u"40,000"_s);
            QCOMPARE(text(&d, u"edtCustNo"_s), u"0"_s);

            // No member: told, and the dialog stays.
            click(&d, u"btnRent"_s);
            QCOMPARE(m_desk->asker.messages.size(), size_t(1));
            QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Error);
            QCOMPARE(m_desk->asker.messages[0].title, u"고객 선택 알림"_s);
            QCOMPARE(m_desk->asker.messages[0].text, u"고객이 선택되지 않았습니다.\r\n\r\n고객을 선택하세요."_s);
            // Rejected is also the value a dialog starts with, so this shows that accept() was not
            // called.
            QCOMPARE(d.result(), int(QDialog::Rejected));

            click(&d, u"btnFind"_s);
            QCOMPARE(text(&d, u"edtCustNo"_s), u"7"_s);
            QCOMPARE(text(&d, u"edtCustName"_s), u"김회원"_s);
            // The 40,000 due is split into 5,000 in points, 5,000 owing and 30,000 in cash.
            // Amounts are typed both with and without a separator, and both forms must be read.
            setText(&d, u"edtUsePoint"_s, u"5,000"_s);
            setText(&d, u"edtMiPay"_s, u"5000"_s);
            setText(&d, u"edtCash"_s, u"30,000"_s);
            click(&d, u"btnRent"_s);
        }();
        return d.result();
    };
    // Row 0, column 1 is locker 2; the arguments are a board position, not a locker number.
    room.openLocker(0, 1);
    QVERIFY(answered);
    QCOMPARE(finderCalls, 1);
    // The chosen member is the room's preset from now on.
    QCOMPARE(info.lcCustNo, 7);
    QCOMPARE(info.lcCustName, u"김회원"_s);
    // The rent, not the deposit, goes to the total; the owing and the points used move too.
    QCOMPARE(totals(7), (MemberTotalsProbe{won(30000), won(5000), won(-5000)}));
    QCOMPARE(cellText(&room, 2), u"002\n김회원\n2027-01-31 ~ 2027-02-27"_s); // the board was read again
    const auto stored = Lockers(dm().Database()).load(kind, 2);
    QVERIFY(stored && stored->used);
    QCOMPARE(stored->cash, Money::fromUnits(30000));
    QCOMPARE(stored->usePoint, Money::fromUnits(5000));

    // The rented locker opens in change mode with its own values; a new rent shows the preset member.
    answered = false;
    answer = [&](TFrmLockerInput &d) {
        answered = true;
        [&] {
            QVERIFY(d.isEdit());
            QCOMPARE(child<QPushButton>(&d, u"btnRent"_s)->text(), u"적용"_s);
            QVERIFY(child<QPushButton>(&d, u"btnReturn"_s)->isEnabled());
            QVERIFY(!child<QPushButton>(&d, u"btnFind"_s)->isEnabled());
            QCOMPARE(text(&d, u"edtCustName"_s), u"김회원"_s);
            // The fields show what was stored, 30,000 in cash, and not the 40,000 a new rental
            // proposes.
            QCOMPARE(text(&d, u"edtCash"_s), u"30,000"_s);
            QCOMPARE(text(&d, u"edtMiPay"_s), u"5,000"_s);
            // Rent 25,000 and nothing owing.
            setText(&d, u"edtRentpay"_s, u"25000"_s);
            setText(&d, u"edtMiPay"_s, u"0"_s);
            click(&d, u"btnRent"_s);
        }();
        return d.result();
    };
    room.openLocker(0, 1);
    QVERIFY(answered);
    // The change replaces the old amounts instead of adding to them: the total goes from 30,000 to
    // 25,000 and the owing from 5,000 to 0. The points used were not edited, so they stay at
    // -5,000.
    QCOMPARE(totals(7), (MemberTotalsProbe{won(25000), won(0), won(-5000)}));

    // A database failure: the error text, and the dialog stays open.
    answer = [&](TFrmLockerInput &d) {
        [&] {
            QCOMPARE(text(&d, u"edtCustNo"_s), u"7"_s); // the preset member
            m_desk->asker.messages.clear();
            // The database closes while the dialog is open, so the failure comes from the store
            // and not from the input checks. Nothing can be read from the database afterwards,
            // which makes this the test's last step.
            dm().Database().close();
            click(&d, u"btnRent"_s);
            QCOMPARE(m_desk->asker.messages.size(), size_t(1));
            QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Error);
            QCOMPARE(m_desk->asker.messages[0].title, u"오류 메세지"_s);
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }();
        return d.result();
    };
    // Locker 3 is still free, so the dialog opens for a new rental.
    room.openLocker(0, 2);
}

void LockerScreens::lockerRentedMeanwhile()
{
    addMember(7, u"김회원"_s);
    addMember(8, u"이다른"_s);
    const int kind = addKind(u"소형"_s, 3);
    TLockerInfo info;
    info.lcCustNo = 7;
    info.lcCustName = u"김회원"_s;
    TFrmLockerRoom room(dm(), info);
    // The runner is called after the room has read the locker as free and before anything is
    // stored, which is just the gap another desk can slip into.
    room.setRentalRunner([&](TFrmLockerInput &d) {
        // Another desk rents the locker while the dialog is open.
        const QDate today = dm().clock().today();
        Lockers(dm().Database()).rent(kind, 3, entryFor(8, today, today.addDays(30)), dm().clock().now());
        click(&d, u"btnRent"_s);
        return d.result();
    });
    click(&room, u"btnKind"_s + QString::number(kind));
    room.openLocker(0, 2);

    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"알림"_s);
    // The text is taken from the error class, so the test follows a change of wording.
    QCOMPARE(m_desk->asker.messages[0].text, LockerChangedError::message());
    // Nothing of ours was written, and the board shows the other desk's rental.
    QCOMPARE(totals(7), (MemberTotalsProbe{won(0), won(0), won(0)}));
    // The other desk's rental stands alone: its rent of 30,000 is in the total and its deposit of
    // 10,000 is not.
    QCOMPARE(totals(8), (MemberTotalsProbe{won(30000), won(0), won(0)}));
    // The prefix is enough to tell whose rental it is; the period is left out.
    QVERIFY(cellText(&room, 3).startsWith(u"003\n이다른\n"_s));
}

void LockerScreens::dialogKeysAndAmountRange()
{
    TLockerInfo info;
    // A rental not marked as used opens the dialog for a new one. The test adds no such kind to
    // the database and stores nothing.
    LockerRental free;
    free.code = 1;
    free.number = 1;
    TFrmLockerInput dialog(dm(), info, free);
    dialog.show();
    // Keys are sent to the widget that has the focus, so the dialog must be active first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Enter and Down go to the next field, Up to the previous one; the dates never step, nothing is stored.
    const QStringList order = {u"edtCustNo"_s, u"edtCustName"_s, u"edtDeposit"_s, u"edtRentpay"_s,
                               u"dtpStart"_s,  u"dtpEnd"_s,      u"edtMiPay"_s,   u"edtUsePoint"_s,
                               u"edtCash"_s,   u"edtCard"_s,     u"edtEtc"_s};
    // Spin boxes and date fields may hand the focus to an inner editor, so a descendant counts as
    // the field itself. No focus at all gives false.
    const auto focusedIn = [&dialog](const QString &name) {
        QWidget *field = child<QWidget>(&dialog, name);
        QWidget *f = QApplication::focusWidget();
        return f && (f == field || field->isAncestorOf(f));
    };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    child<QWidget>(&dialog, order.first())->setFocus();
    // Odd steps press Enter and even steps Down, so the ten moves through eleven fields try each
    // key five times.
    for (int i = 1; i < order.size(); ++i) {
        press(i % 2 ? Qt::Key_Return : Qt::Key_Down);
        QVERIFY2(focusedIn(order[i]), qPrintable(order[i]));
    }
    // The focus stands on the last field, index 10, so the first Up must reach index 9.
    for (int i = order.size() - 2; i >= 0; --i) {
        press(Qt::Key_Up);
        QVERIFY2(focusedIn(order[i]), qPrintable(order[i]));
    }
    // Up and Down would normally step the date section under the cursor; unchanged dates show that
    // the dialog takes those keys for itself.
    QCOMPARE(child<QDateEdit>(&dialog, u"dtpStart"_s)->date(), dm().clock().today());
    QCOMPARE(child<QDateEdit>(&dialog, u"dtpEnd"_s)->date(), Lockers::proposedEnd(dm().clock().today()));
    child<QWidget>(&dialog, u"edtEtc"_s)->setFocus();
    // Enter in the last field moves on to the button without pressing it: the dialog stays open,
    // and there is no message about the missing member.
    press(Qt::Key_Return);
    QVERIFY(child<QPushButton>(&dialog, u"btnRent"_s)->hasFocus());
    QVERIFY(dialog.isVisible());
    QVERIFY(m_desk->asker.messages.empty());

    // Twelve digits at most, either sign; shown with separators once the field is left.
    QLineEdit *card = edit(&dialog, u"edtCard"_s);
    card->clear();
    typeText(card, u"-999999999999"_s);
    QCOMPARE(card->text(), u"-999999999999"_s);
    // A thirteenth digit is refused and the text stays as it was; the minus sign does not count
    // towards the twelve.
    typeText(card, u"9"_s);
    QCOMPARE(card->text(), u"-999999999999"_s);
    // The separators are added when the field loses the focus, so it has to have it first.
    card->setFocus();
    child<QWidget>(&dialog, u"edtEtc"_s)->setFocus();
    QCOMPARE(card->text(), u"-999,999,999,999"_s);
}

void LockerScreens::navigatorAndTheMemberPreset()
{
    addMember(7, u"김회원"_s);
    const int kind = addKind(u"남자"_s, 3);
    QWidget owner;
    // The owner widget is the parent of the area and deletes it.
    auto *mdi = new QMdiArea(&owner);
    owner.resize(1200, 800);
    owner.show();
    TMyMenu nav(dm(), mdi, &owner);
    wireLockerScreens(nav, dm());
    // Each entry is opened twice, yet the six calls must leave three windows: a second open has to
    // reuse the first.
    for (const MenuOp op : {MenuOp::LockerCode, MenuOp::LockerRoom, MenuOp::LockerReport}) {
        QVERIFY(nav.isWired(op));
        nav.open(op);
        nav.open(op);
    }
    QCOMPARE(mdi->subWindowList().size(), 3);

    // The member account's "사물함": the room comes to the front and its next
    // new rental proposes the member; closing the room ends the preset.
    openLockerRoomFor(nav, 7, u"김회원"_s);
    QMdiSubWindow *sub = nav.findChild(MenuOp::LockerRoom);
    // The report was opened last and was in front, so the room being active shows that it was
    // raised.
    QCOMPARE(mdi->activeSubWindow(), sub);
    auto *room = qobject_cast<TFrmLockerRoom *>(sub->widget());
    QVERIFY(room);
    QString proposed;
    // Notes the proposed member and refuses the dialog, so nothing is rented.
    room->setRentalRunner([&proposed](TFrmLockerInput &dialog) {
        proposed = dialog.findChild<QLineEdit *>(u"edtCustName"_s)->text();
        return int(QDialog::Rejected);
    });
    room->chooseKind(kind);
    room->openLocker(TFrmLockerRoom::rowOf(2), TFrmLockerRoom::columnOf(2));
    QCOMPARE(proposed, u"김회원"_s);
    // The room opened from the menu works on the shared info, so the preset must still be there
    // after a refused rental.
    QCOMPARE(sharedLockerInfo().lcCustNo, 7);
    sub->close();
    // Lets events posted by the close run before the shared info is read.
    QCoreApplication::processEvents();
    QCOMPARE(sharedLockerInfo().lcCustNo, 0);
    QVERIFY(sharedLockerInfo().lcCustName.isEmpty());
}

// A room made and let go without showing stored its default rectangle over
// the placement the operator had left.
void LockerScreens::roomClosedBeforeItShowedKeepsItsPlacement()
{
    const QString file = dm().paths().iniFile();
    IniFile ini = IniFile::fromFile(file);
    // The rectangle is chosen by the test, so a default written over it would show. The name must
    // be the one the room stores its placement under, or the check would pass without testing
    // anything.
    WindowPlacement{QRect(40, 30, 900, 600), false}.write(ini, u"TFrmLockerRoom"_s);
    QVERIFY(ini.save(file));
    TLockerInfo info;
    {
        // The room is closed and also destroyed within this block, so a write from either step
        // would be noticed.
        TFrmLockerRoom room(dm(), info);
        room.close();
    }
    // The file is read anew; the ini object above would still hold the test's own values.
    const auto kept = WindowPlacement::read(IniFile::fromFile(file), u"TFrmLockerRoom"_s);
    QVERIFY(kept);
    QCOMPARE(kept->rect, QRect(40, 30, 900, 600));
}

QTEST_MAIN(LockerScreens)
#include "test_locker_screens.moc"
