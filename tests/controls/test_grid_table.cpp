// The compact rows of a list: every value comes back as it was given, and the
// order of two cells is the order the grid formatting gives them.

#include "controls/GridTable.h"

#include "controls/GridFormat.h"
#include "store/Money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using Kind = GridColumn::Kind;

namespace {

// Money is not a type QVariant has a constructor for, so it is wrapped with fromValue().
QVariant money(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// Reduces a comparison result to -1, 0 or 1, since two comparisons may agree on the order and
// still return different magnitudes.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(GridTable, ValuesComeBackAsGiven)
{
    // The 999 milliseconds are there to be lost by a table that stores whole seconds; the
    // comparison with moment further down would then fail.
    const QDateTime moment(QDate(2026, 12, 16), QTime(23, 59, 59, 999));
    // One column per type; the second row is empty throughout but for the text.
    const QStringList columns = {u"I"_s, u"M"_s, u"R"_s, u"D"_s, u"T"_s, u"DT"_s, u"B"_s, u"S"_s, u"MIX"_s};
    // Columns follow the order of the names above. MIX holds a number, a text and an empty cell,
    // so no single value type fits it.
    const QList<QVariantList> rows = {
        {qlonglong(-7), money(-1500), 2.5, QDate(1999, 3, 1), QTime(6, 30), moment, true, u"홍길동 😀"_s, 12},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), u""_s, u"불가"_s},
        {qlonglong(1) << 40, money(3), -0.0, QDate(2026, 2, 28), QTime(0, 0), QDateTime(QDate(1900, 1, 1), QTime()),
         false, QString(), QVariant()},
    };
    GridTable table = GridTable::fromRows(columns, rows);
    ASSERT_EQ(table.rowCount(), 3);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns.size(); ++column) {
            const QVariant given = rows.at(row).at(column);
            const QVariant back = table.value(row, column);
            // Validity is compared on its own because an empty cell and an empty text can look the
            // same once formatted.
            EXPECT_EQ(back.isValid(), given.isValid()) << row << ' ' << column;
            if (given.isValid()) {
                // Compares the displayed texts, not the QVariants, so a value may come back in a
                // different type as long as it is shown the same. The column's suggested kind is
                // used on both sides.
                EXPECT_EQ(gridDisplayText({u"X"_s, {}, table.suggestedKind(column)}, back),
                          gridDisplayText({u"X"_s, {}, table.suggestedKind(column)}, given))
                    << row << ' ' << column;
            }
        }
    }
    EXPECT_EQ(table.value(0, u"S"_s).toString(), u"홍길동 😀"_s);
    // The row was built with a null QTime, which QDateTime turns into midnight when the date is
    // valid.
    EXPECT_EQ(table.value(2, u"DT"_s).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(table.value(0, u"DT"_s).toDateTime(), moment);
    EXPECT_EQ(table.value(0, u"M"_s).value<Money>(), Money::fromUnits(-1500));
    // 2^40 does not fit in 32 bits, so a narrower store would change it.
    EXPECT_EQ(table.value(2, u"I"_s).toLongLong(), qlonglong(1) << 40);
    EXPECT_TRUE(table.value(1, u"S"_s).isValid()); // an empty text is not an empty cell
    EXPECT_EQ(table.value(0, u"MIX"_s).toLongLong(), 12);
    EXPECT_EQ(table.value(1, u"MIX"_s).toString(), u"불가"_s);

    // In column order. The empty cells of the second row do not affect the suggestion, and the
    // mixed column falls back to Text.
    const QList<Kind> kinds = {Kind::Integer, Kind::Money, Kind::Real, Kind::Date, Kind::Time,
                               Kind::DateTime, Kind::Check, Kind::Text, Kind::Text};
    for (int column = 0; column < kinds.size(); ++column)
        EXPECT_EQ(table.suggestedKind(column), kinds.at(column)) << column;

    // A toggled tick box, a changed text; out of range changes nothing.
    table.setValue(0, 6, false);
    // Replaces a null text with a longer one. The check of row 0 below makes sure that the
    // neighbouring text in the same column is left as it was.
    table.setValue(2, 7, u"바뀜"_s);
    table.setValue(9, 0, 1);
    EXPECT_EQ(table.value(0, 6), QVariant(false));
    EXPECT_EQ(table.value(2, 7).toString(), u"바뀜"_s);
    EXPECT_EQ(table.value(0, 7).toString(), u"홍길동 😀"_s);
    EXPECT_FALSE(table.value(9, 0).isValid());
    EXPECT_FALSE(table.value(0, u"NONE"_s).isValid());

    // Cell by cell, a short row is padded with empty cells.
    GridTable built({u"A"_s, u"B"_s});
    // Only one of two cells is given before endRow(), so column B of this row must read back as
    // invalid. appendRow() then adds a complete row after it.
    built.appendCell(u"x"_s);
    built.endRow();
    built.appendRow({u"y"_s, 5});
    EXPECT_EQ(built.rowCount(), 2);
    EXPECT_FALSE(built.value(0, 1).isValid());
    EXPECT_EQ(built.value(1, 1).toInt(), 5);
    EXPECT_EQ(built.rowValues(1), (QVariantList{u"y"_s, 5}));
}

// No expected order is written down: gridCompare() on the original values is the reference, and
// the table's own comparison of its stored cells must agree with it.
TEST(GridTable, OrderOfTwoCellsIsTheGridFormattingsOrder)
{
    struct Case
    {
        Kind kind;
        QVariantList values;
    };
    // The lists contain empty cells, and some contain duplicates, such as 2500 twice, so ties and
    // the place of empty cells are covered too. One Money case holds plain integers, so the kind
    // of a column need not match the type stored in it.
    const QList<Case> cases = {
        {Kind::Text, {u"b"_s, u"B"_s, u"a"_s, u"가"_s, u""_s, QVariant(), u"홍길동"_s, u"김"_s}},
        {Kind::Money, {money(10000), money(2500), money(-300), QVariant(), money(0), money(2500)}},
        {Kind::Money, {qlonglong(10), qlonglong(-2), QVariant(), qlonglong(10000)}},
        {Kind::Integer, {qlonglong(3), qlonglong(-3), QVariant(), qlonglong(12)}},
        {Kind::Real, {1.5, -2.25, 0.0, QVariant()}},
        {Kind::Date, {QDate(2026, 1, 2), QDate(2025, 12, 31), QVariant(), QDate(2026, 1, 2)}},
        {Kind::DateTime,
         {QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)), QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)), QVariant()}},
        {Kind::Time, {QTime(9, 0), QTime(23, 0), QTime(0, 0), QVariant()}},
        {Kind::Check, {true, false, QVariant(), false}},
        // Mixed cells keep their QVariants and fall back on the formatting's order.
        {Kind::Text, {12, u"가"_s, QVariant(), 3.5}},
    };
    for (const Case &c : cases) {
        QList<QVariantList> rows;
        for (const QVariant &v : c.values)
            rows.append({v});
        // The table has one column, and value n of the case becomes row n. The indexes a and b
        // therefore serve both as table rows and as positions in c.values.
        const GridTable table = GridTable::fromRows({u"C"_s}, rows);
        // Uses the kind of the case, not the table's suggested kind, because both comparisons must
        // format the cells by the same rule.
        const GridColumn info{u"C"_s, {}, c.kind};
        for (int a = 0; a < c.values.size(); ++a) {
            // Runs over both orders of a pair and over a cell with itself. Eight texts make 64
            // comparisons, which also catches a compare() that is right in one direction only.
            for (int b = 0; b < c.values.size(); ++b) {
                EXPECT_EQ(sign(table.compare(info, 0, a, b)), sign(gridCompare(info, c.values.at(a), c.values.at(b))))
                    << int(c.kind) << ": " << a << " vs " << b;
            }
        }
    }
}

// A list read in slices is the list read whole: every slice is appended
// column by column, whatever each slice's cells made of its columns' types.
TEST(GridTable, SlicesAppendedAreTheTableOfAllTheirRows)
{
    const QStringList columns = {u"A"_s, u"B"_s};
    const struct
    {
        const char *name;
        QList<QVariantList> first, second;
        std::optional<Kind> kindOfB; // typed before the first cell, as a reader types it
    } cases[] = {
        {"same types", {{1, u"가"_s}, {2, u"나나"_s}}, {{3, u"다"_s}}, std::nullopt},
        {"empty first, texts next", {{1, QVariant()}}, {{2, u"나"_s}, {3, QVariant()}}, std::nullopt},
        {"texts first, empty next", {{1, u"가"_s}}, {{2, QVariant()}}, std::nullopt},
        {"typed, empty first", {{1, QVariant()}}, {{2, QDate(2026, 12, 1)}}, Kind::Date},
        {"typed, empty throughout", {{1, QVariant()}}, {{2, QVariant()}}, Kind::Money},
        {"numbers, then texts", {{1, money(5)}}, {{2, u"다"_s}}, std::nullopt},
        {"mixed first, numbers next", {{1, 5}, {2, u"나"_s}}, {{3, 7}}, std::nullopt},
        {"empty slice", {{1, u"가"_s}}, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridTable whole(columns);
        GridTable first(columns);
        GridTable second(columns);
        if (c.kindOfB) {
            for (GridTable *t : {&whole, &first, &second})
                t->setColumnKind(1, *c.kindOfB);
        }
        for (const QVariantList &row : c.first) {
            whole.appendRow(row);
            first.appendRow(row);
        }
        for (const QVariantList &row : c.second) {
            whole.appendRow(row);
            second.appendRow(row);
        }
        first.append(std::move(second));
        ASSERT_EQ(first.rowCount(), whole.rowCount());
        EXPECT_EQ(second.rowCount(), 0);
        for (int row = 0; row < whole.rowCount(); ++row) {
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(first.value(row, column), whole.value(row, column)) << row << "," << column;
        }
        EXPECT_EQ(first.suggestedKind(1), whole.suggestedKind(1));
        // The appended table goes on taking rows.
        first.appendRow({9, QVariant()});
        EXPECT_FALSE(first.value(first.rowCount() - 1, 1).isValid());
    }
}
