#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <QtNumeric>

#include <compare>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

// Arithmetic on Money that leaves the 64-bit range. The operators throw it as
// the last line of defence; code that can say which amount was too large
// checks first (checkedAdd, isStorable, amountRangeProblem) and never gets here.
class MoneyRangeError : public std::overflow_error
{
public:
    MoneyRangeError() : std::overflow_error("money amount out of range") {}
};

// An amount of money: a 64-bit count of 1/10,000 units (four decimal places).
// Amounts go into statements and onto the screen as whole units, rounded half
// away from zero (2.5 -> 3, -2.5 -> -3).
//
// The range of an amount. The value itself holds +-922,337,203,685,477.5807
// (the 64-bit count). What the program stores is narrower: the money columns
// are NUMERIC(18,4), eighteen digits of which four are decimals, so a stored
// amount has at most fourteen whole digits, +-99,999,999,999,999 (isStorable).
// Keeping to the columns' declared digits also leaves room for sums: nine
// storable amounts add up without leaving the 64-bit range, so a document's
// figures can be checked one by one and then their sums, with no wrap between.
class Money
{
public:
    static constexpr qint64 kScale = 10000;
    // The largest amount in whole units a money column takes (either sign).
    static constexpr qint64 kMaxStorableUnits = 99'999'999'999'999;

    constexpr Money() = default;

    static constexpr Money fromUnits(qint64 units)
    {
        if (units > std::numeric_limits<qint64>::max() / kScale || units < std::numeric_limits<qint64>::min() / kScale)
            throw MoneyRangeError();
        return Money(units * kScale);
    }
    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    // The shortest decimal text of the value rounded half away from zero to
    // 1/10,000 (0.00015 gives 2 ten-thousandths); NaN and values out of range give 0.
    static Money fromDouble(double value);
    // Reads "1234", "-1,234.5", " 12.3456 ", "+.5": optional sign, digits with
    // optional thousands commas, optional decimals. Decimals beyond the fourth
    // round half away from zero. Empty text, anything else, or an amount out of
    // range gives nullopt.
    static std::optional<Money> parse(const QString &text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / kScale; }

    // Whole units, rounded half away from zero: the form every amount takes in a statement.
    constexpr qint64 wholeUnits() const
    {
        const qint64 units = m_raw / kScale;
        const qint64 rest = m_raw % kScale;
        if (rest >= kScale / 2)
            return units + 1;
        if (rest <= -kScale / 2)
            return units - 1;
        return units;
    }
    // The amount rounded half away from zero to whole units, as a row stores it.
    constexpr Money roundedToUnits() const { return fromUnits(wholeUnits()); }
    // Whether a money column takes the amount: at most kMaxStorableUnits whole units either way.
    constexpr bool isStorable() const
    {
        const qint64 units = wholeUnits();
        return units <= kMaxStorableUnits && units >= -kMaxStorableUnits;
    }
    // wholeUnits() as statement text: "1234", "-3".
    QString statementText() const;
    // wholeUnits() in the display format "#,##0": "1,234,567", "-1,234", "0".
    QString display() const;

    // rate percent of this amount (percent(10) of 15,000 is 1,500), rounded half
    // away from zero to 1/10,000. The rate counts to four decimals, exactly:
    // percent(3.3) multiplies by 33/1000, not by the nearest double.
    Money percent(double rate) const;

    // The checked forms: nullopt where the result leaves the 64-bit range.
    friend std::optional<Money> checkedAdd(Money a, Money b)
    {
        qint64 r = 0;
        return qAddOverflow(a.m_raw, b.m_raw, &r) ? std::nullopt : std::optional<Money>(Money(r));
    }
    friend std::optional<Money> checkedSub(Money a, Money b)
    {
        qint64 r = 0;
        return qSubOverflow(a.m_raw, b.m_raw, &r) ? std::nullopt : std::optional<Money>(Money(r));
    }
    friend std::optional<Money> checkedMul(Money a, qint64 factor)
    {
        qint64 r = 0;
        return qMulOverflow(a.m_raw, factor, &r) ? std::nullopt : std::optional<Money>(Money(r));
    }

    // The operators throw MoneyRangeError instead of wrapping.
    friend Money operator+(Money a, Money b) { return orThrow(checkedAdd(a, b)); }
    friend Money operator-(Money a, Money b) { return orThrow(checkedSub(a, b)); }
    friend Money operator*(Money a, int factor) { return orThrow(checkedMul(a, factor)); }
    friend Money operator*(int factor, Money a) { return orThrow(checkedMul(a, factor)); }
    Money operator-() const { return Money() - *this; }
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }

    friend constexpr auto operator<=>(const Money &, const Money &) = default;

private:
    explicit constexpr Money(qint64 raw) : m_raw(raw) {}
    static Money orThrow(std::optional<Money> result)
    {
        if (!result)
            throw MoneyRangeError();
        return *result;
    }

    qint64 m_raw = 0;
};

// The message for an amount a money column does not take, naming the field:
// "현금이(가) 너무 큽니다."; empty when the amount is storable.
QString amountRangeProblem(const QString &field, Money amount);
// The same message for an amount that could not even be worked out (a sum
// that left the range).
QString amountTooLargeText(const QString &field);

// The sum of price x quantity over a basket's lines, or nullopt when a line or
// the sum is not storable: what a sale screen checks before it adds a basket up.
std::optional<Money> storableLineSum(const QList<std::pair<Money, qint64>> &lines);

// n / d rounded half away from zero, for d > 0.
qint64 divideRoundedHalfAway(qint64 n, qint64 d);

Q_DECLARE_METATYPE(Money)
