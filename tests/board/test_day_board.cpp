// The morning board on a generated centre: every figure equals the documents
// summed here with plain statements of their own, and so the report the
// figure links to.

#include "Generate.h"

#include "board/DayBoard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The board's day, a Monday; the centre is generated as of the day after,
// whose visits end the day before it.
const QDate kToday(2026, 12, 28);
// Has to be the first day of kToday's month. The "this month" period runs from here to kToday, 28
// days, and the November dates written out in the sales test follow from the same day number, so
// moving kToday means moving all of them.
const QDate kMonthStart(2026, 12, 1);

// The centre is generated and read once for the whole suite, and the tests share the result. The
// figures are a snapshot, so a test here must not write to the centre: its own sums would then
// differ from what was read before.
class DayBoardReconcile : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_centre = new TestDatabase;
        GenerateOptions o;
        o.members = 2000;
        o.seed = 7;
        o.today = kToday.addDays(1);
        generateCentre(s_centre->db, o);
        // Read after the generation, because the figures are taken once and do not follow later
        // changes of the database.
        s_figures = new DayBoardFigures(DayBoard(s_centre->db).read(kToday));
    }
    // The suite owns both objects through plain pointers, so they are freed here, in the reverse
    // order of their creation.
    static void TearDownTestSuite()
    {
        delete s_figures;
        delete s_centre;
        s_figures = nullptr;
        s_centre = nullptr;
    }

    static const DayBoardFigures &f() { return *s_figures; }

    // The first column of the statement's only row, with :F and :T set
    // where given.
    static fb::Value first(const QString &sql, QDate from = {}, QDate to = {})
    {
        fb::Transaction tr(s_centre->db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        // A default QDate is invalid, so a statement gets only the parameters it is given: one
        // that names :F alone is called with one date, one without parameters with none.
        if (from.isValid())
            st.set(u"F"_s, from);
        if (to.isValid())
            st.set(u"T"_s, to);
        fb::ResultSet rs = st.query();
        // A SUM or COUNT without GROUP BY gives one row even over an empty table; the empty value
        // stands in for a statement that returns no row.
        const fb::Value value = rs.next() ? rs.value(0) : fb::Value();
        tr.commit();
        return value;
    }
    static qint64 scalar(const QString &sql, QDate from = {}, QDate to = {}) { return first(sql, from, to).toInt64(); }
    static Money amount(const QString &sql, QDate from = {}, QDate to = {}) { return first(sql, from, to).toMoney(); }

    // What was sold on the days from..to, by kind, summed from the documents.
    static SalesByKind salesOn(QDate from, QDate to)
    {
        const auto money = [&](const QString &sql) { return amount(sql, from, to); };
        SalesByKind s;
        // SUM over no rows is NULL, hence the COALESCE to 0. The cast to DATE drops the time of
        // day, so a sale at 15:00 on the last day still lies within BETWEEN.
        s.programs = money(u"SELECT COALESCE(SUM(PGSSALEPAY), 0) FROM TB_PROGSALES "
                           "WHERE CAST(PGSDATETIME AS DATE) BETWEEN :F AND :T"_s);
        s.goods = money(u"SELECT COALESCE(SUM(SSALEPAY), 0) FROM TB_SALES WHERE CAST(SDATETIME AS DATE) BETWEEN :F AND :T"_s);
        // Locker income comes from two tables: rentals, of which only rows with LKUSED = 1 count,
        // and locker sales. Either sum alone would fall short of the board's figure.
        s.lockers = money(u"SELECT COALESCE(SUM(LKRENTPAY), 0) FROM TB_LOCKERUSED "
                          "WHERE LKUSED = 1 AND CAST(LKDATETIME AS DATE) BETWEEN :F AND :T"_s)
                    + money(u"SELECT COALESCE(SUM(LSPAY), 0) FROM TB_LOCKERSALES "
                            "WHERE CAST(LSDATETIME AS DATE) BETWEEN :F AND :T"_s);
        return s;
    }

    // Sums VISITCNT instead of counting rows, so a row can stand for several visits. The default
    // hour of -1 means the whole day, while 0 is a real hour, the one after midnight.
    static qint64 visitsOn(QDate day, int hour = -1)
    {
        QString sql = u"SELECT COALESCE(SUM(VISITCNT), 0) FROM TB_PROGUSED WHERE CAST(PUDATETIME AS DATE) = :F"_s;
        if (hour >= 0)
            sql += u" AND EXTRACT(HOUR FROM PUDATETIME) = %1"_s.arg(hour);
        return scalar(sql, day);
    }

    // Static because the suite's set-up is static and googletest builds a new fixture object for
    // each test.
    static TestDatabase *s_centre;
    static DayBoardFigures *s_figures;
};

TestDatabase *DayBoardReconcile::s_centre = nullptr;
DayBoardFigures *DayBoardReconcile::s_figures = nullptr;

} // namespace

TEST_F(DayBoardReconcile, VisitsPerHourAndPerDayAreTheVisitsOfThoseHoursAndDays)
{
    // Stops the test if the day has no visits; otherwise the comparisons below could pass as 0
    // against 0.
    ASSERT_GT(f().visitsToday(), 0) << "the generated centre has visits on its reference day";
    qint64 usualTotal = 0;
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(f().visitsByHour[size_t(h)], visitsOn(kToday, h));
        qint64 earlier = 0;
        // Takes the same weekday in the weeks before: for Monday 28 December that is 21 December,
        // then 14 December, and so on for kUsualWeeks weeks.
        for (int week = 1; week <= DayBoardFigures::kUsualWeeks; ++week)
            earlier += visitsOn(kToday.addDays(-7 * week), h);
        // The board holds an average, so it is multiplied back and compared with the plain sum;
        // the double comparison allows for the rounding of the division.
        EXPECT_DOUBLE_EQ(f().usualByHour[size_t(h)] * DayBoardFigures::kUsualWeeks, double(earlier));
        usualTotal += earlier;
    }
    EXPECT_EQ(f().visitsToday(), visitsOn(kToday));
    EXPECT_GT(usualTotal, 0);

    EXPECT_EQ(f().monday, kToday);
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(d);
        const QDate day = f().monday.addDays(d);
        // With kToday a Monday only d = 0 has arrived; the days from 29 December to 3 January must
        // show 0. Their usual values are still checked below, since those look at earlier weeks.
        EXPECT_EQ(f().weekVisits[size_t(d)], day <= kToday ? visitsOn(day) : 0);
        qint64 earlier = 0;
        for (int week = 1; week <= DayBoardFigures::kUsualWeeks; ++week)
            earlier += visitsOn(day.addDays(-7 * week));
        EXPECT_DOUBLE_EQ(f().usualWeek[size_t(d)] * DayBoardFigures::kUsualWeeks, double(earlier));
    }
}

TEST_F(DayBoardReconcile, SalesByKindAreTheDocumentsOfTodayThisMonthAndLastMonth)
{
    // Each row pairs a figure with the days it covers. "Last month so far" ends on 28 November
    // because today is the 28th, while "last month" runs to the 30th.
    const struct
    {
        const char *what;
        SalesByKind shown;
        QDate from, to;
    } cases[] = {
        {"today", f().salesToday, kToday, kToday},
        {"this month", f().salesThisMonth, kMonthStart, kToday},
        {"last month so far", f().salesLastMonthSoFar, QDate(2026, 11, 1), QDate(2026, 11, 28)},
        {"last month", f().salesLastMonth, QDate(2026, 11, 1), QDate(2026, 11, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SalesByKind expected = salesOn(c.from, c.to);
        EXPECT_EQ(c.shown.programs, expected.programs);
        EXPECT_EQ(c.shown.goods, expected.goods);
        EXPECT_EQ(c.shown.lockers, expected.lockers);
    }
    // Keeps the equalities above from passing merely because nothing was sold.
    EXPECT_GT(f().salesThisMonth.total(), Money());
    EXPECT_GT(f().salesLastMonth.programs, Money());
}

TEST_F(DayBoardReconcile, TheListsToActOnAreThoseOfTheirReports)
{
    // Today counts as the first of the kEndingDays days, hence the minus one: a value of 7 would
    // give 3 January 2027.
    const QDate until = kToday.addDays(DayBoardFigures::kEndingDays - 1);
    EXPECT_EQ(f().endingUntil(), until);
    const qint64 ending = scalar(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSGJONG = '정상' "
                                 "AND PGENDDATE BETWEEN :F AND :T"_s,
                                 kToday, until);
    EXPECT_GT(ending, 0);
    EXPECT_EQ(f().endingMemberships.rowCount(), ending);
    for (const char *column : {"CUSTNAME", "HP", "PGENDDATE", "PROGRAMNAME", "DMSMS"})
        EXPECT_GE(f().endingMemberships.columnOf(QString::fromLatin1(column)), 0) << column;

    // Only positive balances count, so a negative MISUPAY neither adds a member nor lowers the
    // total.
    EXPECT_EQ(f().owingMembers, scalar(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE DORMANCY = 0 AND MISUPAY > 0"_s));
    EXPECT_EQ(f().owingTotal,
              amount(u"SELECT COALESCE(SUM(MISUPAY), 0) FROM TB_CUSTOMER WHERE DORMANCY = 0 AND MISUPAY > 0"_s));
    EXPECT_GT(f().owingMembers, 0);

    EXPECT_EQ(f().lockersEnding,
              scalar(u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND LKENDDATE BETWEEN :F AND :T"_s,
                     kToday, until));
    // Strictly before today, while the count above starts with today: a locker that ends today is
    // ending, not overdue, and is never in both.
    EXPECT_EQ(f().lockersOverdue,
              scalar(u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND LKENDDATE < :F"_s, kToday));
}

// An empty centre: every figure is zero, nothing fails.
TEST(DayBoard, AnEmptyCentreShowsZeros)
{
    TestDatabase centre;
    const DayBoardFigures f = DayBoard(centre.db).read(QDate(2027, 3, 31));
    EXPECT_EQ(f.visitsToday(), 0);
    // An average over no visits has to come out as 0; a NaN from dividing nothing by nothing would
    // fail this comparison.
    EXPECT_EQ(f.usualToday(), 0.0);
    EXPECT_EQ(f.salesThisMonth, SalesByKind());
    EXPECT_EQ(f.salesLastMonthSoFar, SalesByKind()); // 31 March against 28 February
    EXPECT_EQ(f.endingMemberships.rowCount(), 0);
    EXPECT_EQ(f.owingMembers, 0);
    EXPECT_EQ(f.lockersEnding + f.lockersOverdue, 0);
}
