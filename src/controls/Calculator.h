#pragma once

#include "store/Money.h"

#include <QString>

#include <optional>

// The desk calculator of the sale screen, without its keys: a four-function
// pocket calculator that works out change and amounts while a payment is
// taken. Operations chain left to right (2 + 3 × 4 = gives 20). Amounts are
// Money, so a result keeps four decimals (10 ÷ 3 = gives 3.3333); the display
// groups thousands and drops trailing zeros ("12,345", "1,110.6").
//
// Besides the usual keys, 백, 천 and 만 multiply the display by 100, 1,000
// and 10,000 and 잔금 takes the sale total from it (5 만 잔금 for a sale of
// 32,500 shows 17,500). After them the display is a result, as after "=":
// the next digit starts a new number, an operator continues from it.
//
// Division by zero and a result of more than kMaxDigits whole digits show
// "오류"; then only a digit, the point or C go on (a digit starts afresh).
class Calculator
{
public:
    enum class Key
    {
        Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
        Point,
        Plus, Minus, Times, Divide,
        Equals,
        Clear,
        Backspace,
        Hundred, Thousand, TenThousand,
        Balance,
    };
    static constexpr int kKeyCount = int(Key::Balance) + 1;

    // Whole digits a number may have, typed or worked out.
    static constexpr int kMaxDigits = 12;
    // Decimals a typed number may have: as many as Money keeps.
    static constexpr int kMaxDecimals = 4;

    // The caption of the key's button: "7", ".", "×", "÷", "←", "백", "잔금".
    static QString caption(Key key);
    static Key digitKey(int digit) { return Key(int(Key::Digit0) + digit); }

    void press(Key key);
    void clear();

    // The total the 잔금 key takes away.
    void setSaleTotal(Money total) { m_saleTotal = total; }
    Money saleTotal() const { return m_saleTotal; }

    QString displayText() const;
    // The amount on the display; 0 after an error.
    Money value() const { return m_error ? Money() : m_value; }
    bool hasError() const { return m_error; }

private:
    enum class Op { None, Plus, Minus, Times, Divide };

    void typeDigit(QChar digit);
    void typePoint();
    void operate(Op op);
    void equals();
    void backspace();
    // Shows a worked-out amount (in 1/10,000) as the display, or the error
    // when it did not fit or has more than kMaxDigits whole digits.
    void showResult(std::optional<qint64> raw);
    void showError();
    void startTyping();

    Money m_saleTotal;
    Money m_value;             // what the display shows
    Money m_accumulator;       // the left side of the pending operation
    Op m_pending = Op::None;
    bool m_typing = false;     // digits go on m_entry
    bool m_hasOperand = false; // m_value is the right side of the pending operation
    bool m_error = false;
    QString m_entry;           // the number being typed, as typed ("1110.", "0.50")
};
