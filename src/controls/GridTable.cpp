/*
 * Stores a table as one Column per name, each with a null flag per row and its values in the store
 * its CellType calls for: 64-bit numbers, one joined text, or QVariants. A column starts Unknown,
 * is settled by setColumnKind() or its first non-empty cell, and falls back to Variant when a cell
 * of another type comes in or a text cell is replaced. Rows may be added whole, cell by cell or
 * table by table, and after each finished row all columns must have m_rows cells. value() rebuilds
 * a QVariant, while compare() works on the stored form where it can.
 */
#include "controls/GridTable.h"

#include "controls/GridFormat.h"
#include "store/Money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

namespace {

// Unknown means that no cell has given the column a type yet; Variant is final, as no later cell
// turns it back. Unknown, Text and Variant aside, the types keep their cells in Column::numbers.
enum class CellType : quint8 { Unknown, Int, Money, Real, Date, Time, DateTime, Bool, Text, Variant };

constexpr qint64 kMsPerDay = 86'400'000;

CellType typeOf(const QVariant &value)
{
    // The id of a registered type is not a constant the switch could use as a label, so Money is
    // tested ahead of it.
    if (value.userType() == qMetaTypeId<Money>())
        return CellType::Money;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return CellType::Int;
    case QMetaType::Double:
        return CellType::Real;
    case QMetaType::QDate:
        // An invalid date, time or date-time still sits in a valid QVariant, so it does not count
        // as an empty cell. Variant gives it back as it came.
        return value.toDate().isValid() ? CellType::Date : CellType::Variant;
    case QMetaType::QTime:
        return value.toTime().isValid() ? CellType::Time : CellType::Variant;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? CellType::DateTime : CellType::Variant;
    case QMetaType::Bool:
        return CellType::Bool;
    case QMetaType::QString:
        return CellType::Text;
    default:
        // Unsigned 64-bit numbers end here too, as their upper half does not fit a qint64.
        return CellType::Variant;
    }
}

// Column::at() undoes each of these cases, so the two have to change together.
qint64 numberOf(CellType type, const QVariant &value)
{
    switch (type) {
    case CellType::Int:
        return value.toLongLong();
    case CellType::Money:
        return value.value<Money>().raw();
    case CellType::Real:
        return std::bit_cast<qint64>(value.toDouble());
    case CellType::Date:
        return value.toDate().toJulianDay();
    case CellType::Time:
        return value.toTime().msecsSinceStartOfDay();
    case CellType::DateTime: {
        const QDateTime moment = value.toDateTime();
        // Days and milliseconds share one number that grows with the moment: Julian day 2,460,000
        // at 00:00:01.500 is 212,544,000,001,500, which at() splits by / and % into 2,460,000 and
        // 1,500. Only the date and the clock time are kept, and at() gives them back as local
        // time.
        return moment.date().toJulianDay() * kMsPerDay + moment.time().msecsSinceStartOfDay();
    }
    case CellType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// One column's cells. nulls has an entry for every row whatever the type, so it gives the row
// count; of the other stores only the one for the current type is filled. An empty cell takes a
// slot there as well (0, a stretch of no length, or an invalid QVariant), so a row number indexes
// nulls and the store alike.
struct GridTable::Column
{
    CellType type = CellType::Unknown;
    std::vector<bool> nulls;
    std::vector<qint64> numbers;     // the numeric types, one per row
    QString text;                    // Text: the cells one after the other
    // Counted in UTF-16 units and kept in 32 bits, so the joined text of a column has to stay
    // below 4,294,967,296 units.
    std::vector<quint32> ends;       // Text: where each cell ends in text
    std::vector<QVariant> variants;  // Variant: one per row

    int rows() const { return int(nulls.size()); }

    // A cell starts where the one before it ends. The cells "ab", NULL and "c" make the text "abc"
    // with ends 2, 2, 3, so row 2 begins at 2 and has length 1. The view points into `text` and
    // holds only until that changes.
    QStringView textAt(int row) const
    {
        const quint32 begin = row == 0 ? 0 : ends[row - 1];
        return QStringView(text).mid(begin, ends[row] - begin);
    }

    QVariant at(int row) const
    {
        if (type == CellType::Variant)
            return variants[row];
        if (nulls[row])
            return {};
        // A Text column has no numbers, so they must not be indexed for it.
        const qint64 n = type == CellType::Text ? 0 : numbers[row];
        switch (type) {
        case CellType::Int:
            return QVariant(qlonglong(n));
        case CellType::Money:
            return QVariant::fromValue(Money::fromRaw(n));
        case CellType::Real:
            return QVariant(std::bit_cast<double>(n));
        case CellType::Date:
            return QVariant(QDate::fromJulianDay(n));
        case CellType::Time:
            return QVariant(QTime::fromMSecsSinceStartOfDay(int(n)));
        case CellType::DateTime:
            return QVariant(QDateTime(QDate::fromJulianDay(n / kMsPerDay),
                                      QTime::fromMSecsSinceStartOfDay(int(n % kMsPerDay))));
        case CellType::Bool:
            return QVariant(n != 0);
        case CellType::Text:
            return QVariant(textAt(row).toString());
        default:
            return {};
        }
    }

    // Gives a column whose cells were all empty so far its type.
    void settle(CellType newType)
    {
        // Call it only on an Unknown column: its rows are all empty, so filling the new store with
        // placeholders loses nothing. After three empty rows a first Money cell finds numbers at
        // 0, 0, 0 and becomes the fourth.
        type = newType;
        const int count = rows();
        if (type == CellType::Text)
            ends.assign(count, 0);
        else if (type == CellType::Variant)
            variants.assign(count, QVariant());
        else
            numbers.assign(count, 0);
    }

    // Keeps every cell as a QVariant from now on.
    void toVariants()
    {
        if (type == CellType::Variant)
            return;
        // The cells are rebuilt through at(), which needs the old type and stores, so those are
        // cleared only once the copy is complete.
        std::vector<QVariant> all;
        all.reserve(nulls.capacity());
        for (int row = 0; row < rows(); ++row)
            all.push_back(at(row));
        variants = std::move(all);
        numbers = {};
        ends = {};
        text = QString();
        type = CellType::Variant;
    }

    void append(const QVariant &value)
    {
        const bool null = !value.isValid();
        // The type is sorted out before nulls grows: settle() and toVariants() go by rows(), which
        // must not count the new cell yet. An empty cell never changes the type.
        if (!null) {
            const CellType given = typeOf(value);
            if (type == CellType::Unknown)
                settle(given);
            else if (given != type && type != CellType::Variant)
                toVariants();
        }
        if (type == CellType::Variant) {
            variants.push_back(value);
            nulls.push_back(!value.isValid());
            return;
        }
        nulls.push_back(null);
        // The null flag alone stands for the row until settle() adds its slot.
        if (type == CellType::Unknown)
            return;
        if (type == CellType::Text) {
            if (!null)
                text.append(value.toString());
            ends.push_back(quint32(text.size()));
        } else {
            numbers.push_back(null ? 0 : numberOf(type, value));
        }
    }

    void set(int row, const QVariant &value)
    {
        const bool null = !value.isValid();
        if (!null && type == CellType::Unknown)
            settle(typeOf(value));
        // Replacing any cell of a Text column, even by a text or by an empty value, moves it to
        // Variant, since a new length would shift the text and the ends of all rows after it.
        // Numbers are overwritten in place, and emptying such a cell keeps the type.
        if (type == CellType::Text || (!null && typeOf(value) != type))
            toVariants();
        if (type == CellType::Variant) {
            variants[row] = value;
            nulls[row] = null;
            return;
        }
        nulls[row] = null;
        if (type != CellType::Unknown)
            numbers[row] = null ? 0 : numberOf(type, value);
    }

    // Appends the cells of another column of the same table layout.
    void appendColumn(Column &&other)
    {
        // Gives the empty rows already here their slots, so that the other column's store can be
        // added behind them in one go.
        if (type == CellType::Unknown && other.type != CellType::Unknown)
            settle(other.type);
        // The types differ, so the cells go through append(), which turns this column to Variant
        // at the first non-empty one. It also adds the null flags, hence the return before the
        // insert at the end.
        if (other.type != type && other.type != CellType::Unknown) {
            for (int row = 0; row < other.rows(); ++row)
                append(other.at(row));
            return;
        }
        if (type == CellType::Text) {
            const quint32 base = quint32(text.size());
            text.append(other.text);
            if (other.type == CellType::Unknown) {
                // An untyped column has only empty rows, and each of them ends where the text
                // already stands.
                ends.insert(ends.end(), size_t(other.rows()), base);
            } else {
                ends.reserve(ends.size() + other.ends.size());
                // The other ends count from the start of their own text, so they move by the
                // length found here: with 10 units present, ends 2 and 5 become 12 and 15.
                for (const quint32 end : other.ends)
                    ends.push_back(base + end);
            }
        } else if (type == CellType::Variant) {
            if (other.type == CellType::Unknown)
                variants.insert(variants.end(), size_t(other.rows()), QVariant());
            else
                std::move(other.variants.begin(), other.variants.end(), std::back_inserter(variants));
        } else if (type != CellType::Unknown) {
            if (other.type == CellType::Unknown)
                numbers.insert(numbers.end(), size_t(other.rows()), 0);
            else
                numbers.insert(numbers.end(), other.numbers.begin(), other.numbers.end());
        }
        // Two Unknown columns come straight here, as flags are all they hold.
        nulls.insert(nulls.end(), other.nulls.begin(), other.nulls.end());
    }

    // Goes by capacity, so room not yet used counts too: eight null flags to a byte, two bytes per
    // unit of text. What a QVariant holds outside itself is left out.
    qsizetype bytes() const
    {
        return qsizetype(nulls.capacity() / 8 + numbers.capacity() * sizeof(qint64) + text.capacity() * 2
                         + ends.capacity() * sizeof(quint32) + variants.capacity() * sizeof(QVariant));
    }
};

GridTable::GridTable() = default;

GridTable::GridTable(const QStringList &columns)
    : m_names(columns)
{
    m_columns.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_columns.push_back(std::make_unique<Column>());
}

// Each column is copied, never shared, so changing one table leaves the other alone. The pending
// cell comes along, so a half-filled row can be finished in the copy.
GridTable::GridTable(const GridTable &other)
    : m_names(other.m_names)
    , m_rows(other.m_rows)
    , m_pendingCell(other.m_pendingCell)
{
    m_columns.reserve(other.m_columns.size());
    for (const auto &column : other.m_columns)
        m_columns.push_back(std::make_unique<Column>(*column));
}

GridTable::GridTable(GridTable &&other) noexcept = default;

GridTable &GridTable::operator=(const GridTable &other)
{
    // The copy is complete before this table changes, so if copying throws, the old rows are still
    // there.
    if (this != &other) {
        GridTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

GridTable &GridTable::operator=(GridTable &&other) noexcept = default;

// Defaulted here and not in the header because destroying the unique_ptrs needs Column to be a
// complete type.
GridTable::~GridTable() = default;

GridTable GridTable::fromRows(const QStringList &columns, const QList<QVariantList> &rows)
{
    GridTable table(columns);
    table.reserve(int(rows.size()));
    for (const QVariantList &row : rows)
        table.appendRow(row);
    return table;
}

const QStringList &GridTable::columns() const
{
    return m_names;
}

int GridTable::columnCount() const
{
    return int(m_names.size());
}

int GridTable::rowCount() const
{
    return m_rows;
}

// Where two names differ only in case, the first is found.
int GridTable::columnOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void GridTable::reserve(int rows)
{
    // The type may still be open, so only the null flags get their room; toVariants() sizes its
    // store by this capacity.
    for (const auto &column : m_columns)
        column->nulls.reserve(rows);
}

void GridTable::setColumnKind(int column, GridColumn::Kind kind)
{
    using Kind = GridColumn::Kind;
    // Unknown does not mean that there are no rows: a column with nothing but empty cells can
    // still be typed, and settle() gives those rows their slots.
    if (column < 0 || column >= columnCount() || m_columns[column]->type != CellType::Unknown)
        return;
    // Stays for Text and for any kind without a case below.
    CellType type = CellType::Text;
    switch (kind) {
    case Kind::Integer:
        type = CellType::Int;
        break;
    case Kind::Money:
        type = CellType::Money;
        break;
    case Kind::Real:
        type = CellType::Real;
        break;
    case Kind::Date:
        type = CellType::Date;
        break;
    case Kind::Time:
        type = CellType::Time;
        break;
    case Kind::DateTime:
        type = CellType::DateTime;
        break;
    case Kind::Check:
        type = CellType::Bool;
        break;
    default:
        break;
    }
    m_columns[column]->settle(type);
}

void GridTable::append(GridTable &&rows)
{
    // Only the number of columns is checked, not their names. On a mismatch nothing is added and
    // the other table keeps its rows.
    if (rows.columnCount() != columnCount())
        return;
    for (int column = 0; column < columnCount(); ++column)
        m_columns[column]->appendColumn(std::move(*rows.m_columns[column]));
    m_rows += rows.m_rows;
    // The other columns have been moved from or still hold their cells, so a new table with the
    // same names replaces them. It has no rows, and its columns are untyped again.
    rows = GridTable(rows.m_names);
}

void GridTable::appendRow(const QVariantList &values)
{
    // Runs over the columns and not the values, so that each grows by exactly one cell; surplus
    // values are dropped.
    for (int column = 0; column < columnCount(); ++column)
        m_columns[column]->append(column < values.size() ? values.at(column) : QVariant());
    ++m_rows;
    m_pendingCell = 0;
}

// Until endRow() the columns differ in length, so no other way of adding rows may come in between.
// Cells beyond the last column are ignored.
void GridTable::appendCell(const QVariant &value)
{
    if (m_pendingCell < columnCount())
        m_columns[m_pendingCell++]->append(value);
}

void GridTable::endRow()
{
    // Fills up the columns the row did not reach: with five columns and three cells given, the
    // last two get an empty one.
    while (m_pendingCell < columnCount())
        m_columns[m_pendingCell++]->append(QVariant());
    ++m_rows;
    m_pendingCell = 0;
}

QVariant GridTable::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    return m_columns[column]->at(row);
}

QVariant GridTable::value(int row, const QString &column) const
{
    // An unknown name becomes -1, which the range check answers with an invalid QVariant.
    return value(row, columnOf(column));
}

bool GridTable::isNull(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return true;
    return m_columns[column]->nulls[row];
}

void GridTable::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return;
    m_columns[column]->set(row, value);
}

QVariantList GridTable::rowValues(int row) const
{
    QVariantList values;
    if (row < 0 || row >= m_rows)
        return values;
    values.reserve(columnCount());
    for (const auto &column : m_columns)
        values.append(column->at(row));
    return values;
}

int GridTable::compare(const GridColumn &info, int column, int rowA, int rowB) const
{
    using Kind = GridColumn::Kind;
    // Column and rows are not checked here, so the caller has to keep them in range.
    const Column &c = *m_columns[column];
    if (c.type == CellType::Variant || c.type == CellType::Unknown)
        return gridCompare(info, c.at(rowA), c.at(rowB));
    const bool nullA = c.nulls[rowA];
    const bool nullB = c.nulls[rowB];
    // An empty cell comes before a filled one: for an empty A and a filled B this is 0 - 1 = -1.
    // Two empty cells are equal.
    if (nullA || nullB)
        return int(!nullA) - int(!nullB);
    // The stored form is compared only where the grid column's kind suits the cell type. Any other
    // pairing, such as a Text column shown as Integer, leaves the switch and goes to
    // gridCompare().
    switch (c.type) {
    case CellType::Text:
        if (info.kind == Kind::Text) {
            const QStringView a = c.textAt(rowA);
            const QStringView b = c.textAt(rowB);
            // "abc" and "ABC" tie here, and the exact comparison then puts them in a fixed order.
            const int folded = a.compare(b, Qt::CaseInsensitive);
            return folded != 0 ? folded : a.compare(b);
        }
        break;
    case CellType::Money:
        if (info.kind == Kind::Money)
            return threeWay(c.numbers[rowA], c.numbers[rowB]);
        break;
    case CellType::Int:
        if (info.kind == Kind::Money || info.kind == Kind::Integer || info.kind == Kind::Real)
            return threeWay(c.numbers[rowA], c.numbers[rowB]);
        break;
    case CellType::Real:
        // The bits have to become doubles again: compared as integers, -1.0 would come before
        // -2.0.
        if (info.kind == Kind::Money || info.kind == Kind::Integer || info.kind == Kind::Real)
            return threeWay(std::bit_cast<double>(c.numbers[rowA]), std::bit_cast<double>(c.numbers[rowB]));
        break;
    case CellType::Date:
    case CellType::Time:
    case CellType::DateTime:
        if (info.kind == Kind::Date || info.kind == Kind::Time || info.kind == Kind::DateTime)
            return threeWay(c.numbers[rowA], c.numbers[rowB]);
        break;
    case CellType::Bool:
        if (info.kind == Kind::Check)
            return threeWay(c.numbers[rowA], c.numbers[rowB]);
        break;
    default:
        break;
    }
    return gridCompare(info, c.at(rowA), c.at(rowB));
}

GridColumn::Kind GridTable::suggestedKind(int column) const
{
    using Kind = GridColumn::Kind;
    if (column < 0 || column >= columnCount())
        return Kind::Text;
    switch (m_columns[column]->type) {
    case CellType::Int:
        return Kind::Integer;
    case CellType::Money:
        return Kind::Money;
    case CellType::Real:
        return Kind::Real;
    case CellType::Date:
        return Kind::Date;
    case CellType::Time:
        return Kind::Time;
    case CellType::DateTime:
        return Kind::DateTime;
    case CellType::Bool:
        return Kind::Check;
    default:
        return Kind::Text;
    }
}

qsizetype GridTable::bytesUsed() const
{
    qsizetype total = 0;
    for (const auto &column : m_columns)
        total += column->bytes();
    return total;
}
