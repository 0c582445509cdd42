/*
 * Reads typed text as a Money amount under a set of AmountRules and gives line edits a validator
 * that uses the same reading. normalised() trims the text and turns parentheses into a minus,
 * shapeOf() checks digits, commas and decimals, and Money::parse() has the last word. The
 * validator refuses only what shapeOf() finds Invalid, so a field can still hold unfinished text;
 * refuseUnreadable() catches that before the amount is used.
 */
#include "controls/ui/AmountEdit.h"

#include "controls/ui/FieldKeys.h"
#include "store/Asker.h"

#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// ASCII digits only; QChar::isDigit() would take those of other scripts too.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text without surrounding blanks, a negative amount in parentheses
// unwrapped into a leading minus. A parenthesis that is not allowed, or left
// unclosed, stays in the text and fails the reading.
QString normalised(const QString &text, const AmountRules &rules, bool *openParenthesis = nullptr)
{
    QString t = text.trimmed();
    if (rules.parentheses && t.startsWith(u'(')) {
        const bool closed = t.size() > 1 && t.endsWith(u')');
        if (openParenthesis)
            *openParenthesis = !closed;
        // "(1,200)" becomes "-1,200". The unclosed "(1,200" becomes the same, and only the flag
        // tells them apart. Since a minus results, shapeOf() refuses parentheses where the rules
        // allow no negative amount.
        t = u'-' + t.mid(1, t.size() - (closed ? 2 : 1)).trimmed();
    }
    return t;
}

// How far the text is from an amount, with its digits counted as typed.
QValidator::State shapeOf(const QString &t, const AmountRules &rules)
{
    // The result is Invalid or Acceptable, never Intermediate: an empty text or a lone minus
    // passes, as more typing can complete it.
    qsizetype i = 0;
    if (i < t.size() && t[i] == u'-') {
        if (!rules.negative)
            return QValidator::Invalid;
        ++i;
    }
    int wholeDigits = 0;
    int group = 0;
    bool afterComma = false;
    for (; i < t.size() && t[i] != u'.'; ++i) {
        if (t[i] == u',') {
            afterComma = true;
            group = 0;
            continue;
        }
        if (!isDigit(t[i]))
            return QValidator::Invalid;
        ++wholeDigits;
        ++group;
        // Only a group that is too long fails: "1,23" passes on its way to "1,234", "1,2345" does
        // not. Digits before the first comma are not limited here.
        if (afterComma && group > 3)
            return QValidator::Invalid;
    }
    if (wholeDigits > rules.wholeDigits)
        return QValidator::Invalid;
    if (i < t.size()) {
        if (rules.decimals == 0)
            return QValidator::Invalid;
        const QString decimals = t.mid(i + 1);
        if (decimals.size() > rules.decimals)
            return QValidator::Invalid;
        for (const QChar c : decimals)
            if (!isDigit(c))
                return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

} // namespace

std::optional<Money> readAmount(const QString &text, const AmountRules &rules)
{
    bool open = false;
    const QString t = normalised(text, rules, &open);
    // An empty field reads as a default Money, so it does not count as unreadable.
    if (t.isEmpty())
        return Money();
    if (open || shapeOf(t, rules) != QValidator::Acceptable)
        return std::nullopt;
    return Money::parse(t);
}

AmountValidator::AmountValidator(const AmountRules &rules, QObject *parent) : QValidator(parent), m_rules(rules) {}

QValidator::State AmountValidator::validate(QString &input, int &) const
{
    if (readAmount(input, m_rules))
        return Acceptable;
    return shapeOf(normalised(input, m_rules), m_rules) == Invalid ? Invalid : Intermediate;
}

void AmountValidator::fixup(QString &input) const
{
    if (shapeOf(normalised(input, m_rules), m_rules) == Invalid)
        return;
    // Tries again without the commas. Text with no digit, such as a lone minus, is cleared; what
    // still cannot be read stays as typed.
    QString t = input;
    t.remove(u',');
    if (!std::any_of(t.cbegin(), t.cend(), isDigit))
        input.clear();
    else if (readAmount(t, m_rules))
        input = t;
}

void makeAmountField(QLineEdit *edit, const AmountRules &rules)
{
    edit->setAlignment(Qt::AlignRight);
    // setValidator() takes no ownership, so the edit is made the validator's parent and deletes
    // it.
    edit->setValidator(new AmountValidator(rules, edit));
}

QLineEdit *newAmountEdit(QWidget *parent, const QString &name, const AmountRules &rules)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    makeAmountField(edit, rules);
    return edit;
}

std::optional<Money> readAmount(const QLineEdit *edit)
{
    // A field without an AmountValidator is read by the default rules.
    const auto *validator = dynamic_cast<const AmountValidator *>(edit->validator());
    return readAmount(edit->text(), validator ? validator->rules() : AmountRules());
}

QString unreadableAmountText(const QString &field)
{
    return field + u"에 금액을 바르게 입력하세요."_s;
}

// True means stop: the warning has been given and enterField() called for the field.
bool refuseUnreadable(Asker &asker, const QString &field, QLineEdit *edit)
{
    if (readAmount(edit))
        return false;
    asker.warning(u"알림"_s, unreadableAmountText(field));
    enterField(edit);
    return true;
}
