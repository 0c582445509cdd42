#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <map>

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
    };

    TestHttpServer();

    QString url(const QString &path) const;
    // The file and its published SHA-256 digest beside it ("<path>.sha256").
    void publish(const QByteArray &path, const QByteArray &data);

    std::map<QByteArray, Reply> files;
    int requests = 0;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
};
