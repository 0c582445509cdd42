// The cash book against a real embedded database: the running balance from
// the balance before the period, the whole end day, the sums of a period,
// the batch store that keeps all entries or none, the change of one entry
// and the titles that entries use.

#include "office/AccountTitles.h"
#include "office/CashBook.h"
#include "support/EmbeddedDbTest.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Both keep the cash book at level 1; the entries carry their names.
const TLogInInfo kStaff{QStringLiteral("직원"), 1, true};
// Creates the titles in SetUp and makes the changes and deletes, while kStaff stores the entries.
// The two names differ, so ACTDAMDANG shows which of them wrote a row last.
const TLogInInfo kManager{QStringLiteral("관리자"), 1, true};

// Runs a query whose first column is a number and returns that number from the first row. A query
// without a row gives -1, so a missing result cannot pass for a count of 0.
qint64 count(const fb::Attachment &db, const QString &sql)
{
    // Begun after the call under test has ended, so it reads what that call left in the database
    // and not the state inside its transaction.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// A row of GridRows as text: money in whole units, dates as yyyy-MM-dd.
QString rowText(const GridRows &rows, int r)
{
    QStringList cells;
    for (const QVariant &v : rows.rows.at(r)) {
        // The exact type held by the variant picks the text form. A QDateTime is not a QDate and
        // falls through to toString, so only pure date columns such as CDATE come out as
        // yyyy-MM-dd.
        if (v.metaType() == QMetaType::fromType<Money>())
            cells << QString::number(v.value<Money>().wholeUnits());
        else if (v.metaType() == QMetaType::fromType<QDate>())
            cells << v.toDate().toString(u"yyyy-MM-dd"_s);
        else
            cells << v.toString();
    }
    return cells.join(u'|');
}

// Several tests count every row of TB_ACCOUNT, so each one relies on starting with a table that
// holds no entries. The two titles are all that is stored before a test body runs.
class CashBookTest : public EmbeddedDbTest
{
protected:
    // Uses db without calling the base SetUp, so the database has to be open by the time the
    // fixture is constructed.
    void SetUp() override
    {
        // Id 0 marks a title that has none yet; save returns the id it was given, and the entries
        // refer to the title by it.
        fees = AccountTitles(db).save(kManager, {0, u"대관료"_s, AccountTitle::kIncome()});
        power = AccountTitles(db).save(kManager, {0, u"전기료"_s, AccountTitle::kExpense()});
    }

    // Stores a batch of one, so front() is the id of this entry. A refused entry throws out of
    // store, and front() is then not reached.
    int add(int title, const QDateTime &at, qint64 income, qint64 expense, const QString &remark = {})
    {
        return CashBook(db).store(kStaff, {{0, title, at, won(income), won(expense), remark}}).front();
    }

    int fees = 0;
    int power = 0;
};

// Two entries lie before the period and two inside it. The opening balance must come from the
// former alone, and each listed row must carry on from it.
TEST_F(CashBookTest, RunningBalanceStartsFromEverythingBeforeTheStartDay)
{
    add(fees, QDateTime(QDate(2026, 2, 27), QTime(10, 0)), 120'000, 0);
    // The last second before the start day: it still belongs to the opening balance.
    add(power, QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), 0, 20'000);
    const int plus = add(fees, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 50'000, 0, u"대관"_s);
    const int minus = add(power, QDateTime(QDate(2026, 3, 5), QTime(18, 0)), 0, 30'000);

    const CashBookPeriod p = CashBook(db).entries(QDate(2026, 3, 1), QDate(2026, 3, 31));
    // 120,000 in minus 20,000 out, both from February.
    EXPECT_EQ(p.opening, won(100'000));
    ASSERT_EQ(p.rows.rows.size(), 2);
    EXPECT_EQ(p.rows.value(0, u"ACTIDNO"_s).toInt(), plus);
    // The balance after this row, not before it: 100,000 + 50,000 = 150,000. The next row goes on
    // from there: 150,000 - 30,000 = 120,000.
    EXPECT_EQ(p.rows.value(0, u"JANPAY"_s).value<Money>(), won(150'000));
    EXPECT_EQ(p.rows.value(0, u"GJNAME"_s).toString(), u"대관료"_s);
    EXPECT_EQ(p.rows.value(0, u"GJGUBUN"_s).toString(), u"수입"_s);
    EXPECT_EQ(p.rows.value(0, u"ACTBIGO"_s).toString(), u"대관"_s);
    EXPECT_EQ(p.rows.value(0, u"ACTDAMDANG"_s).toString(), u"직원"_s);
    EXPECT_EQ(p.rows.value(1, u"ACTIDNO"_s).toInt(), minus);
    EXPECT_EQ(p.rows.value(1, u"JANPAY"_s).value<Money>(), won(120'000));

    // Nothing before the first entry: the balance starts at 0.
    EXPECT_EQ(CashBook(db).entries(QDate(2026, 1, 1), QDate(2026, 1, 31)).opening, Money());
}

TEST_F(CashBookTest, TheWholeEndDayIsListedAndNotTheNextOne)
{
    const int late = add(fees, QDateTime(QDate(2026, 3, 31), QTime(23, 30)), 1'000, 0);
    // Midnight is the first moment after the period. A comparison that includes the start of the
    // following day would list this entry too.
    add(fees, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 2'000, 0);
    // Midnight of the start day is inside the period. The entry is stored last but is the
    // earliest, so the list has to be sorted by time and not by the order of storing.
    const int first = add(fees, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 4'000, 0);

    const CashBookPeriod p = CashBook(db).entries(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(p.rows.rows.size(), 2);
    EXPECT_EQ(p.rows.value(0, u"ACTIDNO"_s).toInt(), first);
    EXPECT_EQ(p.rows.value(1, u"ACTIDNO"_s).toInt(), late);
    // The balance follows the sorted order as well: 4,000 from the first of March, then 1,000
    // more.
    EXPECT_EQ(p.rows.value(1, u"JANPAY"_s).value<Money>(), won(5'000));
    // One row for each day that has entries, March 1 and March 31. The entry at 23:30 has to count
    // here just as in the list.
    EXPECT_EQ(CashBook(db).summary(CashBook::Summary::ByDay, QDate(2026, 3, 1), QDate(2026, 3, 31)).rows.size(), 2);
}

TEST_F(CashBookTest, SumsOfAPeriod)
{
    // Created after the other two titles. The expected rows put it behind 전기료, although both its
    // name and its kind would sort it before that title.
    const int spare = AccountTitles(db).save(kManager, {0, u"잡수입"_s, AccountTitle::kIncome()});
    add(fees, QDateTime(QDate(2026, 2, 28), QTime(12, 0)), 99'000, 0); // before the period
    add(fees, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), 10'000, 0);
    add(power, QDateTime(QDate(2026, 3, 1), QTime(23, 59)), 0, 3'000);
    // Carries an amount on both sides, so the sums must keep them apart: 대관료 gets 10,000 + 5,000 =
    // 15,000 in and 500 out, and March 1 has 3,000 + 500 = 3,500 out.
    add(fees, QDateTime(QDate(2026, 3, 1), QTime(18, 0)), 5'000, 500);
    add(spare, QDateTime(QDate(2026, 3, 2), QTime(11, 0)), 700, 0);
    add(power, QDateTime(QDate(2026, 3, 2), QTime(23, 30)), 0, 4'000);
    add(fees, QDateTime(QDate(2026, 3, 3), QTime(0, 0)), 88'000, 0); // after the period

    // One case for each kind of summary, all over the same entries. The columns are compared in
    // order because rowText joins the cells by position.
    const struct
    {
        CashBook::Summary kind;
        QStringList columns;
        QStringList rows;
    } cases[] = {
        {CashBook::Summary::ByTitle,
         {u"ACTGJIDNO"_s, u"GJNAME"_s, u"ACTINPAY"_s, u"ACTOUTPAY"_s},
         {u"%1|대관료|15000|500"_s.arg(fees), u"%1|전기료|0|7000"_s.arg(power), u"%1|잡수입|700|0"_s.arg(spare)}},
        {CashBook::Summary::ByDay,
         {u"CDATE"_s, u"ACTINPAY"_s, u"ACTOUTPAY"_s},
         {u"2026-03-01|15000|3500"_s, u"2026-03-02|700|4000"_s}},
        {CashBook::Summary::ByDayAndTitle,
         {u"CDATE"_s, u"ACTGJIDNO"_s, u"GJNAME"_s, u"ACTINPAY"_s, u"ACTOUTPAY"_s},
         {u"2026-03-01|%1|대관료|15000|500"_s.arg(fees), u"2026-03-01|%1|전기료|0|3000"_s.arg(power),
          u"2026-03-02|%1|전기료|0|4000"_s.arg(power), u"2026-03-02|%1|잡수입|700|0"_s.arg(spare)}},
    };
    for (const auto &c : cases) {
        const GridRows rows = CashBook(db).summary(c.kind, QDate(2026, 3, 1), QDate(2026, 3, 2));
        EXPECT_EQ(rows.columns, c.columns);
        QStringList texts;
        for (int r = 0; r < rows.rows.size(); ++r)
            texts << rowText(rows, r);
        // The number of the kind goes into the failure message, since the three cases share this
        // line.
        EXPECT_EQ(texts, c.rows) << int(c.kind);
    }
}

// The third entry is made to fail inside the database, after the first two were accepted, so only
// a rollback of the whole batch can leave the table empty.
TEST_F(CashBookTest, ABatchIsStoredWholeOrNotAtAll)
{
    // The 700 milliseconds are there to show what the stored time keeps.
    const QDateTime at(QDate(2026, 3, 10), QTime(14, 15, 16, 700));
    const QList<CashEntry> batch{{0, fees, at, won(10'000), {}, u"첫째"_s},
                                 {0, power, at.addSecs(60), {}, won(2'000), u"둘째"_s},
                                 {0, fees, at.addSecs(120), won(300), won(100), u"셋째"_s}};
    {
        // The exception is committed on its own first, because the trigger created next refers to
        // it.
        fb::Transaction tr(db);
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
        tr.commit();
    }
    {
        // Refuses only the remark of the third entry. It has to be committed before store runs,
        // which works in a transaction of its own.
        fb::Transaction tr(db);
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_ACCOUNT BEFORE INSERT AS BEGIN "
                   "IF (NEW.ACTBIGO = '셋째') THEN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    EXPECT_THROW(CashBook(db).store(kStaff, batch), fb::Error);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_ACCOUNT"_s), 0);

    // A remark beyond 100 characters is refused with the field's message before anything is stored.
    QList<CashEntry> tooLong = batch;
    // The trigger is still in place and would refuse this batch too. Comparing the message below
    // tells the check of the field from the error of the trigger.
    tooLong[1].remark = QString(101, u'가');
    try {
        CashBook(db).store(kStaff, tooLong);
        ADD_FAILURE() << "stored a remark of 101 characters";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), u"비고은(는) 100자까지 입력할 수 있습니다."_s);
    }

    {
        // With the trigger gone, the very same batch must go in, so the earlier refusal left
        // nothing behind that blocks it.
        fb::Transaction tr(db);
        tr.execute(u"DROP TRIGGER T_REFUSE"_s);
        tr.commit();
    }
    // The ids come back in the order of the batch. The times rise by a minute each, so the list
    // shows the same order.
    const QList<int> ids = CashBook(db).store(kStaff, batch);
    ASSERT_EQ(ids.size(), 3);
    const CashBookPeriod p = CashBook(db).entries(at.date(), at.date());
    ASSERT_EQ(p.rows.rows.size(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(p.rows.value(r, u"ACTIDNO"_s).toInt(), ids[r]);
    // The fraction is cut and not rounded: 14:15:16.700 is read back as 14:15:16.
    EXPECT_EQ(p.rows.value(0, u"ACTDATETIME"_s).toDateTime(), QDateTime(at.date(), QTime(14, 15, 16)));
    EXPECT_EQ(p.rows.value(2, u"ACTINPAY"_s).value<Money>(), won(300));
    EXPECT_EQ(p.rows.value(2, u"ACTOUTPAY"_s).value<Money>(), won(100));
    // The third entry has both amounts and changes the balance by 300 - 100, which ends at 8,200.
    EXPECT_EQ(p.rows.value(2, u"JANPAY"_s).value<Money>(), won(10'000 - 2'000 + 300 - 100));
}

TEST_F(CashBookTest, AChangeWritesTheChangingOperatorAndWholeAmounts)
{
    const int id = add(fees, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 1'000, 0, u"처음"_s);
    add(fees, QDateTime(QDate(2026, 3, 10), QTime(10, 0)), 7, 0);

    // Raw money counts ten-thousandths: 12,345,000 is 1,234.5 and -25,000 is -2.5. Both halves
    // must be rounded to whole amounts on the way into the table.
    CashEntry e{id, power, QDateTime(QDate(2026, 3, 11), QTime(8, 30)), Money::fromRaw(12'345'000),
                Money::fromRaw(-25'000), u"고침"_s};
    CashBook(db).update(kManager, e);

    const CashBookPeriod p = CashBook(db).entries(QDate(2026, 3, 10), QDate(2026, 3, 11));
    ASSERT_EQ(p.rows.rows.size(), 2);
    EXPECT_EQ(p.rows.value(1, u"ACTIDNO"_s).toInt(), id); // moved after the other by its new time
    EXPECT_EQ(p.rows.value(1, u"ACTGJIDNO"_s).toInt(), power);
    EXPECT_EQ(p.rows.value(1, u"ACTINPAY"_s).value<Money>(), won(1'235)); // 1,234.5 half away from zero
    EXPECT_EQ(p.rows.value(1, u"ACTOUTPAY"_s).value<Money>(), won(-3));   // -2.5 half away from zero
    EXPECT_EQ(p.rows.value(1, u"ACTBIGO"_s).toString(), u"고침"_s);
    EXPECT_EQ(p.rows.value(1, u"ACTDAMDANG"_s).toString(), u"관리자"_s);
    // The entry that was not changed keeps the operator who stored it.
    EXPECT_EQ(p.rows.value(0, u"ACTDAMDANG"_s).toString(), u"직원"_s);

    CashBook(db).remove(kManager, id);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_ACCOUNT"_s), 1);
}

TEST_F(CashBookTest, AnEntryDeletedAtAnotherDeskIsNeitherChangedNorDeletedAgainAndSaysSo)
{
    const int id = add(fees, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 1'000, 0);
    const int other = add(fees, QDateTime(QDate(2026, 3, 10), QTime(10, 0)), 7, 0);
    CashBook(db).remove(kManager, id); // the other desk

    const CashEntry change{id, power, QDateTime(QDate(2026, 3, 11), QTime(8, 30)), won(5'000), won(0), u"고침"_s};
    // True only if the call throws an fb::Error with exactly the text for a vanished entry. A call
    // that returns normally or fails with another message gives false.
    const auto refused = [&](const std::function<void()> &act) {
        try {
            act();
        } catch (const fb::Error &e) {
            return e.text() == CashBook::goneText();
        }
        return false;
    };
    // An update that matches no row is no error to the database by itself, so the cash book has to
    // notice it and throw.
    EXPECT_TRUE(refused([&] { CashBook(db).update(kManager, change); }));
    EXPECT_TRUE(refused([&] { CashBook(db).remove(kManager, id); }));
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_ACCOUNT"_s), 1);
    // The remaining row is the other entry with its amount of 7, so neither refused call touched
    // it.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_ACCOUNT WHERE ACTIDNO = %1 AND ACTINPAY = 7"_s.arg(other)), 1);
}

TEST_F(CashBookTest, TitlesInUseAndTheOrderOfTheEntryDialogs)
{
    add(fees, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 1'000, 0);
    // Stored after 전기료 but sorted before it, so within one kind the name decides and not the id.
    const int unused = AccountTitles(db).save(kManager, {0, u"비품"_s, AccountTitle::kExpense()});
    EXPECT_TRUE(AccountTitles(db).inUse(fees));
    EXPECT_FALSE(AccountTitles(db).inUse(power));
    EXPECT_FALSE(AccountTitles(db).inUse(unused));

    const QList<AccountTitle> byKind = AccountTitles(db).list(AccountTitles::Order::ByKindAndName);
    QStringList names;
    for (const AccountTitle &t : byKind)
        names << t.name;
    // The entry dialogs list the titles by kind ("수입" before "지출"), then by name.
    EXPECT_EQ(names, (QStringList{u"대관료"_s, u"비품"_s, u"전기료"_s}));
}

} // namespace

// The third argument of update is the entry as the desk read it. The change goes through only
// while the stored row still matches it.
TEST_F(CashBookTest, AChangeFromAnEntryAnotherDeskChangedMeanwhileStoresNothingAndSaysSo)
{
    const int id = add(fees, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 1'000, 0, u"처음"_s);
    // Both desks opened the entry as stored.
    const CashEntry opened{id, fees, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), won(1'000), won(0), u"처음"_s};
    // The other desk raises the income first.
    CashBook(db).update(kManager, {id, fees, opened.at, won(1'500), won(0), u"처음"_s}, opened);

    // Starts from the values read before the other desk saved, so it is out of date: the row now
    // holds 1,500 and not 1,000.
    CashEntry mine = opened;
    mine.income = won(2'000);
    try {
        CashBook(db).update(kManager, mine, opened);
        ADD_FAILURE() << "stored over the other desk's change";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), CashBook::changedText());
    }
    // The income stays at the 1,500 of the first change, neither back at 1,000 nor at the refused
    // 2,000.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_ACCOUNT WHERE ACTIDNO = %1 AND ACTINPAY = 1500"_s.arg(id)), 1);
}
