/*
 * Decides whether downloaded bytes match a published SHA-256 digest and an Ed25519 signature, and
 * turns a settings value into the PEM text the signature check needs. The functions keep no state,
 * and malformed input gives an empty result or false.
 */
#include "shell/DownloadCheck.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The 32 bytes of a SHA-256 digest, two characters each.
constexpr qsizetype kDigestHexChars = 64;
constexpr qsizetype kSignatureBytes = 64;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QByteArray publishedDigest(const QByteArray &text)
{
    const QByteArray digest = text.trimmed().left(kDigestHexChars);
    if (digest.size() != kDigestHexChars)
        return {};
    for (const char c : digest) {
        if (!isHex(c))
            return {};
    }
    // toHex writes lower case, so an upper-case published digest has to be folded before the
    // comparison.
    return digest.toLower();
}

bool digestMatches(const QByteArray &data, const QByteArray &publishedText)
{
    const QByteArray published = publishedDigest(publishedText);
    return !published.isEmpty() && QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() == published;
}

bool signatureMatches(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    if (signature.size() != kSignatureBytes || publicKeyPem.isEmpty())
        return false;
    // The BIO reads the bytes of publicKeyPem in place, so that array must live as long as the
    // BIO.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(),
                                                                        int(publicKeyPem.size())),
                                                        &BIO_free);
    if (!bio)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself, so the digest type stays null and the data goes in by one
    // EVP_DigestVerify call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a valid signature; a mismatch and an error return other values.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
           == 1;
}

QByteArray pemFromSetting(const QString &value)
{
    QString pem = value.trimmed();
    pem.replace(u"\\n"_s, u"\n"_s);
    return pem.toUtf8();
}
