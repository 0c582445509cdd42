/*
 * Makes and checks the stored form of operators' passwords. hashPassword writes the iteration
 * count and the salt into the value itself, and checkPassword reads them back to repeat the same
 * PBKDF2 run and compare the results. Values without the prefix go through DecryptSetting instead.
 */
#include "shell/PasswordHash.h"

#include "store/SettingsCipher.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSaltBytes = 16;
// checkHash refuses a hash of another length, so a new number here turns the existing hashes into
// Wrong. The salt's length is not checked and may differ between values.
constexpr int kHashBytes = 32;

const QString kPrefix = u"pbkdf2-sha256$"_s;

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 is not available");
    return out;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp needs equal lengths, hence the size test first; its time does not depend on
    // where the bytes differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

std::optional<QByteArray> fromBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

PasswordCheck checkHash(const QString &stored, const QString &typed)
{
    // A stored "pbkdf2-sha256$120000$S$H" leaves "120000$S$H", which makes three parts. Base64 has
    // no "$", so another count means a malformed value.
    const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return PasswordCheck::Wrong;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    const auto salt = fromBase64(parts[1]);
    const auto hash = fromBase64(parts[2]);
    if (!ok || iterations < 1 || !salt || !hash || hash->size() != kHashBytes)
        return PasswordCheck::Wrong;
    return sameBytes(pbkdf2(typed.toUtf8(), *salt, iterations), *hash) ? PasswordCheck::Right : PasswordCheck::Wrong;
}

} // namespace

QString hashPassword(const QString &plain, int iterations)
{
    if (iterations < 1)
        throw std::invalid_argument("hashPassword: iterations must be positive");
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("No random bytes for the password salt");
    const QByteArray hash = pbkdf2(plain.toUtf8(), salt, iterations);
    // With 120000 iterations the value has 14 + 6 + 1 + 24 + 1 + 44 = 90 characters, which the
    // column must be able to hold.
    return kPrefix + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(hash.toBase64());
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

PasswordCheck checkPassword(const QString &stored, const QString &typed, const QString &keyPhrase)
{
    // Tested before the comparison, so that an empty stored value cannot be matched by an empty
    // typed password.
    if (stored.isEmpty())
        return PasswordCheck::Wrong;
    if (isPasswordHash(stored))
        return checkHash(stored, typed);
    QString plain;
    try {
        plain = DecryptSetting(stored, keyPhrase);
    } catch (const CipherError &) {
        // A value that cannot be decrypted counts as a wrong password and does not reach the login
        // as an exception.
        return PasswordCheck::Wrong;
    }
    return sameBytes(plain.toUtf8(), typed.toUtf8()) ? PasswordCheck::RightButLegacy : PasswordCheck::Wrong;
}
