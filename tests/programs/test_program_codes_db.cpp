// The program codes service against a real embedded database: storing and
// reading back every column with the counting-period name, and the delete
// guard on programs that were sold.

#include "programs/ProgramCodes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The operator passed to save() and remove().
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Gives each test a new temporary directory with its own database, so ids and sales from one test
// can't reach another.
class ProgramCodesDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp() before the database is opened, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(dir.isValid());
        db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    }

    // Writes only the sale's id, program and state, which is enough for isSold() to find it. The
    // caller picks the sale ids.
    void sell(int saleId, int programId)
    {
        fb::runScript(db, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSPROGCODE, PGSGJONG) VALUES (%1, %2, '정상');"_s
                              .arg(saleId)
                              .arg(programId));
    }

    int add(const QString &name)
    {
        ProgramCode p;
        p.name = name;
        return ProgramCodes(db).save(kManager, p);
    }

    // Ids in the order list() gives them, so comparisons check the order too.
    QList<int> ids()
    {
        QList<int> result;
        for (const ProgramCode &p : ProgramCodes(db).list())
            result.append(p.id);
        return result;
    }

    // Declared before db so that it is destroyed after it: the attachment closes before the
    // directory with the database file is removed.
    QTemporaryDir dir;
    fb::Attachment db;
};

// Leaves id and periodName unset, because they come from storing and reading; a test fills them in
// before it compares.
ProgramCode program(const QString &name, const QString &description, Money price, int months, int count, int flag,
                    const QString &weeks, bool notInUse)
{
    ProgramCode p;
    p.name = name;
    p.description = description;
    p.price = price;
    p.months = months;
    p.count = count;
    p.countFlag = flag;
    p.weeks = weeks;
    p.notInUse = notInUse;
    return p;
}

TEST_F(ProgramCodesDb, StoresAndReadsBackEveryColumnWithThePeriodName)
{
    struct Case
    {
        ProgramCode stored;
        // Differs from the stored price where that has a fraction. Raw amounts count
        // ten-thousandths: 555005000 is 55500.5 and reads back as 55501, while 4999 is 0.4999 and
        // reads back as zero.
        Money readPrice;
        QString periodName;
    };
    // Texts with quotes and the operator's own wording go in as they were typed;
    // the price is a whole amount.
    const Case cases[] = {
        {program(u"O'Neil 헬스 \"3개월\""_s, u"오전'반"_s, Money::fromUnits(150000), 3, 0, 0, ProgramCode::kEveryDay,
                 false),
         Money::fromUnits(150000), u"일"_s},
        {program(u"수영 주2회"_s, u""_s, Money::fromUnits(80000), 1, 2, 1, u"화목"_s, false), Money::fromUnits(80000),
         u"주"_s},
        {program(u"요가"_s, u"월 8회"_s, Money::fromRaw(555005000), 6, 8, 2, u"월수금"_s, true),
         Money::fromUnits(55501), u"월"_s},
        {program(u"PT 10회"_s, u"개인"_s, Money::fromRaw(4999), 12, 10, 3, u"토일"_s, false), Money(), u"기간"_s},
    };
    QList<int> stored;
    for (const Case &c : cases)
        stored.append(ProgramCodes(db).save(kManager, c.stored));

    const QList<ProgramCode> read = ProgramCodes(db).list();
    // Must stop the test on a mismatch, since the loop uses the same index for read, cases and
    // stored.
    ASSERT_EQ(read.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].stored.name.toStdString());
        // Only the id, the price and the period name are replaced, so any other column that
        // doesn't come back as stored fails the comparison.
        ProgramCode expected = cases[i].stored;
        expected.id = stored[i];
        expected.price = cases[i].readPrice;
        expected.periodName = cases[i].periodName;
        EXPECT_EQ(read[i], expected);
    }
    // Ids come from the generator, one per new program, in the order of storing.
    EXPECT_GT(stored[0], 0);
    for (qsizetype i = 1; i < stored.size(); ++i)
        EXPECT_GT(stored[i], stored[i - 1]);
}

TEST_F(ProgramCodesDb, StoringAnExistingProgramChangesItInPlace)
{
    const int first = add(u"헬스"_s);
    const int second = add(u"수영"_s);

    ProgramCode changed = program(u"헬스 '종일'"_s, u"변경"_s, Money::fromUnits(99000), 2, 3, 1, u"월화"_s, true);
    // A set id makes save() change that row and return the same id.
    changed.id = first;
    EXPECT_EQ(ProgramCodes(db).save(kManager, changed), first);

    const QList<ProgramCode> read = ProgramCodes(db).list();
    ASSERT_EQ(read.size(), 2);
    // The period name isn't stored from the object but follows from the count flag, here 1 for 주.
    changed.periodName = u"주"_s;
    EXPECT_EQ(read[0], changed);
    EXPECT_EQ(read[1].id, second);
    EXPECT_EQ(read[1].name, u"수영"_s);
}

TEST_F(ProgramCodesDb, OnlyProgramsNeverSoldCanBeDeleted)
{
    const int never = add(u"안 팔린 프로그램"_s);
    const int soldOnce = add(u"한 번 팔린 프로그램"_s);
    const int soldTwice = add(u"두 번 팔린 프로그램"_s);
    sell(1, soldOnce);
    sell(2, soldTwice);
    sell(3, soldTwice);

    ProgramCodes programs(db);
    EXPECT_FALSE(programs.isSold(never)); // higher ids were sold, this one was not
    EXPECT_TRUE(programs.isSold(soldOnce));
    EXPECT_TRUE(programs.isSold(soldTwice));

    // Removes the unsold program only; both sold ones must stay, in their order.
    programs.remove(kManager, never);
    EXPECT_EQ(ids(), (QList<int>{soldOnce, soldTwice}));
}

} // namespace
