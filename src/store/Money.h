#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// An amount of money: a 64-bit count of 1/10,000 units (four decimal places).
// Amounts go into statements and onto the screen as whole units, rounded half
// away from zero (2.5 -> 3, -2.5 -> -3).
class Money
{
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;

    static constexpr Money fromUnits(qint64 units) { return Money(units * kScale); }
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
    // wholeUnits() as statement text: "1234", "-3".
    QString statementText() const;
    // wholeUnits() in the display format "#,##0": "1,234,567", "-1,234", "0".
    QString display() const;

    // rate percent of this amount (percent(10) of 15,000 is 1,500), rounded half
    // away from zero to 1/10,000. The rate counts to four decimals, exactly:
    // percent(3.3) multiplies by 33/1000, not by the nearest double.
    Money percent(double rate) const;

    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_raw + b.m_raw); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_raw - b.m_raw); }
    friend constexpr Money operator*(Money a, int factor) { return Money(a.m_raw * factor); }
    friend constexpr Money operator*(int factor, Money a) { return Money(a.m_raw * factor); }
    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money &operator+=(Money other) { m_raw += other.m_raw; return *this; }
    constexpr Money &operator-=(Money other) { m_raw -= other.m_raw; return *this; }

    friend constexpr auto operator<=>(const Money &, const Money &) = default;

private:
    explicit constexpr Money(qint64 raw) : m_raw(raw) {}

    qint64 m_raw = 0;
};

// n / d rounded half away from zero, for d > 0.
qint64 divideRoundedHalfAway(qint64 n, qint64 d);

Q_DECLARE_METATYPE(Money)
