// The stored form of operators' passwords: salted PBKDF2 hashes, and the old
// cipher values that are still accepted once.

#include "shell/PasswordHash.h"
#include "store/SettingsCipher.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only values made by EncryptSetting depend on this phrase. checkPassword takes it on every call,
// so the hash tests pass it too.
const QString kKeyPhrase = u"0123456789ABCDEF0123456789ABCDEF"_s;
// The round count is written into the stored text, so changing it also means changing the "1000"
// expected below.
constexpr int kFew = 1000;

} // namespace

// The stored text has four parts joined by '$': scheme, round count, salt and derived key, the
// last two in base64.
TEST(PasswordHash, HashHasTheStoredFormAndVerifies)
{
    // The cases include an empty password and one of 100 Hangul syllables. The long one is 300
    // bytes in UTF-8, more than the 64-byte block of SHA-256, so HMAC hashes it down before using
    // it as a key.
    for (const QString &password : {u"first"_s, u"비밀 번호"_s, QString(), QString(100, u'가')}) {
        SCOPED_TRACE(password.toStdString());
        const QString stored = hashPassword(password, kFew);
        const QStringList parts = stored.split(u'$');
        // An assertion, because the indexing below needs four parts.
        ASSERT_EQ(parts.size(), 4);
        EXPECT_EQ(parts[0], u"pbkdf2-sha256"_s);
        EXPECT_EQ(parts[1], u"1000"_s);
        EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
        EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
        // With padded base64 the length is 13 + 1 + 4 + 1 + 24 + 1 + 44 = 88 characters, and it
        // does not grow with the password.
        EXPECT_LE(stored.size(), 200); // USERPWD
        EXPECT_TRUE(isPasswordHash(stored));

        EXPECT_EQ(checkPassword(stored, password, kKeyPhrase), PasswordCheck::Right);
        // A trailing blank counts, so the password must not be trimmed before it is hashed.
        EXPECT_EQ(checkPassword(stored, password + u' ', kKeyPhrase), PasswordCheck::Wrong);
        EXPECT_EQ(checkPassword(stored, u"First"_s, kKeyPhrase), PasswordCheck::Wrong);
    }
}

TEST(PasswordHash, SamePasswordGetsAFreshSaltEveryTime)
{
    const QString a = hashPassword(u"first"_s, kFew);
    const QString b = hashPassword(u"first"_s, kFew);
    EXPECT_NE(a, b);
    // Part 2 is the salt. Comparing it alone shows that the texts differ already there and not
    // just in the derived key.
    EXPECT_NE(a.section(u'$', 2, 2), b.section(u'$', 2, 2));
    EXPECT_EQ(checkPassword(b, u"first"_s, kKeyPhrase), PasswordCheck::Right);
}

// Values computed outside the program: the first one is the RFC 7914 vector
// (PBKDF2-HMAC-SHA256, "passwd", "salt", one round); the second checks that
// a Hangul password is taken as its UTF-8 bytes.
TEST(PasswordHash, KnownValuesVerify)
{
    struct Case
    {
        QString stored;
        QString password;
    };
    // The first case has one round and a four-byte salt, so checking has to use the count and salt
    // found in the stored text and must not insist on the 16 bytes that hashPassword writes.
    const Case cases[] = {
        {u"pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s, u"passwd"_s},
        {u"pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$EmRYhWEDBrNpXWjPsSVmOO/+C1+rrP7m8HvvykDcgqM="_s,
         u"비밀 번호"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(checkPassword(c.stored, c.password, kKeyPhrase), PasswordCheck::Right) << c.stored.toStdString();
        EXPECT_EQ(checkPassword(c.stored, c.password.left(c.password.size() - 1), kKeyPhrase), PasswordCheck::Wrong);
    }
}

TEST(PasswordHash, EmptyOrMalformedStoredValuesAreWrong)
{
    const QString good = u"pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s;
    // The unbroken value has to verify first; otherwise the broken ones could be refused for some
    // unrelated reason.
    ASSERT_EQ(checkPassword(good, u"passwd"_s, kKeyPhrase), PasswordCheck::Right);
    // Most entries spoil a single part of the good value. The one with round count 2 is well
    // formed but derives another key, and the last has no scheme prefix at all.
    const QString broken[] = {
        QString(),
        u"pbkdf2-sha256$"_s,
        u"pbkdf2-sha256$1$c2FsdA==$"_s,
        u"pbkdf2-sha256$0$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"pbkdf2-sha256$-1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"pbkdf2-sha256$x$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"pbkdf2-sha256$1$$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"pbkdf2-sha256$1$c2F*dA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrA=="_s, // 31 bytes
        u"pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=$x"_s,
        u"pbkdf2-sha256$1$c2FsdA==$WawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s, // one bit off
        u"pbkdf2-sha256$2$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="_s,
        u"passwd"_s, // plain text is not a cipher value
    };
    for (const QString &stored : broken)
        EXPECT_EQ(checkPassword(stored, u"passwd"_s, kKeyPhrase), PasswordCheck::Wrong) << stored.toStdString();
}

// RightButLegacy tells the caller that the password matched a value in the old form; a mismatch is
// plain Wrong, just as for a hash.
TEST(PasswordHash, OldCipherValueIsRightButLegacy)
{
    const QString stored = EncryptSetting(u"옛 암호"_s, kKeyPhrase);
    EXPECT_FALSE(isPasswordHash(stored));
    EXPECT_EQ(checkPassword(stored, u"옛 암호"_s, kKeyPhrase), PasswordCheck::RightButLegacy);
    EXPECT_EQ(checkPassword(stored, u"옛 암호 "_s, kKeyPhrase), PasswordCheck::Wrong);
    EXPECT_EQ(checkPassword(stored, QString(), kKeyPhrase), PasswordCheck::Wrong);
    // The right password under another key phrase must come out as Wrong.
    EXPECT_EQ(checkPassword(stored, u"옛 암호"_s, u"FEDCBA9876543210FEDCBA9876543210"_s), PasswordCheck::Wrong);
    // An old value of the empty password still matches only the empty password.
    EXPECT_EQ(checkPassword(EncryptSetting(QString(), kKeyPhrase), QString(), kKeyPhrase),
              PasswordCheck::RightButLegacy);
}
