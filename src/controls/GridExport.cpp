#include "controls/GridExport.h"

#include "controls/GridFormat.h"
#include "store/Money.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <numeric>
#include <optional>
#include <system_error>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A field with none of the four special characters goes out unchanged. With one of them, the field
// 5", red becomes "5"", red".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // The inner quotes are doubled before the outer ones are added; the other way round the outer
    // pair would be doubled too.
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString textField(QString text)
{
    // The pair goes first, so that one line break gives one space: "a\r\nb" becomes "a b", where
    // the loop below alone would leave two spaces.
    text.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QString htmlField(const QString &text)
{
    // Escaping comes before the line breaks are replaced, or the angle brackets of <br> would be
    // escaped as well and show up as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u"\r\n"_s, u"<br>"_s);
    escaped.replace(u"\n"_s, u"<br>"_s);
    return escaped;
}

// The progress is told, and the bytes so far written out, every so many rows.
constexpr int kProgressStep = 500;

// A row source without a function gives invalid values, and so empty cells; calling an empty
// std::function would throw.
QVariant cellValue(const GridExportRows &rows, int row, int column)
{
    return rows.value ? rows.value(row, column) : QVariant();
}

// Rows held in a list; a shorter row leaves the cells after it empty.
GridExportRows listRows(const QList<QVariantList> &rows)
{
    // The list is held by reference, so it must outlive the returned source. The callers here pass
    // the source straight into one call, during which their list stays alive.
    return {int(rows.size()), [&rows](int row, int column) {
                const QVariantList &values = rows.at(row);
                return column < values.size() ? values.at(column) : QVariant();
            }};
}

// Text, CSV and HTML are opened by spreadsheet programs too, which take a cell that begins with one of these for a
// formula (or, for a tab or carriage return, a formula behind it).
bool startsLikeAFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

// A number as a numeric column shows it ("-1,000", "2.5"): it stays a number in a spreadsheet.
bool isNumberText(const QString &text)
{
    static const QRegularExpression number(u"^-?[0-9][0-9,]*(\\.[0-9]+)?$"_s);
    return number.match(text).hasMatch();
}

// The text of a cell as the file holds it. In the formats a spreadsheet opens, a text that a spreadsheet would
// run as a formula gets a leading apostrophe and reads as the text it is; a number of a numeric column stays as it
// is.
QString exportText(GridExportFormat format, const GridColumn &column, const QVariant &value)
{
    QString text = gridDisplayText(column, value);
    const bool spreadsheet = format == GridExportFormat::Text || format == GridExportFormat::Csv
                             || format == GridExportFormat::Html;
    if (!spreadsheet || !startsLikeAFormula(text))
        return text;
    // A dash or a row of them stands for "none" and runs as nothing.
    if (text.count(u'-') == text.size())
        return text;
    if (gridIsNumeric(column.kind) && (value.typeId() != QMetaType::QString || isNumberText(text)))
        return text;
    return u'\'' + text;
}

QStringList rowTexts(GridExportFormat format, const QList<GridColumn> &columns,
                     const std::function<QVariant(int column)> &value)
{
    QStringList texts;
    texts.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts.append(exportText(format, columns.at(i), value(int(i))));
    return texts;
}

QStringList rowTexts(GridExportFormat format, const QList<GridColumn> &columns, const GridExportRows &rows, int row)
{
    return rowTexts(format, columns, [&](int column) { return cellValue(rows, row, column); });
}

QStringList footerTexts(GridExportFormat format, const QList<GridColumn> &columns, const QVariantList &footer)
{
    return rowTexts(format, columns, [&](int column) { return column < footer.size() ? footer.at(column) : QVariant(); });
}

// The caption line and the data lines both come from here, so a caption holding a comma or a tab
// is treated just like a cell.
QString separatedLine(GridExportFormat format, const QStringList &texts)
{
    const bool csv = format == GridExportFormat::Csv;
    QStringList fields;
    fields.reserve(texts.size());
    for (const QString &text : texts)
        fields.append(csv ? csvField(text) : textField(text));
    return fields.join(csv ? u',' : u'\t') + u"\r\n"_s;
}

// ---------------------------------------------------------------- RTF

// A cell's text in RTF: 7-bit, every other character a Unicode escape with its signed 16-bit value (so a
// character beyond the basic plane gives its two UTF-16 halves), followed by the one fallback character (\uc1)
// that a reader without Unicode shows instead: "?". A run of Hangul takes 8 or 9 bytes a character, no group.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20 || c == 0x7f) {
            // other control characters have no meaning in a cell
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The fallback is a bare "?" where an escape or the end follows; before a plain character it is written
            // as \'3f, since some readers take "?" and the letters run together with it for one fallback.
            const bool plainNext = i + 1 < text.size() && text.at(i + 1).unicode() >= 0x20
                                   && text.at(i + 1).unicode() < 0x7f && text.at(i + 1) != u'\\'
                                   && text.at(i + 1) != u'{' && text.at(i + 1) != u'}';
            out += "\\u" + QByteArray::number(qint16(c)) + (plainNext ? "\\'3f"_ba : "?"_ba);
        }
    }
    return out;
}

// How wide a text is, in halves of the font's size: a Hangul or other wide character takes two, any other one;
// the longest of its lines counts.
int rtfTextUnits(const QString &text)
{
    int longest = 0;
    int line = 0;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            line = 0;
            continue;
        }
        line += c.unicode() >= 0x1100 && !c.isLowSurrogate() ? 2 : 1;
        longest = qMax(longest, line);
    }
    return longest;
}

// The page and the columns of the RTF table. The columns are as wide as their widest text (up to a limit, a
// longer text wraps in its cell); the page is A4 upright when the table fits, turned when it does not, and a table
// too wide for a turned page is written smaller and its columns narrowed in proportion to fit: every cell then
// wraps into about as many lines as the others, which keeps the rows as low as they can be.
struct RtfLayout
{
    static constexpr int kPaperShort = 11906; // A4, twips
    static constexpr int kPaperLong = 16838;
    static constexpr int kMargin = 720;
    static constexpr int kCellGap = 40;      // space on either side of a cell's text
    static constexpr int kMaxUnits = 40;     // wider texts wrap
    static constexpr int kMinUnits = 2;
    static constexpr int kFontSize = 18;     // half-points: 9 pt
    static constexpr int kSmallFontSize = 14; // 7 pt, for a table wider than a turned page

    bool landscape = false;
    int fontSize = kFontSize;
    QList<int> edges; // the right edge of each column, twips from the left margin

    RtfLayout(const QList<GridColumn> &columns, const GridExportRows &rows)
    {
        QList<int> units(columns.size(), kMinUnits);
        const auto measure = [&units](const QStringList &texts) {
            for (qsizetype i = 0; i < texts.size(); ++i)
                units[i] = qMax(units.at(i), qMin(rtfTextUnits(texts.at(i)), kMaxUnits));
        };
        QStringList captions;
        for (const GridColumn &column : columns)
            captions.append(column.caption);
        measure(captions);
        for (int row = 0; row < rows.rowCount; ++row)
            measure(rowTexts(GridExportFormat::Rtf, columns, rows, row));
        measure(footerTexts(GridExportFormat::Rtf, columns, rows.footer));

        // A half of the font's size in twips is fontSize * 5 (a point is 20 twips, fontSize counts half-points).
        const auto widths = [&units](int size) {
            QList<double> w;
            for (const int u : units)
                w.append(u * size * 5.0 + 2 * kCellGap);
            return w;
        };
        const auto total = [](const QList<double> &w) { return std::accumulate(w.cbegin(), w.cend(), 0.0); };
        QList<double> w = widths(kFontSize);
        if (total(w) > kPaperShort - 2 * kMargin) {
            landscape = true;
            const int room = kPaperLong - 2 * kMargin;
            if (total(w) > room) {
                fontSize = kSmallFontSize;
                w = widths(kSmallFontSize);
                const double scale = qMin(1.0, room / total(w));
                for (double &x : w)
                    x *= scale;
            }
        }
        double edge = 0;
        for (const double x : w) {
            edge += x;
            edges.append(int(edge));
        }
    }

    QByteArray pageBytes() const
    {
        const int width = landscape ? kPaperLong : kPaperShort;
        const int height = landscape ? kPaperShort : kPaperLong;
        QByteArray out = "\\paperw"_ba + QByteArray::number(width) + "\\paperh"_ba + QByteArray::number(height);
        out += "\\margl"_ba + QByteArray::number(kMargin) + "\\margr"_ba + QByteArray::number(kMargin)
               + "\\margt"_ba + QByteArray::number(kMargin) + "\\margb"_ba + QByteArray::number(kMargin);
        if (landscape)
            out += "\\landscape"_ba;
        return out;
    }
};

// So many rows make one table; the next rows start another right under it. A reader lays out one very long table
// far more slowly than many short ones (minutes against seconds for a whole centre's members).
constexpr int kRtfRowsPerTable = 100;

// The row definition: a cell per column with its borders and right edge.
QByteArray rtfRowStart(const RtfLayout &layout, bool header)
{
    QByteArray out = "\\trowd\\trgaph"_ba + QByteArray::number(RtfLayout::kCellGap) + "\\trleft0"_ba;
    if (header)
        out += "\\trhdr";
    for (const int edge : layout.edges)
        out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"_ba + QByteArray::number(edge);
    return out + "\r\n"_ba;
}

// One row. The font size is set once at the start of the document; each cell's text is a group that names the
// font (and bold, for the captions and the footer): some readers start a cell only at a change of font or a plain
// letter, and would lose a cell that begins with a Unicode escape. A cell's alignment is written where it changes.
QByteArray rtfRow(const QList<GridColumn> &columns, const RtfLayout &layout, const QStringList &texts, bool bold,
                  bool header = false)
{
    QByteArray out = rtfRowStart(layout, header);
    out += "\\pard\\intbl"_ba;
    bool right = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const bool numeric = gridIsNumeric(columns.at(i).kind);
        if (i == 0 || numeric != right)
            out += numeric ? "\\qr"_ba : "\\ql"_ba;
        right = numeric;
        if (!texts.at(i).isEmpty()) {
            out += bold ? "{\\f0\\b "_ba : "{\\f0 "_ba;
            out += rtfText(texts.at(i));
            out += '}';
        }
        out += "\\cell"_ba;
    }
    return out + "\\row\r\n"_ba;
}

// Blank captions are kept, so that the header has as many cells as each row below it.
QStringList captionsOf(const QList<GridColumn> &columns)
{
    QStringList captions;
    for (const GridColumn &column : columns)
        captions.append(column.caption);
    return captions;
}

// Text, CSV, HTML and RTF: the head (a line of captions, the page or document head), the rows, the footer and the
// tail.
class TextWriter
{
public:
    TextWriter(GridExportFormat format, const QList<GridColumn> &columns, const GridExportRows &rows)
        : m_format(format), m_columns(columns)
    {
        if (format == GridExportFormat::Rtf)
            m_rtf.emplace(columns, rows);
    }

    QByteArray head() const
    {
        switch (m_format) {
        case GridExportFormat::Text:
            return separatedLine(m_format, captionsOf(m_columns)).toUtf8();
        case GridExportFormat::Csv:
            // The byte order mark lets spreadsheet programs read the Hangul as UTF-8.
            return "\xEF\xBB\xBF"_ba + separatedLine(m_format, captionsOf(m_columns)).toUtf8();
        case GridExportFormat::Html: {
            QString out = u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n<body>\r\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<tr>"_s;
            for (const GridColumn &column : m_columns)
                out += u"<th>"_s + htmlField(column.caption) + u"</th>"_s;
            out += u"</tr>\r\n"_s;
            return out.toUtf8();
        }
        case GridExportFormat::Rtf:
            return "{\\rtf1\\ansi\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset129 Malgun Gothic;}}"_ba
                   + m_rtf->pageBytes() + "\r\n\\f0\\fs"_ba + QByteArray::number(m_rtf->fontSize) + "\r\n"_ba
                   + rtfHeaderRow();
        case GridExportFormat::Xlsx:
            break;
        }
        return {};
    }

    // The written row's number counts from 0.
    QByteArray row(int number, const QStringList &texts) const
    {
        switch (m_format) {
        case GridExportFormat::Text:
        case GridExportFormat::Csv:
            return separatedLine(m_format, texts).toUtf8();
        case GridExportFormat::Html:
            return htmlRow(texts, false);
        case GridExportFormat::Rtf: {
            // A new table every so many rows: a small empty paragraph between two tables.
            QByteArray out = number > 0 && number % kRtfRowsPerTable == 0
                                 ? "\\pard\\fs2\\par\\fs"_ba + QByteArray::number(m_rtf->fontSize) + "\r\n"_ba
                                 : QByteArray();
            return out + rtfRow(m_columns, *m_rtf, texts, false);
        }
        case GridExportFormat::Xlsx:
            break;
        }
        return {};
    }

    QByteArray footer(const QStringList &texts) const
    {
        switch (m_format) {
        case GridExportFormat::Text:
        case GridExportFormat::Csv:
            return separatedLine(m_format, texts).toUtf8();
        case GridExportFormat::Html:
            return htmlRow(texts, true);
        case GridExportFormat::Rtf:
            return rtfRow(m_columns, *m_rtf, texts, true);
        case GridExportFormat::Xlsx:
            break;
        }
        return {};
    }

    QByteArray tail() const
    {
        switch (m_format) {
        case GridExportFormat::Html:
            return "</table>\r\n</body>\r\n</html>\r\n"_ba;
        case GridExportFormat::Rtf:
            return "\\pard\\par\r\n}\r\n"_ba;
        default:
            return {};
        }
    }

private:
    QByteArray htmlRow(const QStringList &texts, bool bold) const
    {
        QString out = u"<tr>"_s;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const bool right = gridIsNumeric(m_columns.at(i).kind);
            const QString text = bold ? u"<b>"_s + htmlField(texts.at(i)) + u"</b>"_s : htmlField(texts.at(i));
            out += (right ? u"<td align=\"right\">"_s : u"<td>"_s) + text + u"</td>"_s;
        }
        out += u"</tr>\r\n"_s;
        return out.toUtf8();
    }

    // The captions, bold, in a row that a reader repeats at the top of every page the first table runs over.
    QByteArray rtfHeaderRow() const
    {
        return rtfRow(m_columns, *m_rtf, captionsOf(m_columns), true, true);
    }

    GridExportFormat m_format;
    const QList<GridColumn> &m_columns;
    std::optional<RtfLayout> m_rtf;
};

// A short write counts as a failure. The buffer is emptied either way, so that the caller can
// gather the next block in it.
bool writeOut(QIODevice &out, QByteArray &buffer)
{
    const bool ok = out.write(buffer) == buffer.size();
    buffer.clear();
    return ok;
}

// Text, CSV, HTML and RTF, a block of rows at a time.
bool writeText(QIODevice &out, GridExportFormat format, const QList<GridColumn> &columns,
               const GridExportRows &rows, const GridExportProgress &progress)
{
    const TextWriter writer(format, columns, rows);
    QByteArray buffer = writer.head();
    for (int row = 0; row < rows.rowCount; ++row) {
        buffer += writer.row(row, rowTexts(format, columns, rows, row));
        if ((row + 1) % kProgressStep == 0 && row + 1 < rows.rowCount) {
            if (!writeOut(out, buffer))
                return false;
            if (progress)
                progress(row + 1);
        }
    }
    if (!rows.footer.isEmpty())
        buffer += writer.footer(footerTexts(format, columns, rows.footer));
    buffer += writer.tail();
    if (!writeOut(out, buffer))
        return false;
    if (progress)
        progress(rows.rowCount);
    return true;
}

// ---------------------------------------------------------------- workbook

std::optional<Money> moneyOf(const QVariant &value)
{
    // Money is not a built-in type and has no constant id for a case label, so it is tested before
    // the switch.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Money::fromUnits(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(value.toDouble());
    // A type not listed, bool for one, gives nothing, and writeCell then writes the value's text
    // instead.
    default:
        return std::nullopt;
    }
}

// Whatever is invalid leaves its fields at zero. The time 09:05:07.250 gives hour 9, min 5 and sec
// 7.25.
lxw_datetime workbookDateTime(const QDate &date, const QTime &time)
{
    lxw_datetime at{};
    if (date.isValid()) { // without a date: a time of day alone
        at.year = date.year();
        at.month = date.month();
        at.day = date.day();
    }
    if (time.isValid()) {
        at.hour = time.hour();
        at.min = time.minute();
        // The library takes seconds as a double, so the milliseconds survive as a fraction;
        // dividing by the integer 1000 would drop them.
        at.sec = time.second() + time.msec() / 1000.0;
    }
    return at;
}

class WorkbookWriter
{
public:
    WorkbookWriter(const QString &fileName, const QList<GridColumn> &columns)
        : m_columns(columns)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go out as they are written, whatever the length of the list
        m_workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
        if (!m_workbook)
            return;
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        m_bold = workbook_add_format(m_workbook);
        format_set_bold(m_bold);
        m_money = numberFormat("#,##0");
        m_boldMoney = numberFormat("#,##0");
        format_set_bold(m_boldMoney);
        m_date = numberFormat("yyyy-mm-dd");
        m_dateTime = numberFormat("yyyy-mm-dd hh:mm:ss");
        m_time = numberFormat("hh:mm:ss");
        for (const GridColumn &column : m_columns) {
            // A column with a format of its own: the spreadsheet reads the same letters in lower case.
            m_ownFormats.append(column.format.isEmpty() ? nullptr : numberFormat(column.format.toLower().toUtf8()));
        }
    }

    // Does the work when a write failed and close() was not reached: the workbook is freed all the
    // same. After close() the pointer is null and nothing happens here.
    ~WorkbookWriter()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }

    // A copy would close the same workbook a second time.
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    bool writeHead()
    {
        if (!m_sheet)
            return false;
        // A column of 70 pixels becomes 10 characters wide, one of 100 about 14.3.
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            // Character widths: a character of the sheet's font is about 7 pixels wide.
            check(worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), qMax(m_columns.at(i).width, 1) / 7.0,
                                       nullptr));
        }
        // Row 1 is the first that scrolls, which leaves row 0 with the captions in place.
        worksheet_freeze_panes(m_sheet, 1, 0);
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            writeString(0, lxw_col_t(i), m_columns.at(i).caption, m_bold);
        return m_ok;
    }

    // row counts the lines of the sheet and source those of the list; they differ by the caption
    // line. The result is also false when an earlier cell failed.
    bool writeRow(lxw_row_t row, const GridExportRows &rows, int source)
    {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            writeCell(row, lxw_col_t(i), m_columns.at(i), m_ownFormats.at(i), cellValue(rows, source, int(i)));
        return m_ok;
    }

    // The footer row, bold: sums as the numbers they are, not as formulas over the rows above. The file goes to
    // others, and a formula is only as right as its range, which a filtered or sorted list does not keep.
    bool writeFooter(lxw_row_t row, const QVariantList &footer)
    {
        using Kind = GridColumn::Kind;
        for (qsizetype i = 0; i < m_columns.size() && i < footer.size(); ++i) {
            const GridColumn &column = m_columns.at(i);
            const QVariant &value = footer.at(i);
            const auto col = lxw_col_t(i);
            if (!value.isValid())
                continue;
            if (value.typeId() == QMetaType::QString) {
                writeString(row, col, value.toString(), m_bold);
            } else if (column.kind == Kind::Money && moneyOf(value)) {
                writeNumber(row, col, moneyOf(value)->toDouble(), m_boldMoney);
            } else if (gridIsNumeric(column.kind) && value.canConvert<double>()) {
                writeNumber(row, col, value.toDouble(), m_bold);
            } else {
                writeString(row, col, gridDisplayText(column, value), m_bold);
            }
        }
        return m_ok;
    }

    // Writes the file; false when anything could not be written.
    bool close()
    {
        if (!m_workbook)
            return false;
        // The pointer is cleared before the call, since workbook_close frees the workbook even
        // when it fails and the destructor must not close it again. The file itself is put
        // together in this call, so a full disk may show up only here.
        const lxw_error error = workbook_close(std::exchange(m_workbook, nullptr));
        return m_ok && error == LXW_NO_ERROR;
    }

private:
    // The library copies the format string, so a temporary byte array may be passed. The workbook
    // must be open.
    lxw_format *numberFormat(const QByteArray &format)
    {
        lxw_format *f = workbook_add_format(m_workbook);
        format_set_num_format(f, format.constData());
        return f;
    }

    // Keeps a failure for good: a later success does not set m_ok back to true.
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            m_ok = false;
    }

    void writeString(lxw_row_t row, lxw_col_t col, QString text, lxw_format *format = nullptr)
    {
        // The longest text a cell holds; the rest is cut off.
        constexpr qsizetype kMaxCellText = 32767;
        // Lengths are in UTF-16 units. When the last unit kept would be the first half of a
        // surrogate pair, the cut falls one earlier, at 32766, so that no half character is left.
        // A text over the limit would be refused by the library and, through check, fail the whole
        // export.
        if (text.size() > kMaxCellText)
            text.truncate(text.at(kMaxCellText - 1).isHighSurrogate() ? kMaxCellText - 1 : kMaxCellText);
        check(worksheet_write_string(m_sheet, row, col, text.toUtf8().constData(), format));
    }

    void writeNumber(lxw_row_t row, lxw_col_t col, double number, lxw_format *format = nullptr)
    {
        check(worksheet_write_number(m_sheet, row, col, number, format));
    }

    // The sheet stores a plain number for a date or time; only the format makes it read as one, so
    // each caller passes a format.
    void writeDateTime(lxw_row_t row, lxw_col_t col, const QDate &date, const QTime &time, lxw_format *format)
    {
        lxw_datetime at = workbookDateTime(date, time);
        check(worksheet_write_datetime(m_sheet, row, col, &at, format));
    }

    // Each typed branch returns once it has written its cell. A branch that cannot convert the
    // value breaks out of the switch and reaches the text at the end.
    void writeCell(lxw_row_t row, lxw_col_t col, const GridColumn &column, lxw_format *ownFormat,
                   const QVariant &value)
    {
        using Kind = GridColumn::Kind;
        if (!value.isValid())
            return;
        const int type = value.typeId();
        // Strings are settled before the kind is looked at, so "123" in an Integer column stays
        // text and is not turned into a number.
        if (type == QMetaType::QString) {
            if (!value.toString().isEmpty())
                writeString(row, col, value.toString());
            return;
        }
        switch (column.kind) {
        case Kind::Text:
        case Kind::Check:
            break;
        case Kind::Integer: {
            bool ok = false;
            // A sheet keeps numbers as doubles, in which whole numbers are exact up to 2^53.
            const qlonglong number = value.toLongLong(&ok);
            if (ok)
                return writeNumber(row, col, double(number));
            break;
        }
        case Kind::Real: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                return writeNumber(row, col, number);
            break;
        }
        case Kind::Money:
            if (const auto money = moneyOf(value))
                return writeNumber(row, col, money->toDouble(), m_money);
            break;
        case Kind::Date:
            if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
                // Only the day of a QDateTime is used; the time written is midnight, so that equal
                // days give equal cells.
                const QDate date = type == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
                if (date.isValid())
                    return writeDateTime(row, col, date, QTime(0, 0), ownFormat ? ownFormat : m_date);
            }
            break;
        case Kind::Time:
            if (type == QMetaType::QDateTime || type == QMetaType::QTime) {
                // The missing date leaves a bare time, stored as a fraction of a day: 12:00 is
                // 0.5.
                const QTime time = type == QMetaType::QTime ? value.toTime() : value.toDateTime().time();
                if (time.isValid())
                    return writeDateTime(row, col, QDate(), time, ownFormat ? ownFormat : m_time);
            }
            break;
        case Kind::DateTime:
            if (type == QMetaType::QDateTime) {
                const QDateTime at = value.toDateTime();
                if (at.isValid())
                    return writeDateTime(row, col, at.date(), at.time(), ownFormat ? ownFormat : m_dateTime);
            } else if (type == QMetaType::QDate && value.toDate().isValid()) {
                // A date without a time is shown as a date alone, even when the column has a
                // format of its own; gridDisplayText does the same.
                return writeDateTime(row, col, value.toDate(), QTime(0, 0), m_date);
            }
            break;
        }
        // A tick box's "1"/"0", or a value the column's kind does not expect: its text, as on the screen.
        const QString text = gridDisplayText(column, value);
        // An empty text writes no cell, so the cell counts as blank in the spreadsheet.
        if (!text.isEmpty())
            writeString(row, col, text);
    }

    const QList<GridColumn> &m_columns;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_boldMoney = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_time = nullptr;
    // Runs parallel to m_columns; a null entry means the kind's own format.
    QList<lxw_format *> m_ownFormats;
    bool m_ok = true;
};

bool writeWorkbook(const QString &fileName, const QList<GridColumn> &columns, const GridExportRows &rows,
                   const GridExportProgress &progress)
{
    WorkbookWriter writer(fileName, columns);
    if (!writer.writeHead())
        return false;
    for (int row = 0; row < rows.rowCount; ++row) {
        if (!writer.writeRow(lxw_row_t(row + 1), rows, row))
            return false;
        if (progress && (row + 1) % kProgressStep == 0 && row + 1 < rows.rowCount)
            progress(row + 1);
    }
    if (!rows.footer.isEmpty() && !writer.writeFooter(lxw_row_t(rows.rowCount + 1), rows.footer))
        return false;
    if (!writer.close())
        return false;
    if (progress)
        progress(rows.rowCount);
    return true;
}

// The workbook library writes to a file name of its own: a temporary file beside the target, which then takes the
// target's place in one step.
bool exportWorkbook(const QString &fileName, const QList<GridColumn> &columns, const GridExportRows &rows,
                    const GridExportProgress &progress)
{
    const QFileInfo target(fileName);
    // The temporary file lies in the target's own folder because a rename works only within one
    // file system.
    QTemporaryFile temporary(target.absoluteDir().filePath(u".export-XXXXXX.xlsx"_s));
    if (!temporary.open())
        return false;
    // The unique name that takes the place of XXXXXX exists only once the file has been opened.
    const QString temporaryName = temporary.fileName();
    temporary.close(); // the file stays until `temporary` goes, unless it has been renamed by then
    // The permissions a file written in place would have, not those of a temporary file.
    temporary.setPermissions(target.exists() ? QFile::permissions(fileName)
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                   | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // On failure the temporary file is deleted as `temporary` goes out of scope, and the target is
    // left as it was.
    if (!writeWorkbook(temporaryName, columns, rows, progress))
        return false;
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do. With
    // an error code given, a failed rename is reported here and not thrown.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporaryName.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    return !error;
}

} // namespace

QByteArray gridExportBytes(GridExportFormat format, const QList<GridColumn> &columns, const QList<QVariantList> &rows)
{
    if (format == GridExportFormat::Xlsx) {
        // The folder and the workbook in it are removed at the end of this block, after readAll
        // has taken the bytes into memory.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"export.xlsx"_s);
        if (!dir.isValid() || !exportGrid(path, format, columns, rows))
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeText(buffer, format, columns, listRows(rows), {});
    return bytes;
}

bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const GridExportRows &rows, const GridExportProgress &progress)
{
    if (format == GridExportFormat::Xlsx)
        return exportWorkbook(fileName, columns, rows, progress);
    // QSaveFile writes to a temporary file of its own. Returning without commit() drops that file
    // and leaves an existing target untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeText(file, format, columns, rows, progress))
        return false;
    // commit() also fails when an earlier write did, so its result speaks for the whole file.
    return file.commit();
}

bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const QList<QVariantList> &rows)
{
    return exportGrid(fileName, format, columns, listRows(rows));
}

// The order matters beyond the dialog: the first entry is the one gridExportTypeOf falls back to.
QList<GridExportType> gridExportTypes()
{
    return {
        {u"텍스트 파일(*.txt)"_s, u"txt"_s, GridExportFormat::Text},
        {u"쉼표 구분자 텍스트 파일 (*.csv)"_s, u"csv"_s, GridExportFormat::Csv},
        {u"HTML file (*.htm)"_s, u"htm"_s, GridExportFormat::Html},
        {u"서식있는 텍스트 파일 (*.rtf)"_s, u"rtf"_s, GridExportFormat::Rtf},
        {u"엑셀(*.xlsx)"_s, u"xlsx"_s, GridExportFormat::Xlsx},
    };
}

// The filter is compared exactly, spaces and case included, so the dialog has to offer the very
// strings from gridExportTypes.
GridExportType gridExportTypeOf(const QString &filter)
{
    const QList<GridExportType> types = gridExportTypes();
    for (const GridExportType &type : types) {
        if (type.filter == filter)
            return type;
    }
    return types.first();
}

QString withExportExtension(const QString &fileName, const GridExportType &type)
{
    // The dot is part of the comparison. Another extension is kept and not replaced: "a.txt" saved
    // as CSV becomes "a.txt.csv".
    const QString suffix = u'.' + type.extension;
    return fileName.endsWith(suffix, Qt::CaseInsensitive) ? fileName : fileName + suffix;
}
