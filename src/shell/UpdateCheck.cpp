#include "shell/UpdateCheck.h"

#include "store/NetLookup.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "pomi.update")

constexpr qint64 kMaxInfoBytes = 16 * 1024;
constexpr int kMaxRedirects = 5;

} // namespace

UpdateCheck::UpdateCheck(QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { end(Outcome::Failed, u"no answer in time"_s); });
}

UpdateCheck::~UpdateCheck()
{
    if (QNetworkReply *reply = m_reply) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateCheck::start(const QUrl &infoUrl, int ownVersion)
{
    if (m_running)
        return;
    m_running = true;
    m_url = infoUrl;
    m_ownVersion = ownVersion;
    m_info = {};
    if (!transportAllowed(infoUrl)) {
        QMetaObject::invokeMethod(
            this, [this] { end(Outcome::Failed, u"address not allowed"_s); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(infoUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(m_deadlineMs);
    QNetworkReply *reply = m_net->get(request);
    m_reply = reply;
    m_deadline->start(m_deadlineMs);

    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &to) {
        const QUrl next = reply->url().resolved(to);
        if (next.scheme().compare(m_url.scheme(), Qt::CaseInsensitive) == 0 && transportAllowed(next))
            emit reply->redirectAllowed();
        else
            end(Outcome::Failed, u"redirect not allowed: "_s + next.toString());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > kMaxInfoBytes || total > kMaxInfoBytes)
            end(Outcome::Failed, u"information file too large"_s);
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateCheck::replyFinished);
}

void UpdateCheck::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        return end(Outcome::Failed, reply->errorString());
    if (status != 200)
        return end(Outcome::Failed, u"HTTP status "_s + QString::number(status));
    const QByteArray body = reply->read(kMaxInfoBytes + 1);
    if (body.size() > kMaxInfoBytes)
        return end(Outcome::Failed, u"information file too large"_s);
    const std::optional<UpdateInfo> info = parseUpdateInfo(body);
    if (!info)
        return end(Outcome::Failed, u"no [Update] Version in the information file"_s);
    m_info = *info;
    end(offersUpdate(m_info, m_ownVersion) ? Outcome::Newer : Outcome::Current);
}

void UpdateCheck::end(Outcome outcome, const QString &logText)
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline->stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_outcome = outcome;
    if (outcome == Outcome::Failed)
        qCWarning(lcUpdate).noquote() << "update check of" << m_url.toString() << "failed:" << logText;
    emit finished(outcome);
}
