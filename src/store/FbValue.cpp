/*
 * Turns the one value held in m_data into the type a caller asks for, leaving the value unchanged.
 * The number, money and text conversions dispatch with std::visit over a set of lambdas; the date,
 * time and byte conversions probe for the few alternatives they accept. A held type without a
 * conversion gives zero, empty data or an invalid date instead of an error, so a caller that must
 * tell NULL from zero asks isNull() first.
 */
#include "store/FbValue.h"

#include "store/DateText.h"

namespace fb {

namespace {
// Merges the call operators of several lambdas into one overload set. A lambda for the exact type
// wins over the generic const auto & one, which takes the rest.
template <class... F>
struct Overload : F...
{
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
} // namespace

qint64 Value::toInt64() const
{
    // A double is cut toward zero (2.9 gives 2) but money is rounded (2.5 gives 3). Text must be
    // an integer, so "12.5" gives 0.
    return std::visit(Overload{
                          [](qint64 v) { return v; },
                          [](double v) { return qint64(v); },
                          [](const Money &v) { return v.wholeUnits(); },
                          [](const QString &v) { return v.trimmed().toLongLong(); },
                          [](const auto &) { return qint64(0); },
                      },
                      m_data);
}

double Value::toDouble() const
{
    // Text with thousands commas gives 0 here, while toMoney() reads "1,234" as 1234.
    return std::visit(Overload{
                          [](qint64 v) { return double(v); },
                          [](double v) { return v; },
                          [](const Money &v) { return v.toDouble(); },
                          [](const QString &v) { return v.trimmed().toDouble(); },
                          [](const auto &) { return 0.0; },
                      },
                      m_data);
}

Money Value::toMoney() const
{
    return std::visit(Overload{
                          [](qint64 v) { return Money::fromUnits(v); },
                          [](double v) { return Money::fromDouble(v); },
                          [](const Money &v) { return v; },
                          [](const QString &v) { return Money::parse(v).value_or(Money()); },
                          [](const auto &) { return Money(); },
                      },
                      m_data);
}

QString Value::toText() const
{
    // A double keeps six significant digits (1234567.0 gives "1.23457e+06"), and money loses its
    // fraction (12.5 gives "13").
    return std::visit(Overload{
                          [](std::monostate) { return QString(); },
                          [](qint64 v) { return QString::number(v); },
                          [](double v) { return QString::number(v); },
                          [](const QString &v) { return v; },
                          [](const Money &v) { return v.statementText(); },
                          [](const QDate &v) { return v.toString(kDateFormat); },
                          [](const QTime &v) { return v.toString(kTimeFormat); },
                          [](const QDateTime &v) { return v.toString(kDateTimeFormat); },
                          [](const QByteArray &v) { return QString::fromUtf8(v); },
                      },
                      m_data);
}

QDate Value::toDate() const
{
    if (auto d = std::get_if<QDate>(&m_data))
        return *d;
    if (auto dt = std::get_if<QDateTime>(&m_data))
        return dt->date();
    return {};
}

QTime Value::toTime() const
{
    if (auto t = std::get_if<QTime>(&m_data))
        return *t;
    if (auto dt = std::get_if<QDateTime>(&m_data))
        return dt->time();
    return {};
}

QDateTime Value::toDateTime() const
{
    if (auto dt = std::get_if<QDateTime>(&m_data))
        return *dt;
    // A date alone counts as midnight at its start.
    if (auto d = std::get_if<QDate>(&m_data))
        return QDateTime(*d, QTime(0, 0));
    return {};
}

QByteArray Value::toBytes() const
{
    if (auto b = std::get_if<QByteArray>(&m_data))
        return *b;
    if (auto s = std::get_if<QString>(&m_data))
        return s->toUtf8();
    return {};
}

} // namespace fb
