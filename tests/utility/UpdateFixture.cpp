/*
 * Plays the maker's side of an update and the program folder that receives it. SigningKey makes a
 * fresh Ed25519 pair, and MakerServer publishes programs, histories and version notes over the
 * test HTTP server, signing the programs. installLines() turns the server's address and public key
 * into settings, which ProgramFolder writes to install.conf, so the server must exist before the
 * folder.
 */
#include "UpdateFixture.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

struct SigningKey::Key
{
    EVP_PKEY *pkey = nullptr;
    // EVP_PKEY_free accepts null, so a failed key generation needs no special case.
    ~Key() { EVP_PKEY_free(pkey); }
};

SigningKey::SigningKey() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey)
        throw std::runtime_error("no Ed25519 key");
}

SigningKey::~SigningKey() = default;

QByteArray SigningKey::publicPem() const
{
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), m_key->pkey);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The pointer leads into the BIO's own memory, without a closing zero; the copy is made before
    // the BIO is freed.
    return QByteArray(data, size);
}

QByteArray SigningKey::sign(const QByteArray &data) const
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is always 64 bytes long.
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    // No digest is named because Ed25519 hashes the message itself, and it signs in one call
    // rather than in pieces.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key->pkey) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
               != 1)
        throw std::runtime_error("cannot sign");
    return signature;
}

void MakerServer::publishProgram(const QString &name, const QByteArray &data, const SigningKey *signer)
{
    const QByteArray path = "/upfile/" + name.toUtf8();
    http.publish(path, data);
    // With another signer the signature is well formed but does not match the public key in
    // installLines(), which is always that of `maker`.
    http.files[path + ".sig"] = {200, (signer ? signer : &maker)->sign(data), {}};
}

void MakerServer::publishHistory(const QString &historyName, const QByteArray &text)
{
    http.publish("/update/" + historyName.toUtf8(), text);
}

void MakerServer::publishInfo(const QString &infoName, int version, const QByteArray &notice)
{
    QByteArray text = "[Update]\nVersion=" + QByteArray::number(version) + "\n";
    if (!notice.isEmpty())
        text += "Notice=" + notice + "\n";
    // Stored directly instead of through publish(), so no digest file appears beside it.
    http.files["/update/" + infoName.toUtf8()] = {200, text, {}};
}

QString MakerServer::installLines() const
{
    QString key = QString::fromLatin1(maker.publicPem()).trimmed();
    // A PEM key spans several lines but a setting has only one, so each line break becomes a
    // backslash and an n.
    key.replace(u"\n"_s, u"\\n"_s);
    return u"[Maker]\nDownloadUrl="_s + http.url(u"/"_s) + u"\nUpdateUrl="_s + http.url(u"/"_s)
           + u"\nUpdatePublicKey="_s + key + u"\n"_s;
}

ProgramFolder::ProgramFolder(const MakerServer &server, const QString &extraInstall)
{
    QDir(root.path()).mkpath(u"bin"_s);
    QDir(root.path()).mkpath(u"cwd"_s);
    writeFile(u"install.conf"_s, (server.installLines() + extraInstall).toUtf8());
}

QString ProgramFolder::bin() const
{
    return root.filePath(u"bin"_s);
}

QString ProgramFolder::historyFolder() const
{
    return root.filePath(u"cwd"_s);
}

void ProgramFolder::writeFile(const QString &name, const QByteArray &data) const
{
    QFile f(path(name));
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw std::runtime_error("cannot write a test file");
}

QByteArray fileContent(const QString &path)
{
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
