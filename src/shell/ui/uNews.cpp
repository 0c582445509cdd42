/*
 * Fetches a news page in the background and shows it in a modeless dialog that stays hidden until
 * the content has arrived. showNews() returns at once, and the dialog then manages its own
 * lifetime.
 */
#include "shell/ui/uNews.h"

#include "store/uDm.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// https only; plain http is accepted for this machine alone.
bool allowed(const QUrl &url)
{
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QHostAddress host(url.host());
    return url.host() == u"localhost" || host.isLoopback();
}

} // namespace

TFrmNews::TFrmNews(TDm &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"새 소식"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(640, 480);
    m_page = new QTextBrowser(this);
    m_page->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_net = new QNetworkAccessManager(this);
}

void TFrmNews::fetch(const QUrl &url)
{
    QNetworkRequest request(url);
    // Refuses a redirect from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_net->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Reads at most 4 MiB (4194304 bytes); a longer page is cut there. An error or a 15-second
        // timeout gives an empty body.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(4 * 1024 * 1024) : QByteArray();
        if (body.isEmpty()) {
            // A dialog never shown is never closed, so WA_DeleteOnClose cannot free it.
            deleteLater();
            return;
        }
        m_page->setHtml(QString::fromUtf8(body));
        show();
    });
}

void TFrmNews::showNews(TDm &dm, QWidget *parent)
{
    const QUrl url(dm.install().value(u"Maker"_s, u"NewsUrl"_s));
    if (url.isEmpty() || !url.isValid() || !allowed(url))
        return;
    auto *news = new TFrmNews(dm, parent);
    news->fetch(url);
}
