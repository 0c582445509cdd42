// Employees and their time records against a real embedded database: hours
// worked, clock-in and clock-out with one click, corrections reserved to
// level 1, and the delete of an employee with the records.

#include "office/Employees.h"
#include "office/TimeSheets.h"
#include "support/EmbeddedDbTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The second field is the operator level. Level 1 passes the right checks below, while kClerk's
// level 2 gets NoRightError.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};

QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s));
}

TEST(WorkedHours, WholeMinutesOverSixty)
{
    // Seconds are dropped before dividing: 09:00:00 to 18:15:30 is 555 whole minutes, and 555 / 60
    // = 9.25. For the same reason 59 seconds count as 0.0 hours.
    const struct { QDateTime in, out; double hours; } cases[] = {
        {at(2, 9, 0), at(2, 18, 15, 30), 9.25},
        {at(2, 9, 0), at(2, 16, 45, 50), 7.75}, // 7 h 45 min 50 s: 465 whole minutes
        {at(2, 22, 0), at(3, 6, 30), 8.5},        // across midnight
        {at(2, 9, 0), at(2, 9, 0, 59), 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(workedHours(c.in, c.out), c.hours) << c.out.toString(Qt::ISODate).toStdString();
    // A clock-out before the clock-in is refused with an error instead of giving −9 hours.
    EXPECT_THROW(workedHours(at(2, 18, 0), at(2, 9, 0)), fb::Error);
}

class TimeSheetTest : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        EmployeeRecord r;
        r.name = u"김강사"_s;
        r.workType = u"시급직"_s;
        r.hourlyPay = Money::fromUnits(10'000);
        r.startDate = QDate(2025, 1, 2);
        emp = Employees(db).save(kManager, r);
    }

    // Counts through a period of a century because records() filters by date; a narrow one could
    // hide a row that a delete left behind.
    int rowCount(int employee) const
    {
        return int(TimeSheets(db).records(employee, QDate(2000, 1, 1), QDate(2100, 1, 1)).rows.size());
    }

    int emp = 0;
    const QDate from{2026, 3, 1};
    const QDate to{2026, 3, 31};
};

TEST_F(TimeSheetTest, ClockOutClosesTheOpenRecordOrAddsOneOfItsOwn)
{
    TimeSheets sheets(db);
    const int in = sheets.clockIn(emp, at(2, 9, 0));
    // clockOut returns the id of the record it wrote to, so equality with the clock-in's id shows
    // that the open record was closed and no new one added.
    EXPECT_EQ(sheets.clockOut(emp, from, to, at(2, 18, 15, 30)), in);
    // A second clock-out adds a record with only the clock-out.
    const int second = sheets.clockOut(emp, from, to, at(2, 18, 20));
    EXPECT_NE(second, in);

    const GridRows rows = sheets.records(emp, from, to);
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.value(0, u"WTIDNO"_s).toInt(), second); // newest first
    // The added record has no clock-in, so its WTYMD day comes from the clock-out, 2 March.
    EXPECT_FALSE(rows.value(0, u"WTINDATETIME"_s).isValid());
    EXPECT_EQ(rows.value(0, u"WTOUTDATETIME"_s).toDateTime(), at(2, 18, 20));
    EXPECT_EQ(rows.value(0, u"WTYMD"_s).toDate(), QDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(rows.value(1, u"WTIME"_s).toDouble(), 9.25);

    // A night shift is closed the next morning.
    const int night = sheets.clockIn(emp, at(3, 22, 0));
    EXPECT_EQ(sheets.clockOut(emp, from, to, at(4, 6, 0)), night);
    // Row 0 is now the night shift: 22:00 to 06:00 is 480 minutes, or 8.0.
    EXPECT_DOUBLE_EQ(sheets.records(emp, from, to).value(0, u"WTIME"_s).toDouble(), 8.0);
    // Records outside the period are not shown.
    EXPECT_TRUE(sheets.records(emp, QDate(2026, 4, 1), QDate(2026, 4, 30)).rows.isEmpty());
}

TEST_F(TimeSheetTest, CorrectionsAreForLevelOneAndRecountOnlyWithBothTimes)
{
    TimeSheets sheets(db);
    const int id = sheets.clockIn(emp, at(2, 9, 0));
    sheets.clockOut(emp, from, to, at(2, 17, 0));

    WorkTimeEdit edit{id, at(2, 8, 0), QDateTime(), u"지각 정정"_s};
    // The clerk's edit carries both times in a valid order, so only the missing right can cause
    // the refusal.
    EXPECT_THROW(sheets.correct(kClerk, {id, at(2, 8, 0), at(2, 17, 0), {}}), NoRightError);
    // Without a clock-out the hours stay as they were.
    sheets.correct(kManager, edit);
    // The clock-in has moved to 08:00, yet WTIME keeps the 8.0 counted from 09:00 to 17:00; the
    // recount to 9.0 comes once the clock-out is given too.
    EXPECT_DOUBLE_EQ(sheets.records(emp, from, to).value(0, u"WTIME"_s).toDouble(), 8.0);
    edit.out = at(2, 17, 0);
    sheets.correct(kManager, edit);
    GridRows rows = sheets.records(emp, from, to);
    EXPECT_DOUBLE_EQ(rows.value(0, u"WTIME"_s).toDouble(), 9.0);
    EXPECT_EQ(rows.value(0, u"WTBIGO"_s).toString(), u"지각 정정"_s);

    // A clock-out at 07:00 lies before the 08:00 clock-in; the refused edit leaves the stored 9.0
    // in place.
    edit.out = at(2, 7, 0);
    EXPECT_THROW(sheets.correct(kManager, edit), fb::Error);
    EXPECT_DOUBLE_EQ(sheets.records(emp, from, to).value(0, u"WTIME"_s).toDouble(), 9.0);

    EXPECT_THROW(sheets.remove(kClerk, id), NoRightError);
    sheets.remove(kManager, id);
    EXPECT_EQ(rowCount(emp), 0);
}

TEST_F(TimeSheetTest, RetiredEmployeesLeaveTheSheetAndDeletesTakeTheirRecords)
{
    TimeSheets sheets(db);
    sheets.clockIn(emp, at(2, 9, 0));
    EmployeeRecord other;
    other.name = u"이코치"_s;
    const int otherId = Employees(db).save(kManager, other);
    sheets.clockIn(otherId, at(2, 9, 0));
    EXPECT_EQ(sheets.activeEmployees().rows.size(), 2);

    EmployeeRecord r = *Employees(db).load(emp);
    r.retired = true;
    r.endDate = QDate(2026, 3, 5);
    Employees(db).save(kManager, r);
    EXPECT_EQ(*Employees(db).load(emp), r);
    const GridRows list = Employees(db).list();
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_TRUE(list.value(0, u"EMPRETIRED"_s).toBool()) << list.value(0, u"EMPRETIRED"_s).toString().toStdString();
    EXPECT_FALSE(list.value(1, u"EMPRETIRED"_s).toBool());
    const GridRows active = sheets.activeEmployees();
    ASSERT_EQ(active.rows.size(), 1);
    EXPECT_EQ(active.value(0, u"EMPIDNO"_s).toInt(), otherId);
    // Retiring takes the employee out of activeEmployees only; the record of hours stays until the
    // employee is deleted.
    EXPECT_EQ(rowCount(emp), 1);

    EXPECT_THROW(Employees(db).remove(kClerk, emp), NoRightError);
    Employees(db).remove(kManager, emp);
    EXPECT_FALSE(Employees(db).load(emp));
    EXPECT_EQ(rowCount(emp), 0);
    EXPECT_EQ(rowCount(otherId), 1);

    EmployeeRecord nameless;
    // A name of one blank counts as no name; save throws and the list keeps just the other
    // employee.
    nameless.name = u" "_s;
    EXPECT_THROW(Employees(db).save(kManager, nameless), fb::Error);
    EXPECT_EQ(Employees(db).list().rows.size(), 1);
}

} // namespace
