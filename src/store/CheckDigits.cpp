/*
 * Both functions add up weighted digits and derive the digit that brings the sum to a multiple of
 * ten; one appends it, the other compares it with the one given.
 */
#include "store/CheckDigits.h"

namespace {

int digitAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

QChar digitChar(int digit)
{
    return QChar(char16_t(u'0' + digit));
}

} // namespace

QString AddCheckDigit(const QString &digits)
{
    if (digits.isEmpty())
        return {};
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int d = digitAt(digits, i);
        if (d < 0)
            return {};
        sum += d * weight;
        // 4 - weight turns 3 into 1 and 1 back into 3.
        weight = 4 - weight;
    }
    return digits + digitChar((10 - sum % 10) % 10);
}

bool IsValidBusinessNo(const QString &text)
{
    QString no = text;
    no.remove(u'-');
    no.remove(u' ');
    if (no.size() < 10)
        return false;
    static constexpr int kWeights[8] = {1, 3, 7, 1, 3, 7, 1, 3};
    int sum = 0;
    for (qsizetype i = 0; i < 9; ++i) {
        const int d = digitAt(no, i);
        if (d < 0)
            return false;
        // A ninth digit of 7 gives 5 * 7 = 35 and adds 3 + 5 = 8.
        sum += i < 8 ? d * kWeights[i] : (5 * d) / 10 + (5 * d) % 10;
    }
    return no.at(9) == digitChar((10 - sum % 10) % 10);
}
