#include "backup/FtpUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// A server that stops answering, or a transfer that stops moving, ends the
// run instead of holding the desk.
constexpr long kServerReplySeconds = 60;
constexpr long kStalledSeconds = 60;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name (labels of letters, digits and hyphens) or a dotted IPv4
// address; anything else would change the meaning of the address.
bool isHostName(const QString &host)
{
    static const QRegularExpression name(
        u"^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"_s);
    return host.size() <= 253 && name.match(host).hasMatch();
}

struct Session
{
    FtpUpload &owner;
    QFile *file = nullptr;
    bool loggedIn = false;
    bool encrypted = false;
    bool accountAsked = false;
    qint64 lastSent = -1;
};

// The server's replies, as the library passes them on: they tell when the
// login went through (230), when the session switched to TLS (234) and when
// the server wants an account (332).
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *s = static_cast<Session *>(user);
    const QByteArray reply(data, qsizetype(size));
    if (reply.startsWith("234")) {
        s->encrypted = true;
    } else if (reply.startsWith("230") && !s->loggedIn) {
        s->loggedIn = true;
        if (s->owner.onConnected)
            s->owner.onConnected();
    } else if (reply.startsWith("332") && !s->accountAsked) {
        s->accountAsked = true;
        if (s->owner.onAccountRequested)
            s->owner.onAccountRequested();
    }
    return 0;
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QFile *>(user);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(n);
}

int onTransferInfo(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto *s = static_cast<Session *>(user);
    if (s->owner.onProgress && s->file && sent != s->lastSent) {
        s->lastSent = sent;
        s->owner.onProgress(qint64(sent), s->file->size());
    }
    return 0;
}

} // namespace

FtpResult FtpUpload::upload(const FtpAccount &account, const QString &localFile, const QString &remoteName,
                            int connectSeconds)
{
    using Status = FtpResult::Status;
    FtpResult result;
    const QString host = account.host.trimmed();
    if (!isHostName(host) || account.port < 1 || account.port > 65535) {
        result.status = Status::ConnectFailed;
        result.detail = u"not a host name or port: %1:%2"_s.arg(host).arg(account.port);
        return result;
    }

    initCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.status = Status::ConnectFailed;
        result.detail = u"the FTP library could not start"_s;
        return result;
    }
    CURL *c = curl.get();

    QFile file(localFile);
    const bool haveFile = QFileInfo(localFile).isFile() && file.open(QIODevice::ReadOnly);
    Session session{*this};

    // "%2F" makes the first step a change to the root folder "/"; the file
    // name goes in encoded, so no character of it can start another command.
    QByteArray url = "ftp://" + host.toLatin1() + ':' + QByteArray::number(account.port) + "/%2F/";
    if (haveFile)
        url += QUrl::toPercentEncoding(remoteName);

    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, account.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L); // plain passive mode (PASV)
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);  // binary (TYPE I)
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    // TLS 1.2 at most: over TLS 1.3 this libcurl can close an upload's data
    // connection before the server has read the last records, and the file
    // arrives cut short while the transfer counts as done.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
    if (!account.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(account.caFile).constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, connectSeconds)));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kServerReplySeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &session);
    if (haveFile) {
        session.file = &file;
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(c, CURLOPT_READDATA, &file);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &session);
    } else {
        // Connect, log in and change to "/" only: the operator learns of a
        // server problem before the missing file.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    }

    const CURLcode code = curl_easy_perform(c);
    result.encrypted = session.encrypted;
    if (code != CURLE_OK)
        result.detail = QString::fromUtf8(errors[0] ? errors : curl_easy_strerror(code)).trimmed();

    const bool loggedIn = session.loggedIn || code == CURLE_OK;
    if (code == CURLE_LOGIN_DENIED) {
        result.status = Status::LoginFailed;
    } else if (!loggedIn && (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE)) {
        result.status = Status::CertificateUntrusted;
    } else if (!loggedIn && (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_USE_SSL_FAILED)) {
        result.status = Status::TlsFailed;
    } else if (!loggedIn) {
        result.status = Status::ConnectFailed;
    } else if (!haveFile) {
        result.status = Status::MissingFile;
        result.detail = u"local file missing or unreadable: %1"_s.arg(localFile);
    } else if (code != CURLE_OK) {
        result.status = Status::UploadFailed;
    }
    return result;
}
