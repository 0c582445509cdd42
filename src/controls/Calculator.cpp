/*
 * Runs a pocket calculator as a small state machine fed by press(). Digits build up the text
 * m_entry, which is parsed into m_value; an operator moves m_value to m_accumulator and waits in
 * m_pending until equals() or the next operator works it out. Arithmetic is done on raw 1/10,000
 * integers by helpers that return nullopt on overflow, and showResult turns that, or an amount too
 * long for the display, into the error state. In that state operators, equals and backspace do
 * nothing until clear() or new typing ends it.
 */
#include "controls/Calculator.h"

#include <QtNumeric>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The largest amount the display holds: kMaxDigits whole digits and four decimals.
constexpr qint64 maxRaw()
{
    qint64 units = 1;
    for (int i = 0; i < Calculator::kMaxDigits; ++i)
        units *= 10;
    // 10^12 whole units in 1/10,000, less one step: the limit is 999,999,999,999.9999, far inside
    // the range of qint64.
    return units * Money::kScale - 1;
}

// The amounts are Money in 1/10,000; products and quotients are worked out
// on the magnitudes in 64 bits, giving nullopt for what does not fit.
using Raw = std::optional<qint64>;

Raw withSign(bool negative, std::optional<quint64> magnitude)
{
    // Passes on an overflow from the caller and refuses a magnitude that qint64 cannot hold.
    if (!magnitude || *magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -qint64(*magnitude) : qint64(*magnitude);
}

// Unsigned subtraction also works for the lowest qint64, whose plain negation would overflow.
quint64 magnitude(qint64 raw)
{
    return raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
}

Raw plus(qint64 a, qint64 b)
{
    qint64 sum;
    if (qAddOverflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

Raw minus(qint64 a, qint64 b)
{
    qint64 difference;
    if (qSubOverflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

// a × b, rounded half away from zero to 1/10,000.
Raw times(qint64 a, qint64 b)
{
    constexpr quint64 scale = Money::kScale;
    // Splitting into whole and fractional parts avoids the full product a × b, which could
    // overflow. For 1.5 × 2.25 the parts are 1, 5000 and 2, 2500: 20000 + 2500 + 10000 + 1250 =
    // 33750, which is 3.375. Only the last term has a remainder, so only it is rounded.
    const quint64 ah = magnitude(a) / scale, al = magnitude(a) % scale;
    const quint64 bh = magnitude(b) / scale, bl = magnitude(b) % scale;
    // (ah + al/s)(bh + bl/s) s = ah bh s + ah bl + al bh + al bl / s
    quint64 hh, hl, lh, sum;
    const quint64 ll = (al * bl + scale / 2) / scale;
    if (qMulOverflow(ah, bh, &hh) || qMulOverflow(hh, scale, &hh) || qMulOverflow(ah, bl, &hl)
        || qMulOverflow(al, bh, &lh) || qAddOverflow(hh, hl, &sum) || qAddOverflow(sum, lh, &sum)
        || qAddOverflow(sum, ll, &sum))
        return std::nullopt;
    return withSign((a < 0) != (b < 0), sum);
}

// a ÷ b for b != 0, rounded half away from zero to 1/10,000, by long
// division one decimal at a time. The calculator's amounts stay below 10^16,
// so the remainder times ten fits.
Raw divided(qint64 a, qint64 b)
{
    const quint64 d = magnitude(b);
    quint64 q = magnitude(a) / d;
    quint64 r = magnitude(a) % d;
    // Each round adds one decimal. For 2 ÷ 3, q goes 0, 6, 66, 666, 6666 with r back at 20000 each
    // time; the rounding below makes it 6667, shown as 0.6667.
    for (int i = 0; i < 4; ++i) {
        r *= 10;
        if (qMulOverflow(q, quint64(10), &q) || qAddOverflow(q, r / d, &q))
            return std::nullopt;
        r %= d;
    }
    // Tests for half or more of the divisor without doubling r, which could overflow.
    if (r >= d - r && qAddOverflow(q, quint64(1), &q))
        return std::nullopt;
    return withSign((a < 0) != (b < 0), q);
}

// "1234567" -> "1,234,567"
QString grouped(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts from the right end; i > 0 keeps "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// "#,##0.####": thousands grouped, no trailing zeros.
QString amountText(Money m)
{
    const qint64 raw = m.raw();
    const quint64 units = magnitude(raw);
    QString text = grouped(QString::number(units / Money::kScale));
    if (const quint64 fraction = units % Money::kScale) {
        // The padding keeps leading zeros of the fraction: 500 becomes "0500", then "05", so the
        // amount reads 0.05.
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return raw < 0 ? u'-' + text : text;
}

} // namespace

QString Calculator::caption(Key key)
{
    switch (key) {
    case Key::Point: return u"."_s;
    case Key::Plus: return u"+"_s;
    case Key::Minus: return u"-"_s;
    case Key::Times: return u"×"_s;
    case Key::Divide: return u"÷"_s;
    case Key::Equals: return u"="_s;
    case Key::Clear: return u"C"_s;
    case Key::Backspace: return u"←"_s;
    case Key::Hundred: return u"백"_s;
    case Key::Thousand: return u"천"_s;
    case Key::TenThousand: return u"만"_s;
    case Key::Balance: return u"잔금"_s;
    default: return QString::number(int(key) - int(Key::Digit0));
    }
}

void Calculator::press(Key key)
{
    switch (key) {
    case Key::Point: typePoint(); return;
    case Key::Plus: operate(Op::Plus); return;
    case Key::Minus: operate(Op::Minus); return;
    case Key::Times: operate(Op::Times); return;
    case Key::Divide: operate(Op::Divide); return;
    case Key::Equals: equals(); return;
    case Key::Clear: clear(); return;
    case Key::Backspace: backspace(); return;
    case Key::Hundred:
    case Key::Thousand:
    case Key::TenThousand:
    case Key::Balance:
        if (m_error)
            return;
        if (key == Key::Balance)
            showResult(minus(m_value.raw(), m_saleTotal.raw()));
        else
            showResult(times(m_value.raw(), Money::fromUnits(key == Key::Hundred    ? 100
                                                             : key == Key::Thousand ? 1000
                                                                                    : 10000).raw()));
        // The result counts as a typed right side. In 5 + 백 × the 5 becomes 500 and the × first
        // works out 505; without the flag the × would merely replace the +.
        m_hasOperand = true;
        return;
    default: typeDigit(QChar(u'0' + (int(key) - int(Key::Digit0)))); return;
    }
}

// Leaves m_saleTotal alone, so 잔금 still works after C.
void Calculator::clear()
{
    m_value = Money();
    m_accumulator = Money();
    m_pending = Op::None;
    m_typing = false;
    m_hasOperand = false;
    m_error = false;
    m_entry.clear();
}

QString Calculator::displayText() const
{
    if (m_error)
        return u"오류"_s;
    if (!m_typing)
        return amountText(m_value);
    // Only the part before the point is grouped; the rest stays as typed, so "1110." shows as
    // "1,110." and trailing zeros remain visible.
    const qsizetype point = m_entry.indexOf(u'.');
    if (point < 0)
        return grouped(m_entry);
    return grouped(m_entry.left(point)) + m_entry.mid(point);
}

// Begins a new number after a result or an operator, and after an error resets everything first.
// While a number is being typed it changes nothing.
void Calculator::startTyping()
{
    if (m_error)
        clear();
    if (!m_typing) {
        m_entry = u"0"_s;
        m_typing = true;
        m_hasOperand = true;
    }
}

void Calculator::typeDigit(QChar digit)
{
    startTyping();
    const qsizetype point = m_entry.indexOf(u'.');
    if (point >= 0) {
        // At "0.1234" four decimals follow the point, so a further digit is ignored.
        if (m_entry.size() - point - 1 >= kMaxDecimals)
            return;
        m_entry += digit;
    } else if (m_entry == u"0"_s) {
        // Replaces the lone zero, so 0 then 7 gives "7" and not "07".
        m_entry = digit;
    } else {
        if (m_entry.size() >= kMaxDigits)
            return;
        m_entry += digit;
    }
    m_value = Money::parse(m_entry).value_or(Money());
}

void Calculator::typePoint()
{
    startTyping();
    if (!m_entry.contains(u'.'))
        m_entry += u'.';
}

void Calculator::backspace()
{
    // Only typed digits can be taken back; a result stays as it is.
    if (m_error || !m_typing)
        return;
    m_entry.chop(1);
    if (m_entry.isEmpty())
        m_entry = u"0"_s;
    m_value = Money::parse(m_entry).value_or(Money());
}

// Works out a waiting operation before taking the new one, which gives the left-to-right order: in
// 2 + 3 × 4 the × turns the accumulator into 5, and = then gives 20.
void Calculator::operate(Op op)
{
    if (m_error)
        return;
    if (m_pending == Op::None) {
        m_accumulator = m_value;
    } else if (m_hasOperand) {
        equals();
        if (m_error)
            return;
        m_accumulator = m_value;
    }
    // An operator right after another one replaces it.
    m_value = m_accumulator;
    m_pending = op;
    m_typing = false;
    m_hasOperand = false;
}

void Calculator::equals()
{
    if (m_error)
        return;
    const Op op = m_pending;
    // Cleared before the work, so a second = finds Op::None and shows the same amount again. After
    // 5 + the display still holds 5, so = straight away gives 10.
    m_pending = Op::None;
    const qint64 a = m_accumulator.raw();
    const qint64 b = m_value.raw();
    switch (op) {
    case Op::None:
        showResult(b);
        return;
    case Op::Plus:
        showResult(plus(a, b));
        return;
    case Op::Minus:
        showResult(minus(a, b));
        return;
    case Op::Times:
        showResult(times(a, b));
        return;
    case Op::Divide:
        if (b == 0)
            showError();
        else
            showResult(divided(a, b));
        return;
    }
}

void Calculator::showResult(std::optional<qint64> raw)
{
    if (!raw || *raw > maxRaw() || *raw < -maxRaw()) {
        showError();
        return;
    }
    m_value = Money::fromRaw(*raw);
    m_typing = false;
    m_entry.clear();
}

void Calculator::showError()
{
    // clear() also resets m_error, so the flag must be set after it.
    clear();
    m_error = true;
}
