// The lockers against a real database: the kinds and their lockers, the pages
// of the board, the checks before a kind is deleted, a rental from rent to
// return with the member's totals, and the guard that keeps two desks from
// writing over each other's rental.

#include "lockers/LockerCodes.h"
#include "lockers/Lockers.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// The amounts of a member's totals, which a locker moves.
const MemberTotalsProbe kBefore{won(100000), won(7000), won(20000)};
const QDate kLastOrder(2020, 1, 1);

int addMember(const fb::Attachment &db, const QString &name, const MemberTotalsProbe &t = kBefore)
{
    MemberTotalsProbe stored = t;
    stored.lastOrder = kLastOrder;
    return addMember(db, stored, name);
}

MemberTotalsProbe lockerTotals(const fb::Attachment &db, int custNo)
{
    const std::optional<MemberTotalsProbe> t = findTotals(db, custNo);
    if (!t)
        return {};
    EXPECT_EQ(t->lastOrder, kLastOrder) << "a locker rental moved LASTORDER";
    return t->only(MemberTotalsProbe::kAmounts);
}

MemberTotalsProbe plus(const MemberTotalsProbe &t, qint64 tot, qint64 misu, qint64 bonus)
{
    return {t.totAmount + won(tot), t.misuPay + won(misu), t.bonusPoint + won(bonus)};
}

// A kind with its lockers, as the code screen makes it.
int addKind(const fb::Attachment &db, const QString &name, int count, Money deposit = won(10000),
            Money rent = won(30000))
{
    LockerCodes codes(db);
    LockerCode kind;
    kind.name = name;
    kind.deposit = deposit;
    kind.rentpay = rent;
    kind.count = count;
    const int id = codes.save(kManager, kind);
    codes.createLockers(kManager, id, count);
    return id;
}

// The statement must take one parameter named :ID and return its number in the first column. No
// row gives -1, which a COUNT cannot return, so it stands apart from a count of zero.
qint64 countOf(const fb::Attachment &db, const QString &sql, int id)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    st.set(u"ID"_s, id);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

qint64 lockersOf(const fb::Attachment &db, int code)
{
    return countOf(db, u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKCODE = :ID"_s, code);
}

qint64 historyOf(const fb::Attachment &db, int code)
{
    return countOf(db, u"SELECT COUNT(*) FROM TB_LOCKERSALES WHERE LSCODE = :ID"_s, code);
}

// The rental of the sequence below: deposit 10,000, rent 30,000, paid with
// 30,000 cash, 5,000 points and 5,000 left owing.
LockerRentalEntry firstTerms(int custId)
{
    // The payments cover both charges: 30,000 + 5,000 + 5,000 = 40,000, which is the deposit of
    // 10,000 plus the rent of 30,000. The member's total moves by the rent alone, the debt by
    // miPay, and the points go down by usePoint.
    LockerRentalEntry e;
    e.custId = custId;
    e.start = QDate(2027, 3, 15);
    e.end = Lockers::proposedEnd(e.start);
    e.deposit = won(10000);
    e.rent = won(30000);
    e.cash = won(30000);
    e.usePoint = won(5000);
    e.miPay = won(5000);
    return e;
}

// 15 March 2027 is a Monday.
const QDateTime kRentedAt(QDate(2027, 3, 15), QTime(10, 20, 30, 500));
// It has no milliseconds, so it can be compared directly with the stored return time. kRentedAt
// carries 500 ms, which are dropped on storing, and tests expect 10:20:30 back.
const QDateTime kReturnedAt(QDate(2027, 4, 10), QTime(18, 5, 9));

// --- Kinds and their lockers ---------------------------------------------------

class LockerCodesDb : public EmbeddedDbTest
{
};

TEST_F(LockerCodesDb, NewKindGetsItsFreeLockersAndKeepsItsCount)
{
    LockerCodes codes(db);
    LockerCode kind;
    kind.name = u"남자 탈의실"_s;
    kind.deposit = Money::fromRaw(100005000); // 10,000.5 is stored as 10,001
    kind.rentpay = Money::fromRaw(-25000);    // -2.5 as -3
    kind.count = 3;
    kind.id = codes.save(kManager, kind);
    codes.createLockers(kManager, kind.id, kind.count);

    LockerCode stored = kind;
    stored.deposit = won(10001);
    stored.rentpay = won(-3);
    EXPECT_EQ(codes.list(), QList<LockerCode>{stored});

    const LockerPage page = Lockers(db).page(kind.id, 1);
    ASSERT_EQ(page.cells.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(page.cells[n - 1].number, n);
        EXPECT_FALSE(page.cells[n - 1].used);
        EXPECT_EQ(page.cells[n - 1].custId, 0);
    }

    // An edit stores the name, amounts and flag; the count stays what the
    // lockers were made from.
    LockerCode edited = stored;
    edited.name = u"남자"_s;
    edited.notInUse = true;
    edited.count = 10;
    EXPECT_EQ(codes.save(kManager, edited), kind.id);
    edited.count = 3;
    EXPECT_EQ(codes.list(), QList<LockerCode>{edited});
    EXPECT_EQ(lockersOf(db, kind.id), 3);
}

TEST_F(LockerCodesDb, NoCountCreatesNoLockers)
{
    LockerCodes codes(db);
    const int kind = addKind(db, u"빈 사물함"_s, 0);
    codes.createLockers(kManager, kind, -5);
    EXPECT_EQ(lockersOf(db, kind), 0);
}

TEST_F(LockerCodesDb, NameLongerThanItsColumnIsRefused)
{
    LockerCode kind;
    kind.name = QString(51, u'가');
    try {
        LockerCodes(db).save(kManager, kind);
        FAIL() << "a 51-character name was stored";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), u"사물함명은(는) 50자까지 입력할 수 있습니다."_s);
    }
    EXPECT_TRUE(LockerCodes(db).list().isEmpty());
    kind.name = QString(50, u'가');
    EXPECT_GT(LockerCodes(db).save(kManager, kind), 0);
}

// A failure half-way leaves no locker of the kind: all are made in one transaction.
TEST_F(LockerCodesDb, FailedCreationLeavesNoLockers)
{
    fb::Transaction ddl(db);
    ddl.execute(u"CREATE EXCEPTION E_LOCKER_TEST 'no third locker'"_s);
    ddl.commit();
    fb::Transaction trigger(db);
    trigger.execute(u"CREATE TRIGGER T_LOCKER_TEST FOR TB_LOCKERUSED BEFORE INSERT AS BEGIN "
                    "IF (NEW.LKNUMBER = 3) THEN EXCEPTION E_LOCKER_TEST; END"_s);
    trigger.commit();

    const int kind = addKind(db, u"실패"_s, 0);
    EXPECT_THROW(LockerCodes(db).createLockers(kManager, kind, 5), fb::Error);
    EXPECT_EQ(lockersOf(db, kind), 0);
    EXPECT_EQ(LockerCodes(db).list().size(), 1) << "the kind itself stays";
}

// The board shows 200 lockers a page: the cells of each page and the number
// of the first.
TEST_F(LockerCodesDb, PagesOfTheBoard)
{
    // The counts sit on both sides of a page boundary: 200 fills one page exactly, and 201 puts a
    // single locker on the second.
    struct Case
    {
        int count;
        QList<int> cellsPerPage; // pages at 1, 201, 401
    };
    const Case cases[] = {
        {3, {3, 0, 0}},
        {200, {200, 0, 0}},
        {201, {200, 1, 0}},
        {450, {200, 200, 50}},
    };
    Lockers lockers(db);
    for (const Case &c : cases) {
        const int kind = addKind(db, u"사물함 %1"_s.arg(c.count), c.count);
        for (int p = 0; p < 3; ++p) {
            // A page is asked for by the number of its first locker, not by its index: 1, 201 and
            // 401.
            const int first = 1 + 200 * p;
            const LockerPage page = lockers.page(kind, first);
            ASSERT_EQ(page.cells.size(), c.cellsPerPage[p]) << c.count << " lockers, page " << p + 1;
            // A page past the last locker is empty, so front() and back() must not be called on
            // it.
            if (page.cells.isEmpty())
                continue;
            EXPECT_EQ(page.cells.front().number, first);
            // Numbers run without gaps: with 450 lockers the third page starts at 401 and holds 50
            // cells, so it ends at 401 + 50 - 1 = 450.
            EXPECT_EQ(page.cells.back().number, first + page.cells.size() - 1);
            // The page's count is that of the whole kind, so page two of 201 lockers reports 201
            // although it shows one cell.
            EXPECT_EQ(page.count, c.count);
            EXPECT_EQ(page.name, u"사물함 %1"_s.arg(c.count));
            EXPECT_EQ(page.deposit, won(10000));
            EXPECT_EQ(page.rentpay, won(30000));
        }
    }
}

TEST_F(LockerCodesDb, DeleteChecksAndRemove)
{
    const int member = addMember(db, u"홍길동"_s);
    const int withHistory = addKind(db, u"반환된"_s, 5);
    const int rented = addKind(db, u"대여중"_s, 5);
    const int unused = addKind(db, u"미사용"_s, 5);
    Lockers lockers(db);
    lockers.rent(withHistory, 2, firstTerms(member), kRentedAt);
    lockers.giveBack(*lockers.load(withHistory, 2), firstTerms(member), kReturnedAt);
    lockers.rent(rented, 4, firstTerms(member), kRentedAt);

    LockerCodes codes(db);
    EXPECT_FALSE(codes.hasRentedLocker(withHistory));
    EXPECT_TRUE(codes.hasHistory(withHistory));
    EXPECT_TRUE(codes.hasRentedLocker(rented));
    EXPECT_FALSE(codes.hasHistory(rented));
    // The other kinds' rentals and history do not count for this one.
    EXPECT_FALSE(codes.hasRentedLocker(unused));
    EXPECT_FALSE(codes.hasHistory(unused));

    codes.remove(kManager, unused);
    EXPECT_EQ(lockersOf(db, unused), 0);
    QList<int> left;
    for (const LockerCode &c : codes.list())
        left << c.id;
    EXPECT_EQ(left, (QList<int>{withHistory, rented}));
    EXPECT_EQ(lockersOf(db, withHistory), 5);
    EXPECT_EQ(lockersOf(db, rented), 5);
    EXPECT_EQ(historyOf(db, withHistory), 1);
}

// --- The rental -------------------------------------------------------------------

class LockersDb : public EmbeddedDbTest
{
protected:
    // The tests start from one kind with lockers 1 to 20, all free, and one member holding
    // kBefore.
    void SetUp() override
    {
        kind = addKind(db, u"여자 탈의실"_s, 20);
        member = addMember(db, u"김영희"_s);
    }

    // Reads the locker afresh from the database at each call, so a test sees what is stored and
    // not a copy taken earlier. Empty when there is no such locker.
    std::optional<LockerRental> locker(int number) const { return Lockers(db).load(kind, number); }

    // Returns the stored columns, including LKYOIL, which the tests check here and not through
    // load. Tests address the values by position, so the order of the SELECT list must stay: 0 is
    // LKYOIL, 1 to 3 are the dates, 4 to 13 the numeric columns.
    std::vector<fb::Value> lockerRow(int number) const
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT LKYOIL, LKDATETIME, LKSTARTDATE, LKENDDATE, LKCUSTIDNO, LKDEPOSIT, LKRENTPAY, "
                             "LKCASHPAY, LKCARDPAY, LKETCPAY, LKUSEPOINT, LKMIPAY, LKBONUSPOINT, LKUSED "
                             "FROM TB_LOCKERUSED WHERE LKCODE = :CODE AND LKNUMBER = :NUMBER"_s);
        st.set(u"CODE"_s, kind).set(u"NUMBER"_s, number);
        auto rs = st.query();
        return rs.next() ? rs.row() : std::vector<fb::Value>{};
    }

    int kind = 0;
    int member = 0;
};

TEST_F(LockersDb, KindsInUseLeaveOutRetiredKinds)
{
    LockerCode retired;
    retired.name = u"폐쇄"_s;
    retired.notInUse = true;
    LockerCodes(db).save(kManager, retired);
    const int other = addKind(db, u"골프"_s, 1);
    const QList<LockerKindChoice> kinds = Lockers(db).kindsInUse();
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0].id, kind);
    EXPECT_EQ(kinds[0].name, u"여자 탈의실"_s);
    EXPECT_EQ(kinds[1].id, other);
}

TEST_F(LockersDb, LoadingAMissingLockerGivesNothing)
{
    EXPECT_FALSE(locker(21).has_value());
    EXPECT_FALSE(Lockers(db).load(kind + 100, 1).has_value());
    // Number 20 is the last that exists, next to the missing 21. A free locker still gives a
    // record, with used false and no member, so callers must tell "free" from "missing".
    const auto free = locker(20);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->used);
    EXPECT_EQ(free->custId, 0);
}

// Rent, change and return of one locker with the member's totals at each step.
TEST_F(LockersDb, RentChangeAndReturn)
{
    Lockers lockers(db);
    lockers.rent(kind, 7, firstTerms(member), kRentedAt);

    const MemberTotalsProbe rented = plus(kBefore, 30000, 5000, -5000);
    EXPECT_EQ(lockerTotals(db, member), rented);
    auto opened = locker(7);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->used);
    EXPECT_EQ(opened->custId, member);
    EXPECT_EQ(opened->custName, u"김영희"_s);
    EXPECT_EQ(opened->dateTime, QDateTime(QDate(2027, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(opened->start, QDate(2027, 3, 15));
    EXPECT_EQ(opened->end, QDate(2027, 4, 14));
    EXPECT_EQ(opened->deposit, won(10000));
    EXPECT_EQ(opened->rentpay, won(30000));
    EXPECT_EQ(opened->cash, won(30000));
    EXPECT_EQ(opened->usePoint, won(5000));
    EXPECT_EQ(opened->miPay, won(5000));
    EXPECT_EQ(opened->bonusPoint, won(0));
    EXPECT_EQ(opened->memberBonusPoint, rented.bonusPoint);
    EXPECT_EQ(lockerRow(7)[0].toText(), u"월"_s);

    // The rent down to 25,000, nothing owing: the totals move by the differences.
    LockerRentalEntry changed = firstTerms(member);
    changed.rent = won(25000);
    changed.miPay = won(0);
    changed.cash = won(25000);
    changed.card = won(5000);
    changed.end = QDate(2027, 4, 30);
    lockers.change(*opened, changed);

    const MemberTotalsProbe afterChange = plus(rented, -5000, -5000, 0);
    EXPECT_EQ(lockerTotals(db, member), afterChange);
    opened = locker(7);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->dateTime, QDateTime(QDate(2027, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(lockerRow(7)[0].toText(), u"월"_s);
    EXPECT_EQ(opened->rentpay, won(25000));
    EXPECT_EQ(opened->card, won(5000));
    EXPECT_EQ(opened->miPay, won(0));
    EXPECT_EQ(opened->end, QDate(2027, 4, 30));

    // The return: the history holds the rental as shown, the locker is free,
    // the totals stay.
    lockers.giveBack(*opened, changed, kReturnedAt);
    EXPECT_EQ(lockerTotals(db, member), afterChange);

    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT LSCUSTIDNO, LSDATETIME, LSYOIL, LSCODE, LSNUMBER, LSSTARTDATE, LSENDDATE, "
                         "LSREDATETIME, LSDEPOSIT, LSPAY, LSCASHPAY, LSCARDPAY, LSETCPAY, LSUSEPOINT, LSMIPAY, "
                         "LSBONUSPOINT FROM TB_LOCKERSALES"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    const auto h = rs.row();
    EXPECT_FALSE(rs.next()) << "more than one history row";
    EXPECT_EQ(h[0].toInt(), member);
    EXPECT_EQ(h[1].toDateTime(), QDateTime(QDate(2027, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(h[2].toText(), u"월"_s);
    EXPECT_EQ(h[3].toInt(), kind);
    EXPECT_EQ(h[4].toInt(), 7);
    EXPECT_EQ(h[5].toDate(), QDate(2027, 3, 15));
    EXPECT_EQ(h[6].toDate(), QDate(2027, 4, 30));
    EXPECT_EQ(h[7].toDateTime(), kReturnedAt);
    const Money amounts[] = {won(10000), won(25000), won(25000), won(5000), won(0), won(5000), won(0), won(0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(h[8 + i].toMoney(), amounts[i]) << "column " << 8 + i;

    const auto row = lockerRow(7);
    EXPECT_EQ(row[0].toText(), u""_s);
    EXPECT_EQ(row[1].toDateTime(), QDateTime(QDate(2027, 3, 15), QTime(10, 20, 30))) << "LKDATETIME is kept";
    EXPECT_EQ(row[2].toDate(), QDate(2027, 3, 15));
    EXPECT_EQ(row[3].toDate(), QDate(2027, 4, 30));
    for (int i = 4; i <= 13; ++i)
        EXPECT_EQ(row[i].toMoney(), won(0)) << "column " << i << " of the freed locker";
    EXPECT_FALSE(locker(7)->used);
}

TEST_F(LockersDb, AmountsAreStoredAsWholeUnits)
{
    LockerRentalEntry e = firstTerms(member);
    e.rent = Money::fromRaw(300005000);   // 30,000.5
    e.miPay = Money::fromRaw(-25000);     // -2.5
    e.usePoint = Money::fromRaw(14999);   // 1.4999
    e.deposit = Money::fromRaw(5000);     // 0.5
    Lockers(db).rent(kind, 1, e, kRentedAt);
    const auto r = locker(1);
    EXPECT_EQ(r->rentpay, won(30001));
    EXPECT_EQ(r->miPay, won(-3));
    EXPECT_EQ(r->usePoint, won(1));
    EXPECT_EQ(r->deposit, won(1));
    EXPECT_EQ(lockerTotals(db, member), plus(kBefore, 30001, -3, -1));
}

TEST_F(LockersDb, PointsBeyondTheBalanceAreAccepted)
{
    const int poor = addMember(db, u"박철수"_s, {won(0), won(0), won(1000)});
    LockerRentalEntry e = firstTerms(poor);
    e.usePoint = won(5000);
    Lockers(db).rent(kind, 3, e, kRentedAt);
    EXPECT_EQ(lockerTotals(db, poor).bonusPoint, won(-4000));
}

TEST(LockerRules, ProposedEndIsOneMonthLessADay)
{
    // The month is added first and the day taken off after. From 31 January 2027 a month on is
    // clamped to 28 February, and a day less is the 27th; the other order would give 30 January
    // and then the 28th.
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2027, 3, 15), QDate(2027, 4, 14)},
        {QDate(2027, 1, 31), QDate(2027, 2, 27)},
        {QDate(2028, 1, 31), QDate(2028, 2, 28)}, // leap year: 29 February less a day
        {QDate(2026, 12, 30), QDate(2027, 1, 29)},
    };
    for (const auto &[start, end] : cases)
        EXPECT_EQ(Lockers::proposedEnd(start), end) << start.toString(Qt::ISODate).toStdString();
}

// --- Two desks, one locker -------------------------------------------------------

// A desk rents the locker another desk rented since the board was read: the
// earlier rental stands and the later member's totals stay.
TEST_F(LockersDb, RentOfALockerRentedMeanwhileIsRefused)
{
    const int other = addMember(db, u"이순신"_s);
    Lockers lockers(db);
    lockers.rent(kind, 5, firstTerms(member), kRentedAt);
    EXPECT_THROW(lockers.rent(kind, 5, firstTerms(other), kRentedAt.addSecs(60)), LockerChangedError);
    EXPECT_EQ(lockerTotals(db, other), kBefore);
    EXPECT_EQ(locker(5)->custId, member);
    EXPECT_EQ(lockerTotals(db, member), plus(kBefore, 30000, 5000, -5000));
}

// Both desks opened the rented locker; one returns it, then the other's change
// is refused (the totals do not move for a rental that is over).
TEST_F(LockersDb, ChangeAfterAReturnIsRefused)
{
    Lockers lockers(db);
    lockers.rent(kind, 9, firstTerms(member), kRentedAt);
    const LockerRental deskA = *locker(9);
    const LockerRental deskB = *locker(9);
    const MemberTotalsProbe rented = lockerTotals(db, member);

    lockers.giveBack(deskA, firstTerms(member), kReturnedAt);
    LockerRentalEntry changed = firstTerms(member);
    changed.rent = won(20000);
    EXPECT_THROW(lockers.change(deskB, changed), LockerChangedError);
    EXPECT_EQ(lockerTotals(db, member), rented);
    EXPECT_FALSE(locker(9)->used);
    EXPECT_EQ(historyOf(db, kind), 1);
}

// The reverse: one desk changes the rental, then the other's return (of the
// terms it opened) is refused and the locker keeps the changed rental.
TEST_F(LockersDb, ReturnAfterAChangeIsRefused)
{
    Lockers lockers(db);
    lockers.rent(kind, 9, firstTerms(member), kRentedAt);
    const LockerRental deskA = *locker(9);
    const LockerRental deskB = *locker(9);

    LockerRentalEntry changed = firstTerms(member);
    changed.miPay = won(0);
    lockers.change(deskA, changed);
    const MemberTotalsProbe afterChange = lockerTotals(db, member);
    EXPECT_THROW(lockers.giveBack(deskB, firstTerms(member), kReturnedAt), LockerChangedError);
    EXPECT_EQ(historyOf(db, kind), 0);
    EXPECT_EQ(lockerTotals(db, member), afterChange);
    EXPECT_TRUE(locker(9)->used);
    EXPECT_EQ(locker(9)->miPay, won(0));
}

// The locker was returned and rented again to the same member on the same
// terms: only the time of the rental tells it from the rental the dialog
// opened, and the stale change is refused.
TEST_F(LockersDb, ChangeOfAnEarlierRentalOfTheSameMemberIsRefused)
{
    Lockers lockers(db);
    lockers.rent(kind, 2, firstTerms(member), kRentedAt);
    const LockerRental stale = *locker(2);
    lockers.giveBack(stale, firstTerms(member), kReturnedAt);
    lockers.rent(kind, 2, firstTerms(member), kReturnedAt.addSecs(30));
    const MemberTotalsProbe before = lockerTotals(db, member);

    LockerRentalEntry changed = firstTerms(member);
    changed.rent = won(1000);
    EXPECT_THROW(lockers.change(stale, changed), LockerChangedError);
    EXPECT_EQ(lockerTotals(db, member), before);
    EXPECT_EQ(locker(2)->rentpay, won(30000));
}

// Two desks rent the same free locker at the same moment on the server: the
// first holds the locker row, the second waits for it; once the first
// commits, the second runs again, finds the locker taken and gives up with
// nothing written.
TEST(LockersServer, TwoDesksRentingOneLockerOnlyOneStands)
{
    SKIP_WITHOUT_SERVER();
    fb::Attachment deskA = openServerDatabase();
    fb::Attachment deskB = openServerDatabase();
    const int kind = addKind(deskA, u"동시 대여"_s, 3);
    const int memberA = addMember(deskA, u"가"_s);
    const int memberB = addMember(deskA, u"나"_s);

    fb::Transaction trA(deskA);
    Lockers(deskA).rent(trA, kind, 2, firstTerms(memberA), kRentedAt);

    const qint64 deskBId = connectionId(deskB);
    const qint64 retriesBefore = fb::retryCount();
    bool refused = false;
    std::string failure;
    std::thread b([&] {
        try {
            Lockers(deskB).rent(kind, 2, firstTerms(memberB), kRentedAt);
        } catch (const LockerChangedError &) {
            refused = true;
        } catch (const std::exception &err) {
            failure = err.what();
        }
    });
    const bool waited = waitUntilStatementWaits(deskA, deskBId, u"TB_LOCKERUSED"_s);
    trA.commit();
    b.join();

    ASSERT_TRUE(waited) << "the second desk never waited on the locker row";
    EXPECT_GE(fb::retryCount() - retriesBefore, 1) << "the second desk rented once: the desks did not collide";
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(refused);
    EXPECT_EQ(Lockers(deskA).load(kind, 2)->custId, memberA);
    EXPECT_EQ(lockerTotals(deskA, memberA), plus(kBefore, 30000, 5000, -5000));
    EXPECT_EQ(lockerTotals(deskA, memberB), kBefore);
}

} // namespace
