// The point rule, the price tier and discount, the member's running totals per
// kind of sale, the points-used question, and the member context read from
// the member's group.

#include "members/CustGroups.h"
#include "members/MemberContext.h"
#include "members/PointRule.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

Money units(qint64 n)
{
    return Money::fromUnits(n);
}

// Takes the amount as decimal text, so that a figure such as 370.35 is exact and not first rounded
// to a double.
Money money(const char16_t *text)
{
    return Money::parse(QString::fromUtf16(text)).value();
}

// Rates are percentages: 2 on 10,000 gives 200 points. CustNo is set because 0 stands for a
// walk-in. The price tier and the discount keep their defaults, and tests that need them set them
// afterwards.
TCustInfo rates(double cash, double card, double etc, bool progPoint = false)
{
    TCustInfo c;
    c.CustNo = 1;
    c.CashRate = cash;
    c.CreditcardRate = card;
    c.EtcRate = etc;
    c.ProgPoint = progPoint;
    return c;
}

// The braces fill PaySplit by position: cash, card, other, points used, unpaid. All five have the
// same type, so the compiler would not notice a changed order of its fields.
PaySplit split(qint64 cash, qint64 card, qint64 etc = 0, qint64 usePoint = 0, qint64 unpaid = 0)
{
    return {units(cash), units(card), units(etc), units(usePoint), units(unpaid)};
}

} // namespace

// --- Points earned ----------------------------------------------------------

TEST(PointRule, EarnedPoints)
{
    struct Case
    {
        const char *what;
        PaySplit pay;
        TCustInfo cust;
        Money points;
    };
    // Each kind of payment has its own rate. The first case is 10,000 at 1 % plus 20,000 at 2 %,
    // 100 + 400 = 500, with the 5,000 and 3,000 left out. The cases paid wholly one way set the
    // other rates to 50, so taking the wrong rate gives a plainly different result. 1 at 0.005 %
    // is 0.00005 and goes up to 0.0001.
    const Case cases[] = {
        {"split: points used and the unpaid part earn nothing", split(10000, 20000, 0, 5000, 3000), rates(1, 2, 0),
         units(500)},
        {"wholly in cash", PaySplit::paidWholly(PayKind::Cash, units(12345)), rates(3, 50, 50), money(u"370.35")},
        {"wholly by card", PaySplit::paidWholly(PayKind::Card, units(50000)), rates(50, 2, 50), units(1000)},
        {"wholly by other", PaySplit::paidWholly(PayKind::Etc, units(10000)), rates(50, 50, 5), units(500)},
        {"other with a zero rate", split(0, 0, 10000), rates(1, 2, 0), Money()},
        {"a decimal rate counts exactly", split(1000, 0), rates(3.3, 0, 0), units(33)},
        {"carried to four decimals, half away from zero", split(1, 0), rates(0.005, 0, 0), money(u"0.0001")},
        // Each half ten-thousandth alone would round up; the sum is rounded once.
        {"parts are summed before rounding", split(1, 1), rates(0.005, 0.005, 0), money(u"0.0001")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(earnedPoints(c.pay, c.cust), c.points) << c.what;
}

TEST(PointRule, WhichSalesEarn)
{
    // At 2 % this amount earns 200 points wherever the sale earns at all, so each expected value
    // is either 200 or 0.
    const PaySplit pay = split(10000, 0);
    const TCustInfo noProgPoint = rates(2, 0, 0, false);
    const TCustInfo progPoint = rates(2, 0, 0, true);
    struct Case
    {
        const char *what;
        SaleKind kind;
        // A reference, not a copy: the two customers above are locals that outlive the table.
        const TCustInfo &cust;
        bool pointAdd;
        Money points;
    };
    // What decides depends on the kind of sale. A program sale looks at the group's ProgPoint,
    // goods earn without it, a payment on account earns only when pointAdd is set, even in a group
    // without program points, and a locker rental earns nothing even with both switches on.
    const Case cases[] = {
        {"program sale, group without program points", SaleKind::Program, noProgPoint, false, Money()},
        {"program sale, group with program points", SaleKind::Program, progPoint, false, units(200)},
        {"goods sale in the same group", SaleKind::Goods, noProgPoint, false, units(200)},
        {"payment on account without 포인트적립", SaleKind::Payment, progPoint, false, Money()},
        {"payment on account with 포인트적립", SaleKind::Payment, noProgPoint, true, units(200)},
        {"locker rental", SaleKind::Locker, progPoint, true, Money()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saleBonusPoint(c.kind, pay, c.cust, c.pointAdd), c.points) << c.what;

    // A walk-in has zero rates, so the same goods sale earns nothing. The pointAdd argument is
    // left at its default.
    EXPECT_EQ(saleBonusPoint(SaleKind::Goods, pay, walkInCustInfo(QDate(2026, 12, 16))), Money());
}

// --- Price tier and discount ------------------------------------------------

TEST(PointRule, PriceTier)
{
    const GoodsPrices prices{units(1000), units(900), units(800)};
    struct Case
    {
        int danga;
        Money price;
        const char16_t *column;
    };
    // Tiers outside 1 to 3 fall back to tier 1 and are not an error. The price and the column name
    // are checked side by side because they must fall back alike; otherwise a price read by column
    // would differ from one picked in memory.
    const Case cases[] = {
        {1, units(1000), u"GDOUTPAY1"}, {2, units(900), u"GDOUTPAY2"}, {3, units(800), u"GDOUTPAY3"},
        {0, units(1000), u"GDOUTPAY1"}, {4, units(1000), u"GDOUTPAY1"}, {-1, units(1000), u"GDOUTPAY1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tierPrice(prices, c.danga), c.price) << c.danga;
        EXPECT_EQ(priceColumn(c.danga), QString::fromUtf16(c.column)) << c.danga;
    }
}

TEST(PointRule, Discount)
{
    struct Case
    {
        Money price;
        double dc;
        Money unitPrice;
    };
    // The discount is a percentage taken off the price: 9,999 less 3.3 % is 9,669.033, with the
    // fraction kept. 1 less 33.333 % is 0.66667, carried to 0.6667. 0 leaves the price alone and
    // 100 makes it 0.
    const Case cases[] = {
        {units(10000), 0, units(10000)},
        {units(10000), 10, units(9000)},
        {units(9999), 3.3, money(u"9669.033")},
        {units(1), 33.333, money(u"0.6667")}, // four decimals, half away from zero
        {units(5000), 100, Money()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(discountedPrice(c.price, c.dc), c.unitPrice) << c.dc;

    TCustInfo cust = rates(0, 0, 0);
    cust.DangaType = 2;
    cust.DcRate = 10;
    // The tier is chosen first and the discount taken from that price: tier 2 is 900, less 10 %
    // gives 810.
    EXPECT_EQ(memberUnitPrice({units(1000), units(900), units(800)}, cust), units(810));
    cust.DangaType = 4; // out of range in the data: tier 1
    // Tier 4 falls back to 1,000, and the 10 % still comes off, which leaves 900.
    EXPECT_EQ(memberUnitPrice({units(1000), units(900), units(800)}, cust), units(900));
}

// --- Running totals of the member --------------------------------------------

namespace {

// Six days before kToday, so a sale dated kToday moves the last order and one dated kLastOrder
// does not.
const QDate kLastOrder(2026, 12, 10);
const QDate kToday(2026, 12, 16);

// The values stand in the order total, receivable, points, program sales count, goods sales count,
// last order. These are differences to add to the member's row, not new totals. Without a last
// argument the date is empty, which means LASTORDER is left as it is.
MemberTotalsChange change(qint64 tot, qint64 misu, qint64 bonus, int issued, int ord,
                          std::optional<QDate> lastOrder = std::nullopt)
{
    return {units(tot), units(misu), units(bonus), issued, ord, lastOrder};
}

// Only the earned points come in as Money, since they can hold a fraction; the other amounts are
// whole in these tests.
SaleFigures figures(qint64 sale, qint64 unpaid, Money earned, qint64 used)
{
    return {units(sale), units(unpaid), earned, units(used)};
}

} // namespace

TEST(MemberTotals, NewSale)
{
    // 10,000 cash + 20,000 card + 5,000 points + 3,000 unpaid at 1 %, 2 %, 0 %.
    const PaySplit pay = split(10000, 20000, 0, 5000, 3000);
    const TCustInfo cust = rates(1, 2, 0, true);
    // 38,000 is the whole sale, 10,000 + 20,000 + 5,000 + 3,000, with the points used and the
    // unpaid part included. It earns 500 and uses 5,000, so the points change by -4,500.
    const SaleFigures sale = figures(38000, 3000, earnedPoints(pay, cust), 5000);
    // The 100 earned points are there to be ignored: the expected change is -2,000, not -1,900.
    const SaleFigures locker = figures(30000, 10000, units(100), 2000);
    // A payment settles debt with everything paid, points included: 10,000 + 5,000 + 1,000 takes
    // 16,000 off the receivable and adds nothing to the total. Points change by 150 - 1,000 =
    // -850.
    const SaleFigures payment = SaleFigures::payment(split(10000, 5000, 0, 1000), units(150));
    struct Case
    {
        const char *what;
        SaleKind kind;
        SaleFigures sale;
        MemberTotalsChange expected;
    };
    // A program sale raises the issued count and a goods sale the order count, each by 1; payments
    // and locker rentals raise neither.
    const Case cases[] = {
        {"program sale", SaleKind::Program, sale, change(38000, 3000, -4500, 1, 0, kToday)},
        {"goods sale", SaleKind::Goods, sale, change(38000, 3000, -4500, 0, 1, kToday)},
        {"payment on account", SaleKind::Payment, payment, change(0, -16000, -850, 0, 0, kToday)},
        {"locker rental: no points earned, LASTORDER untouched", SaleKind::Locker, locker,
         change(30000, 10000, -2000, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(newSaleChange(c.kind, c.sale, kToday, kLastOrder), c.expected) << c.what;
}

TEST(MemberTotals, LastOrderOnlyMovesForward)
{
    struct Case
    {
        const char *what;
        SaleKind kind;
        QDate docDate;
        QDate lastOrdDate;
        std::optional<QDate> moved;
    };
    // An empty result means no change. A document of the same day or an earlier one, entered late,
    // must not pull the date back, and a null date counts as older than any sale. A locker rental
    // leaves it alone even when it is later.
    const Case cases[] = {
        {"later", SaleKind::Goods, kToday, kLastOrder, kToday},
        {"same day", SaleKind::Program, kLastOrder, kLastOrder, std::nullopt},
        {"earlier", SaleKind::Payment, QDate(2026, 12, 1), kLastOrder, std::nullopt},
        {"never bought before", SaleKind::Program, kToday, QDate(), kToday},
        {"locker rental", SaleKind::Locker, kToday, kLastOrder, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(movedLastOrder(c.kind, c.docDate, c.lastOrdDate), c.moved) << c.what;
}

TEST(MemberTotals, EditChangesByTheDifferences)
{
    // Cash rate 2 % with program points: 50,000 in cash edited to 40,000.
    const TCustInfo cust = rates(2, 0, 0, true);
    // Builds the figures of one program sale from its cash amount: 50,000 earns 1,000 points and
    // 40,000 earns 800, so the edit takes back 200.
    const auto programSale = [&](qint64 cash) {
        const PaySplit pay = split(cash, 0);
        return figures(cash, 0, saleBonusPoint(SaleKind::Program, pay, cust), 0);
    };
    // The arguments go old figures first, then new. Both counts stay 0 because the sale was
    // counted when it was made, and its date equals the last order, so the date stays too.
    EXPECT_EQ(editSaleChange(SaleKind::Program, programSale(50000), programSale(40000), kLastOrder, kLastOrder),
              change(-10000, 0, -200, 0, 0));

    // A goods sale: more left unpaid, more points used; dated later, so LASTORDER moves.
    EXPECT_EQ(editSaleChange(SaleKind::Goods, figures(20000, 0, units(200), 0),
                             figures(25000, 5000, units(200), 1000), kToday, kLastOrder),
              change(5000, 5000, -1000, 0, 0, kToday));

    // A payment on account of 30,000 changed to 20,000: the receivable goes up by 10,000.
    EXPECT_EQ(editSaleChange(SaleKind::Payment, SaleFigures::payment(split(30000, 0), Money()),
                             SaleFigures::payment(split(20000, 0), Money()), kLastOrder, kLastOrder),
              change(0, 10000, 0, 0, 0));

    // A locker rental: points used 2,000 -> 500.
    EXPECT_EQ(editSaleChange(SaleKind::Locker, figures(30000, 0, Money(), 2000), figures(30000, 0, Money(), 500),
                             kToday, kLastOrder),
              change(0, 0, 1500, 0, 0));
}

TEST(MemberTotals, DeleteReverses)
{
    struct Case
    {
        const char *what;
        SaleKind kind;
        SaleFigures stored;
        // The number of goods lines the stored sale has; it matters only for the order count.
        int lines;
        MemberTotalsChange expected;
    };
    // Every sign of the new sale is turned round: 500 earned and 5,000 used give back 4,500
    // points, and a deleted payment puts its 50,000 back on the receivable. A goods sale with two
    // lines lowers the order count by 1, not 2, and one without lines does not lower it. LASTORDER
    // is not moved back.
    const Case cases[] = {
        // A program sale of 100,000 with a refund of 30,000 is held as 70,000.
        {"program sale", SaleKind::Program, figures(70000, 3000, units(500), 5000), 1,
         change(-70000, -3000, 4500, -1, 0)},
        {"goods sale", SaleKind::Goods, figures(38000, 3000, units(500), 5000), 2, change(-38000, -3000, 4500, 0, -1)},
        {"goods sale without lines", SaleKind::Goods, figures(1000, 0, Money(), 0), 0, change(-1000, 0, 0, 0, 0)},
        {"payment on account of 50,000", SaleKind::Payment, SaleFigures::payment(split(50000, 0), Money()), 0,
         change(0, 50000, 0, 0, 0)},
        {"locker rental", SaleKind::Locker, figures(30000, 10000, Money(), 2000), 0, change(-30000, -10000, 2000, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deleteSaleChange(c.kind, c.stored, c.lines), c.expected) << c.what;
}

// Each figure is rounded to a whole number before differences are taken. In the edit at the end
// 400.6 becomes 401 and 370.35 becomes 370, so 31 is added; rounding the difference 30.25 instead
// would add 30, and the member's total would drift away from the stored rows.
TEST(MemberTotals, WholeNumbersAsStored)
{
    // 12,345 in cash at 3 % earns 370.35 points, written as 370.
    const Money earned = earnedPoints(split(12345, 0), rates(3, 0, 0));
    EXPECT_EQ(earned.statementText(), u"370"_s);

    struct Case
    {
        const char16_t *amount;
        const char16_t *written;
    };
    // Halves go away from zero on both sides: 370.5 to 371 and -2.5 to -3, while -2.4999 stays
    // nearer to -2.
    const Case halves[] = {{u"370.35", u"370"}, {u"370.5", u"371"}, {u"-2.5", u"-3"}, {u"-2.4999", u"-2"}};
    for (const Case &c : halves) {
        // The same amount is given as the sale and as the unpaid part, so one pass checks the
        // rounding of both totals.
        const MemberTotalsChange ch = newSaleChange(SaleKind::Goods, {money(c.amount), money(c.amount), Money(), Money()},
                                                    kToday, kLastOrder);
        EXPECT_EQ(ch.totAmount.statementText(), QString::fromUtf16(c.written)) << QString::fromUtf16(c.amount).toStdString();
        EXPECT_EQ(ch.misuPay, ch.totAmount);
        // raw() counts in steps of 1 / kScale. No remainder means the amount itself is whole and
        // is not merely shown that way by statementText.
        EXPECT_EQ(ch.totAmount.raw() % Money::kScale, 0);
    }

    // An edit from the stored 370 to 400.6 earned adds 31: the member ends at
    // the 401 that the row now stores, not at 400.
    EXPECT_EQ(editSaleChange(SaleKind::Goods, figures(0, 0, earned, 0), figures(0, 0, money(u"400.6"), 0), kLastOrder,
                             kLastOrder)
                  .bonusPoint,
              units(31));
}

// --- Using points ------------------------------------------------------------

TEST(PointRule, PointsAboveTheBalanceNeedAYes)
{
    RecordingAsker asker;
    // Using exactly the balance is covered, so no question is asked; only one point more would
    // need an answer.
    EXPECT_EQ(confirmPointsUsed(asker, units(5000), units(5000)), units(5000));
    EXPECT_TRUE(asker.messages.empty());

    // The answer has to be set before the call that asks, and each one is meant for the next
    // question.
    asker.answer(false);
    // A no means that no points are used at all; it does not fall back to the 1,000 the member
    // has.
    EXPECT_EQ(confirmPointsUsed(asker, units(1000), units(1500)), Money());
    asker.answer(true);
    // A yes allows the full 1,500, which takes the balance 500 below zero. That is why the balance
    // text further down has to cope with a negative amount.
    EXPECT_EQ(confirmPointsUsed(asker, units(1000), units(1500)), units(1500));
    // Two questions in all, none from the first call. Fatal because the lines below read the first
    // message.
    ASSERT_EQ(asker.messages.size(), 2u);
    EXPECT_EQ(asker.messages[0].title, u"적립잔액 부족 알림"_s);
    EXPECT_EQ(asker.messages[0].text, u"적립잔액이 부족합니다.\r\n선 지급할까요?"_s);
    EXPECT_TRUE(asker.messages[0].enterSaysNo); // Enter pays nothing in advance

    EXPECT_EQ(pointBalanceText(units(1234567)), u"(1,234,567)"_s);
    EXPECT_EQ(pointBalanceText(units(-4500)), u"(-4,500)"_s);
    EXPECT_EQ(pointBalanceText(Money()), u"(0)"_s);
}

// --- Member context ----------------------------------------------------------

TEST(CustInfo, WalkInAndMemberDefaults)
{
    const TCustInfo walkIn = walkInCustInfo(kToday);
    EXPECT_EQ(walkIn.CustNo, 0);
    EXPECT_FALSE(walkIn.isMember());
    EXPECT_TRUE(walkIn.CardNo.isEmpty());
    EXPECT_TRUE(walkIn.CustName.isEmpty());
    EXPECT_EQ(walkIn.DangaType, 1);
    // One sum covers the five rates; none of them is meant to be negative, so 0 means that each is
    // 0.
    EXPECT_EQ(walkIn.CashRate + walkIn.CreditcardRate + walkIn.EtcRate + walkIn.DcRate + walkIn.PrePaidRate, 0);
    // The last order is the day itself, not null, so a sale of the same day finds nothing to move.
    EXPECT_EQ(walkIn.LastOrdDate, kToday);
    EXPECT_EQ(walkIn.orgBonusPoint, Money());

    // Carries only what is passed in. Tier, rates and switches stay at their defaults until the
    // group is read.
    const TCustInfo member = memberCustInfo(7, u"0001"_s, u"홍길동"_s, kLastOrder, units(320));
    EXPECT_TRUE(member.isMember());
    EXPECT_EQ(member.DangaType, 1);
    EXPECT_FALSE(member.ProgPoint);
    EXPECT_EQ(member.orgBonusPoint, units(320));
}

namespace {

// Runs on a whole data module, not a bare database, because fillGroupTerms takes the TDm and
// reports failures through the asker it was built with.
class CustInfoFromDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk.makeStandalone();
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock);
        ASSERT_TRUE(dm->DataModuleCreate());
        // The five rates of group 3 all differ, so a swapped column shows up. Member 8 points at
        // group 99, which does not exist, and has no card, last order or points.
        fb::runScript(dm->Database(),
                      u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPCASH, CUSTGROUPCREDIT, "
                      "CUSTGROUPETC, CUSTGROUPDC, CUSTGROUPPREPAID, CUSTGROUPDANGA, PROGPOINT, CUSTGROUPYN) "
                      "VALUES (3, 'VIP', 1.5, 2, 0.5, 10, 100, 2, 1, 0);"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CARDNO, CUSTNAME, LASTORDER, BONUSPOINT) "
                      "VALUES (7, 3, '00012', '홍길동', '2026-12-10', 4320.5);"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME) VALUES (8, 99, '김철수');"_s);
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    // Declared last so that it is destroyed first, while the folder, the asker and the clock it
    // was built with still exist.
    std::unique_ptr<TDm> dm;
};

} // namespace

TEST_F(CustInfoFromDatabase, MemberWithItsGroup)
{
    const auto program = CustGroups(dm->Database()).readCustInfo(7, CustInfoFor::ProgramSale);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->CustNo, 7);
    EXPECT_EQ(program->CardNo, u"00012"_s);
    EXPECT_EQ(program->CustName, u"홍길동"_s);
    EXPECT_EQ(program->LastOrdDate, kLastOrder);
    EXPECT_EQ(program->orgBonusPoint, money(u"4320.5"));
    EXPECT_EQ(program->DangaType, 2);
    // Comparing doubles exactly works here because 1.5 and 0.5 have exact binary forms; a rate
    // such as 3.3 would not.
    EXPECT_EQ(program->CashRate, 1.5);
    EXPECT_EQ(program->CreditcardRate, 2);
    EXPECT_EQ(program->EtcRate, 0.5);
    EXPECT_EQ(program->DcRate, 10);
    EXPECT_EQ(program->PrePaidRate, 100);
    EXPECT_TRUE(program->ProgPoint);

    // Goods sales and payments read the group without its program-points switch.
    const auto goods = CustGroups(dm->Database()).readCustInfo(7, CustInfoFor::GoodsSaleOrPayment);
    ASSERT_TRUE(goods);
    EXPECT_FALSE(goods->ProgPoint);
    EXPECT_EQ(goods->CashRate, 1.5);

    // No such member gives an empty optional, unlike a member whose group is missing, who is still
    // returned.
    EXPECT_FALSE(CustGroups(dm->Database()).readCustInfo(12345, CustInfoFor::GoodsSaleOrPayment));
}

TEST_F(CustInfoFromDatabase, MissingGroupOrFailureKeepsTheDefaults)
{
    // The member's own row decides whether there is a result. Group 99 is missing, so the terms
    // keep their defaults while the name is still read.
    const auto orphan = CustGroups(dm->Database()).readCustInfo(8, CustInfoFor::ProgramSale);
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->CustName, u"김철수"_s);
    EXPECT_EQ(orphan->DangaType, 1);
    EXPECT_EQ(orphan->CashRate, 0);
    EXPECT_FALSE(orphan->ProgPoint);
    // A null LASTORDER becomes an invalid date, which movedLastOrder takes as never bought before.
    EXPECT_FALSE(orphan->LastOrdDate.isValid());

    TCustInfo info = memberCustInfo(7, u"00012"_s, u"홍길동"_s, kLastOrder, Money());
    // A missing group changes nothing and is not reported; the same record then takes tier 2 from
    // group 3. The check for no messages covers both calls.
    fillGroupTerms(*dm, info, 99, CustInfoFor::ProgramSale);
    EXPECT_EQ(info.DangaType, 1);
    fillGroupTerms(*dm, info, 3, CustInfoFor::ProgramSale);
    EXPECT_EQ(info.DangaType, 2);
    EXPECT_TRUE(asker.messages.empty());

    // With the connection closed the group can't be read. This has to come last, as nothing after
    // it can use the database.
    dm->Database().close();
    for (const bool editing : {false, true}) {
        // A new record on each pass, so the defaults checked below can't be left over from the
        // earlier pass.
        TCustInfo fresh = memberCustInfo(7, u"00012"_s, u"홍길동"_s, kLastOrder, Money());
        fillGroupTerms(*dm, fresh, 3, CustInfoFor::ProgramSale, editing);
        EXPECT_EQ(fresh.DangaType, 1);
        EXPECT_EQ(fresh.CashRate, 0);
        ASSERT_FALSE(asker.messages.empty());
        // The flag changes only the title of the message; the defaults and the error icon are the
        // same both ways. back() picks the newest message, since the one from the first pass is
        // still in the list.
        EXPECT_EQ(asker.messages.back().title, editing ? u"에러발생"_s : u"오류 메세지"_s);
        EXPECT_EQ(asker.messages.back().icon, Asker::Icon::Error);
    }
}
