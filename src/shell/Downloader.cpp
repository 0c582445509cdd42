/*
 * Fetches a file and the small files beside it in stages, one request at a time. start requests
 * the file, and replyFinished moves on from File to Digest and, for a program file, to Signature,
 * each stage calling get again. The bytes wait in m_data until the last check has passed and save
 * writes them. Failures go through fail, which ends the run and emits finished(false). m_stage
 * tells which reply is being handled, and m_run separates one run from the next.
 */
#include "shell/Downloader.h"

#include "BuildVersion.h"
#include "shell/DownloadCheck.h"
#include "store/InstallSettings.h"
#include "store/NetLookup.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// The whole file is held in memory, so this also bounds what a download may take up.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxSideFileBytes = 4096; // a digest line or a signature
constexpr int kMaxRedirects = 5;
constexpr int kTransferTimeoutMs = 30000; // without any data


// Only the path is extended, so a query in the address stays behind the suffix: "a.exe?x=1"
// becomes "a.exe.sha256?x=1".
QUrl besideUrl(const QUrl &url, const QString &suffix)
{
    QUrl beside = url;
    beside.setPath(url.path() + suffix);
    return beside;
}

QByteArray userAgent()
{
    return QByteArrayLiteral("pomispt/") + QByteArray::number(POMI_VERSION_MAJOR) + '.'
           + QByteArray::number(POMI_VERSION_MINOR) + '.' + QByteArray::number(POMI_VERSION_PATCH);
}

} // namespace

Downloader::Downloader(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this))
{
}

Downloader::~Downloader()
{
    abort();
}

void Downloader::start(const QUrl &url, const QString &target)
{
    abort();
    m_url = url;
    m_target = target;
    m_data.clear();
    m_failure = Failure::None;
    m_errorText.clear();
    m_stage = Stage::File;
    const int run = ++m_run;
    // Queued, so that finished() comes only after start has returned. The number guards against a
    // change in between: if this run is 2 and the caller aborts, m_run becomes 3 and the failure
    // is dropped.
    const auto failLater = [this, run](Failure failure, const QString &text) {
        QMetaObject::invokeMethod(
            this,
            [this, run, failure, text] {
                if (run == m_run && m_stage != Stage::Idle)
                    fail(failure, text);
            },
            Qt::QueuedConnection);
    };
    if (!url.isValid() || !transportAllowed(url))
        return failLater(Failure::Refused, u"address not allowed: "_s + url.toString());
    if (m_programFile && m_publicKey.trimmed().isEmpty())
        return failLater(Failure::MissingKey, u"no public key for a program file"_s);
    get(url, kMaxFileBytes);
}

void Downloader::abort()
{
    ++m_run;
    m_stage = Stage::Idle;
    if (QNetworkReply *reply = m_reply) {
        // Forgotten and disconnected before the abort, because QNetworkReply::abort emits
        // finished() at once and would otherwise lead back into replyFinished.
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

bool Downloader::mayFollow(const QUrl &url) const
{
    // Compared with the first address, not the previous hop, so https never drops to http, not
    // even for this machine.
    return url.scheme().compare(m_url.scheme(), Qt::CaseInsensitive) == 0 && transportAllowed(url);
}

void Downloader::get(const QUrl &url, qint64 maxBytes)
{
    QNetworkRequest request(url);
    // With this policy a redirect waits until redirectAllowed is emitted, which gives mayFollow
    // its say on each hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    m_maxBytes = maxBytes;
    QNetworkReply *reply = m_net->get(request);
    m_reply = reply;

    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &to) {
        // The target may be relative, so it is resolved against the address that sent it.
        const QUrl next = reply->url().resolved(to);
        if (mayFollow(next))
            emit reply->redirectAllowed();
        else
            fail(Failure::Refused, u"redirect not allowed: "_s + next.toString());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // An announced size ends the transfer early; total is -1 when unknown, and then the
        // received count sets the limit.
        if (received > m_maxBytes || total > m_maxBytes)
            return fail(Failure::Transfer, u"file too large"_s);
        // The body of an error page is no progress.
        if (m_stage == Stage::File && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            emit progress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, &Downloader::replyFinished);
}

void Downloader::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared first, so that the abort inside fail, or the next get, does not touch this reply. It
    // can still be read below, since deleteLater waits for the event loop.
    m_reply = nullptr;
    reply->deleteLater();
    disconnect(reply, nullptr, this, nullptr);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        return fail(Failure::Transfer, reply->errorString());
    if (status != 200)
        return fail(Failure::Transfer, reply->url().toString() + u": HTTP status "_s + QString::number(status));
    const QByteArray body = reply->readAll();
    if (body.size() > m_maxBytes)
        return fail(Failure::Transfer, u"file too large"_s);

    switch (m_stage) {
    case Stage::Idle:
        return;
    case Stage::File:
        m_data = body;
        // The stage has to change before get, because the next reply is judged by it.
        m_stage = Stage::Digest;
        return get(besideUrl(m_url, u".sha256"_s), kMaxSideFileBytes);
    case Stage::Digest:
        if (!digestMatches(m_data, body))
            return fail(Failure::Digest, u"the SHA-256 digest does not match"_s);
        if (!m_programFile)
            return save();
        m_stage = Stage::Signature;
        return get(besideUrl(m_url, u".sig"_s), kMaxSideFileBytes);
    case Stage::Signature:
        if (!signatureMatches(m_data, body, m_publicKey))
            return fail(Failure::Signature, u"the signature does not match the maker's key"_s);
        return save();
    }
}

void Downloader::save()
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a short
    // write leaves the old file in place.
    QSaveFile file(m_target);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_data) != m_data.size() || !file.commit())
        return fail(Failure::Save, m_target + u": "_s + file.errorString());
    if (m_programFile)
        QFile::setPermissions(m_target, QFile::permissions(m_target) | QFile::ExeOwner | QFile::ExeUser);
    m_data.clear();
    // Idle before the signal, so that a slot on finished() finds the downloader free and may start
    // the next file.
    m_stage = Stage::Idle;
    emit finished(true);
}

void Downloader::fail(Failure failure, const QString &text)
{
    // Ends the run first, then stores the reason, so that failure() and errorText() are already
    // set when finished(false) arrives.
    abort();
    m_data.clear();
    m_failure = failure;
    m_errorText = text;
    emit finished(false);
}

QUrl Downloader::makerFileUrl(const InstallSettings &install, const QString &path)
{
    // The slash is added when missing, so a base ending in "/files" and the path "upfile/a.exe"
    // give "/files/upfile/a.exe".
    QString base = install.require(u"Maker"_s, u"DownloadUrl"_s).trimmed();
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + path);
}

QByteArray Downloader::makerPublicKey(const InstallSettings &install)
{
    return pemFromSetting(install.value(u"Maker"_s, u"UpdatePublicKey"_s));
}
