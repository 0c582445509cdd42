#pragma once

// The one amount field of every screen. What its validator lets the operator
// type, readAmount reads; what it cannot read it refuses as it is typed, and
// a text put into the field some other way (or left half typed) is refused
// with a message that names the field when the screen reads it. No amount
// ever turns into 0 on its way from the field.
//
// An amount is digits with an optional leading minus, thousands commas only
// where they group correctly ("1,234,567", not "1,2345" or "40,00030000"),
// and as many decimals as the field allows. Empty text is 0.

#include "store/Money.h"

#include <QString>
#include <QValidator>

#include <optional>

class Asker;
class QLineEdit;
class QWidget;

struct AmountRules
{
    // Decimals after the point the field takes; 0 takes whole amounts only.
    // Money keeps four; a fifth and further round half away from zero.
    int decimals = 4;
    // Whole digits at most. A money column stores fourteen; one more is typed
    // so that refuseUnstorable can say the amount is too large.
    int wholeDigits = 15;
    // Whether a negative amount may be typed.
    bool negative = true;
    // Whether a negative amount may also be written in parentheses: "(1,500)".
    bool parentheses = false;
};

// The amount the text gives under the rules; nullopt when it gives none.
std::optional<Money> readAmount(const QString &text, const AmountRules &rules = {});

class AmountValidator final : public QValidator
{
public:
    explicit AmountValidator(const AmountRules &rules, QObject *parent = nullptr);

    const AmountRules &rules() const { return m_rules; }

    // Acceptable: readAmount reads it. Intermediate: a text on its way to an
    // amount (a sign alone, a group of thousands not yet complete). Invalid:
    // a letter, a group of more than three digits after a comma, a decimal
    // too many, a whole digit beyond the field's.
    State validate(QString &input, int &pos) const override;
    // A text whose only fault is where its commas stand is read without them;
    // a text with no digit at all becomes empty.
    void fixup(QString &input) const override;

private:
    AmountRules m_rules;
};

// Turns the line edit into an amount field: right aligned, with the validator.
void makeAmountField(QLineEdit *edit, const AmountRules &rules = {});
// A new amount field with that object name.
QLineEdit *newAmountEdit(QWidget *parent, const QString &name, const AmountRules &rules = {});

// The amount in the field under its validator's rules (the default rules for
// a field without one); nullopt when the text gives none.
std::optional<Money> readAmount(const QLineEdit *edit);

// "<field>에 금액을 바르게 입력하세요."
QString unreadableAmountText(const QString &field);

// When the field's text gives no amount: tells the operator so, naming the
// field, puts the focus into it and returns true.
bool refuseUnreadable(Asker &asker, const QString &field, QLineEdit *edit);
