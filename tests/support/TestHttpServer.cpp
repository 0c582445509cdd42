/*
 * Answers HTTP requests from a handler or a map of files, on a port the system picks. Each new
 * connection goes to serve(), which gathers the request, notes it, chooses a reply and closes the
 * connection. All of it runs on Qt signals, so the thread that owns the server must keep its event
 * loop turning while a client waits.
 */
#include "support/TestHttpServer.h"

#include <QCryptographicHash>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

TestHttpServer::TestHttpServer()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString TestHttpServer::url(const QString &path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
}

void TestHttpServer::publish(const QByteArray &path, const QByteArray &data)
{
    files[path] = {200, data, {}};
    files[path + ".sha256"] = {200, QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() + '\n', {}};
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // A request may arrive in pieces; the socket's property holds what came so far.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // The blank line ends the headers. The flag keeps bytes that arrive later, for instance
        // during a delay, from causing a second answer.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        ++requests;
        requestHeads.append(request.left(request.indexOf("\r\n\r\n")));
        // "GET /a?b=1 HTTP/1.1" gives "/a?b=1"; a line without a second word gives an empty path.
        const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
        std::optional<Reply> handled = handler ? handler(path) : std::nullopt;
        const auto found = files.find(path);
        const Reply reply = handled ? *handled : found != files.end() ? found->second : Reply{404, "not found", {}};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status)
                          + (reply.status == 200 ? " OK" : reply.status == 404 ? " Not Found" : " Found")
                          + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                          + "\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        const QByteArray answer = head + "\r\n" + reply.body;
        if (reply.delayMs > 0) {
            // With the socket as context, the timer is dropped if the socket is deleted first.
            QTimer::singleShot(reply.delayMs, socket, [socket, answer] {
                socket->write(answer);
                socket->disconnectFromHost();
            });
            return;
        }
        socket->write(answer);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    });
}
