#pragma once

// Operators' passwords are kept as a salted, slow one-way hash:
//
//   pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>
//
// PBKDF2-HMAC-SHA256 over the UTF-8 bytes of the password, a 16-byte random
// salt and a 32-byte result. Older databases hold values written by
// EncryptSetting; those are still accepted once and then replaced.

#include <QString>

inline constexpr int kPasswordHashIterations = 120000;

enum class PasswordCheck
{
    Wrong,
    Right,
    // Right, but stored with the old reversible cipher: store a hash instead.
    RightButLegacy,
};

// A new stored value for the password, with a fresh salt.
QString hashPassword(const QString &plain, int iterations = kPasswordHashIterations);

// True when the stored value is a hash of hashPassword (not an old cipher value).
bool isPasswordHash(const QString &stored);

// Compares a typed password with the stored value. keyPhrase is needed only
// for old cipher values. An empty or malformed stored value is Wrong.
PasswordCheck checkPassword(const QString &stored, const QString &typed, const QString &keyPhrase);
