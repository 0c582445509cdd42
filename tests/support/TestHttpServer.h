#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <map>
#include <optional>

// A small HTTP/1.1 server on 127.0.0.1 for tests: one request per connection,
// the files of a map, 404 for anything else.
class TestHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // for a redirect
        int delayMs = 0;     // the answer leaves this long after the request arrived
    };

    TestHttpServer();

    QString url(const QString &path) const;
    // The file and its published SHA-256 digest beside it ("<path>.sha256").
    void publish(const QByteArray &path, const QByteArray &data);

    std::map<QByteArray, Reply> files;
    int requests = 0;
    // Asked first with the whole request target (path and query); no answer
    // falls through to the files.
    std::function<std::optional<Reply>(const QByteArray &target)> handler;
    // The request line and headers of every request, in order.
    QList<QByteArray> requestHeads;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
};
