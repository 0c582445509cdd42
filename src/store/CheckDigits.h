#pragma once

#include <QString>

// The digits followed by their GS1 (EAN/UPC) check digit: weights 3 and 1
// alternate from the rightmost digit, which gets 3; check = (10 - sum mod 10)
// mod 10. "400638133393" -> "4006381333931". Empty text or any character that
// is not an ASCII digit gives an empty result.
QString AddCheckDigit(const QString &digits);

// The check of a Korean business registration number ("123-45-67891").
// Hyphens and spaces are ignored; fewer than ten characters, or a non-digit
// among the first nine, is invalid. The first eight digits are weighted
// 1,3,7,1,3,7,1,3; the ninth adds (5 * d) / 10 + (5 * d) % 10; the tenth
// character must equal (10 - sum mod 10) mod 10. Characters after the tenth
// are not looked at.
bool IsValidBusinessNo(const QString &text);
