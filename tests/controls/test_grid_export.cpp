// The RTF and workbook exports read back by real readers (unrtf, openpyxl),
// the row source with its progress, and the save dialog's file types.

#include "controls/GridExport.h"

#include "controls/GridFormat.h"
#include "store/Money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Wraps whole currency units as a Money inside a QVariant, so an exporter sees the Money type and
// not a bare integer. The workbook test also passes a plain qlonglong to cover the other way an
// amount can arrive.
QVariant money(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// Gives an empty array both for a file that cannot be opened and for an empty one. The callers
// compare the result with non-empty text, so either case fails their check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end; its standard output, or an empty optional when it could not run or failed.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false when the program never started as well as after 60 seconds, so a
    // tool that is not installed ends here too. The exit code means something only after a normal
    // exit, which is why the exit status is tested first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Converts a file with LibreOffice headless, in a profile of its own under `dir`; the converted file's path, or an
// empty string (and a failed test) when it could not. infilter: the import filter with its options, or empty.
QString convertWithOffice(const QTemporaryDir &dir, const QString &input, const QString &to,
                          const QString &infilter = {}, int timeoutMs = 120000)
{
    const QString outDir = dir.filePath(u"converted"_s);
    QStringList arguments = {u"-env:UserInstallation=file://"_s + dir.filePath(u"office-profile"_s),
                             u"--headless"_s, u"--norestore"_s};
    if (!infilter.isEmpty())
        arguments << u"--infilter="_s + infilter;
    arguments << u"--convert-to"_s << to << u"--outdir"_s << outDir << input;
    QProcess process;
    process.start(u"soffice"_s, arguments);
    // This is false as well when soffice could not be started, which is why the message names the
    // packages to install. The exit code is not looked at: whether the output file exists decides
    // the result.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // program still runs.
        process.waitForFinished();
        ADD_FAILURE() << "LibreOffice did not convert " << input.toStdString() << " within " << timeoutMs / 1000
                      << " s (libreoffice-writer-nogui, libreoffice-calc-nogui)";
        return {};
    }
    // Works out the name LibreOffice gives its output: the input's name without its last suffix,
    // plus the part of `to` before the colon. For members.rtf and "txt:Text" that is
    // converted/members.txt.
    const QString output = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + to.section(u':', 0, 0));
    if (!QFile::exists(output))
        ADD_FAILURE() << "LibreOffice made no " << output.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QFile::exists(output) ? output : QString();
}

QString exportExtension(GridExportFormat format)
{
    const QList<GridExportType> types = gridExportTypes();
    // The result of the search is dereferenced directly, so the format must be one that
    // gridExportTypes() lists. The test of the dialog's types checks that all five formats are
    // there.
    return std::find_if(types.cbegin(), types.cend(), [&](const GridExportType &t) { return t.format == format; })
        ->extension;
}

// ---------------------------------------------------------------- workbook

// Prints what openpyxl reads from the workbook: the frozen cell, the column widths and every cell's type name,
// kind ("f" for a formula), value (dates and times in ISO form), number format and boldness.
constexpr auto kReadWorkbook = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def value(v):
    return v.isoformat() if isinstance(v, (datetime.datetime, datetime.date, datetime.time)) else v
rows = [[{"type": type(c.value).__name__, "kind": c.data_type, "value": value(c.value), "format": c.number_format,
          "bold": bool(c.font.b)}
         for c in row] for row in ws.iter_rows()]
widths = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({"sheets": len(ws.parent.worksheets), "freeze": ws.freeze_panes, "widths": widths, "rows": rows}))
)";

// The workbook as openpyxl reads it; fails the test when no Python with openpyxl is found.
QJsonObject readWorkbook(const QString &path)
{
    // The system's Python carries the Debian openpyxl; one first on the PATH may not.
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        // With -c the script comes from the argument, and the path after it becomes sys.argv[1].
        // The first interpreter that succeeds is used. run() is also empty when openpyxl rejects
        // the file, so the failure below can mean an unreadable workbook as well as a missing
        // package.
        if (const auto out = run(python, {u"-c"_s, QString::fromUtf8(kReadWorkbook), path}))
            return QJsonDocument::fromJson(*out).object();
    }
    // ADD_FAILURE marks the test as failed but does not stop it. Callers therefore get an empty
    // object and have to check it, or the number of rows, before they rely on cells.
    ADD_FAILURE() << "no python3 with openpyxl to read the workbook (python3-openpyxl)";
    return {};
}

// Writes one column of each kind and reads the file back with openpyxl, an independent reader, so
// the types, number formats and boldness checked are those another program sees and not what the
// exporter believes it wrote.
TEST(GridExportWorkbook, CellsKeepTheirTypesAndTheHeaderIsBoldAndFrozen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {
        {u"NAME"_s, u"성명"_s, Kind::Text, 70},
        {u"CNT"_s, u"횟수"_s, Kind::Integer},
        {u"AMOUNT"_s, u"금액"_s, Kind::Money},
        {u"RATE"_s, u"비율"_s, Kind::Real},
        {u"DAY"_s, u"날짜"_s, Kind::Date},
        {u"AT"_s, u"일시"_s, Kind::DateTime},
        {u"TIME"_s, u"시각"_s, Kind::Time},
        {u"TICK"_s, u"선택"_s, Kind::Check},
        {u"MEMO"_s, u"메모"_s, Kind::Text},
    };
    const QList<QVariantList> rows = {
        {u"홍길동"_s, 12, money(1234567), 2.5, QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)),
         QTime(9, 5), true, u"😀 {a}\\b"_s},
        // Money given as whole units, a date-time in a date column, an empty tick.
        {u"김철수"_s, QVariant(), qlonglong(-1500), QVariant(), QDateTime(QDate(2023, 12, 31), QTime(23, 0)),
         QVariant(), QVariant(), false},
        // Text the screen formatted itself stays text in any column; a short row leaves the rest empty.
        {u"박영희"_s, u"3회"_s, u"불가"_s, QVariant(), u"미정"_s},
    };
    // The name holds Hangul and a space, so the check of the folder below also covers how such a
    // path is written.
    const QString path = dir.filePath(u"회원 목록.xlsx"_s);
    ASSERT_TRUE(exportGrid(path, GridExportFormat::Xlsx, columns, rows));
    // Only the workbook is left in the folder: its temporary file took the target's place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"회원 목록.xlsx"_s});
    // A workbook is a ZIP archive, and those begin with the letters PK. This covers the export to
    // memory, while the rest of the test reads the file.
    EXPECT_TRUE(gridExportBytes(GridExportFormat::Xlsx, columns, rows).startsWith("PK"));

    const QJsonObject book = readWorkbook(path);
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value(u"sheets"_s).toInt(), 1);
    // A pane frozen at A2 keeps what lies above row 2, which is the header alone, and no column.
    EXPECT_EQ(book.value(u"freeze"_s).toString(), u"A2"_s);
    // The workbook measures widths in characters, not pixels. At about 7 pixels a character, 70
    // pixels make 10, and the tolerance of 1 leaves room for cell padding.
    EXPECT_NEAR(book.value(u"widths"_s).toObject().value(u"A"_s).toDouble(), 10.0, 1.0); // 70 pixels

    const QJsonArray sheet = book.value(u"rows"_s).toArray();
    // The header and the three rows. Stopping here on a wrong count keeps the later checks from
    // each failing on rows that are not there.
    ASSERT_EQ(sheet.size(), 4);
    // Row 0 is the header, so the data row i is sheet row i + 1. An index out of range gives an
    // empty object, which makes a check fail and does not crash.
    const auto cell = [&](int row, int column) { return sheet.at(row).toArray().at(column).toObject(); };
    const auto type = [&](int row, int column) { return cell(row, column).value(u"type"_s).toString(); };
    // toString() gives an empty string for a JSON number or null, so this suits only texts, dates
    // and times, the last two because the script turned them into ISO strings. Numbers go through
    // number(), which in turn gives 0 for anything that is not one.
    const auto text = [&](int row, int column) { return cell(row, column).value(u"value"_s).toString(); };
    const auto number = [&](int row, int column) { return cell(row, column).value(u"value"_s).toDouble(); };
    const auto format = [&](int row, int column) { return cell(row, column).value(u"format"_s).toString(); };

    for (int c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(text(0, c), columns.at(c).caption);
        EXPECT_TRUE(cell(0, c).value(u"bold"_s).toBool()) << c;
        EXPECT_FALSE(cell(1, c).value(u"bold"_s).toBool()) << c;
    }

    EXPECT_EQ(text(1, 0), u"홍길동"_s);
    EXPECT_EQ(type(1, 1), u"int"_s);
    EXPECT_EQ(number(1, 1), 12);
    // openpyxl picks int or float by how the number is spelled in the file, so both are accepted
    // for money. What counts is that the cell is a number and not text.
    EXPECT_TRUE(type(1, 2) == u"int"_s || type(1, 2) == u"float"_s) << type(1, 2).toStdString();
    EXPECT_EQ(number(1, 2), 1234567);
    EXPECT_EQ(format(1, 2), u"#,##0"_s);
    EXPECT_EQ(type(1, 3), u"float"_s);
    EXPECT_EQ(number(1, 3), 2.5);
    EXPECT_EQ(type(1, 4), u"datetime"_s);
    // A workbook date is a number with a date format, and openpyxl returns it as a datetime at
    // midnight. The number format checked next is what makes it show as a day only.
    EXPECT_EQ(text(1, 4), u"2024-03-05T00:00:00"_s);
    EXPECT_EQ(format(1, 4), u"yyyy-mm-dd"_s);
    EXPECT_EQ(type(1, 5), u"datetime"_s);
    EXPECT_EQ(text(1, 5), u"2024-03-05T14:30:15"_s);
    EXPECT_EQ(format(1, 5), u"yyyy-mm-dd hh:mm:ss"_s);
    EXPECT_EQ(type(1, 6), u"time"_s);
    EXPECT_EQ(text(1, 6), u"09:05:00"_s);
    EXPECT_EQ(format(1, 6), u"hh:mm:ss"_s);
    EXPECT_EQ(type(1, 7), u"str"_s);
    // A tick is written as the text "1" or "0", not as a number or a boolean.
    EXPECT_EQ(text(1, 7), u"1"_s);
    EXPECT_EQ(text(1, 8), u"😀 {a}\\b"_s);

    // A null value leaves the cell empty. It must not turn into 0 or an empty string, which a
    // spreadsheet would count as content.
    EXPECT_EQ(type(2, 1), u"NoneType"_s);
    // A bare integer in a money column means whole units, the same as Money::fromUnits, and gets
    // the same number format.
    EXPECT_EQ(number(2, 2), -1500);
    EXPECT_EQ(format(2, 2), u"#,##0"_s);
    // The value was 23:00 on that day. A date column drops the time, so the cell holds midnight.
    EXPECT_EQ(text(2, 4), u"2023-12-31T00:00:00"_s);
    EXPECT_EQ(text(2, 7), u"0"_s);
    EXPECT_EQ(type(2, 7), u"str"_s);
    // This row has eight values for nine columns, and the missing last one is read as an empty
    // cell.
    EXPECT_EQ(type(2, 8), u"NoneType"_s);

    // The column is an integer one, but the value came as text with a unit behind the number, so
    // it is kept whole and not cut down to 3.
    EXPECT_EQ(text(3, 1), u"3회"_s);
    EXPECT_EQ(type(3, 2), u"str"_s);
    EXPECT_EQ(text(3, 2), u"불가"_s);
    EXPECT_EQ(text(3, 4), u"미정"_s);
    for (int c = 5; c < columns.size(); ++c)
        EXPECT_EQ(type(3, c), u"NoneType"_s) << c;
}

// ---------------------------------------------------------------- RTF

// The table rows of unrtf's HTML rendering, each cell's text with its markup taken off and its character
// references resolved (a line break as "\n"); the header's cells wrapped in "*" when bold.
QList<QStringList> rtfTable(const QString &path)
{
    const auto out = run(u"unrtf"_s, {u"--html"_s, path});
    if (!out) {
        ADD_FAILURE() << "unrtf could not read " << path.toStdString();
        return {};
    }
    // The patterns rely on unrtf writing bare tr and td tags without attributes. The lazy match
    // ends at the first closing tag, and the dot must match line ends because a row is spread over
    // several lines.
    static const QRegularExpression rowPattern(u"<tr>(.*?)</tr>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(u"<td>(.*?)</td>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    static const QRegularExpression reference(u"&#(\\d+);"_s);
    QList<QStringList> rows;
    for (const auto &row : rowPattern.globalMatch(QString::fromUtf8(*out))) {
        QStringList cells;
        for (const auto &match : cellPattern.globalMatch(row.captured(1))) {
            QString html = match.captured(1).trimmed();
            // The break followed by a newline has to go first. The other way round, the newline
            // behind the tag would stay and one line break would count as two.
            html.replace(u"<br>\n"_s, u"\n"_s).replace(u"<br>"_s, u"\n"_s);
            // Bold has to become asterisks before the next line takes all remaining tags off, or
            // the header could not be told from plain text.
            html.replace(u"<b>"_s, u"*"_s).replace(u"</b>"_s, u"*"_s);
            html.remove(tag);
            // UTF-16 halves come as separate references; put together they make the character again.
            QString text;
            qsizetype at = 0;
            for (const auto &ref : reference.globalMatch(html)) {
                text += html.mid(at, ref.capturedStart() - at);
                // For example, 55357 and 56832 are 0xD83D and 0xDE00, which side by side in a
                // QString are the one character 😀.
                text += QChar(char16_t(ref.captured(1).toUInt()));
                at = ref.capturedEnd();
            }
            text += html.mid(at);
            // The ampersand comes last. Resolved first, a cell that literally holds "&lt;" and
            // arrives as "&amp;lt;" would wrongly end up as "<".
            text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
            cells.append(text.trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

// Checks the file on two levels: the raw bytes for the rules of RTF itself, then the table as
// unrtf understands it.
TEST(GridExportRtf, UnrtfReadsTheTableWithHangulBracesAndLineBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {
        {u"NAME"_s, u"성명"_s, Kind::Text},
        {u"AMOUNT"_s, u"금액"_s, Kind::Money},
        {u"MEMO"_s, u"메모 {x}"_s, Kind::Text},
    };
    const QList<QVariantList> rows = {
        {u"홍길동"_s, money(1234), u"a\\b{c}"_s},
        {u"이모 😀"_s, money(-5), u"줄1\r\n줄2\n줄3"_s},
        {u"김철수"_s},
    };
    const QString path = dir.filePath(u"list.rtf"_s);
    ASSERT_TRUE(exportGrid(path, GridExportFormat::Rtf, columns, rows));

    const QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.startsWith("{\\rtf1"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        ASSERT_LT(uchar(bytes.at(i)), 0x80) << "at " << i;
        if (bytes.at(i) == '\n') {
            ASSERT_TRUE(i > 0 && bytes.at(i - 1) == '\r') << "at " << i;
        }
    }
    EXPECT_TRUE(bytes.endsWith("}\r\n"));
    // A character beyond the basic plane as its two UTF-16 halves, each a signed 16-bit number.
    EXPECT_TRUE(bytes.contains("\\u-10179?\\u-8704?"));
    // Numbers to the right, other cells to the left.
    EXPECT_TRUE(bytes.contains("\\qr{\\f0 1,234}\\cell"));
    // Backslash and braces are RTF's own syntax, so each needs a backslash before it in a cell.
    // Unescaped, a brace would open or close a group and break the rest of the document.
    EXPECT_TRUE(bytes.contains("\\ql{\\f0 a\\\\b\\{c\\}}\\cell"));

    // Both "\r\n" and "\n" in a value become one line break, and a row with fewer values than
    // columns is filled up with empty cells so that every row has three.
    const QList<QStringList> expected = {
        {u"*성명*"_s, u"*금액*"_s, u"*메모 {x}*"_s},
        {u"홍길동"_s, u"1,234"_s, u"a\\b{c}"_s},
        {u"이모 😀"_s, u"-5"_s, u"줄1\n줄2\n줄3"_s},
        {u"김철수"_s, QString(), QString()},
    };
    EXPECT_EQ(rtfTable(path), expected);
}

// The right edges of the first row's cells, and whether the page is turned.
struct RtfTableShape
{
    // Positions in twips measured from the left, not widths. The first one equals the first
    // column's width, the last one is the width of the table, and a column's width is the
    // difference from the edge before it.
    QList<int> edges;
    bool landscape = false;
    // In half-points, as RTF counts: 18 is 9 point and 14 is 7 point. It stays 0 when no size is
    // found.
    int fontSize = 0;
};

RtfTableShape rtfShape(const QByteArray &bytes)
{
    RtfTableShape shape;
    // The first \row closes the header row, so the part before it holds the cell edges of one row
    // only. The search does not stop at \trowd, because there a "t" follows the backslash.
    const qsizetype rowEnd = bytes.indexOf("\\row");
    static const QRegularExpression edge(u"\\\\cellx(\\d+)"_s);
    for (const auto &m : edge.globalMatch(QString::fromLatin1(bytes.left(rowEnd))))
        shape.edges.append(m.captured(1).toInt());
    shape.landscape = bytes.contains("\\landscape");
    static const QRegularExpression size(u"\\\\fs(\\d+)"_s);
    // Takes the first size in the text up to the end of the first row; sizes set later do not
    // count.
    shape.fontSize = size.match(QString::fromLatin1(bytes.left(rowEnd))).captured(1).toInt();
    return shape;
}

// 36 columns of a member list, every kind among them.
QList<GridColumn> memberColumns()
{
    QList<GridColumn> columns = {
        {u"CUSTOMERIDNO"_s, u"회원번호"_s, Kind::Integer}, {u"CUSTNAME"_s, u"성명"_s, Kind::Text},
        {u"TOTAMOUNT"_s, u"매출합계"_s, Kind::Money},     {u"REGDATE"_s, u"등록일"_s, Kind::Date},
        {u"HOMEJUSO1"_s, u"자택주소"_s, Kind::Text},      {u"LASTVISIT"_s, u"최근방문"_s, Kind::DateTime},
    };
    // Continues from index 6 to 35 and makes every third column money: F6 is money, F7 and F8 are
    // text, F9 is money again.
    for (int i = int(columns.size()); i < 36; ++i)
        columns.append({u"F%1"_s.arg(i), u"항목%1"_s.arg(i), i % 3 == 0 ? Kind::Money : Kind::Text});
    columns[0].footerCaption = u"합계"_s;
    return columns;
}

// A cell depends only on its row and column, so a test can hand this to the exporter as the row
// source and later compute the expected text of any cell again. Row 0 gives 1,006 units in column
// 6 and "값0-7 {x}" in column 7. Column 2 has no case of its own and takes the money branch.
QVariant memberCell(const QList<GridColumn> &columns, int row, int column)
{
    switch (column) {
    case 0:
        return row + 1;
    case 1:
        return u"회원%1"_s.arg(row + 1);
    case 3:
        return QDate(2020, 1, 1).addDays(row);
    case 4:
        return u"서울특별시 강남구 테헤란로 %1길 12-3 포미빌딩 5층"_s.arg(row % 90 + 1);
    case 5:
        // Steps of 61 seconds change both minutes and seconds from row to row: row 0 is 09:30:00
        // and row 1 is 09:31:01.
        return QDateTime(QDate(2026, 12, 1), QTime(9, 30)).addSecs(row * 61);
    default:
        return columns.at(column).kind == Kind::Money ? money((row + 1) * 1000 + column)
                                                      : QVariant(u"값%1-%2 {x}"_s.arg(row).arg(column));
    }
}

// Reads page direction, font size and cell edges out of the RTF for three widths of list. The
// first case gives the number column a grid width of 300 and the address only 40, so an export
// that followed the grid would fail the last check.
TEST(GridExportRtf, TheTableFitsThePageWithColumnsAsWideAsTheirTexts)
{
    const struct
    {
        const char *name;
        QList<GridColumn> columns;
        QList<QVariantList> rows;
        bool landscape;
        int fontSize;
    } cases[] = {
        {"a narrow list stays upright",
         {{u"NO"_s, u"번호"_s, Kind::Integer, 300}, {u"NAME"_s, u"성명"_s, Kind::Text, 40},
          {u"ADDR"_s, u"주소"_s, Kind::Text, 40}},
         {{1, u"홍길동"_s, u"서울특별시 강남구 테헤란로 12길"_s}},
         false,
         18},
        {"a wide list turns the page", memberColumns().mid(0, 12), {}, true, 18},
        {"a very wide list is written smaller and narrowed to the page", memberColumns(), {}, true, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> rows = c.rows;
        // The cases built from memberColumns() leave their rows empty and get one row made here,
        // with a value for each column.
        if (rows.isEmpty()) {
            QVariantList row;
            for (int i = 0; i < c.columns.size(); ++i)
                row.append(memberCell(c.columns, 0, i));
            rows.append(row);
        }
        const RtfTableShape shape = rtfShape(gridExportBytes(GridExportFormat::Rtf, c.columns, rows));
        // Has to stop the test on a mismatch, because last() below needs at least one edge.
        ASSERT_EQ(shape.edges.size(), c.columns.size());
        EXPECT_EQ(shape.landscape, c.landscape);
        EXPECT_EQ(shape.fontSize, c.fontSize);
        // A4 less margins of 720 twips on either side.
        EXPECT_LE(shape.edges.last(), (c.landscape ? 16838 : 11906) - 2 * 720);
        // Edges that rise strictly mean that no column was squeezed to nothing while narrowing the
        // table.
        for (int i = 1; i < shape.edges.size(); ++i)
            EXPECT_GT(shape.edges.at(i), shape.edges.at(i - 1)) << i;
    }
    // The widths follow the texts, not the grid's widths: the address is wider than the number.
    const RtfTableShape narrow = rtfShape(gridExportBytes(GridExportFormat::Rtf, cases[0].columns, cases[0].rows));
    // The left side is the width of the address column, the right side twice that of the number
    // column.
    EXPECT_GT(narrow.edges.at(2) - narrow.edges.at(1), 2 * narrow.edges.at(0));
}

TEST(GridExportRtf, AWholeCentresMemberListOpensInLibreOfficeWithEveryCellWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = memberColumns();
    constexpr int kRows = 2000;
    // The source holds a reference to `columns`, and the sample further down copies this same
    // function, so `columns` has to outlive both exports.
    GridExportRows rows{kRows, [&columns](int row, int column) { return memberCell(columns, row, column); }};
    // The footer: "합계" under the first column, the sums of the money columns.
    for (int column = 0; column < columns.size(); ++column) {
        // The sum flag is set on a copy. The columns passed to exportGrid stay as they were, and
        // the footer reaches the exporter as finished values in rows.footer.
        GridColumn summed = columns.at(column);
        summed.footerSum = summed.kind == Kind::Money;
        QVariantList values;
        // The flag is part of the loop's condition, so values are gathered for money columns only
        // and the others hand over an empty list.
        for (int row = 0; summed.footerSum && row < kRows; ++row)
            values.append(rows.value(row, column));
        rows.footer.append(gridFooterValue(summed, values));
    }
    const QString path = dir.filePath(u"members.rtf"_s);
    ASSERT_TRUE(exportGrid(path, GridExportFormat::Rtf, columns, rows));

    // Generous: the reader takes seconds for this list; the table it could not lay out took it many minutes.
    const QString text = convertWithOffice(dir, path, u"txt:Text"_s, {}, 300000);
    ASSERT_FALSE(text.isEmpty());
    // The text export puts each cell on a line of its own, so a cell counts as whole when its full
    // text is one of the lines. The set tells nothing about order, but most member texts carry
    // their row number, so a hit still points to the right row.
    QSet<QString> lines;
    // Takes off a byte order mark, which would otherwise stick to the first caption, and trims
    // carriage returns left by the split.
    for (const QString &line : QString::fromUtf8(readFile(text)).remove(QChar(0xfeff)).split(u'\n'))
        lines.insert(line.trimmed());
    // Empty cells are skipped because an empty line proves nothing. The row number serves only for
    // the message: -1 stands for the captions and kRows for the footer.
    const auto expectRow = [&](const QStringList &cells, int row) {
        for (int column = 0; column < cells.size(); ++column) {
            if (!cells.at(column).isEmpty()) {
                EXPECT_TRUE(lines.contains(cells.at(column)))
                    << "row " << row << " column " << column << ": " << cells.at(column).toStdString();
            }
        }
    };
    QStringList captions;
    for (const GridColumn &column : columns)
        captions.append(column.caption);
    expectRow(captions, -1);
    for (const int row : {0, 1, 777, kRows - 1}) {
        QStringList cells;
        for (int column = 0; column < columns.size(); ++column)
            cells.append(gridDisplayText(columns.at(column), rows.value(row, column)));
        expectRow(cells, row);
    }
    QStringList footer;
    for (int column = 0; column < columns.size(); ++column)
        footer.append(gridDisplayText(columns.at(column), rows.footer.at(column)));
    // Checked directly, since expectRow would pass over a caption that came out empty.
    EXPECT_EQ(footer.at(0), u"합계"_s);
    expectRow(footer, kRows);

    // Laid out on paper, a row keeps to a few lines: a hundred members fill a few pages, not a cell a character
    // a line and two members a page.
    const QString sample = dir.filePath(u"sample.rtf"_s);
    // The same cells cut to the first hundred rows, without a footer.
    ASSERT_TRUE(exportGrid(sample, GridExportFormat::Rtf, columns, GridExportRows{100, rows.value}));
    const QString pdf = convertWithOffice(dir, sample, u"pdf"_s);
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = run(u"pdfinfo"_s, {pdf});
    ASSERT_TRUE(info) << "pdfinfo (poppler-utils) could not read " << pdf.toStdString();
    static const QRegularExpression pagesLine(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    // Without a match the captured text is empty and the count is 0, which the next check catches.
    // Otherwise the upper limit alone would accept it.
    const int pages = pagesLine.match(QString::fromUtf8(*info)).captured(1).toInt();
    EXPECT_GT(pages, 0);
    // Twenty pages for a hundred rows means at least five rows a page on average.
    EXPECT_LE(pages, 20) << "a hundred rows on " << pages << " pages";
}

// ---------------------------------------------------------------- footer

TEST(GridExportFooter, EveryFormatWritesTheFooterUnderTheRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {
        {u"NAME"_s, u"성명"_s, Kind::Text},
        {u"AMOUNT"_s, u"금액"_s, Kind::Money},
        {u"CNT"_s, u"횟수"_s, Kind::Integer},
        {u"DAY"_s, u"날짜"_s, Kind::Date},
    };
    const QList<QVariantList> list = {{u"홍길동"_s, money(1234), 3, QDate(2026, 1, 2)},
                                      {u"김철수"_s, money(-5000), 4, QDate(2026, 1, 3)}};
    // The footer is given ready-made: 1234 - 5000 = -3766 and 3 + 4 = 7. It has three values for
    // four columns, so each format must also cope with the missing date.
    GridExportRows rows = {int(list.size()), [&list](int row, int column) { return list.at(row).at(column); },
                           {u"합계"_s, QVariant::fromValue(Money::fromUnits(-3766)), qlonglong(7)}};

    // Exports to one file per format and returns its path; a second call for the same format
    // replaces the file. It uses EXPECT because an ASSERT cannot stand in a function that returns
    // a value.
    const auto written = [&](GridExportFormat format) {
        const QString path = dir.filePath(u"footer."_s + exportExtension(format));
        EXPECT_TRUE(exportGrid(path, format, columns, rows));
        return path;
    };
    const QString text = QString::fromUtf8(readFile(written(GridExportFormat::Text)));
    // The missing fourth value still gets its tab, so the footer has as many fields as the rows
    // above.
    EXPECT_TRUE(text.endsWith(u"김철수\t-5,000\t4\t2026-01-03\r\n합계\t-3,766\t7\t\r\n"_s)) << text.toStdString();
    const QString csv = QString::fromUtf8(readFile(written(GridExportFormat::Csv)));
    // The thousands separator is a comma, the same as the field separator, so such amounts have to
    // stand in quotes.
    EXPECT_TRUE(csv.endsWith(u"김철수,\"-5,000\",4,2026-01-03\r\n합계,\"-3,766\",7,\r\n"_s)) << csv.toStdString();
    const QString html = QString::fromUtf8(readFile(written(GridExportFormat::Html)));
    EXPECT_TRUE(html.contains(u"<tr><td><b>합계</b></td><td align=\"right\"><b>-3,766</b></td>"
                              "<td align=\"right\"><b>7</b></td><td><b></b></td></tr>\r\n</table>"_s))
        << html.toStdString();
    const QList<QStringList> rtf = rtfTable(written(GridExportFormat::Rtf));
    ASSERT_EQ(rtf.size(), 4);
    // The empty last cell yields no asterisks, unlike the three bold ones.
    EXPECT_EQ(rtf.last(), (QStringList{u"*합계*"_s, u"*-3,766*"_s, u"*7*"_s, QString()}));

    // The workbook: values, bold, the money as money; no formula.
    const QJsonObject book = readWorkbook(written(GridExportFormat::Xlsx));
    const QJsonArray sheet = book.value(u"rows"_s).toArray();
    ASSERT_EQ(sheet.size(), 4);
    const QJsonArray last = sheet.last().toArray();
    EXPECT_EQ(last.at(0).toObject().value(u"value"_s).toString(), u"합계"_s);
    EXPECT_EQ(last.at(1).toObject().value(u"value"_s).toDouble(), -3766);
    EXPECT_EQ(last.at(1).toObject().value(u"format"_s).toString(), u"#,##0"_s);
    EXPECT_EQ(last.at(2).toObject().value(u"value"_s).toDouble(), 7);
    EXPECT_EQ(last.at(3).toObject().value(u"type"_s).toString(), u"NoneType"_s);
    // Stops before the empty date cell. The kind is "s" for a string and "n" for a number; a sum
    // written as a formula would show as "f".
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(last.at(c).toObject().value(u"kind"_s).toString(), c == 0 ? u"s"_s : u"n"_s) << c;
        EXPECT_TRUE(last.at(c).toObject().value(u"bold"_s).toBool()) << c;
    }

    // A list without a footer ends with its last row.
    rows.footer.clear();
    // Writes footer.txt anew, now ending with the date of the last row and its line end.
    EXPECT_TRUE(QString::fromUtf8(readFile(written(GridExportFormat::Text))).endsWith(u"2026-01-03\r\n"_s));
}

// ---------------------------------------------------------------- formulas

TEST(GridExportFormulas, ATextThatWouldRunAsAFormulaGetsAnApostrophe)
{
    const GridColumn text{u"MEMO"_s, u"메모"_s, Kind::Text};
    const GridColumn amount{u"AMOUNT"_s, u"금액"_s, Kind::Money};
    // The column matters as much as the text: "-5" gets the apostrophe in a text column, while
    // "-500" in a money column stays a number. A leading tab does not hide the sign behind it, and
    // dashes alone are left as they are.
    const struct
    {
        GridColumn column;
        QVariant value;
        QString field; // as the CSV holds it
    } cases[] = {
        {text, u"=1+1"_s, u"'=1+1"_s},
        {text, u"+82 10"_s, u"'+82 10"_s},
        {text, u"-5"_s, u"'-5"_s},
        {text, u"@A1"_s, u"'@A1"_s},
        {text, u"\t=1"_s, u"'\t=1"_s},
        {text, u"보통 = 1"_s, u"보통 = 1"_s},
        {text, u"-"_s, u"-"_s}, // a dash for none
        {text, u"---"_s, u"---"_s},
        {amount, money(-1000), u"\"-1,000\""_s},
        {amount, u"-500"_s, u"-500"_s},   // a number the screen wrote as text
        {amount, u"-합계"_s, u"'-합계"_s}, // text in a numeric column
    };
    for (const auto &c : cases) {
        // One column and one row give a caption line and a value line, so the section after the
        // first line end is exactly the field, quotes included.
        const QString csv = QString::fromUtf8(gridExportBytes(GridExportFormat::Csv, {c.column}, {{c.value}}));
        EXPECT_EQ(csv.section(u"\r\n"_s, 1, 1), c.field) << c.value.toString().toStdString();
    }
}

// Opens each format in a real spreadsheet reader. The text formats and HTML go through LibreOffice
// to a workbook first, so the kinds checked are those LibreOffice chose on import.
TEST(GridExportFormulas, SpreadsheetsReadHostileTextsAsTextAndAmountsAsNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {
        {u"NAME"_s, u"성명"_s, Kind::Text},
        {u"AMOUNT"_s, u"금액"_s, Kind::Money},
        {u"MEMO"_s, u"메모"_s, Kind::Text},
    };
    const QStringList memos = {
        u"=HYPERLINK(\"http://example.invalid\",\"클릭\")"_s,
        u"+1+1"_s,
        u"-2+3"_s,
        u"@SUM(1,2)"_s,
        u"\t=1+1"_s,
        u"\r=2+2"_s,
        u"보통 메모 = 1+1"_s,
    };
    QList<QVariantList> rows;
    for (int i = 0; i < memos.size(); ++i)
        rows.append({u"회원%1"_s.arg(i), money(i % 2 ? 1234 : -1000), memos.at(i)});
    rows.append({u"=1+3"_s, u"-500"_s, QVariant()}); // a name, and an amount the screen wrote as text
    // One amount for each data row, in order: the seven memo rows alternate between -1000 and
    // 1234, and -500 belongs to the extra row. Keep it in step with `rows`.
    const QList<double> amounts = {-1000, 1234, -1000, 1234, -1000, 1234, -1000, -500};

    const struct
    {
        GridExportFormat format;
        // Selects how LibreOffice reads the file. The first number is the character code of the
        // separator, 44 for the comma and 9 for the tab, and has to match what the format writes.
        QString infilter;
    } cases[] = {
        {GridExportFormat::Csv, u"Text - txt - csv (StarCalc):44,34,76,1"_s},
        {GridExportFormat::Text, u"Text - txt - csv (StarCalc):9,34,76,1"_s},
        {GridExportFormat::Html, u"calc_HTML_WebQuery"_s},
        {GridExportFormat::Xlsx, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.format));
        const QString path = dir.filePath(u"hostile."_s + exportExtension(c.format));
        ASSERT_TRUE(exportGrid(path, c.format, columns, rows));
        const QString book = c.format == GridExportFormat::Xlsx ? path : convertWithOffice(dir, path, u"xlsx"_s, c.infilter);
        ASSERT_FALSE(book.isEmpty());
        const QJsonArray sheet = readWorkbook(book).value(u"rows"_s).toArray();
        ASSERT_EQ(sheet.size(), rows.size() + 1);
        // Starts after the header, so sheet row r belongs to amounts and memos at r - 1.
        for (int r = 1; r < sheet.size(); ++r) {
            const QJsonArray row = sheet.at(r).toArray();
            for (int col = 0; col < row.size(); ++col)
                EXPECT_NE(row.at(col).toObject().value(u"kind"_s).toString(), u"f"_s) << "row " << r << " column " << col;
            // The workbook keeps a text the screen gave as text, in any column.
            if (c.format == GridExportFormat::Xlsx && r == sheet.size() - 1)
                continue;
            EXPECT_EQ(row.at(1).toObject().value(u"kind"_s).toString(), u"n"_s) << "row " << r;
            EXPECT_EQ(row.at(1).toObject().value(u"value"_s).toDouble(), amounts.at(r - 1)) << "row " << r;
            // The extra row at the end has no memo to compare.
            if (r <= memos.size()) {
                const QString memo = row.at(2).toObject().value(u"value"_s).toString();
                // Compares only the end, because the text formats may put an apostrophe in front,
                // and trims the expected memo because leading tabs and carriage returns need not
                // survive an import.
                EXPECT_TRUE(memo.endsWith(memos.at(r - 1).trimmed())) << memo.toStdString();
            }
        }
        // The workbook keeps the texts exactly, as strings.
        if (c.format == GridExportFormat::Xlsx) {
            // No apostrophe here: a cell typed as a string is not evaluated, so the workbook can
            // hold the text unchanged.
            EXPECT_EQ(sheet.at(1).toArray().at(2).toObject().value(u"value"_s).toString(), memos.first());
        }
    }
}

// ---------------------------------------------------------------- row source, progress, failures

constexpr GridExportFormat kAllFormats[] = {GridExportFormat::Text, GridExportFormat::Csv, GridExportFormat::Html,
                                            GridExportFormat::Rtf, GridExportFormat::Xlsx};

TEST(GridExportRows, EveryFormatWritesTheRowSourceAndReportsProgressToTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {{u"NO"_s, u"번호"_s, Kind::Integer}, {u"NAME"_s, u"성명"_s}};
    constexpr int kRows = 1234;
    const GridExportRows rows{kRows, [](int row, int column) {
                                  return column == 0 ? QVariant(row + 1) : QVariant(u"회원%1"_s.arg(row + 1));
                              }};
    for (const GridExportFormat format : kAllFormats) {
        SCOPED_TRACE(int(format));
        // One path without an extension for all formats, which shows that the format comes from
        // the argument and not from the name, and that an existing file is replaced.
        const QString path = dir.filePath(u"rows"_s);
        QList<int> reported;
        ASSERT_TRUE(exportGrid(path, format, columns, rows, [&](int written) { reported.append(written); }));
        // Must stop here, since last() needs at least one report.
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_GT(reported.size(), 1); // now and then along the way, not only at the end
        EXPECT_EQ(reported.last(), kRows);
        // Reports may repeat a count or grow but never go back, and the full count comes exactly
        // once, so a progress bar can take it as the end.
        EXPECT_TRUE(std::is_sorted(reported.cbegin(), reported.cend()));
        EXPECT_EQ(reported.count(kRows), 1);
        if (format == GridExportFormat::Text) {
            const QString text = QString::fromUtf8(readFile(path));
            // One line for the captions and one for each row, each closed by a line end, the last
            // included.
            EXPECT_EQ(text.count(u"\r\n"_s), kRows + 1);
            EXPECT_TRUE(text.endsWith(u"1234\t회원1234\r\n"_s));
        }
    }

    // An empty list: the captions alone, and the end told once.
    QList<int> reported;
    ASSERT_TRUE(exportGrid(dir.filePath(u"empty.txt"_s), GridExportFormat::Text, columns, GridExportRows{},
                           [&](int written) { reported.append(written); }));
    EXPECT_EQ(reported, QList<int>{0});
    // Compares the exact bytes, so this also shows that the text format starts without a byte
    // order mark.
    EXPECT_EQ(readFile(dir.filePath(u"empty.txt"_s)), "번호\t성명\r\n"_ba);
}

// A failed export returns false, does not create the missing folder and leaves nothing behind. The
// listing at the end includes hidden entries, so a forgotten temporary file would show up.
TEST(GridExportRows, AFolderThatDoesNotExistFailsWithoutAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<GridColumn> columns = {{u"NAME"_s, u"성명"_s}};
    const QList<QVariantList> rows = {{u"홍길동"_s}};
    for (const GridExportFormat format : kAllFormats) {
        SCOPED_TRACE(int(format));
        EXPECT_FALSE(exportGrid(dir.filePath(u"missing/out"_s), format, columns, rows));
        EXPECT_FALSE(QFile::exists(dir.filePath(u"missing"_s)));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// ---------------------------------------------------------------- save dialog

TEST(GridExportTypes, TheDialogsTypesInOrderAndTheExtensionRule)
{
    const QList<GridExportType> types = gridExportTypes();
    // Stops on a wrong count, because the loop below uses the same index into the lists of
    // filters, extensions and formats.
    ASSERT_EQ(types.size(), 5);
    const QStringList filters = {u"텍스트 파일(*.txt)"_s, u"쉼표 구분자 텍스트 파일 (*.csv)"_s, u"HTML file (*.htm)"_s,
                                 u"서식있는 텍스트 파일 (*.rtf)"_s, u"엑셀(*.xlsx)"_s};
    const QStringList extensions = {u"txt"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"xlsx"_s};
    for (int i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types.at(i).filter, filters.at(i));
        EXPECT_EQ(types.at(i).extension, extensions.at(i));
        // The order in the dialog has to match kAllFormats; adding or moving a format means
        // changing both, along with the two lists above.
        EXPECT_EQ(types.at(i).format, kAllFormats[i]);
        // The way back, from the filter text the dialog returns to its type. It needs the exact
        // text, and the two checks after the loop show that an unknown or empty filter falls back
        // to plain text.
        EXPECT_EQ(gridExportTypeOf(filters.at(i)).format, kAllFormats[i]);
    }
    EXPECT_EQ(gridExportTypeOf(u"모든 파일 (*)"_s).format, GridExportFormat::Text);
    EXPECT_EQ(gridExportTypeOf(QString()).format, GridExportFormat::Text);

    // The extension is added unless the name already ends in the dot and that extension, in upper
    // or lower case. A name that has it keeps its own spelling, and a different extension is kept
    // with the right one added behind it.
    const struct
    {
        QString fileName;
        GridExportFormat format;
        QString expected;
    } cases[] = {
        {u"a"_s, GridExportFormat::Csv, u"a.csv"_s},
        {u"b.CSV"_s, GridExportFormat::Csv, u"b.CSV"_s},
        {u"/home/desk/회원.Htm"_s, GridExportFormat::Html, u"/home/desk/회원.Htm"_s},
        {u"c.txt"_s, GridExportFormat::Csv, u"c.txt.csv"_s},
        {u"bcsv"_s, GridExportFormat::Csv, u"bcsv.csv"_s}, // the dot belongs to the extension
        {u"d.xls"_s, GridExportFormat::Xlsx, u"d.xls.xlsx"_s},
        {u"d.XLSX"_s, GridExportFormat::Xlsx, u"d.XLSX"_s},
        {u"e.rtf.txt"_s, GridExportFormat::Rtf, u"e.rtf.txt.rtf"_s},
    };
    for (const auto &c : cases) {
        const GridExportType type = *std::find_if(types.cbegin(), types.cend(),
                                                  [&](const GridExportType &t) { return t.format == c.format; });
        EXPECT_EQ(withExportExtension(c.fileName, type), c.expected) << c.fileName.toStdString();
    }
}

} // namespace
