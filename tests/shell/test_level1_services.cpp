// The actions kept for level 1 are refused by the services that carry them
// out, not only by the screens that offer them: desk staff (level 2) or a desk
// where nobody has logged in (level 3) gets NoRightError and the tables stay
// as they were; level 1 goes through.

#include "controls/GridRows.h"
#include "goods/GoodsCodes.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "lockers/LockerCodes.h"
#include "members/CustGroups.h"
#include "office/AccountTitles.h"
#include "office/CashBook.h"
#include "office/Employees.h"
#include "programs/ProgramCodes.h"
#include "shell/BusinessInfoStore.h"
#include "support/EmbeddedDbTest.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Level 1 and logged in: the operator for whom the actions must go through. SetUp also stores the
// seed as this operator, so the preparation passes the same checks that the test is about.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};
// Left at the defaults on purpose, so the test also depends on a default TLogInInfo carrying no
// rights.
const TLogInInfo kNobody{};

// One fixed time for the seed and the edits, so no row depends on the day the test runs.
const QDateTime kAt(QDate(2026, 3, 10), QTime(9, 30));

// What every action works on, stored by level 1 before it runs.
struct Seed
{
    // The ids stay 0 until SetUp puts in what the services return.
    int supplier = 0;
    int goods = 0;
    QString purchase;
    int title = 0;
    int spareTitle = 0; // no entry uses it
    int entry = 0;
    int employee = 0;
    // The whole record and not an id: BusinessInfoSave changes one field of a copy and saves the
    // rest as it was.
    BusinessInfo business;
    int lockerKind = 0; // with lockers 1 … 3
    int emptyKind = 0;  // without lockers
    int group = 0;
    int program = 0;
};

// One row of the table below. The operator is an argument of run, so the same call is made for a
// refused level and for level 1 and nothing but the rights differs.
struct Level1Action
{
    const char *name;
    QStringList tables; // what the action would change
    // Gets the database and the seed as arguments because the table is built before any fixture
    // exists, so there is nothing to capture yet.
    std::function<void(const fb::Attachment &, const TLogInInfo &, const Seed &)> run;
};

// GoogleTest finds this through the namespace of the type and prints the name for a parameter
// instead of its bytes.
void PrintTo(const Level1Action &action, std::ostream *os)
{
    *os << action.name;
}

PurchaseLine line(int goodsId, qint64 price, int qty)
{
    PurchaseLine l;
    l.goodsId = goodsId;
    l.unitPrice = won(price);
    l.qty = qty;
    return l;
}

// To cover another action, add a row here and, if it needs something to work on, a field in Seed.
// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const Level1Action kActions[] = {
    {"PurchaseEdit", {u"TB_BUY"_s, u"TB_BUY_DETAIL"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         // The seeded purchase has one line, 10 at 600 = 6000. The edit puts two in its place, 5
         // at 700 and 1 at 650 = 4150, so both the head and the lines have something to change.
         Purchases(db).update(op, {s.purchase, s.supplier, kAt, won(0), u"고침"_s, op.FUserName,
                                   {line(s.goods, 700, 5), line(s.goods, 650, 1)}});
     }},
    {"CashBookStore", {u"TB_ACCOUNT"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         // The leading 0 stands where the update below passes the id of a stored entry.
         CashBook(db).store(op, {{0, s.title, kAt, won(500), {}, u"둘째"_s}});
     }},
    {"CashBookChange", {u"TB_ACCOUNT"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         CashBook(db).update(op, {s.entry, s.title, kAt, won(2'000), {}, u"고침"_s});
     }},
    {"CashBookDelete", {u"TB_ACCOUNT"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) { CashBook(db).remove(op, s.entry); }},
    {"EmployeeNew", {u"TB_EMPLOYEE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         EmployeeRecord r;
         r.name = u"박신입"_s;
         Employees(db).save(op, r);
     }},
    {"EmployeeChange", {u"TB_EMPLOYEE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         // Loading takes no operator, so a NoRightError here comes from save. The dereference
         // relies on the employee stored by SetUp.
         EmployeeRecord r = *Employees(db).load(s.employee);
         r.hourlyPay = won(12'000);
         Employees(db).save(op, r);
     }},
    {"BusinessInfoSave", {u"TB_USERINFO"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         BusinessInfo info = s.business;
         info.sangho = u"새 상호"_s;
         BusinessInfoStore(db).save(op, info);
     }},
    {"GoodsNew", {u"TB_GOODSCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         GoodsCode g;
         g.name = u"수건"_s;
         g.autoBarcode = true;
         GoodsCodes(db).save(op, g);
     }},
    {"GoodsChange", {u"TB_GOODSCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         // front() needs a list that is not empty; SetUp has stored one item.
         GoodsCode g = GoodsCodes(db).list().front();
         g.outPay1 = won(1'500);
         GoodsCodes(db).save(op, g);
     }},
    {"GoodsDelete", {u"TB_GOODSCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) { GoodsCodes(db).remove(op, s.goods); }},
    {"LockerKindNew", {u"TB_LOCKERCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         LockerCode k;
         k.name = u"대형"_s;
         k.count = 2;
         LockerCodes(db).save(op, k);
     }},
    {"LockerKindChange", {u"TB_LOCKERCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         // Either of the two seeded kinds will do, as the snapshot covers the whole table.
         LockerCode k = LockerCodes(db).list().front();
         k.rentpay = won(40'000);
         LockerCodes(db).save(op, k);
     }},
    {"LockersOfANewKind", {u"TB_LOCKERUSED"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         // Uses the kind without lockers, since SetUp has already created those of the other one.
         LockerCodes(db).createLockers(op, s.emptyKind, 2);
     }},
    {"LockerKindDelete", {u"TB_LOCKERCODE"_s, u"TB_LOCKERUSED"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) { LockerCodes(db).remove(op, s.lockerKind); }},
    {"AccountTitleNew", {u"TB_GAEJUNG"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         AccountTitles(db).save(op, {0, u"전기료"_s, AccountTitle::kExpense()});
     }},
    {"AccountTitleDelete", {u"TB_GAEJUNG"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) {
         // The other title is used by the seeded cash book entry. Removing the spare one keeps
         // this case about rights and not about titles in use.
         AccountTitles(db).remove(op, s.spareTitle);
     }},
    {"GroupNew", {u"TB_CUSTOMERGROUP"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         CustGroup g;
         g.name = u"가족"_s;
         CustGroups(db).save(op, g);
     }},
    {"GroupDelete", {u"TB_CUSTOMERGROUP"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) { CustGroups(db).remove(op, s.group); }},
    {"ProgramNew", {u"TB_PROGRAMCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &) {
         ProgramCode p;
         p.name = u"수영"_s;
         ProgramCodes(db).save(op, p);
     }},
    {"ProgramDelete", {u"TB_PROGRAMCODE"_s},
     [](const fb::Attachment &db, const TLogInInfo &op, const Seed &s) { ProgramCodes(db).remove(op, s.program); }},
};

// GoogleTest builds a new fixture and runs SetUp for each row of the table, so an action never
// meets what another one changed.
class Level1Services : public EmbeddedDbTest, public ::testing::WithParamInterface<Level1Action>
{
protected:
    // The order follows the ids: the purchase needs supplier and goods, the entry needs its title,
    // the lockers need their kind.
    void SetUp() override
    {
        SupplierRecord supplier;
        supplier.sangho = u"시험상사"_s;
        seed.supplier = Suppliers(db).save(supplier);
        GoodsCode water;
        water.name = u"생수"_s;
        water.inPay = won(600);
        seed.goods = GoodsCodes(db).save(kManager, water);
        seed.purchase = u"B260310-0001"_s;
        // Storing a supplier or a purchase takes no operator, unlike the later change of a
        // purchase, which PurchaseEdit covers.
        Purchases(db).store({seed.purchase, seed.supplier, kAt, won(1'000), u"처음"_s, kManager.FUserName,
                             {line(seed.goods, 600, 10)}});

        seed.title = AccountTitles(db).save(kManager, {0, u"대관료"_s, AccountTitle::kIncome()});
        seed.spareTitle = AccountTitles(db).save(kManager, {0, u"잡수입"_s, AccountTitle::kIncome()});
        seed.entry = CashBook(db).store(kManager, {{0, seed.title, kAt, won(1'000), {}, u"처음"_s}}).front();

        EmployeeRecord staff;
        staff.name = u"김직원"_s;
        seed.employee = Employees(db).save(kManager, staff);

        seed.business = BusinessInfoStore(db).open();
        seed.business.sangho = u"포미 센터"_s;
        BusinessInfoStore(db).save(kManager, seed.business);

        LockerCodes lockers(db);
        LockerCode kind;
        kind.name = u"일반"_s;
        kind.count = 3;
        seed.lockerKind = lockers.save(kManager, kind);
        lockers.createLockers(kManager, seed.lockerKind, kind.count);
        // Still says 3 lockers, but createLockers is not called for this kind, which leaves it to
        // LockersOfANewKind.
        kind.name = u"빈 사물함"_s;
        seed.emptyKind = lockers.save(kManager, kind);

        CustGroup group;
        group.name = u"일반"_s;
        seed.group = CustGroups(db).save(kManager, group);
        ProgramCode program;
        program.name = u"헬스"_s;
        seed.program = ProgramCodes(db).save(kManager, program);
    }

    // Every row of the tables, a line per row.
    QString snapshot(const QStringList &tables) const
    {
        QStringList lines;
        // A new transaction for each snapshot, so it sees what an action has committed before it.
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        for (const QString &table : tables) {
            // Without the order the database may return the same rows in another sequence, and
            // unchanged tables would look changed.
            fb::Statement st(tr, u"SELECT * FROM "_s + table + u" ORDER BY 1"_s);
            const GridRows rows = readGridRows(st);
            for (const QVariantList &row : rows.rows) {
                // The table name leads each line, so equal rows of two tables stay apart. A table
                // without rows adds no line.
                QStringList cells{table};
                // Money is written as its raw number, because toString() gives an empty string for
                // a type it cannot convert and a changed amount would go unnoticed.
                for (const QVariant &v : row)
                    cells << (v.metaType() == QMetaType::fromType<Money>() ? QString::number(v.value<Money>().raw())
                                                                            : v.toString());
                lines << cells.join(u'|');
            }
        }
        tr.commit();
        return lines.join(u'\n');
    }

    Seed seed;
};

TEST_P(Level1Services, RefusesAnyOtherLevelBeforeTouchingATableAndLetsLevel1Through)
{
    const Level1Action &action = GetParam();
    const QString before = snapshot(action.tables);
    ASSERT_FALSE(before.isEmpty()) << "the seed fills every table";
    // The refused levels go first, while the rows that an action changes or deletes are still
    // there. Both are compared with the one snapshot taken at the start.
    for (const TLogInInfo &op : {kClerk, kNobody}) {
        EXPECT_THROW(action.run(db, op, seed), NoRightError) << "level " << op.FLevel;
        EXPECT_EQ(snapshot(action.tables), before) << "level " << op.FLevel;
    }
    // Shows that the refusals above were about the level: the same call with the same seed works
    // for level 1.
    EXPECT_NO_THROW(action.run(db, kManager, seed));
    EXPECT_NE(snapshot(action.tables), before) << "level 1 changed nothing";
}

// The last argument names each test after its action instead of its index in the table.
INSTANTIATE_TEST_SUITE_P(Actions, Level1Services, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<Level1Action> &param) { return param.param.name; });

} // namespace
