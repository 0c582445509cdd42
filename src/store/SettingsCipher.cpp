/*
 * Turns a text into its stored Base64 form and back with Triple-DES from OpenSSL. Both directions
 * derive the key through keyFrom and run their blocks through crypt, which adds no padding; the
 * last block is therefore laid out by EncryptSetting and checked by DecryptSetting. The two must
 * change together, or values already stored can no longer be read.
 */
#include "store/SettingsCipher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int kBlock = 8;

const char kInvalidBase64[] = "Invalid Base64 Character";
const char kInvalidFormat[] = "Invalid file format";

QByteArray utf16le(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QByteArray keyFrom(const QString &keyPhrase)
{
    return QCryptographicHash::hash(utf16le(keyPhrase), QCryptographicHash::Sha256).left(16);
}

// Runs two-key Triple-DES without padding over whole blocks.
QByteArray crypt(const EVP_CIPHER *cipher, bool encrypt, const QByteArray &key, const QByteArray &iv,
                 const QByteArray &in)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                             &EVP_CIPHER_CTX_free);
    // OpenSSL asks for up to one block of room beyond the input.
    QByteArray out(in.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    // ECB takes no IV, so an empty one is passed as null.
    const auto *ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData());
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                             ivBytes, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                            reinterpret_cast<const unsigned char *>(in.constData()), int(in.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &last) != 1)
        throw CipherError("Triple-DES is not available");
    out.truncate(written + last);
    return out;
}

bool isBase64Text(const QString &text)
{
    // Checked beforehand because fromBase64 skips foreign characters by default. "QUI=" passes,
    // "QU=I" does not. An empty text passes here and fails the length check in DecryptSetting.
    qsizetype firstPad = text.indexOf(u'=');
    if (firstPad < 0)
        firstPad = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/';
        if (i < firstPad ? !alphabet : c != u'=')
            return false;
    }
    return text.size() - firstPad <= 2;
}

} // namespace

QString EncryptSetting(const QString &plain, const QString &keyPhrase)
{
    const QByteArray key = keyFrom(keyPhrase);
    QByteArray start(kBlock, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(start.data()), kBlock) != 1)
        throw CipherError("No random bytes for the cipher");
    // The encrypted start block is stored first and is the IV of the chain.
    const QByteArray iv = crypt(EVP_des_ede_ecb(), true, key, {}, start);

    QByteArray body = utf16le(plain);
    // "AB" is 4 bytes, so tail is 4 and the block becomes 41 00 42 00 00 00 00 04. "ABCD" fills
    // its block, so a further block of zeros follows with count 0.
    const int tail = int(body.size() % kBlock);
    body.append(kBlock - tail, '\0');
    body[body.size() - 1] = char(tail);
    const QByteArray out = iv + crypt(EVP_des_ede_cbc(), true, key, iv, body);
    return QString::fromLatin1(out.toBase64());
}

QString DecryptSetting(const QString &stored, const QString &keyPhrase)
{
    if (!isBase64Text(stored))
        throw CipherError(kInvalidBase64);
    const QByteArray data = QByteArray::fromBase64(stored.toLatin1());
    // The start block and at least one body block must be there, so body.back() below has a byte
    // to read.
    if (data.size() < 2 * kBlock || data.size() % kBlock != 0)
        throw CipherError(kInvalidFormat);

    const QByteArray body = crypt(EVP_des_ede_cbc(), false, keyFrom(keyPhrase), data.left(kBlock), data.mid(kBlock));
    const int tail = static_cast<unsigned char>(body.back());
    if (tail >= kBlock)
        throw CipherError(kInvalidFormat);
    // Reverses the layout: a body of 8 bytes with count 4 gives length 4, two characters. Bytes 4
    // to 6 must then be zero.
    const qsizetype length = body.size() - kBlock + tail;
    for (qsizetype i = length; i < body.size() - 1; ++i) {
        if (body.at(i) != '\0')
            throw CipherError(kInvalidFormat);
    }
    // A UTF-16 unit takes two bytes, so an odd length cannot come from a text.
    if (length % 2 != 0)
        throw CipherError(kInvalidFormat);

    QString text(length / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(body.constData(), length / 2, text.data());
    return text;
}
