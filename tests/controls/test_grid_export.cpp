// The RTF and workbook exports read back by real readers (unrtf, openpyxl),
// the row source with its progress, and the save dialog's file types.

#include "controls/GridExport.h"

#include "store/Money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

QVariant money(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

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
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// ---------------------------------------------------------------- workbook

// Prints what openpyxl reads from the workbook: the frozen cell, the column widths and every cell's type name,
// value (dates and times in ISO form), number format and boldness.
constexpr auto kReadWorkbook = R"(
import json, sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def value(v):
    return v.isoformat() if isinstance(v, (datetime.datetime, datetime.date, datetime.time)) else v
rows = [[{"type": type(c.value).__name__, "value": value(c.value), "format": c.number_format, "bold": bool(c.font.b)}
         for c in row] for row in ws.iter_rows()]
widths = {k: d.width for k, d in ws.column_dimensions.items()}
print(json.dumps({"sheets": len(ws.parent.worksheets), "freeze": ws.freeze_panes, "widths": widths, "rows": rows}))
)";

// The workbook as openpyxl reads it; fails the test when no Python with openpyxl is found.
QJsonObject readWorkbook(const QString &path)
{
    // The system's Python carries the Debian openpyxl; one first on the PATH may not.
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        if (const auto out = run(python, {u"-c"_s, QString::fromUtf8(kReadWorkbook), path}))
            return QJsonDocument::fromJson(*out).object();
    }
    ADD_FAILURE() << "no python3 with openpyxl to read the workbook (python3-openpyxl)";
    return {};
}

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
    const QString path = dir.filePath(u"회원 목록.xlsx"_s);
    ASSERT_TRUE(exportGrid(path, GridExportFormat::Xlsx, columns, rows));
    // Only the workbook is left in the folder: its temporary file took the target's place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"회원 목록.xlsx"_s});
    EXPECT_TRUE(gridExportBytes(GridExportFormat::Xlsx, columns, rows).startsWith("PK"));

    const QJsonObject book = readWorkbook(path);
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.value(u"sheets"_s).toInt(), 1);
    EXPECT_EQ(book.value(u"freeze"_s).toString(), u"A2"_s);
    EXPECT_NEAR(book.value(u"widths"_s).toObject().value(u"A"_s).toDouble(), 10.0, 1.0); // 70 pixels

    const QJsonArray sheet = book.value(u"rows"_s).toArray();
    ASSERT_EQ(sheet.size(), 4);
    const auto cell = [&](int row, int column) { return sheet.at(row).toArray().at(column).toObject(); };
    const auto type = [&](int row, int column) { return cell(row, column).value(u"type"_s).toString(); };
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
    EXPECT_TRUE(type(1, 2) == u"int"_s || type(1, 2) == u"float"_s) << type(1, 2).toStdString();
    EXPECT_EQ(number(1, 2), 1234567);
    EXPECT_EQ(format(1, 2), u"#,##0"_s);
    EXPECT_EQ(type(1, 3), u"float"_s);
    EXPECT_EQ(number(1, 3), 2.5);
    EXPECT_EQ(type(1, 4), u"datetime"_s);
    EXPECT_EQ(text(1, 4), u"2024-03-05T00:00:00"_s);
    EXPECT_EQ(format(1, 4), u"yyyy-mm-dd"_s);
    EXPECT_EQ(type(1, 5), u"datetime"_s);
    EXPECT_EQ(text(1, 5), u"2024-03-05T14:30:15"_s);
    EXPECT_EQ(format(1, 5), u"yyyy-mm-dd hh:mm:ss"_s);
    EXPECT_EQ(type(1, 6), u"time"_s);
    EXPECT_EQ(text(1, 6), u"09:05:00"_s);
    EXPECT_EQ(format(1, 6), u"hh:mm:ss"_s);
    EXPECT_EQ(type(1, 7), u"str"_s);
    EXPECT_EQ(text(1, 7), u"1"_s);
    EXPECT_EQ(text(1, 8), u"😀 {a}\\b"_s);

    EXPECT_EQ(type(2, 1), u"NoneType"_s);
    EXPECT_EQ(number(2, 2), -1500);
    EXPECT_EQ(format(2, 2), u"#,##0"_s);
    EXPECT_EQ(text(2, 4), u"2023-12-31T00:00:00"_s);
    EXPECT_EQ(text(2, 7), u"0"_s);
    EXPECT_EQ(type(2, 7), u"str"_s);
    EXPECT_EQ(type(2, 8), u"NoneType"_s);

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
    static const QRegularExpression rowPattern(u"<tr>(.*?)</tr>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(u"<td>(.*?)</td>"_s, QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    static const QRegularExpression reference(u"&#(\\d+);"_s);
    QList<QStringList> rows;
    for (const auto &row : rowPattern.globalMatch(QString::fromUtf8(*out))) {
        QStringList cells;
        for (const auto &match : cellPattern.globalMatch(row.captured(1))) {
            QString html = match.captured(1).trimmed();
            html.replace(u"<br>\n"_s, u"\n"_s).replace(u"<br>"_s, u"\n"_s);
            html.replace(u"<b>"_s, u"*"_s).replace(u"</b>"_s, u"*"_s);
            html.remove(tag);
            // UTF-16 halves come as separate references; put together they make the character again.
            QString text;
            qsizetype at = 0;
            for (const auto &ref : reference.globalMatch(html)) {
                text += html.mid(at, ref.capturedStart() - at);
                text += QChar(char16_t(ref.captured(1).toUInt()));
                at = ref.capturedEnd();
            }
            text += html.mid(at);
            text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
            cells.append(text.trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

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
    EXPECT_TRUE(bytes.contains("\\u-10179\\'3f\\u-8704\\'3f"));
    // Numbers to the right, other cells to the left.
    EXPECT_TRUE(bytes.contains("\\qr{\\f0\\fs18 1,234}\\cell"));
    EXPECT_TRUE(bytes.contains("\\ql{\\f0\\fs18 a\\\\b\\{c\\}}\\cell"));

    const QList<QStringList> expected = {
        {u"*성명*"_s, u"*금액*"_s, u"*메모 {x}*"_s},
        {u"홍길동"_s, u"1,234"_s, u"a\\b{c}"_s},
        {u"이모 😀"_s, u"-5"_s, u"줄1\n줄2\n줄3"_s},
        {u"김철수"_s, QString(), QString()},
    };
    EXPECT_EQ(rtfTable(path), expected);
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
        const QString path = dir.filePath(u"rows"_s);
        QList<int> reported;
        ASSERT_TRUE(exportGrid(path, format, columns, rows, [&](int written) { reported.append(written); }));
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_GT(reported.size(), 1); // now and then along the way, not only at the end
        EXPECT_EQ(reported.last(), kRows);
        EXPECT_TRUE(std::is_sorted(reported.cbegin(), reported.cend()));
        EXPECT_EQ(reported.count(kRows), 1);
        if (format == GridExportFormat::Text) {
            const QString text = QString::fromUtf8(readFile(path));
            EXPECT_EQ(text.count(u"\r\n"_s), kRows + 1);
            EXPECT_TRUE(text.endsWith(u"1234\t회원1234\r\n"_s));
        }
    }

    // An empty list: the captions alone, and the end told once.
    QList<int> reported;
    ASSERT_TRUE(exportGrid(dir.filePath(u"empty.txt"_s), GridExportFormat::Text, columns, GridExportRows{},
                           [&](int written) { reported.append(written); }));
    EXPECT_EQ(reported, QList<int>{0});
    EXPECT_EQ(readFile(dir.filePath(u"empty.txt"_s)), "번호\t성명\r\n"_ba);
}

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
    ASSERT_EQ(types.size(), 5);
    const QStringList filters = {u"텍스트 파일(*.txt)"_s, u"쉼표 구분자 텍스트 파일 (*.csv)"_s, u"HTML file (*.htm)"_s,
                                 u"서식있는 텍스트 파일 (*.rtf)"_s, u"엑셀(*.xlsx)"_s};
    const QStringList extensions = {u"txt"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"xlsx"_s};
    for (int i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types.at(i).filter, filters.at(i));
        EXPECT_EQ(types.at(i).extension, extensions.at(i));
        EXPECT_EQ(types.at(i).format, kAllFormats[i]);
        EXPECT_EQ(gridExportTypeOf(filters.at(i)).format, kAllFormats[i]);
    }
    EXPECT_EQ(gridExportTypeOf(u"모든 파일 (*)"_s).format, GridExportFormat::Text);
    EXPECT_EQ(gridExportTypeOf(QString()).format, GridExportFormat::Text);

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
