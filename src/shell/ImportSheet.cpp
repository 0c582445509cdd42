/*
 * Turns a file chosen for import into rows of text cells. readImportSheet() picks the path by the
 * file name: an .xlsx workbook is first rewritten in a temporary copy into a form orcus can
 * follow, then orcus parses those bytes and reports sheets, strings and cells to the Factory,
 * whose first sheet supplies the rows. Other files are decoded as UTF-8 or CP949 and split as CSV.
 * Both paths finish in evenRows(), so a caller can index any row up to the common width, and an
 * unreadable file ends in an ImportFileError.
 */
#include "shell/ImportSheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <iconv.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

namespace ss = orcus::spreadsheet;

// The shared strings of the workbook, by index; the formatting runs are not kept.
class Strings : public ss::iface::import_shared_strings
{
public:
    std::vector<QString> items;

    // The index returned is the position in items, and a repeated text gets an entry of its own.
    // Cells name their string by its position in the workbook's list, so merging duplicates here
    // would shift the indexes after them.
    size_t append(std::string_view s) override
    {
        items.push_back(QString::fromUtf8(s.data(), qsizetype(s.size())));
        return items.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Formatted text arrives in pieces. They pile up in m_segments until commit_segments() stores
    // them as one item and empties the buffer for the next string.
    void append_segment(std::string_view s) override { m_segments += QString::fromUtf8(s.data(), qsizetype(s.size())); }
    size_t commit_segments() override
    {
        items.push_back(m_segments);
        m_segments.clear();
        return items.size() - 1;
    }

private:
    QString m_segments;
};

// A number as the operator typed it: whole numbers without a fraction.
QString numberText(double value)
{
    // Whole values below 1e15 go through qint64, so 3.0 gives "3". The rest get 15 significant
    // digits, which hides binary rounding: the sum of 0.1 and 0.2 comes out as "0.3". 1e15 itself
    // takes the second form and gives "1e+15".
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// One sheet's cells as text, by row and column; string cells resolved at the end.
class Sheet : public ss::iface::import_sheet
{
public:
    explicit Sheet(Strings &strings) : m_strings(strings) {}

    struct Cell
    {
        QString text;
        // -1 means that the cell's content is in text. Otherwise this is a position in the shared
        // strings, looked up only in rows(), so it does not matter whether the strings or the
        // sheet are read first.
        qint64 stringIndex = -1;
    };
    std::map<ss::row_t, std::map<ss::col_t, Cell>> cells;

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        cells[row][col].text = QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override
    {
        cells[row][col].stringIndex = qint64(index);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { cells[row][col].text = numberText(value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        cells[row][col].text = value ? u"TRUE"_s : u"FALSE"_s;
    }
    // The time of day is dropped, and a date that does not exist becomes empty text.
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int, int, double) override
    {
        cells[row][col].text = QDate(year, month, day).toString(u"yyyy-MM-dd"_s);
    }
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    // Fills the size rows below the source: row 4 with size 3 fills rows 5, 6 and 7. The whole
    // cell is copied, so a shared string's index goes along.
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override
    {
        const Cell source = cells[row][col];
        for (ss::row_t r = row + 1; r <= row + size; ++r)
            cells[r][col] = source;
    }
    // The limits of the xlsx format: 1,048,576 rows and 16,384 columns.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    // Makes the sparse maps dense, so that positions in the result equal the sheet's zero-based
    // row and column numbers. The maps iterate in ascending order, which lets the gaps be padded
    // on the way. Cells at (0, 0) and (2, 1) alone give a row of one text, an empty row, and a row
    // with an empty text before its value.
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (const auto &[row, columns] : cells) {
            while (out.size() < qsizetype(row))
                out.append(QStringList());
            QStringList line;
            for (const auto &[col, cell] : columns) {
                while (line.size() < qsizetype(col))
                    line.append(QString());
                // An index outside the list is not followed; the cell's own text is used instead.
                const bool shared = cell.stringIndex >= 0 && size_t(cell.stringIndex) < m_strings.items.size();
                line.append(shared ? m_strings.items[size_t(cell.stringIndex)] : cell.text);
            }
            out.append(line);
        }
        return out;
    }

private:
    Strings &m_strings;
};

// Cell addresses in A1 form ("B12", "$B$12"), as the sheets name their used range.
class A1Resolver : public ss::iface::import_reference_resolver
{
public:
    // Letters count in base 26 with A as 1, and the result is made zero-based: "B12" gives column
    // 1 and row 11, "AA1" gives column 26 and row 0. Other characters such as "$" are skipped. A
    // missing column or row part would give -1 and is raised to 0.
    ss::src_address_t resolve_address(std::string_view address) override
    {
        ss::src_address_t at{0, 0, 0};
        int column = 0;
        int row = 0;
        for (const char c : address) {
            if (c >= 'A' && c <= 'Z')
                column = column * 26 + (c - 'A' + 1);
            else if (c >= 'a' && c <= 'z')
                column = column * 26 + (c - 'a' + 1);
            else if (c >= '0' && c <= '9')
                row = row * 10 + (c - '0');
        }
        at.column = std::max(column - 1, 0);
        at.row = std::max(row - 1, 0);
        return at;
    }
    // A range without a colon is a single cell, used as both its first and its last address.
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        const ss::src_address_t first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }
};

// Collects the first sheet; the others are read and dropped.
class Factory : public ss::iface::import_factory
{
public:
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &resolver;
    }
    ss::iface::import_shared_strings *get_shared_strings() override { return &strings; }
    // The sheets are held by pointer so that the addresses handed to the reader stay valid while
    // the vector grows. sheets and names must grow together, because the lookup by name uses a
    // position in one as the position in the other.
    ss::iface::import_sheet *append_sheet(ss::sheet_t, std::string_view name) override
    {
        sheets.push_back(std::make_unique<Sheet>(strings));
        names.emplace_back(name);
        return sheets.back().get();
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name)
                return sheets[i].get();
        }
        return nullptr;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && size_t(index) < sheets.size() ? sheets[size_t(index)].get() : nullptr;
    }
    void finalize() override {}

    A1Resolver resolver;
    // Declared before sheets, whose elements refer to it, so that it is destroyed after them.
    Strings strings;
    std::vector<std::unique_ptr<Sheet>> sheets;
    std::vector<std::string> names;
};

// A relationship target written as an absolute part name ("/xl/worksheets/sheet1.xml",
// as some writers do) made relative to the folder of the part that names it,
// which is the form the workbook reader follows. relsName is the entry's name
// ("xl/_rels/workbook.xml.rels").
QByteArray relativeTargets(const QString &relsName, QByteArray xml)
{
    QStringList base = relsName.split(u'/');
    base.removeLast(); // the file
    base.removeLast(); // "_rels"
    const QByteArray marker = "Target=\"/";
    for (qsizetype at = xml.indexOf(marker); at >= 0; at = xml.indexOf(marker, at + 1)) {
        const qsizetype start = at + marker.size();
        const qsizetype end = xml.indexOf('"', start);
        if (end < 0)
            break;
        QStringList target = QString::fromUtf8(xml.mid(start, end - start)).split(u'/');
        qsizetype common = 0;
        // Leading folders shared by both paths are dropped, and each folder left in base becomes
        // "..". From "xl/_rels/workbook.xml.rels" the base is "xl", so "/xl/worksheets/sheet1.xml"
        // becomes "worksheets/sheet1.xml". From "xl/worksheets/_rels/sheet1.xml.rels",
        // "/xl/drawings/drawing1.xml" becomes "../drawings/drawing1.xml". The second condition
        // keeps the file name itself from being matched as a folder.
        while (common < base.size() && common + 1 < target.size() && base[common] == target[common])
            ++common;
        QStringList relative;
        for (qsizetype i = common; i < base.size(); ++i)
            relative << u".."_s;
        relative << target.mid(common);
        // The slash that ends the marker is replaced too, hence one position earlier and one
        // character more.
        xml.replace(at + marker.size() - 1, end - start + 1, relative.join(u'/').toUtf8());
    }
    return xml;
}

// A sheet's inline strings (<c t="inlineStr"><is><t>..</t></is></c>, as some
// writers keep every text) turned into shared strings, which is the form the
// workbook reader takes: each cell gets t="s" and the index of its text,
// appended to strings from index first on. The texts stay escaped as written.
QByteArray sharedInlineStrings(const QByteArray &sheet, QByteArrayList &strings, qsizetype first)
{
    QByteArray out;
    out.reserve(sheet.size());
    qsizetype at = 0;
    const QByteArray marker = "t=\"inlineStr\"";
    for (qsizetype found = sheet.indexOf(marker); found >= 0; found = sheet.indexOf(marker, at)) {
        // A cell without text (<c t="inlineStr"></c>, <c t="inlineStr"/>) stays an empty cell.
        const qsizetype tagEnd = sheet.indexOf('>', found);
        // A self-closing tag is the whole cell. Searching for "</c>" there would run on into a
        // later cell.
        const qsizetype cellEnd = tagEnd > 0 && sheet[tagEnd - 1] == '/' ? tagEnd : sheet.indexOf("</c>", found);
        const qsizetype isStart = sheet.indexOf("<is>", found);
        const qsizetype isEnd = sheet.indexOf("</is>", found);
        if (tagEnd < 0 || cellEnd < 0)
            break;
        // This cell has no text of its own, so only its type attribute is left out and the search
        // goes on behind it. The comparison with cellEnd keeps the text of a following cell from
        // being taken for this one's.
        if (isStart < 0 || isStart > cellEnd || isEnd < isStart) {
            out += sheet.mid(at, found - at);
            at = found + marker.size();
            continue;
        }
        QByteArray text;
        // Formatted text is split over several <t> elements, which are joined: "ab" and "cd" give
        // "abcd". The character after "<t" must be ">" or a blank, so that other tags beginning
        // with t, and an empty <t/>, are passed over.
        for (qsizetype t = sheet.indexOf("<t", isStart); t >= 0 && t < isEnd; t = sheet.indexOf("<t", t + 1)) {
            const qsizetype open = sheet.indexOf('>', t);
            const qsizetype close = sheet.indexOf("</t>", open);
            if (open < 0 || close < 0 || close > isEnd || (sheet[t + 2] != '>' && sheet[t + 2] != ' '))
                continue;
            text += sheet.mid(open + 1, close - open - 1);
        }
        out += sheet.mid(at, found - at);
        out += "t=\"s\"";
        out += sheet.mid(found + marker.size(), isStart - found - marker.size());
        out += "<v>" + QByteArray::number(first + strings.size()) + "</v>";
        strings << text;
        // Copying resumes behind "</is>", which is 5 characters long.
        at = isEnd + 5;
    }
    out += sheet.mid(at);
    return out;
}

// The workbook's relationships as the workbook reader follows them: every
// target relative, and the shared strings named when the archive has them
// but the workbook's relationships leave them out (some writers name them
// only in the content types). Empty when the file is no ZIP archive. The
// archive is changed in a copy in a temporary folder.
QByteArray withRelativeTargets(const QString &path)
{
    // The folder and the copy in it are deleted when dir goes out of scope, so the result has to
    // be in memory before the function returns.
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"workbook.xlsx"_s);
    if (!dir.isValid() || !QFile::copy(path, copy))
        return {};
    // The copy takes over the permissions of the original; one made from a read-only file could
    // not be rewritten without this.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(copy).constData(), 0, &error);
    if (!archive)
        return {};
    std::vector<QByteArray> kept; // the replaced entries' bytes, alive until the archive is written
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    kept.reserve(size_t(std::max<zip_int64_t>(entries, 0)) + 1);
    const auto entry = [archive](zip_int64_t i) -> std::optional<QByteArray> {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            return std::nullopt;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            return std::nullopt;
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // A short read counts as a failure, so half an entry is never treated as its content.
        if (read != zip_int64_t(stat.size))
            return std::nullopt;
        return bytes;
    };
    const auto replace = [&](zip_int64_t i, const QByteArray &bytes) {
        kept.push_back(bytes);
        zip_source_t *replacement =
            zip_source_buffer(archive, kept.back().constData(), zip_uint64_t(kept.back().size()), 0);
        if (!replacement)
            return;
        // A negative index means that the archive has no shared strings entry yet, so one is
        // added. Once this succeeds the archive owns the source; after a failure it still belongs
        // to this function and is freed here.
        const bool done = i >= 0 ? zip_file_replace(archive, zip_uint64_t(i), replacement, 0) == 0
                                 : zip_file_add(archive, "xl/sharedStrings.xml", replacement, 0) >= 0;
        if (!done)
            zip_source_free(replacement);
    };

    // Inline strings of the sheets into the shared strings.
    const zip_int64_t sharedIndex = zip_name_locate(archive, "xl/sharedStrings.xml", 0);
    QByteArray shared;
    if (sharedIndex >= 0)
        shared = entry(sharedIndex).value_or(QByteArray());
    const qsizetype sharedBefore = shared.count("<si>") + shared.count("<si ");
    QByteArrayList added;
    // This pass has to come before the one over the relationships, which needs to know whether any
    // texts were added. The test for ".xml" also leaves out the sheets' own relationship entries,
    // since their names end in ".rels".
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (!name.startsWith(u"xl/worksheets/"_s) || !name.endsWith(u".xml"_s))
            continue;
        const auto sheet = entry(i);
        if (sheet && sheet->contains("t=\"inlineStr\""))
            replace(i, sharedInlineStrings(*sheet, added, sharedBefore + added.size()));
    }
    if (!added.isEmpty()) {
        // The texts are still escaped as they stood in the sheet, so they go in unchanged, and
        // xml:space keeps the blanks at their ends. New items are put behind the existing ones, so
        // that cells which already used shared strings keep their indexes.
        QByteArray items;
        for (const QByteArray &text : added)
            items += "<si><t xml:space=\"preserve\">" + text + "</t></si>";
        if (shared.contains("</sst>"))
            shared.replace("</sst>", QByteArray(items + "</sst>"));
        else
            shared = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                                "spreadsheetml/2006/main\">") + items + "</sst>";
        replace(sharedIndex, shared);
    }

    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (!name.endsWith(u".rels"_s))
            continue;
        const auto xml = entry(i);
        if (!xml)
            continue;
        QByteArray mended = relativeTargets(name, *xml);
        if (name == u"xl/_rels/workbook.xml.rels"_s && !mended.contains("sharedStrings")
            && (sharedIndex >= 0 || !added.isEmpty())) {
            mended.replace("</Relationships>",
                           "<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "sharedStrings\" Target=\"sharedStrings.xml\" Id=\"rIdSharedStrings\"/></Relationships>");
        }
        if (mended != *xml)
            replace(i, mended);
    }
    // The changes are written only here, which is why the buffers in kept must live until this
    // point. A failed close leaves the archive open, and zip_discard() then releases it.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    QFile written(copy);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

// Every row as wide as the widest: the empty cells at a row's end are there too.
QList<QStringList> evenRows(QList<QStringList> rows)
{
    qsizetype width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    for (QStringList &row : rows) {
        while (row.size() < width)
            row.append(QString());
    }
    return rows;
}

// A file that cannot be opened and one that cannot be parsed give the same message, with the file
// name but not its folder. A workbook without sheets is no error and gives no rows.
ImportSheet readWorkbook(const QString &path)
{
    const QString unreadable = u"엑셀 파일을 읽을 수 없습니다: %1"_s.arg(QFileInfo(path).fileName());
    const QByteArray bytes = withRelativeTargets(path);
    if (bytes.isEmpty())
        throw ImportFileError(unreadable);
    Factory factory;
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception &) {
        throw ImportFileError(unreadable);
    }
    ImportSheet sheet;
    sheet.encoding = u"xlsx"_s;
    if (!factory.sheets.empty())
        sheet.rows = evenRows(factory.sheets.front()->rows());
    return sheet;
}

// CP949 bytes as text through the C library's converter; nullopt when they are not CP949.
std::optional<QString> fromCp949(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == iconv_t(-1))
        return std::nullopt;
    // Twice the input is enough room, since a two-byte CP949 character takes three bytes in UTF-8.
    // Two Hangul syllables are 4 bytes in and get 24 bytes of room; 6 are written, outLeft is 18,
    // and the truncation below leaves 6.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *to = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    // iconv() fails on an invalid sequence and also on one cut off at the end, so text is returned
    // only when all the bytes were converted.
    if (done == size_t(-1) || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// Goes through the text once, with quoted as its state. Inside quotes, commas and line breaks
// belong to the field and a doubled quote stands for one: "a""b" in quotes gives a"b. A quote left
// open takes the rest of the text into its field.
QList<QStringList> splitCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Set once the line holds a comma or a quote, so that an empty last field still counts: "a,"
    // gives two fields and a lone pair of quotes gives one. A blank line sets nothing and becomes
    // a row without fields, which keeps the row positions in step with the lines.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR followed by LF is one line end, not two.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !field.isEmpty())
                row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    // Takes in a last line without a line break. After a final line break nothing is pending, so
    // no extra row appears.
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

} // namespace

// A byte order mark settles the encoding at once. Without one, UTF-8 is tried before CP949,
// because its strict byte patterns make it fail on most other text; plain ASCII is reported as
// UTF-8.
ImportSheet parseCsvBytes(const QByteArray &bytes)
{
    ImportSheet sheet;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        sheet.encoding = u"UTF-8 (BOM)"_s;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Stateless makes a sequence cut off at the end an error instead of something held over
        // for a next call. hasError() says something only after the conversion in the next line
        // has run.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (!utf8.hasError()) {
            sheet.encoding = u"UTF-8"_s;
        } else if (const auto cp949 = fromCp949(bytes)) {
            sheet.encoding = u"CP949"_s;
            text = *cp949;
        } else {
            throw ImportFileError(u"파일의 문자 코드를 알 수 없습니다. UTF-8 또는 CP949로 저장하세요."_s);
        }
    }
    sheet.rows = evenRows(splitCsv(text));
    return sheet;
}

// Only the extension decides, in upper or lower case; a file of any other name is read as CSV
// text.
ImportSheet readImportSheet(const QString &path)
{
    if (path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return readWorkbook(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportFileError(u"파일을 열 수 없습니다: %1"_s.arg(QFileInfo(path).fileName()));
    return parseCsvBytes(file.readAll());
}
