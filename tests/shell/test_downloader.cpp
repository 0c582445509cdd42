// Downloads from a small HTTP server on 127.0.0.1 that the test runs itself:
// the digest and signature checks, the redirect rule, progress, and that a
// failed download never touches an existing file.

#include "shell/DownloadCheck.h"
#include "shell/Downloader.h"
#include "store/InstallSettings.h"
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using HttpServer = TestHttpServer;

// An Ed25519 key pair made for the test.
class SigningKey
{
public:
    // The null arguments select the default library context and properties. The deleter is stored
    // with the pointer, so the key is freed with the object.
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free)
    {
        if (!m_key)
            throw std::runtime_error("no Ed25519 key");
    }

    // The PEM text is written to a memory BIO, which keeps ownership of the buffer. QByteArray
    // copies the bytes before the BIO is freed on return.
    QByteArray publicPem() const
    {
        const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_PUBKEY(bio.get(), m_key.get());
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        return QByteArray(data, size);
    }

    QByteArray sign(const QByteArray &data) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // An Ed25519 signature is always 64 bytes. size goes in as the room available and comes
        // back as the length written.
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        // Ed25519 does its own hashing, so the digest argument must be null, and the data has to
        // be signed in a single call because OpenSSL offers no piecewise update for it.
        if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
            || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
                   != 1)
            throw std::runtime_error("cannot sign");
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

// Laid out like a line of sha256sum: the hex digest, two spaces and a name. The name is the same
// for every file, so tests that use other paths also show that it plays no part in the check.
QByteArray sha256Line(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + "  PomiUtil.exe\n";
}

QByteArray fileContent(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test starts with its own server, key and folder, a program with a correct digest and
// signature, and an old file at the target. A test then only adds what should go wrong, and "old
// version" at the end means that nothing was written.
class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Large enough to arrive in several pieces.
        for (int i = 0; i < 300000; ++i)
            program.append(char('A' + i % 26));
        publish("/upfile/PomiUtil.exe", program);
        // Set apart from publish(), which adds only the digest. A file that went through publish()
        // alone is therefore an unsigned one.
        server.files["/upfile/PomiUtil.exe.sig"] = {200, maker.sign(program), {}};
        writeTarget("old version");
    }

    void publish(const QByteArray &path, const QByteArray &data)
    {
        // The three values are the status, the body and the redirect target, which is empty unless
        // the status is a redirect such as 302.
        server.files[path] = {200, data, {}};
        server.files[path + ".sha256"] = {200, sha256Line(data), {}};
    }

    void writeTarget(const QByteArray &content)
    {
        QFile f(target);
        // ASSERT leaves this helper only. The failure is recorded, but the caller continues.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Runs one download to its end.
    bool download(const QString &url, bool programFile, const QByteArray &key = {})
    {
        // Both settings are made anew for each run because the table test uses one downloader for
        // all its cases; a key from the case before must not carry over.
        downloader.setProgramFile(programFile);
        downloader.setPublicKey(key);
        QEventLoop loop;
        bool result = false;
        bool ended = false;
        const auto finished = QObject::connect(&downloader, &Downloader::finished, &loop, [&](bool ok) {
            result = ok;
            ended = true;
            loop.quit();
        });
        const auto progress = QObject::connect(&downloader, &Downloader::progress, &loop,
                                               [&](qint64 received, qint64 total) {
                                                   ++progressEvents;
                                                   lastProgress = {received, total};
                                               });
        // Ends the wait when no result comes, and ended then stays false. The loop is the context
        // object, so the timer cannot fire after the loop is gone.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        downloader.start(QUrl(url), target);
        // finished can arrive during start(), for instance when an address is refused at once.
        // quit() has no effect on a loop that is not running yet, so exec() would then wait the
        // full 20 seconds.
        if (!ended)
            loop.exec();
        // The handlers hold references to local variables and the downloader outlives this call,
        // so they are removed before those variables go.
        QObject::disconnect(finished);
        QObject::disconnect(progress);
        EXPECT_TRUE(ended) << "no end within 20 s";
        return result;
    }

    HttpServer server;
    SigningKey maker;
    QByteArray program;
    QTemporaryDir dir;
    QString target = dir.filePath(u"PomiUtil.exe"_s);
    Downloader downloader;
    int progressEvents = 0;
    std::pair<qint64, qint64> lastProgress{-1, -1};
};

} // namespace

// Leading white space is skipped, upper case is accepted and returned as lower case, and text
// after the 64th character is ignored. 63 digits, or 63 digits and a "g", give an empty result.
TEST(DownloadCheck, PublishedDigestTakesTheFirst64HexCharacters)
{
    const QByteArray hex = QCryptographicHash::hash("data", QCryptographicHash::Sha256).toHex();
    const struct
    {
        QByteArray text;
        QByteArray digest;
    } cases[] = {
        {hex, hex},
        {hex + "  PomiUtil.exe\n", hex},
        {"\n  " + hex.toUpper() + " *file", hex},
        {hex.left(63), {}},
        {hex.left(63) + "g", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(publishedDigest(c.text), c.digest) << c.text.toStdString();
        // The digest in the table belongs to "data", so the check must pass exactly where a digest
        // could be read. An unreadable one counts as no match.
        EXPECT_EQ(digestMatches("data", c.text), !c.digest.isEmpty()) << c.text.toStdString();
    }
    EXPECT_FALSE(digestMatches("Data", hex));
}

TEST(DownloadCheck, SignatureNeedsTheMakersEd25519Key)
{
    const SigningKey maker;
    const SigningKey other;
    const QByteArray data = "program bytes";
    const QByteArray signature = maker.sign(data);
    EXPECT_TRUE(signatureMatches(data, signature, maker.publicPem()));
    // Only the last letter differs, which is enough to make the signature fail.
    EXPECT_FALSE(signatureMatches("program byteS", signature, maker.publicPem()));
    EXPECT_FALSE(signatureMatches(data, signature, other.publicPem()));
    // The signature has to be the 64 raw bytes: one byte less fails, and so does the same
    // signature written as Base64. A broken or empty key must also give false and not an
    // exception.
    EXPECT_FALSE(signatureMatches(data, signature.left(63), maker.publicPem()));
    EXPECT_FALSE(signatureMatches(data, signature.toBase64(), maker.publicPem()));
    EXPECT_FALSE(signatureMatches(data, signature, "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n"));
    EXPECT_FALSE(signatureMatches(data, signature, {}));
}

TEST(DownloadCheck, MakerSettingsOfInstallConf)
{
    QTemporaryDir dir;
    const SigningKey maker;
    QString oneLine = QString::fromLatin1(maker.publicPem()).trimmed();
    // A setting takes one line, so the line breaks of the PEM text are written as a backslash and
    // an "n". The signature check below passes only if makerPublicKey() turns them back into line
    // breaks.
    oneLine.replace(u"\n"_s, u"\\n"_s);
    const QString path = dir.filePath(u"install.conf"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((u"[Maker]\nDownloadUrl=https://down.example.com/pomi\nUpdatePublicKey="_s + oneLine + u"\n"_s).toUtf8());
    // Closing writes out the buffered text, which InstallSettings reads next.
    f.close();

    const InstallSettings install(path);
    EXPECT_EQ(Downloader::makerFileUrl(install, u"upfile/PomiUtil.exe"_s),
              QUrl(u"https://down.example.com/pomi/upfile/PomiUtil.exe"_s));
    EXPECT_TRUE(signatureMatches("x", maker.sign("x"), Downloader::makerPublicKey(install)));

    // A missing settings file gives an empty key, which makes a signature check fail instead of
    // skipping it.
    EXPECT_TRUE(Downloader::makerPublicKey(InstallSettings(dir.filePath(u"missing.conf"_s))).isEmpty());
}

TEST_F(DownloaderTest, GoodFileIsSavedWithProgressToTheTotal)
{
    ASSERT_TRUE(download(server.url(u"/upfile/PomiUtil.exe"_s), false)) << downloader.errorText().toStdString();
    EXPECT_EQ(fileContent(target), program);
    EXPECT_GT(progressEvents, 0);
    // The last report must be (300000, 300000): everything received, and the total known.
    EXPECT_EQ(lastProgress, std::make_pair(qint64(program.size()), qint64(program.size())));
    EXPECT_EQ(downloader.failure(), Downloader::Failure::None);
}

TEST_F(DownloaderTest, SignedProgramFileIsSaved)
{
    ASSERT_TRUE(download(server.url(u"/upfile/PomiUtil.exe"_s), true, maker.publicPem()))
        << downloader.errorText().toStdString();
    EXPECT_EQ(fileContent(target), program);
    // A program file also has to be executable by its owner, beyond having the right bytes.
    EXPECT_TRUE(QFile::permissions(target) & QFile::ExeOwner);
}

TEST_F(DownloaderTest, FailuresLeaveTheExistingFileAlone)
{
    const SigningKey stranger;
    // The length stays the same and only the last byte changes, from "L" (299999 % 26 is 11) to
    // "x", so just the digest can reveal it.
    server.files["/bad/corrupt.exe"] = {200, program.left(program.size() - 1) + 'x', {}};
    server.files["/bad/corrupt.exe.sha256"] = {200, sha256Line(program), {}};
    // Has no .sha256 beside it. The failed request for the digest counts as Transfer, while Digest
    // is kept for one that was fetched and does not match.
    server.files["/bad/nodigest.exe"] = {200, program, {}};
    publish("/bad/unsigned.exe", program);
    publish("/bad/badsig.exe", program);
    // A genuine signature by the right key, but over the program with one byte more.
    server.files["/bad/badsig.exe.sig"] = {200, maker.sign(program + "x"), {}};
    publish("/bad/strangersig.exe", program);
    server.files["/bad/strangersig.exe.sig"] = {200, stranger.sign(program), {}};
    const QString https = server.url(u"/upfile/PomiUtil.exe"_s).replace(u"http:"_s, u"https:"_s);
    server.files["/bad/tohttps.exe"] = {302, {}, https.toLatin1()};

    using F = Downloader::Failure;
    const QByteArray key = maker.publicPem();
    // The file's digest is correct in both Signature cases, so only the signature can stop them.
    // The plain http case names a host other than this machine; the test server uses http too and
    // is accepted because it is local.
    const struct
    {
        const char *what;
        QString url;
        bool programFile;
        QByteArray key;
        F failure;
    } cases[] = {
        {"missing file", server.url(u"/upfile/none.exe"_s), false, key, F::Transfer},
        {"digest does not match", server.url(u"/bad/corrupt.exe"_s), false, key, F::Digest},
        {"no published digest", server.url(u"/bad/nodigest.exe"_s), false, key, F::Transfer},
        {"program file without signature", server.url(u"/bad/unsigned.exe"_s), true, key, F::Transfer},
        {"signature of other bytes", server.url(u"/bad/badsig.exe"_s), true, key, F::Signature},
        {"signature by another key", server.url(u"/bad/strangersig.exe"_s), true, key, F::Signature},
        {"program file without a key", server.url(u"/upfile/PomiUtil.exe"_s), true, {}, F::MissingKey},
        {"redirect from http to https", server.url(u"/bad/tohttps.exe"_s), false, key, F::Refused},
        {"plain http over the network", u"http://192.0.2.1/upfile/PomiUtil.exe"_s, false, key, F::Refused},
        {"not http at all", u"ftp://127.0.0.1/upfile/PomiUtil.exe"_s, false, key, F::Refused},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(download(c.url, c.programFile, c.key)) << c.what;
        EXPECT_EQ(downloader.failure(), c.failure) << c.what << ": " << downloader.errorText().toStdString();
        EXPECT_EQ(fileContent(target), "old version") << c.what;
    }

    // Nothing was written anywhere else in the folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"PomiUtil.exe"_s});
}

TEST_F(DownloaderTest, RedirectWithinTheSameSchemeIsFollowed)
{
    // The file and its digest are both redirected, so each of the two requests has to follow its
    // own redirect.
    server.files["/old/PomiUtil.exe"] = {302, {}, "/upfile/PomiUtil.exe"};
    server.files["/old/PomiUtil.exe.sha256"] = {302, {}, "/upfile/PomiUtil.exe.sha256"};
    ASSERT_TRUE(download(server.url(u"/old/PomiUtil.exe"_s), false)) << downloader.errorText().toStdString();
    EXPECT_EQ(fileContent(target), program);
}

TEST_F(DownloaderTest, AbortEndsSilentlyAndWritesNothing)
{
    bool ended = false;
    QObject::connect(&downloader, &Downloader::finished, [&](bool) { ended = true; });
    downloader.start(QUrl(server.url(u"/upfile/PomiUtil.exe"_s)), target);
    // start() returns while the download is still going on, so abort() below stops a running
    // transfer and not a finished one.
    EXPECT_TRUE(downloader.isRunning());
    downloader.abort();
    EXPECT_FALSE(downloader.isRunning());
    QEventLoop loop;
    // Lets events run for 300 ms, so a finished signal or a write that comes late would still be
    // caught by the checks below.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(ended);
    EXPECT_EQ(fileContent(target), "old version");
}
