#pragma once

// The postal road-name address search: the request to the public address
// service, the reading of its XML answer and the split of a road-name address
// into the two address lines of a form.
//
// The fetch is Qt Network, as the downloader: asynchronous (the dialog stays
// responsive), https only (plain http only to this machine, for tests), with a
// deadline of a few seconds for the whole answer and a cap on its size. The
// service key travels in the query of the request; no message built here
// names the query, so the key never reaches the operator or a log.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class InstallSettings;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One match of the service, texts cut to the sizes of the result list.
struct AddressRow
{
    QString zipcode;   // 7 characters at most
    QString roadJuso;  // 200
    QString bunjiJuso; // 100
};

struct AddressAnswer
{
    QList<AddressRow> rows;
    int totalCount = 0;
    int totalPage = 0;
    int currentPage = 0;
    // The service said "successYN" N: its own message (rows stay empty).
    bool refused = false;
    QString serviceMessage;
    // Nothing usable arrived (no connection, time-out, HTTP error, not XML, ...):
    // a message for the operator; rows stay empty.
    QString failure;

    bool ok() const { return !refused && failure.isEmpty(); }
};

// Where the service lives and the key it issued ([Address] of install.conf).
struct AddressService
{
    QString url; // "https://host[:port]" without the request path
    QString key; // as stored: already percent-encoded

    // Throws MissingSetting when either value is missing.
    static AddressService fromInstall(const InstallSettings &install);
};

// UTF-8, byte by byte: A-Z a-z 0-9 and ! $ ' ( ) * - . @ _ stay, a blank
// becomes '+', every other byte "%XX".
QByteArray formEncode(const QString &text);

// base + the request path + ?ServiceKey=<key>&countPerPage=50&currentPage=<page>&srchwrd=<words, form-encoded>.
QByteArray requestUrl(const QString &base, const QString &key, int page, const QString &words);

// Reads the whole answer. A document that is not XML or ends early is a
// failure: nothing of it is listed.
AddressAnswer parseAddressAnswer(const QByteArray &xml);

struct AddressLines
{
    QString line1;
    QString line2;
};

// Line 1 is the text before the first '(' as it is, line 2 the text from that
// '(' to the end; without '(' the whole text is line 1.
AddressLines splitRoadAddress(const QString &text);

// One request at a time; a new request drops the one still running.
class AddressFetch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCountPerPage = 50;
    static constexpr int kDefaultTimeoutMs = 8000;
    static constexpr qint64 kDefaultMaxBytes = 2 * 1024 * 1024;

    explicit AddressFetch(QObject *parent = nullptr);
    ~AddressFetch() override;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

    // Asks for one page; ends with finished(), never before start returns.
    void start(const AddressService &service, int page, const QString &words);
    void abort();
    bool isRunning() const;

signals:
    void finished(const AddressAnswer &answer);

private:
    void replyFinished();
    void finish(AddressAnswer answer);
    void failLater(const QString &text);

    QNetworkAccessManager *m_net;
    QTimer *m_deadline;
    QPointer<QNetworkReply> m_reply;
    QString m_where; // host and path, for messages
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxBytes = kDefaultMaxBytes;
    int m_run = 0;
};
