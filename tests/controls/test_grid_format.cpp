// The grid's cell texts, footer sums, filter match and sort order, and the
// files it exports, without a widget.

#include "controls/GridExport.h"
#include "controls/GridFormat.h"

#include "store/Money.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Sets only what the tests vary. The format keeps its default, so the kind alone decides how a
// value is shown, and the field name is a filler that no check looks at.
GridColumn column(Kind kind, bool footerSum = false)
{
    GridColumn c;
    c.field = u"F"_s;
    c.kind = kind;
    c.footerSum = footerSum;
    return c;
}

QVariant money(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// Takes ten-thousandths of a unit, so 25000 stands for 2.5. The rounding and summing cases need
// such fractions, which money() with its whole units cannot express.
QVariant moneyRaw(qint64 tenThousandths)
{
    return QVariant::fromValue(Money::fromRaw(tenThousandths));
}

// The hour lies past noon and the second has one digit, so the expected "23:05:09" shows both the
// 24-hour clock and the padding with zeros.
const QDateTime kEvening(QDate(2024, 12, 31), QTime(23, 5, 9));

// ---------------------------------------------------------------- cells

TEST(GridFormat, DisplayTextByKind)
{
    // Two rules run through the table. A null value gives an empty text in the kinds tried with
    // one, and a text value in a Money or Check column is shown as it stands instead of being
    // converted. The Money rows also fix the rounding: -2.5 becomes -3, away from zero, while
    // -0.4999 becomes a plain 0.
    const struct { Kind kind; QVariant value; QString text; } cases[] = {
        {Kind::Money, money(1234567), u"1,234,567"_s},
        {Kind::Money, money(-1500), u"-1,500"_s},
        {Kind::Money, moneyRaw(25000), u"3"_s}, // 2.5 rounds half away from zero
        {Kind::Money, moneyRaw(-25000), u"-3"_s},
        {Kind::Money, moneyRaw(24999), u"2"_s},
        {Kind::Money, moneyRaw(-4999), u"0"_s}, // no "-0"
        {Kind::Money, QVariant(1500), u"1,500"_s}, // whole numbers and doubles are units
        {Kind::Money, QVariant(qlonglong(-2000000)), u"-2,000,000"_s},
        {Kind::Money, QVariant(2.5), u"3"_s},
        {Kind::Money, QVariant(-2.5), u"-3"_s},
        {Kind::Money, QVariant(), QString()},
        {Kind::Money, QVariant(u"별도"_s), u"별도"_s}, // text the screen formatted itself
        {Kind::Integer, QVariant(qlonglong(12345)), u"12345"_s}, // no grouping
        {Kind::Integer, QVariant(-7), u"-7"_s},
        {Kind::Integer, QVariant(), QString()},
        {Kind::Real, QVariant(2.5), u"2.5"_s},
        {Kind::Real, QVariant(0.1 + 0.2), u"0.3"_s},
        {Kind::Date, QVariant(QDate(2024, 3, 5)), u"2024-03-05"_s},
        {Kind::Date, QVariant(kEvening), u"2024-12-31"_s},
        {Kind::Date, QVariant(), QString()},
        {Kind::Time, QVariant(QTime(9, 5, 0)), u"09:05:00"_s},
        {Kind::Time, QVariant(kEvening), u"23:05:09"_s},
        {Kind::DateTime, QVariant(kEvening), u"2024-12-31 23:05:09"_s},
        {Kind::DateTime, QVariant(QDate(2024, 3, 5)), u"2024-03-05"_s},
        {Kind::DateTime, QVariant(), QString()},
        {Kind::Check, QVariant(true), u"1"_s},
        {Kind::Check, QVariant(false), u"0"_s},
        {Kind::Check, QVariant(u"불가"_s), u"불가"_s},
        {Kind::Check, QVariant(), QString()},
        {Kind::Text, QVariant(u"홍길동"_s), u"홍길동"_s},
        {Kind::Text, QVariant(true), u"true"_s}, // a bool is a tick box in a Check column only
        {Kind::Text, QVariant(12), u"12"_s},
    };
    // One assertion serves the whole table, so the kind's number and the value are added to the
    // message; without them a failure would not tell which row it came from.
    for (const auto &c : cases) {
        EXPECT_EQ(gridDisplayText(column(c.kind), c.value), c.text)
            << "kind " << int(c.kind) << ", value " << c.value.toString().toStdString();
    }
}

TEST(GridFormat, AColumnsOwnFormatReplacesItsKindsAndFiltersAsShown)
{
    // A bare date in a DateTime column has no time to show, so it comes out as 2024-03-05 even
    // though the format asks for hh:mm. A null value stays empty whatever the format.
    const struct { Kind kind; QString format; QVariant value; QString text; } cases[] = {
        {Kind::Time, u"hh:mm"_s, QVariant(QTime(9, 5, 0)), u"09:05"_s},
        {Kind::Time, u"hh:mm"_s, QVariant(kEvening), u"23:05"_s},
        {Kind::Time, u"hh:mm"_s, QVariant(), QString()},
        {Kind::Date, u"yy.MM.dd"_s, QVariant(QDate(2024, 3, 5)), u"24.03.05"_s},
        {Kind::DateTime, u"yyyy-MM-dd hh:mm"_s, QVariant(kEvening), u"2024-12-31 23:05"_s},
        {Kind::DateTime, u"yyyy-MM-dd hh:mm"_s, QVariant(QDate(2024, 3, 5)), u"2024-03-05"_s},
        {Kind::Money, u"hh:mm"_s, money(1500), u"1,500"_s}, // only dates and times take a format
    };
    for (const auto &c : cases) {
        GridColumn col = column(c.kind);
        col.format = c.format;
        EXPECT_EQ(gridDisplayText(col, c.value), c.text) << c.format.toStdString();
    }
    GridColumn time = column(Kind::Time);
    time.format = u"hh:mm"_s;
    // The filter sees the shown "09:05" and not the kind's usual "09:05:00". That is why "05:00",
    // which occurs only in the longer form, must find nothing.
    EXPECT_TRUE(gridFilterAccepts(time, QVariant(QTime(9, 5, 0)), u"09:05"_s));
    EXPECT_FALSE(gridFilterAccepts(time, QVariant(QTime(9, 5, 0)), u"05:00"_s));
    // Both times show as "09:05" under this format, yet they differ by a second. Sorting must
    // still tell them apart, so the format may not take part in the comparison.
    EXPECT_LT(gridCompare(time, QVariant(QTime(9, 5, 1)), QVariant(QTime(9, 5, 2))), 0); // still by value
}

TEST(GridFormat, TickBoxOnlyForABoolInACheckColumn)
{
    // Both the column's kind and the value's type count. False still gets a box, an unticked one,
    // whereas null, a text and the integer 1 get none even in a Check column.
    EXPECT_TRUE(gridHasTickBox(column(Kind::Check), QVariant(false)));
    EXPECT_TRUE(gridHasTickBox(column(Kind::Check), QVariant(true)));
    EXPECT_FALSE(gridHasTickBox(column(Kind::Check), QVariant(u"불가"_s)));
    EXPECT_FALSE(gridHasTickBox(column(Kind::Check), QVariant()));
    EXPECT_FALSE(gridHasTickBox(column(Kind::Check), QVariant(1)));
    EXPECT_FALSE(gridHasTickBox(column(Kind::Text), QVariant(true)));
}

TEST(GridFormat, FooterSumsTheValuesBeforeRounding)
{
    // A null among the values adds nothing: 15,000 + 1,000,000 + 2,500 gives 1,017,500. An empty
    // list still sums to "0" in a Money column, while a column without footerSum, or of kind Text
    // or Date, gives an empty text. The Integer row mixes int and qlonglong, and both must count.
    const struct { GridColumn column; QVariantList values; QString text; } cases[] = {
        {column(Kind::Money, true), {money(15000), money(1000000), money(2500), QVariant()}, u"1,017,500"_s},
        // 0.4 + 0.4 shows as 1: the rounded cells ("0", "0") would add up to 0.
        {column(Kind::Money, true), {moneyRaw(4000), moneyRaw(4000)}, u"1"_s},
        {column(Kind::Money, true), {money(-1500), money(500)}, u"-1,000"_s},
        {column(Kind::Money, true), {}, u"0"_s},
        {column(Kind::Integer, true), {2, 5, QVariant(), qlonglong(8)}, u"15"_s},
        {column(Kind::Real, true), {0.1, 0.2}, u"0.3"_s},
        {column(Kind::Money, false), {money(1)}, QString()},
        {column(Kind::Text, true), {u"3"_s}, QString()},
        {column(Kind::Date, true), {QDate(2024, 3, 5)}, QString()},
    };
    for (const auto &c : cases) {
        // QString compares a null and an empty string as equal, so the rows that expect QString()
        // accept either form.
        EXPECT_EQ(gridFooterText(c.column, c.values), c.text)
            << "kind " << int(c.column.kind) << ", footerSum " << c.column.footerSum;
    }
}

TEST(GridFormat, FilterMatchesTheShownTextCaseAside)
{
    // Matching is a search for the filter anywhere in the displayed text. A money value of 2500 is
    // shown as "2,500", so "2,5" is found in it and "2500" is not. A null cell has an empty text,
    // which fails against "x" but passes an empty filter.
    const struct { Kind kind; QVariant value; QString filter; bool accepts; } cases[] = {
        {Kind::Text, u"Kim 민수"_s, u"kIM"_s, true},
        {Kind::Text, u"Kim 민수"_s, u"민수"_s, true},
        {Kind::Text, u"박철수"_s, u"kim"_s, false},
        {Kind::Money, money(2500), u"2,5"_s, true}, // as shown, grouped
        {Kind::Money, money(2500), u"2500"_s, false},
        {Kind::Date, QDate(2024, 3, 5), u"03-05"_s, true},
        {Kind::Check, true, u"1"_s, true},
        {Kind::Check, false, u"1"_s, false},
        {Kind::Text, QVariant(), u"x"_s, false},
        {Kind::Text, QVariant(), QString(), true}, // no filter: every cell
        {Kind::Money, money(7), QString(), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gridFilterAccepts(column(c.kind), c.value, c.filter), c.accepts)
            << c.value.toString().toStdString() << " / " << c.filter.toStdString();
    }
}

TEST(GridFormat, CompareSortsByValueEmptyFirst)
{
    // One ten-thousandth and zero both display as "0" but must not compare as equal. Null sorts
    // below every amount tried here, even -1,000,000, and two nulls are equal.
    const struct { Kind kind; QVariant a; QVariant b; int sign; } cases[] = {
        // As text "10,000" < "2,500" and "-300" < "-5"; by value the other way round.
        {Kind::Money, money(10000), money(2500), 1},
        {Kind::Money, money(-300), money(-5), -1},
        {Kind::Money, moneyRaw(1), money(0), 1},
        {Kind::Money, money(3), money(3), 0},
        {Kind::Money, QVariant(10000), money(2500), 1}, // a whole number counts as units
        {Kind::Money, QVariant(), money(-1000000), -1},
        {Kind::Money, money(0), QVariant(), 1},
        {Kind::Text, QVariant(), QVariant(), 0},
        {Kind::Integer, 9, 10, -1},
        {Kind::Date, QDate(2024, 12, 31), QDate(2025, 1, 1), -1},
        {Kind::Check, false, true, -1},
        {Kind::Text, u"가나다"_s, u"홍길동"_s, -1},
        {Kind::Text, u"abc"_s, u"ABD"_s, -1}, // case aside
        {Kind::Text, u"10"_s, u"9"_s, -1},    // a text column sorts text
    };
    for (const auto &c : cases) {
        const int result = gridCompare(column(c.kind), c.a, c.b);
        // Only the sign of the result is checked, not its size: a result of 7 becomes 1 - 0 = 1
        // and a result of -7 becomes 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        // Swapping the operands must flip the sign, and equal values must stay equal. A sort that
        // relies on the comparison needs this, or its order would depend on which cell came first.
        const int reverse = gridCompare(column(c.kind), c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign)
            << c.b.toString().toStdString() << " vs " << c.a.toString().toStdString();
    }
}

// ---------------------------------------------------------------- export

// Reads CSV as a spreadsheet program does: a quoted field may hold commas,
// doubled quotes and line breaks; elsewhere a line break ends the record.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // This test has to come before the one for a closing quote. In "say ""hi""" the last
            // three quotes are a pair, which yields one quote character, and then the single quote
            // that ends the field.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            // std::exchange() hands over the finished field and leaves an empty one behind, so
            // nothing of it leaks into the next.
            record.append(std::exchange(field, QString()));
        } else if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')) {
            record.append(std::exchange(field, QString()));
            records.append(std::exchange(record, QStringList()));
            // Steps over the line feed of a CR LF pair. Otherwise the loop would meet it on the
            // next turn and add a record holding one empty field.
            i += c == u'\r' ? 1 : 0;
        } else {
            field += c;
        }
    }
    // Picks up a last record that no line break ended. After a closing line break both are empty,
    // so no blank record is added.
    if (!field.isEmpty() || !record.isEmpty())
        records.append(record + QStringList{field});
    return records;
}

QList<QStringList> readText(const QString &text)
{
    QList<QStringList> records;
    QStringList lines = text.split(u"\r\n"_s);
    // A text that ends in CR LF splits into one empty piece too many, which is not a row. split()
    // returns at least one piece even for an empty text, so last() has something to refer to.
    if (lines.last().isEmpty())
        lines.removeLast();
    // Only CR LF separates rows here. A lone line feed left inside a cell would stay in its text
    // and make the comparison with the expected cells fail.
    for (const QString &line : std::as_const(lines))
        records.append(line.split(u'\t'));
    return records;
}

// The cells of every table row, as written (still escaped).
QList<QStringList> htmlCells(const QString &page)
{
    // The lazy ".*?" stops at the nearest closing tag; a greedy one would run from the first row
    // to the end of the last and return a single match. The dot has to match line breaks too,
    // since a row may span lines.
    static const QRegularExpression rowPattern(u"<tr>(.*?)</tr>"_s, QRegularExpression::DotMatchesEverythingOption);
    // "[^>]*" lets attributes such as align="right" pass. The pattern would also match a <thead>
    // tag, so it is applied only to what stands inside a row.
    static const QRegularExpression cellPattern(u"<t[hd][^>]*>(.*?)</t[hd]>"_s,
                                                QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> records;
    for (const auto &row : rowPattern.globalMatch(page)) {
        QStringList cells;
        for (const auto &cell : cellPattern.globalMatch(row.captured(1)))
            cells.append(cell.captured(1));
        records.append(cells);
    }
    return records;
}

QString htmlUnescaped(QString text)
{
    // The order matters. Real <br> tags are turned into line breaks while an escaped "&lt;br&gt;"
    // still looks different, and "&amp;" comes last so that "&amp;lt;" ends as the text "&lt;" and
    // not as "<".
    text.replace(u"<br>"_s, u"\n"_s);
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&amp;"_s, u"&"_s);
    return text;
}

// Values that each format must take care of: a comma, quotes, line breaks,
// HTML markup, Hangul; and a row shorter than the columns.
class GridExport : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp() keeps the test body from running, so no test tries to write
    // without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Writes the file and reads it back.
    QByteArray write(GridExportFormat format)
    {
        // The name has no suffix, so the format passed in is what selects the kind of file.
        const QString path = m_dir.filePath(u"out"_s);
        EXPECT_TRUE(exportGrid(path, format, m_columns, m_rows));
        QFile file(path);
        // A file that cannot be opened yields no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The cells as gridDisplayText() gives them, captions first; lineBreak
    // stands for the line breaks inside a cell.
    QList<QStringList> expected(const QString &lineBreak) const
    {
        // Each row has five cells, although the last entry of m_rows holds two values: the missing
        // ones are expected as empty texts. The CR LF in that row counts as one line break, so
        // lineBreak stands there once.
        return {
            {u"성명"_s, u"메모"_s, u"금액"_s, u"날짜"_s, u"선택"_s},
            {u"홍길동"_s, u"say \"hi\""_s, u"1,234"_s, u"2024-03-05"_s, u"1"_s},
            {u"<b> & \"x\""_s, u"a,b"_s, u"-5"_s, QString(), u"0"_s},
            {u"김철수"_s, u"줄1"_s + lineBreak + u"줄2"_s, QString(), QString(), QString()},
            {u"박영희"_s, u"칸1"_s + lineBreak + u"칸2"_s, QString(), QString(), QString()},
        };
    }

    // googletest builds a new fixture for each test, so each gets its own folder, which is removed
    // with the fixture. The tests can therefore share one file name.
    QTemporaryDir m_dir;
    const QList<GridColumn> m_columns = {
        {u"NAME"_s, u"성명"_s, Kind::Text},
        {u"MEMO"_s, u"메모"_s, Kind::Text},
        {u"AMOUNT"_s, u"금액"_s, Kind::Money},
        {u"DAY"_s, u"날짜"_s, Kind::Date},
        {u"TICK"_s, u"선택"_s, Kind::Check},
    };
    const QList<QVariantList> m_rows = {
        {u"홍길동"_s, u"say \"hi\""_s, money(1234), QDate(2024, 3, 5), true},
        {u"<b> & \"x\""_s, u"a,b"_s, money(-5), QVariant(), false},
        {u"김철수"_s, u"줄1\n줄2"_s, QVariant(), QVariant(), QVariant()},
        {u"박영희"_s, u"칸1\r\n칸2"_s},
    };
};

TEST_F(GridExport, CsvQuotesWhatWouldBreakAField)
{
    // The byte order mark takes three bytes, which mid(3) drops so that it does not become part of
    // the first caption.
    const QByteArray bytes = write(GridExportFormat::Csv);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"_ba)); // spreadsheet programs read the Hangul as UTF-8 by it
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.endsWith(u"\r\n"_s));

    QList<QStringList> cells = expected(u"\n"_s);
    // Index 4 is the last data row, as index 0 holds the captions. Its CR LF is the one cell text
    // that differs from expected().
    cells[4][1] = u"칸1\r\n칸2"_s; // line breaks kept as they are, inside quotes
    EXPECT_EQ(readCsv(text), cells);
}

TEST_F(GridExport, TextSeparatesByTabsOnOneLinePerRow)
{
    const QByteArray bytes = write(GridExportFormat::Text);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"_ba));
    EXPECT_EQ(readText(QString::fromUtf8(bytes)), expected(u" "_s));
}

TEST_F(GridExport, HtmlEscapesTheCells)
{
    const QString page = QString::fromUtf8(write(GridExportFormat::Html));
    EXPECT_TRUE(page.contains(u"<meta charset=\"utf-8\">"_s));

    const QList<QStringList> raw = htmlCells(page);
    // One caption row and four data rows. This is an ASSERT because at(2) below must not reach
    // past the end of the list.
    ASSERT_EQ(raw.size(), 5);
    EXPECT_EQ(raw.at(2).at(0), u"&lt;b&gt; &amp; &quot;x&quot;"_s);
    static const QRegularExpression unescaped(u"[<>\"\r\n]"_s);
    QList<QStringList> cells;
    for (const QStringList &row : raw) {
        QStringList texts;
        for (const QString &cell : row) {
            // Once the <br> tags are taken out, no markup character or line break may be left
            // unescaped. The cell is copied first because remove() changes the string it is called
            // on.
            EXPECT_FALSE(QString(cell).remove(u"<br>"_s).contains(unescaped)) << cell.toStdString();
            texts.append(htmlUnescaped(cell));
        }
        cells.append(texts);
    }
    EXPECT_EQ(cells, expected(u"\n"_s));

    // Captions as headers; numbers to the right, other cells as they are.
    EXPECT_TRUE(page.contains(u"<tr><th>성명</th><th>메모</th><th>금액</th><th>날짜</th><th>선택</th></tr>"_s));
    EXPECT_TRUE(page.contains(u"<td>홍길동</td><td>say &quot;hi&quot;</td><td align=\"right\">1,234</td>"_s));
}

TEST_F(GridExport, UnwritableFileFails)
{
    // The folder in this path does not exist. The export has to report that by returning false and
    // must not create the folder on the way.
    EXPECT_FALSE(exportGrid(m_dir.filePath(u"missing/out.csv"_s), GridExportFormat::Csv, m_columns, m_rows));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"missing"_s)));
}

} // namespace
