/*
 * Turns cell values into text, footer sums, filter matches and a sort order, working from the
 * column's kind and the value's run-time type. gridDisplayText() is the centre: the footer text,
 * the filter and the last step of gridCompare() all go through it, so they agree on what a cell
 * says. Money is read through moneyOf() by display, sum and sort alike. The functions keep no
 * state and can be called in any order.
 */
#include "controls/GridFormat.h"

#include "store/DateText.h"
#include "store/Money.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// An empty result means "not money", and each caller has its own fallback: gridDisplayText() uses
// the plain text, the footer sum adds Money(), and gridCompare() compares texts.
std::optional<Money> moneyOf(const QVariant &value)
{
    // Money's type id is assigned at run time, so it cannot be a case label in the switch below.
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
    default:
        return std::nullopt;
    }
}

QString realText(double value)
{
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 shows as "0.3". From 1e15 upwards 'g'
    // switches to exponent form, "1e+15".
    return QString::number(value, 'g', 15);
}

// The result may point into column.format, so use it only while the column is alive and unchanged.
QStringView ownFormat(const GridColumn &column, QStringView kindFormat)
{
    return column.format.isEmpty() ? kindFormat : QStringView(column.format);
}

} // namespace

bool gridIsNumeric(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Money || kind == Kind::Real;
}

bool gridHasTickBox(const GridColumn &column, const QVariant &value)
{
    return column.kind == Kind::Check && value.typeId() == QMetaType::Bool;
}

QString gridDisplayText(const GridColumn &column, const QVariant &value)
{
    // Must come before the switch: the text "007" in an Integer column would otherwise be
    // converted and show as "7".
    if (!value.isValid() || value.typeId() == QMetaType::QString)
        return value.toString();
    // A case that cannot handle the value breaks out to the toString() at the end.
    switch (column.kind) {
    case Kind::Text:
        break;
    case Kind::Money:
        if (const auto money = moneyOf(value))
            return money->display();
        break;
    case Kind::Integer: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return QString::number(number);
        break;
    }
    case Kind::Real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return realText(number);
        break;
    }
    case Kind::Date: {
        const QStringView format = ownFormat(column, kDateFormat);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(format);
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(format);
        break;
    }
    case Kind::Time: {
        const QStringView format = ownFormat(column, kTimeFormat);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time().toString(format);
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(format);
        break;
    }
    case Kind::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(ownFormat(column, kDateTimeFormat));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(kDateFormat);
        break;
    case Kind::Check:
        if (gridHasTickBox(column, value))
            return value.toBool() ? u"1"_s : u"0"_s;
        break;
    }
    return value.toString();
}

QVariant gridFooterValue(const GridColumn &column, const QVariantList &values)
{
    // The caption wins over a sum, and being a QString it passes through gridDisplayText()
    // unchanged in any kind of column.
    if (!column.footerCaption.isEmpty())
        return column.footerCaption;
    if (!column.footerSum)
        return {};
    switch (column.kind) {
    case Kind::Money: {
        Money sum;
        for (const QVariant &value : values) {
            if (value.isValid())
                sum += moneyOf(value).value_or(Money());
        }
        return QVariant::fromValue(sum);
    }
    case Kind::Integer: {
        // With no rows the result is a valid 0, so the footer shows "0" rather than an empty cell.
        // The total must fit in a qlonglong.
        qlonglong sum = 0;
        for (const QVariant &value : values) {
            if (value.isValid())
                sum += value.toLongLong();
        }
        return sum;
    }
    case Kind::Real: {
        double sum = 0;
        for (const QVariant &value : values) {
            if (value.isValid())
                sum += value.toDouble();
        }
        return sum;
    }
    default:
        return {};
    }
}

QString gridFooterText(const GridColumn &column, const QVariantList &values)
{
    return gridDisplayText(column, gridFooterValue(column, values));
}

bool gridFilterAccepts(const GridColumn &column, const QVariant &value, const QString &filter)
{
    // The match is on formatted text: "1,2" finds money shown as "1,234", while "1234" does not.
    return filter.isEmpty() || gridDisplayText(column, value).contains(filter, Qt::CaseInsensitive);
}

int gridCompare(const GridColumn &column, const QVariant &a, const QVariant &b)
{
    // An empty cell against a filled one gives 0 - 1 = -1, so it sorts first; two empty cells give
    // 0.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (column.kind == Kind::Money) {
        const auto left = moneyOf(a);
        const auto right = moneyOf(b);
        if (left && right)
            return *left < *right ? -1 : (*right < *left ? 1 : 0);
    } else if (column.kind != Kind::Text) {
        // Values that have no order between them match none of the three tests and fall through to
        // the text comparison.
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    const QString left = gridDisplayText(column, a);
    const QString right = gridDisplayText(column, b);
    const int folded = left.compare(right, Qt::CaseInsensitive);
    // Case only breaks ties: "abc" and "ABC" are equal when folded, then "ABC" goes first by
    // character code. Only identical texts give 0 here.
    return folded != 0 ? folded : left.compare(right);
}
