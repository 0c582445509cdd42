/*
 * Builds the request for one page of road-name addresses, fetches it asynchronously and turns the
 * XML reply into an AddressAnswer. AddressFetch::start drops a running request, sends the new one
 * and arms a deadline; the reply, the deadline, the size cap or a queued early failure then leads
 * to finish, which clears the state through abort before it emits finished. m_reply marks the
 * request in flight and m_run changes with each abort, so late events of a dropped request go
 * nowhere. A start gives at most one finished, and none after abort.
 */
#include "office/AddressSearch.h"

#include "store/InstallSettings.h"
#include "store/NetLookup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kRequestPath = QByteArrayLiteral(
    "/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
    "getNewAddressListAreaCdSearchAll");


// Text that is not a whole number counts as 0, so a malformed count does not fail the answer: " 12
// " gives 12, "12a" gives 0.
int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

AddressService AddressService::fromInstall(const InstallSettings &install)
{
    return {install.require(u"Address"_s, u"ServiceUrl"_s).trimmed(),
            install.require(u"Address"_s, u"ServiceKey"_s).trimmed()};
}

QByteArray formEncode(const QString &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // One byte grows to three at most, so the loop never has to reallocate.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would index kHex out of range
        // after the shift.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
            || QByteArrayView("!$'()*-.@_").contains(c)) {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            // High half first, then low half: "가" is EA B0 80 in UTF-8 and becomes "%EA%B0%80"; a
            // literal '%' becomes "%25".
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        }
    }
    return out;
}

QByteArray requestUrl(const QString &base, const QString &key, int page, const QString &words)
{
    QByteArray url = base.trimmed().toUtf8();
    while (url.endsWith('/'))
        url.chop(1);
    // The key goes in unchanged because it is stored percent-encoded; encoding it again would turn
    // "%2B" into "%252B". The page size is written out here, so a change must also reach
    // AddressFetch::kCountPerPage.
    return url + kRequestPath + "?ServiceKey=" + key.toUtf8() + "&countPerPage=50&currentPage="
           + QByteArray::number(page) + "&srchwrd=" + formEncode(words);
}

AddressAnswer parseAddressAnswer(const QByteArray &xml)
{
    AddressAnswer answer;
    QXmlStreamReader reader(xml);
    // Starts from a fresh answer, so rows and counts read before the error are dropped.
    const auto failed = [&reader] {
        AddressAnswer broken;
        broken.failure = u"주소 검색 서비스의 응답을 읽을 수 없습니다. 올바른 XML 문서가 아닙니다 (%1행 %2열: %3)."_s.arg(
            QString::number(reader.lineNumber()), QString::number(reader.columnNumber()), reader.errorString());
        return broken;
    };

    if (!reader.readNextStartElement())
        return failed();
    while (reader.readNextStartElement()) {
        if (reader.name() == u"cmmMsgHeader"_s) {
            // The header's children in order; the service's message stands two
            // places after "successYN".
            QList<std::pair<QString, QString>> children;
            while (reader.readNextStartElement()) {
                const QString name = reader.name().toString();
                children.append({name, reader.readElementText(QXmlStreamReader::IncludeChildElements)});
            }
            // A header cut short refuses nothing: the answer is broken.
            if (reader.hasError())
                return failed();
            for (qsizetype i = 0; i < children.size(); ++i) {
                const auto &[name, text] = children.at(i);
                if (name == u"successYN"_s && text.trimmed() == u"N"_s) {
                    answer.refused = true;
                    // With successYN at index 3 the message is taken from index 5; with only five
                    // children there is none and the general text below is used.
                    answer.serviceMessage = i + 2 < children.size() ? children.at(i + 2).second.trimmed() : QString();
                    if (answer.serviceMessage.isEmpty())
                        answer.serviceMessage = u"주소 검색 서비스가 요청을 처리하지 못했습니다."_s;
                    // Address elements may have come before the header, and a refused answer must
                    // carry no rows.
                    answer.rows.clear();
                    break;
                }
                if (name == u"totalCount"_s)
                    answer.totalCount = numberOf(text);
                else if (name == u"totalPage"_s)
                    answer.totalPage = numberOf(text);
                else if (name == u"currentPage"_s)
                    answer.currentPage = numberOf(text);
            }
            if (answer.refused)
                break;
        } else if (reader.name() == u"newAddressListAreaCdSearchAll"_s) {
            QStringList texts;
            while (reader.readNextStartElement())
                texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
            // The children are taken by position, not by name: zip code, road address, lot
            // address. value() gives an empty text for a child that is absent.
            answer.rows.append({texts.value(0).left(7), texts.value(1).left(200), texts.value(2).left(100)});
        } else {
            reader.skipCurrentElement();
        }
    }
    if (answer.refused) {
        // The message ends the request; what follows is not read.
        return answer;
    }
    // The rest of the document must be there as well: a cut answer lists nothing.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return failed();
    return answer;
}

AddressLines splitRoadAddress(const QString &text)
{
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return {text, {}};
    return {text.left(open), text.mid(open)};
}

AddressFetch::AddressFetch(QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        // Rounds up to full seconds, at least 1: 8000 ms gives 8, 1500 ms gives 2.
        const int seconds = qMax(1, (m_timeoutMs + 999) / 1000);
        AddressAnswer answer;
        answer.failure =
            u"주소 검색 서비스가 %1초 안에 응답하지 않았습니다. (%2)"_s.arg(QString::number(seconds), m_where);
        finish(answer);
    });
}

AddressFetch::~AddressFetch()
{
    abort();
}

void AddressFetch::abort()
{
    // Invalidates a failure that failLater has queued but not yet delivered.
    ++m_run;
    m_deadline->stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // QNetworkReply::abort emits finished at once. Clearing m_reply and disconnecting first
        // keeps that signal from entering replyFinished and reporting a request that was dropped.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

bool AddressFetch::isRunning() const
{
    return !m_reply.isNull();
}

void AddressFetch::failLater(const QString &text)
{
    // The queued call reports only if no abort or start came in between. It lets start return
    // before finished is emitted, as the header promises.
    const int run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run, text] {
            if (run != m_run)
                return;
            AddressAnswer answer;
            answer.failure = text;
            finish(answer);
        },
        Qt::QueuedConnection);
}

void AddressFetch::start(const AddressService &service, int page, const QString &words)
{
    abort();
    const QUrl url = QUrl::fromEncoded(requestUrl(service.url, service.key, page, words), QUrl::StrictMode);
    // The query carries the service key, so it is cut off before the address is kept for messages.
    m_where = url.isValid() ? url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                            : u"?"_s;
    if (!url.isValid() || !transportAllowed(url)) {
        QUrl shown(service.url);
        return failLater(u"주소 검색 서비스의 주소가 올바르지 않습니다 (https 주소만 사용할 수 있습니다): %1"_s.arg(
            shown.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)));
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Follows redirects, but not from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_net->get(request);
    m_reply = reply;
    // The transfer timeout above only notices a connection that stands still; this timer also ends
    // a reply that keeps trickling in.
    m_deadline->start(m_timeoutMs);

    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The total is -1 while the length is unknown, so the bytes received are checked as well.
        // A declared length above the cap ends the request early.
        if (received > m_maxBytes || total > m_maxBytes) {
            AddressAnswer answer;
            answer.failure = u"주소 검색 서비스의 응답이 너무 큽니다 (%1 MB 초과). (%2)"_s.arg(
                QString::number(double(m_maxBytes) / (1024 * 1024), 'g', 3), m_where);
            finish(answer);
        }
    });
    connect(reply, &QNetworkReply::finished, this, &AddressFetch::replyFinished);
}

void AddressFetch::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // The status is 0 when no HTTP response arrived, which leaves the case to the error branch. An
    // HTTP error is handled first because Qt sets error() for it too, and the status says more.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    AddressAnswer answer;
    if (status != 0 && status != 200) {
        answer.failure = u"주소 검색 서비스가 오류로 응답했습니다: HTTP %1 (%2)"_s.arg(QString::number(status), m_where);
    } else if (reply->error() != QNetworkReply::NoError) {
        // Qt's own error text names the whole address, the key included: the
        // message is ours.
        switch (reply->error()) {
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            answer.failure = u"주소 검색 서비스가 제시간에 응답하지 않았습니다. (%1)"_s.arg(m_where);
            break;
        case QNetworkReply::SslHandshakeFailedError:
            answer.failure = u"주소 검색 서비스와 보안 연결을 맺지 못했습니다. (%1)"_s.arg(m_where);
            break;
        default:
            answer.failure = u"주소 검색 서비스에 연결할 수 없습니다. 네트워크 연결을 확인하세요. (%1, 오류 %2)"_s.arg(
                m_where, QString::number(int(reply->error())));
            break;
        }
    } else {
        const QByteArray body = reply->readAll();
        // Checks the cap again on the complete body, before any of it is parsed.
        if (body.size() > m_maxBytes)
            answer.failure = u"주소 검색 서비스의 응답이 너무 큽니다. (%1)"_s.arg(m_where);
        else
            answer = parseAddressAnswer(body);
    }
    finish(answer);
}

void AddressFetch::finish(AddressAnswer answer)
{
    // Must come before the signal: a receiver then sees isRunning() false and can call start from
    // its slot without the new request being aborted here.
    abort();
    emit finished(answer);
}
