/*
 * Rounds, reads, prints and sums amounts kept as a 64-bit count of 1/10,000 units. Doubles enter
 * through their decimal text: fromDouble hands it to parse, and percent reads its rate through
 * fromDouble. A result out of range shows as nullopt in parse and storableLineSum, and as 0 in
 * fromDouble and percent.
 */
#include "store/Money.h"

#include <QtNumeric>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

qint64 divideRoundedHalfAway(qint64 n, qint64 d)
{
    const qint64 q = n / d;
    const qint64 r = n % d;
    // Comparing r with d - r asks whether twice r reaches d without doubling r, which could
    // overflow. 25 / 10 leaves q 2 and r 5, and 5 >= 5 gives 3; for -25 the remainder is -5 and
    // the second test gives -3.
    if (r >= d - r)
        return q + 1;
    if (-r >= d + r)
        return q - 1;
    return q;
}

namespace {

// Rounds half away from zero and refuses what does not fit in a qint64.
std::optional<qint64> roundToInt64(long double value)
{
    const long double rounded = std::round(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double kLimit = 9223372036854775808.0L;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with the infinities.
    if (!(rounded > -kLimit && rounded < kLimit))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace

Money Money::fromDouble(double value)
{
    // Round the shortest decimal text of the double, not its binary value:
    // 0.00015 is stored as 0.000149999..., but means 0.00015 and rounds to 2.
    char text[400];
    // Fixed notation keeps exponents, which parse refuses, out of the text; 400 characters hold
    // the longest double. NaN and infinity come out as words, so parse turns them down and the
    // result is 0.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        return {};
    return parse(QString::fromLatin1(text, end - text)).value_or(Money());
}

std::optional<Money> Money::parse(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';

    qint64 raw = 0;
    bool anyDigit = false;
    // Integer part. Thousands commas, when used, must group correctly: "1,234", not "1,2,3".
    bool grouped = false;
    int groupDigits = 0;
    for (; i < s.size() && s[i] != u'.'; ++i) {
        const QChar c = s[i];
        if (c == u',') {
            // A comma needs one to three digits before it, and exactly three once an earlier comma
            // was seen: "1234,567" fails with four digits, "1,2,3" at its second comma.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (qMulOverflow(raw, qint64(10), &raw) || qAddOverflow(raw, qint64(c.unicode() - u'0'), &raw))
            return std::nullopt;
        anyDigit = true;
        ++groupDigits;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (qMulOverflow(raw, kScale, &raw))
        return std::nullopt;

    if (i < s.size()) { // decimals
        ++i;
        qint64 place = kScale / 10;
        bool roundUp = false;
        for (qsizetype d = 0; i < s.size(); ++i, ++d) {
            const QChar c = s[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            const int digit = c.unicode() - u'0';
            // place runs 1000, 100, 10, 1 and then 0, so digits from the fifth on add nothing
            // here. 12.34567 builds 120000 + 3456 = 123456, and the fifth digit 7 adds one more:
            // 123457.
            if (place > 0 && qAddOverflow(raw, digit * place, &raw))
                return std::nullopt;
            else if (d == 4)
                roundUp = digit >= 5; // only the fifth decimal decides half away from zero
            place /= 10;
            anyDigit = true;
        }
        if (roundUp && qAddOverflow(raw, qint64(1), &raw))
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    // raw was built as a magnitude, so it is never negative here and negating it cannot overflow.
    return Money(negative ? -raw : raw);
}

QString amountTooLargeText(const QString &field)
{
    return field + u"이(가) 너무 큽니다."_s;
}

QString amountRangeProblem(const QString &field, Money amount)
{
    return amount.isStorable() ? QString() : amountTooLargeText(field);
}

std::optional<Money> storableLineSum(const QList<std::pair<Money, qint64>> &lines)
{
    Money sum;
    for (const auto &[price, qty] : lines) {
        const std::optional<Money> amount = checkedMul(price, qty);
        if (!amount || !amount->isStorable())
            return std::nullopt;
        const std::optional<Money> next = checkedAdd(sum, *amount);
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    if (!sum.isStorable())
        return std::nullopt;
    return sum;
}

QString Money::statementText() const
{
    return QString::number(wholeUnits());
}

QString Money::display() const
{
    const qint64 units = wholeUnits();
    const QString digits = QString::number(units < 0 ? -units : units);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (units < 0)
        out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

Money Money::percent(double rate) const
{
    // The rate as a decimal with four places, so 3.3 % is exactly 33/1000.
    const qint64 rateRaw = fromDouble(rate).raw();
    qint64 product = 0;
    // For 3.3 % of 15,000: 150,000,000 x 33,000 / 1,000,000 = 4,950,000, which is 495. When the
    // product overflows, long double carries it, and a result outside the range becomes 0.
    if (!qMulOverflow(m_raw, rateRaw, &product))
        return Money(divideRoundedHalfAway(product, 100 * kScale));
    return Money(roundToInt64(static_cast<long double>(m_raw) * rateRaw / (100 * kScale)).value_or(0));
}
