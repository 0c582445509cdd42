// The sale screen's desk calculator without its keys: key sequences and the
// display they leave.

#include "controls/Calculator.h"

#include "store/Money.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Presses the keys named by their captions, separated by blanks ("5 만 잔금").
void pressKeys(Calculator &c, const QString &keys)
{
    for (const QString &caption : keys.split(u' ', Qt::SkipEmptyParts)) {
        bool found = false;
        for (int k = 0; k < Calculator::kKeyCount && !found; ++k) {
            if (Calculator::caption(Calculator::Key(k)) == caption) {
                c.press(Calculator::Key(k));
                found = true;
            }
        }
        if (!found)
            ADD_FAILURE() << "no key " << caption.toStdString();
    }
}

struct Case
{
    const char16_t *keys;
    const char16_t *display;
};

// The sale total 잔금 takes away in these cases.
constexpr Money kSaleTotal = Money::fromUnits(32500);

const Case kCases[] = {
    // typing
    {u"", u"0"},
    {u"1 2 3 4 5", u"12,345"},
    {u"0 0 7", u"7"},
    {u". 5", u"0.5"},
    {u"1 1 1 0 . 6 0", u"1,110.60"}, // as typed until it is worked out
    {u"1 . 2 . 3", u"1.23"},
    {u"1 . 2 3 4 5 6", u"1.2345"},                     // four decimals at most
    {u"9 9 9 9 9 9 9 9 9 9 9 9 9", u"999,999,999,999"}, // twelve digits at most
    // results: grouped, no trailing zeros, rounded half away from zero to 1/10,000
    {u"1 1 1 0 . 6 0 =", u"1,110.6"},
    {u"1 0 ÷ 4 =", u"2.5"},
    {u"2 ÷ 3 =", u"0.6667"},
    {u"1 ÷ 8 =", u"0.125"},
    {u". 0 0 0 5 × . 5 =", u"0.0003"},
    {u"0 - . 0 0 0 5 × . 5 =", u"-0.0003"},
    {u"0 - 1 2 3 4 =", u"-1,234"},
    {u"1 0 0 0 0 0 0 0 0 × 1 0 0 0 =", u"100,000,000,000"},
    // chains, left to right
    {u"2 + 3 × 4 =", u"20"},
    {u"2 + 3 ×", u"5"},
    {u"1 0 - 4 ÷ 3 =", u"2"},
    {u"5 + × 2 =", u"10"}, // a second operator replaces the first
    {u"5 + =", u"10"},
    {u"2 + 3 = 4", u"4"},       // a digit after = starts a new number...
    {u"2 + 3 = 4 + 1 =", u"5"}, // ...and a new calculation
    {u"2 + 3 = × 4 =", u"20"},  // an operator continues from the result
    // backspace edits only what is being typed
    {u"1 2 3 ← ←", u"1"},
    {u"1 2 ← ← ←", u"0"},
    {u"1 . ←", u"1"},
    {u"1 . 5 0 ←", u"1.5"},
    {u"3 + 4 = ←", u"7"},
    // C drops everything, the pending operation included
    {u"1 2 + 3 C", u"0"},
    {u"1 2 + 3 C 4 =", u"4"},
    // 백, 천, 만 and 잔금
    {u"1 2 백", u"1,200"},
    {u"3 천", u"3,000"},
    {u"5 만", u"50,000"},
    {u"1 . 5 만", u"15,000"},
    {u"5 만 잔금", u"17,500"},
    {u"1 만 잔금", u"-22,500"},
    {u"5 만 3", u"3"},
    {u"5 만 잔금 7", u"7"},
    {u"5 만 + 1 =", u"50,001"},
    {u"1 + 5 만 =", u"50,001"},
    {u"3 만 + 2 만 잔금 =", u"17,500"},
    // errors and the way out of them
    {u"1 ÷ 0 =", u"오류"},
    {u"8 ÷ 0 +", u"오류"},
    {u"1 ÷ 0 = 7", u"7"},
    {u"1 ÷ 0 = . 5", u"0.5"},
    {u"1 ÷ 0 = 4 + 1 =", u"5"},
    {u"1 ÷ 0 = + = 만 잔금 ←", u"오류"}, // only a digit, the point or C go on
    {u"1 ÷ 0 = C", u"0"},
    {u"9 9 9 9 9 9 9 9 9 9 9 9 + 1 =", u"오류"}, // beyond twelve digits
    {u"9 9 9 9 9 9 9 9 9 9 9 9 × 9 9 9 9 9 9 9 9 9 9 9 9 =", u"오류"},
    {u"9 9 9 9 9 9 9 9 9 9 9 9 만", u"오류"},
};

TEST(Calculator, KeySequencesLeaveTheirDisplay)
{
    for (const Case &t : kCases) {
        const QString keys = QString::fromUtf16(t.keys);
        SCOPED_TRACE(keys.toStdString());
        Calculator c;
        c.setSaleTotal(kSaleTotal);
        pressKeys(c, keys);
        EXPECT_EQ(c.displayText(), QString::fromUtf16(t.display));
    }
}

TEST(Calculator, ValueIsTheDisplayedAmount)
{
    Calculator c;
    c.setSaleTotal(kSaleTotal);
    pressKeys(c, u"5 만 잔금"_s);
    EXPECT_EQ(c.value(), Money::fromUnits(17500));
    pressKeys(c, u"1 . 2 5"_s);
    EXPECT_EQ(c.value(), Money::fromRaw(12500));
    pressKeys(c, u"÷ 0 ="_s);
    EXPECT_TRUE(c.hasError());
    EXPECT_EQ(c.value(), Money());
}

TEST(Calculator, SaleTotalChangesBetweenSales)
{
    Calculator c;
    c.setSaleTotal(kSaleTotal);
    pressKeys(c, u"5 만 잔금"_s);
    c.setSaleTotal(Money::fromUnits(12000));
    pressKeys(c, u"2 만 잔금"_s);
    EXPECT_EQ(c.displayText(), u"8,000"_s);
}

} // namespace
