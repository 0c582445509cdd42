// The program sale screen driven through its widgets against a fresh embedded
// database, with a fixed clock, a recording asker and a recording receipt
// printer.

#include "controls/ui/DataGrid.h"
#include "programs/ProgramSales.h"
#include "programs/ui/uProgramSales.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Each slot works against its own database: init() builds it, the test inserts a member and
// programs by SQL, and open() shows a screen for that member. A program has to be chosen through
// choose() before the payment buttons do anything. The screen reports through its finished()
// signal and its receipt callback, which open() collects in m_finished and m_printed, while
// questions and errors land in m_asker. The tests then compare the widgets, payInfo() and the
// stored rows with these records.
Q_DECLARE_METATYPE(SaleFinish)

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Holds both arguments of one receipt callback by value, so a test can check them after the click
// that printed has returned.
struct Printed
{
    TPrnInfo info;
    TPrnProgramInfo program;
};

} // namespace

class ProgramSaleScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choosingAProgramSetsPriceAndPeriod();
    void splitPanelEnterChain();
    void cashSaleStoresAndPrintsTheReceipt();
    void finishedSaysHowToGoOn();
    void failedStoreKeepsTheScreen();
    void editLoadsTheSaleAndStoresTheChange();
    void amountsBeyondTheColumnsStoreNothing();

private:
    int addMember(Money bonusPoint);
    int addProgram(const QString &name, Money pay, int months);
    // A shown screen for the member (0: none), with its finished() values and printed receipts.
    std::unique_ptr<TFrmProgramSales> open(int custNo, Money bonusPoint = {});
    // Chooses the program of that name from the list by Enter.
    void choose(TFrmProgramSales &screen, const QString &name);
    void writeOptions(bool printReceipt, bool closeParent);

    // Declared ahead of m_dm, so that even without cleanup() the folder, the asker and the clock
    // are destroyed after the data module built on them.
    std::unique_ptr<DeskFolder> m_desk;
    RecordingAsker m_asker;
    // The 31st is chosen for the month-end rule: one month on, February has no 31st, so its last
    // day, the 28th, less one day gives 27 February as the end date.
    FixedClock m_clock{QDateTime(QDate(2015, 1, 31), QTime(10, 20, 30))};
    std::unique_ptr<TDm> m_dm;
    QList<SaleFinish> m_finished;
    QList<Printed> m_printed;
};

// Qt Test calls this before each test slot. A QVERIFY that fails here keeps the slot itself from
// running, so no test works on a database that did not open.
void ProgramSaleScreen::init()
{
    qRegisterMetaType<SaleFinish>();
    // One test object serves all the slots, so messages, signals and receipts of the previous test
    // would otherwise be counted in the next one.
    m_asker = RecordingAsker();
    m_finished.clear();
    m_printed.clear();
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), m_asker, m_clock);
    QVERIFY(m_dm->DataModuleCreate());
    // This name is expected back as the operator, both on the printed receipt and in the
    // PGSDAMDANG column of the stored sale.
    m_dm->LogInInfo().FUserName = u"데스크1"_s;
    m_dm->LogInInfo().FLevel = 1; // stored sales are edited at level 1
}

// The data module goes first, while the folder that its paths point into still exists.
void ProgramSaleScreen::cleanup()
{
    m_dm.reset();
    m_desk.reset();
}

// The member starts with 500 unpaid, no sales total, no issued count and the given points. The 500
// is why later checks expect 500 more unpaid than the sale itself left open. The commit makes the
// row visible to the transactions of the screen.
int ProgramSaleScreen::addMember(Money bonusPoint)
{
    fb::Transaction tr(m_dm->Database());
    const int id = int(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CARDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                         "ISSUEDCNT) VALUES (:ID, '0001234', '홍길동', 0, 500, :BONUS, 0)"_s);
    st.set(u"ID"_s, id).set(u"BONUS"_s, bonusPoint);
    st.execute();
    tr.commit();
    return id;
}

// Takes the id from the generator and commits, so the program is in the list as soon as a screen
// is opened afterwards.
int ProgramSaleScreen::addProgram(const QString &name, Money pay, int months)
{
    fb::Transaction tr(m_dm->Database());
    const int id = int(fb::generatorValue(tr, u"GEN_TB_PROGRAMCODE_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, "
                         "PROGUYN) VALUES (:ID, :NAME, :PAY, :MONTHS, 2, 0)"_s);
    st.set(u"ID"_s, id).set(u"NAME"_s, name).set(u"PAY"_s, pay).set(u"MONTHS"_s, months);
    st.execute();
    tr.commit();
    return id;
}

// The member earns 1 % on cash, 2 % on card and nothing on other payments. The points are handed
// over, not read from the table, so the caller passes the same balance that it stored with
// addMember(). Number 0 stands for no member and leaves card number and name empty.
std::unique_ptr<TFrmProgramSales> ProgramSaleScreen::open(int custNo, Money bonusPoint)
{
    auto screen = std::make_unique<TFrmProgramSales>(*m_dm);
    TCustInfo info;
    info.CustNo = custNo;
    info.CardNo = custNo ? u"0001234"_s : QString();
    info.CustName = custNo ? u"홍길동"_s : QString();
    info.CashRate = 1;
    info.CreditcardRate = 2;
    info.EtcRate = 0;
    info.ProgPoint = true;
    info.orgBonusPoint = bonusPoint;
    screen->setCustInfo(info);
    // Both callbacks write into this test object. The screens are locals of the test slots, so
    // they are gone before the object is.
    screen->setReceiptPrinter(
        [this](const TPrnInfo &i, const TPrnProgramInfo &p) { m_printed.append({i, p}); });
    connect(screen.get(), &EmbeddedSale::finished, this, [this](SaleFinish how) { m_finished.append(how); });
    screen->show();
    return screen;
}

// Searching narrows the list and the first row is taken, so the name must lead to the wanted
// program. A QVERIFY that fails here returns from this helper only; the calling test is marked
// failed but runs on.
void ProgramSaleScreen::choose(TFrmProgramSales &screen, const QString &name)
{
    enter(&screen, u"edtSearch"_s, name);
    QVERIFY(screen.grid()->rowCount() >= 1);
    screen.grid()->setCurrentRow(0);
    QTest::keyClick(screen.grid()->view(), Qt::Key_Return);
}

// Has to be called before open(), because the tests expect the check boxes to show these values as
// soon as the screen is up.
void ProgramSaleScreen::writeOptions(bool printReceipt, bool closeParent)
{
    IniFile ini;
    ini.writeBool(u"PrnRecipt"_s, u"ENABLED"_s, printReceipt);
    ini.writeBool(u"PARENTSCLOSE"_s, u"ENABLED"_s, closeParent);
    QVERIFY(ini.save(m_dm->paths().iniFile()));
}

void ProgramSaleScreen::choosingAProgramSetsPriceAndPeriod()
{
    addProgram(u"헬스 1개월"_s, won(40000), 1);
    addProgram(u"요가 3개월"_s, won(120000), 3);
    auto screen = open(addMember({}));
    QCOMPARE(screen->windowTitle(), u"프로그램 판매/수정"_s);
    QCOMPARE(child<QLineEdit>(screen.get(), u"edtSearch"_s)->placeholderText(), u"프로그램을 입력하세요."_s);
    QCOMPARE(screen->grid()->rowCount(), 2); // the whole list on showing

    // Paying before a program is chosen does nothing.
    for (const QString &b : {u"btnCash"_s, u"btnCard"_s, u"btnEtc"_s, u"btnSplit"_s})
        click(screen.get(), b);
    // The click on the split button above must not have opened the panel, since no program was
    // chosen yet.
    QVERIFY(!child<QGroupBox>(screen.get(), u"pnlSplit"_s)->isVisibleTo(screen.get()));
    QVERIFY(m_finished.isEmpty());

    choose(*screen, u"헬스"_s);
    // The program code must come from the list row that was chosen, so it is compared with the
    // grid and not with a fixed number.
    QCOMPARE(screen->payInfo().programcode, screen->grid()->value(0, u"PGCODEIDNO"_s).toInt());
    QCOMPARE(text(screen.get(), u"edtProgramName"_s), u"헬스 1개월"_s);
    QCOMPARE(text(screen.get(), u"edtMonths"_s), u"1"_s);
    QCOMPARE(text(screen.get(), u"edtPrice"_s), u"40,000"_s);
    QCOMPARE(child<QDateEdit>(screen.get(), u"dtStart"_s)->date(), QDate(2015, 1, 31));
    // 31 January plus one month falls on 28 February, the last day there is; less one day it is
    // the 27th.
    QCOMPARE(child<QDateEdit>(screen.get(), u"dtEnd"_s)->date(), QDate(2015, 2, 27));
    // Without any input the program may be used the whole day, from 00:00 to 23:59.
    QCOMPARE(child<QTimeEdit>(screen.get(), u"tmStart"_s)->time(), QTime(0, 0));
    QCOMPARE(child<QTimeEdit>(screen.get(), u"tmEnd"_s)->time(), QTime(23, 59));

    // A new start date moves the end date; an empty list sends Enter back to the search.
    child<QDateEdit>(screen.get(), u"dtStart"_s)->setDate(QDate(2015, 3, 1));
    // 1 March plus one month is 1 April, less one day 31 March. Only the start was changed, so the
    // screen recomputed the end from the chosen program's single month.
    QCOMPARE(child<QDateEdit>(screen.get(), u"dtEnd"_s)->date(), QDate(2015, 3, 31));
    enter(screen.get(), u"edtSearch"_s, u"없는 프로그램"_s);
    QCOMPARE(screen->grid()->rowCount(), 0);
    QTest::keyClick(screen->grid()->view(), Qt::Key_Return);
    QVERIFY(m_finished.isEmpty());
}

// Follows one sale of 100,000 down the panel. Each Enter writes the open rest into the next field,
// and the amount typed there then replaces that rest.
void ProgramSaleScreen::splitPanelEnterChain()
{
    addProgram(u"헬스 1개월"_s, won(100000), 1);
    // The row and the screen get the same 3,000 points: the screen needs them for the balance
    // question, the row for the totals read back at the end.
    const int cust = addMember(won(3000));
    auto screen = open(cust, won(3000));
    choose(*screen, u"헬스"_s);

    click(screen.get(), u"btnSplit"_s);
    auto *panel = child<QGroupBox>(screen.get(), u"pnlSplit"_s);
    QVERIFY(panel->isVisibleTo(screen.get()));
    QCOMPARE(panel->title(), u"복합 결제 (위 부터 입력하고 엔터하면 자동 계산됩니다.) "_s);
    QCOMPARE(child<QLabel>(screen.get(), u"lblPointBalance"_s)->text(), u"(3,000)"_s);

    // More points than the balance: No takes them back.
    m_asker.answer(false);
    // 5,000 points exceed the balance of 3,000, so the screen asks. After the refusal the field
    // returns to 0, and the card field therefore offers the full 100,000.
    enter(screen.get(), u"edtUsePoint"_s, u"5000"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].title, u"적립잔액 부족 알림"_s);
    QCOMPARE(m_asker.messages[0].text, u"적립잔액이 부족합니다.\r\n선 지급할까요?"_s);
    QCOMPARE(text(screen.get(), u"edtUsePoint"_s), u"0"_s);
    QCOMPARE(text(screen.get(), u"edtSplitCard"_s), u"100,000"_s);

    // 2,000 points leave 98,000 for the card. From there 20,000 by card leave 78,000, 10,000 in
    // cash leave 68,000, and 3,000 unpaid leave 65,000 for the last field.
    enter(screen.get(), u"edtUsePoint"_s, u"2000"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1)); // within the balance: no question
    QCOMPARE(text(screen.get(), u"edtSplitCard"_s), u"98,000"_s);
    enter(screen.get(), u"edtSplitCard"_s, u"20000"_s);
    QCOMPARE(text(screen.get(), u"edtSplitCash"_s), u"78,000"_s);
    enter(screen.get(), u"edtSplitCash"_s, u"10000"_s);
    QCOMPARE(text(screen.get(), u"edtSplitMiPay"_s), u"68,000"_s);
    enter(screen.get(), u"edtSplitMiPay"_s, u"3000"_s);
    QCOMPARE(text(screen.get(), u"edtSplitEtc"_s), u"65,000"_s);

    // Changed by hand so the parts no longer add up: stored as entered.
    child<QLineEdit>(screen.get(), u"edtSplitEtc"_s)->setText(u"1,000"_s);
    click(screen.get(), u"btnSplitApply"_s);
    // No options were written in this test, so this is also the default: a stored sale closes the
    // owner as well.
    QCOMPARE(m_finished, QList<SaleFinish>{SaleFinish::SavedCloseOwner});
    const TPayInfo &pay = screen->payInfo();
    // The parts come to 36,000 only, yet the sale price stays 100,000; the split never changes the
    // price.
    QCOMPARE(pay.Salepay, won(100000));
    QCOMPARE(pay.UsePoint, won(2000));
    QCOMPARE(pay.CardPay, won(20000));
    QCOMPARE(pay.CashPay, won(10000));
    QCOMPARE(pay.MiPay, won(3000));
    QCOMPARE(pay.EtcPay, won(1000));
    QCOMPARE(pay.BonusPoint, won(500)); // 10,000 at 1 % + 20,000 at 2 %
    Money bonus;
    Money misu;
    // Reads the balances back from the database, so the check covers what was stored and not just
    // what the screen holds.
    QVERIFY(m_dm->GetCustPointAndMisupay(cust, bonus, misu));
    QCOMPARE(bonus, won(3000 + 500 - 2000));
    // The 500 that addMember() gave the member plus the 3,000 left unpaid here.
    QCOMPARE(misu, won(500 + 3000));
    QVERIFY(m_printed.isEmpty()); // receipts are off by default
}

void ProgramSaleScreen::cashSaleStoresAndPrintsTheReceipt()
{
    writeOptions(true, false);
    addProgram(u"헬스 1개월"_s, won(40000), 1);
    const int cust = addMember(won(1000));
    auto screen = open(cust, won(1000));
    QVERIFY(child<QCheckBox>(screen.get(), u"chkPrintReceipt"_s)->isChecked());
    QVERIFY(!child<QCheckBox>(screen.get(), u"chkCloseParent"_s)->isChecked());
    choose(*screen, u"헬스"_s);
    // One day before the fixed clock. This tells the sources apart: the sale date comes from the
    // field, the time of day and the start of the period from the clock.
    child<QDateEdit>(screen.get(), u"dtSaleDate"_s)->setDate(QDate(2015, 1, 30));
    // The quotes must arrive in the table unchanged, which the query further down checks.
    child<QLineEdit>(screen.get(), u"edtMemo"_s)->setText(u"할인 '특가'"_s);
    click(screen.get(), u"btnCash"_s);

    QCOMPARE(m_finished, QList<SaleFinish>{SaleFinish::Saved});
    QCOMPARE(m_printed.size(), 1);
    const TPrnInfo &info = m_printed[0].info;
    QVERIFY(info.FCust);
    QCOMPARE(info.FCustCardNo, u"0001234"_s);
    QCOMPARE(info.FCustName, u"홍길동"_s);
    // 40,000 in cash at 1 % earns 400 points on top of the 1,000 held before. The receipt shows
    // the balance after the sale, so it has to be filled once the new totals are known.
    QCOMPARE(info.FBonusPoint, won(1000 + 400)); // balances after the sale
    // Everything was paid, so only the 500 owed from before remains.
    QCOMPARE(info.FMisu, won(500));
    QCOMPARE(info.FSaleSumPay, won(40000));
    QCOMPARE(info.FCashPay, won(40000));
    QCOMPARE(info.FCardPay, Money());
    QCOMPARE(info.FEtcPay, Money());
    QCOMPARE(info.FUsePoint, Money());
    QCOMPARE(info.FDamdang, u"데스크1"_s);
    // The chosen sale date joined with the clock's time of day.
    QCOMPARE(info.FDateTime, QDateTime(QDate(2015, 1, 30), QTime(10, 20, 30)));
    QVERIFY(info.FSCODE.isEmpty());
    QCOMPARE(m_printed[0].program.FProgramName, u"헬스 1개월"_s);
    // The period keeps the day on which the program was chosen; moving the sale date back to the
    // 30th does not shift it.
    QCOMPARE(m_printed[0].program.FStartDate, QDate(2015, 1, 31));
    QCOMPARE(m_printed[0].program.FEndDate, QDate(2015, 2, 27));

    fb::Transaction tr(m_dm->Database());
    fb::Statement st(tr, u"SELECT PGSBIGO, PGSDAMDANG, PGSDATETIME, PGSYOIL FROM TB_PROGSALES "
                         "WHERE PGSCUSTIDNO = :ID"_s);
    st.set(u"ID"_s, cust);
    auto rs = st.query();
    QVERIFY(rs.next());
    QCOMPARE(rs.value(0).toText(), u"할인 '특가'"_s);
    QCOMPARE(rs.value(1).toText(), u"데스크1"_s);
    QCOMPARE(rs.value(2).toDateTime(), QDateTime(QDate(2015, 1, 30), QTime(10, 20, 30)));
    // The weekday follows the sale date: 30 January 2015 was a Friday.
    QCOMPARE(rs.value(3).toText(), u"금"_s);

    // The options as they stood are written back.
    const IniFile ini = IniFile::fromFile(m_dm->paths().iniFile());
    // The default passed to each read is the opposite of what is expected, so a key that was never
    // written fails the check.
    QVERIFY(ini.readBool(u"PrnRecipt"_s, u"ENABLED"_s, false));
    QVERIFY(!ini.readBool(u"PARENTSCLOSE"_s, u"ENABLED"_s, true));
}

// Runs one sale for each combination of member, ticked box and button. The owner is closed only
// when there is a member and the box is ticked; cancelling stores nothing, whatever the box says.
void ProgramSaleScreen::finishedSaysHowToGoOn()
{
    addProgram(u"헬스 1개월"_s, won(40000), 1);
    const int cust = addMember({});
    const struct
    {
        int custNo;
        bool closeTicked;
        QString button;
        SaleFinish expected;
        int salesStored;
    } cases[] = {
        {cust, true, u"btnCash"_s, SaleFinish::SavedCloseOwner, 1},
        {cust, false, u"btnCard"_s, SaleFinish::Saved, 1},
        {0, true, u"btnEtc"_s, SaleFinish::Saved, 1}, // no member: just closes
        {cust, true, u"btnCancel"_s, SaleFinish::Cancelled, 0},
    };
    for (const auto &c : cases) {
        m_finished.clear();
        auto screen = open(c.custNo);
        choose(*screen, u"헬스"_s);
        // Set in each round, because a stored sale writes the options back and the next screen
        // would start from the previous round's choice.
        child<QCheckBox>(screen.get(), u"chkCloseParent"_s)->setChecked(c.closeTicked);
        fb::Transaction tr(m_dm->Database());
        // A step of 0 reads the generator without advancing it. The difference across the click is
        // the number of ids drawn, which also covers the sale without a member.
        const qint64 before = fb::generatorValue(tr, u"GEN_TB_PROGSALES_IDNO"_s, 0);
        tr.commit();
        click(screen.get(), c.button);
        QCOMPARE(m_finished, QList<SaleFinish>{c.expected});
        fb::Transaction after(m_dm->Database());
        QCOMPARE(fb::generatorValue(after, u"GEN_TB_PROGSALES_IDNO"_s, 0) - before, qint64(c.salesStored));
    }
}

// A trigger makes the database refuse the insert. The screen has to stay open with its input
// intact and report one error.
void ProgramSaleScreen::failedStoreKeepsTheScreen()
{
    addProgram(u"헬스 1개월"_s, won(40000), 1);
    {
        // The exception is committed in a transaction of its own before the trigger that names it
        // is created, because Firebird carries out such definitions at commit.
        fb::Transaction tr(m_dm->Database());
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'sale refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(m_dm->Database());
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_PROGSALES BEFORE INSERT AS BEGIN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    auto screen = open(addMember({}));
    choose(*screen, u"헬스"_s);
    // Taken after the program was chosen but before paying, so the comparison below shows that the
    // refused payment left no sale price behind.
    const TPayInfo before = screen->payInfo();
    click(screen.get(), u"btnCash"_s);

    QVERIFY(m_finished.isEmpty());
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].title, u"오류 메세지"_s);
    // The engine's refusal is the detail; the operator reads the system's sentence.
    QCOMPARE(m_asker.messages[0].text, TDm::engineErrorText());
    QVERIFY(m_asker.messages[0].detail.contains(u"sale refused"_s));
    QCOMPARE(screen->payInfo().Salepay, before.Salepay);
    QCOMPARE(text(screen.get(), u"edtPrice"_s), u"40,000"_s);
}

// Stores a sale directly, opens it in the screen, changes price and payment, and checks that row
// and member end up as if only the changed sale had been made.
void ProgramSaleScreen::editLoadsTheSaleAndStoresTheChange()
{
    const int program = addProgram(u"헬스 1개월"_s, won(50000), 1);
    const int cust = addMember(won(10000));
    TCustInfo info;
    info.CustNo = cust;
    info.CashRate = 1;
    info.CreditcardRate = 2;
    info.ProgPoint = true;
    ProgramSaleEntry e;
    e.pay.programcode = program;
    // Earns 100 points on 10,000 cash and 400 on 20,000 card, 500 in all, while 5,000 points are
    // spent.
    QVERIFY(applySplitPayment(e.pay, SplitPayment{won(5000), won(20000), won(10000), won(3000), {}}, won(50000),
                              info));
    e.custNo = cust;
    e.saleDateTime = QDateTime(QDate(2015, 1, 20), QTime(9, 0));
    e.startDate = QDate(2015, 1, 20);
    // Deliberately not what the rule gives: one month from 20 January would end on 19 February. A
    // screen that recomputed the date on loading would be noticed.
    e.endDate = QDate(2015, 3, 1);
    e.startTime = QTime(6, 0);
    e.endTime = QTime(21, 0);
    e.memo = u"처음"_s;
    const int id = ProgramSales(m_dm->Database()).store(e, kManager);

    // The balance as it stands after the stored sale: 10,000 + 500 - 5,000 = 5,500.
    auto screen = open(cust, won(10000 + 500 - 5000));
    // An unknown id is reported by false, and the same screen can still load an existing sale
    // afterwards.
    QVERIFY(!screen->loadSale(999999));
    QVERIFY(screen->loadSale(id));
    const TPayInfo &pay = screen->payInfo();
    QVERIFY(pay.isEdit);
    QCOMPARE(pay.SALESCODE, id);
    QCOMPARE(pay.programcode, program);
    QCOMPARE(pay.orgSalepay, won(50000));
    // Earned less spent points, -4,500. The edit later takes exactly this net figure back from the
    // member.
    QCOMPARE(pay.orgPoint, won(500 - 5000));
    QCOMPARE(pay.orgMipay, won(3000));
    QCOMPARE(text(screen.get(), u"edtPrice"_s), u"50,000"_s);
    QCOMPARE(text(screen.get(), u"edtMemo"_s), u"처음"_s);
    QCOMPARE(text(screen.get(), u"edtSplitCash"_s), u"10,000"_s);
    QCOMPARE(text(screen.get(), u"edtUsePoint"_s), u"5,000"_s);
    QCOMPARE(child<QDateEdit>(screen.get(), u"dtSaleDate"_s)->date(), QDate(2015, 1, 20));
    QCOMPARE(child<QDateEdit>(screen.get(), u"dtEnd"_s)->date(), QDate(2015, 3, 1)); // as stored, not recomputed
    QCOMPARE(child<QTimeEdit>(screen.get(), u"tmStart"_s)->time(), QTime(6, 0));
    auto *pause = child<QGroupBox>(screen.get(), u"pnlPauseRefund"_s);
    QVERIFY(pause->isVisibleTo(screen.get()));
    // The pause and refund group is shown for a stored sale, but the fields checked here cannot be
    // changed.
    QVERIFY(!child<QDateEdit>(screen.get(), u"dtPauseStart"_s)->isEnabled());
    QVERIFY(!child<QLineEdit>(screen.get(), u"edtRefundPay"_s)->isEnabled());

    // The price is changed without pressing Enter; the payment button has to take the text as it
    // stands.
    child<QLineEdit>(screen.get(), u"edtPrice"_s)->setText(u"40000"_s);
    click(screen.get(), u"btnCash"_s);
    QCOMPARE(m_finished, QList<SaleFinish>{SaleFinish::SavedCloseOwner});
    const auto row = ProgramSales(m_dm->Database()).load(id);
    QVERIFY(row);
    QCOMPARE(row->cashPay, won(40000));
    QCOMPARE(row->cardPay, Money());
    QCOMPARE(row->usePoint, Money());
    QCOMPARE(row->miPay, Money());
    QCOMPARE(row->bonusPoint, won(400));

    fb::Transaction tr(m_dm->Database());
    fb::Statement st(tr, u"SELECT ISSUEDCNT, BONUSPOINT, MISUPAY, TOTAMOUNT FROM TB_CUSTOMER "
                         "WHERE CUSTOMERIDNO = :ID"_s);
    st.set(u"ID"_s, cust);
    auto rs = st.query();
    QVERIFY(rs.next());
    // The edit does not count as another sale, so the count stays at the 1 of the first store.
    QCOMPARE(rs.value(0).toInt(), 1);
    // From 5,500 the edit takes back the old -4,500 and adds the new 400, which gives 10,400.
    QCOMPARE(rs.value(1).toMoney(), won(10000 + 400));
    // The 3,000 unpaid of the first version are taken off again, leaving the initial 500.
    QCOMPARE(rs.value(2).toMoney(), won(500));
    QCOMPARE(rs.value(3).toMoney(), won(40000));
}

// Amounts too large for the columns must be caught before anything reaches the database, with a
// message naming the field.
void ProgramSaleScreen::amountsBeyondTheColumnsStoreNothing()
{
    addProgram(u"헬스 1개월"_s, won(40000), 1);
    auto screen = open(addMember({}));
    choose(*screen, u"헬스"_s);

    // A price beyond the columns is named before it is paid.
    setText(screen.get(), u"edtPrice"_s, u"900,000,000,000,000"_s);
    click(screen.get(), u"btnCash"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].title, u"알림"_s);
    QCOMPARE(m_asker.messages[0].text, u"판매금액이(가) 너무 큽니다."_s);

    // The split panel names the field at Enter and at "적용": 9 x 10^14 in
    // card and in cash.
    setText(screen.get(), u"edtPrice"_s, u"40,000"_s);
    click(screen.get(), u"btnSplit"_s);
    setText(screen.get(), u"edtSplitCard"_s, u"900,000,000,000,000"_s);
    enter(screen.get(), u"edtSplitCash"_s, u"900,000,000,000,000"_s);
    click(screen.get(), u"btnSplitApply"_s);
    // One message for the price, one for Enter in the cash field and one for the apply button.
    // Card and cash are both too large, but each time only the card, the upper of the two fields,
    // is named.
    QCOMPARE(m_asker.messages.size(), size_t(3));
    QCOMPARE(m_asker.messages[1].text, u"카드입금액이(가) 너무 큽니다."_s);
    QCOMPARE(m_asker.messages[2].text, u"카드입금액이(가) 너무 큽니다."_s);

    QVERIFY(m_finished.isEmpty());
    fb::Transaction tr(m_dm->Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_PROGSALES"_s);
    auto rs = st.query();
    QVERIFY(rs.next());
    QCOMPARE(rs.value(0).toInt64(), 0);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ProgramSaleScreen)
#include "test_program_sale_screen.moc"
