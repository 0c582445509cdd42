/*
 * Delivers receipt bytes in one blocking call and keeps nothing between calls. The form of the
 * target picks the route: host and port go over TCP, a terminal goes through the serial port, and
 * the rest is opened as a file. The socket and the serial port buffer their writes and share
 * writeAll() to drain them, while the file is written unbuffered. Each route opens its own device,
 * which closes when the function returns, and failures come back as a text naming the target and
 * the reason.
 */
#include "goods/ReceiptSink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

void setError(QString *error, const QString &text)
{
    // Callers may pass null when they do not want the text.
    if (error)
        *error = text;
}

QString openFailedText(const QString &target, const QString &reason)
{
    // One arg() call fills both places, so a "%2" inside the target is not taken for a
    // placeholder.
    return u"영수증 프린터(%1)를 열 수 없습니다.\n%2"_s.arg(target, reason);
}

QString writeFailedText(const QString &target, const QString &reason)
{
    return u"영수증 프린터(%1)로 보내지 못했습니다.\n%2"_s.arg(target, reason);
}

// "host:port" (also "[::1]:9100"); false for anything that looks like a path.
bool splitHostPort(const QString &target, QString *host, quint16 *port)
{
    if (target.contains(u'/') || target.contains(u'\\'))
        return false;
    // The last colon separates the port, which leaves the colons of an IPv6 address in the host:
    // "[::1]:9100" becomes "::1" and 9100.
    const qsizetype colon = target.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = target.mid(colon + 1).toUInt(&ok);
    // The range check makes the narrowing to quint16 below lossless. "printer:70000" is refused
    // here and is then treated as a path.
    if (!ok || number == 0 || number > 65535)
        return false;
    QString name = target.left(colon);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    // Catches "[]:9100", which is empty once the brackets are gone. The outputs are written only
    // after this last check.
    if (name.isEmpty())
        return false;
    *host = name;
    *port = static_cast<quint16>(number);
    return true;
}

bool isTerminal(const QString &path)
{
#ifdef Q_OS_UNIX
    // O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_NONBLOCK
    // keeps open() from waiting for a carrier. A path that cannot be opened for reading counts as
    // no terminal and takes the file route.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
#else
    // Here the name alone decides; nothing is opened.
    return path.startsWith(u"COM"_s, Qt::CaseInsensitive) || path.startsWith(u"\\\\.\\"_s);
#endif
}

// Writes everything through a device whose writes wait for bytesWritten.
bool writeAll(QIODevice &device, const QByteArray &bytes, QString *reason)
{
    if (device.write(bytes) != bytes.size()) {
        *reason = device.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // One wait may cover just part of the data, hence the loop. The limit holds for the whole
    // drain: if the first wait took 2000 ms, 1000 ms remain.
    while (device.bytesToWrite() > 0) {
        const qint64 left = kReceiptSinkTimeoutMs - timer.elapsed();
        if (left <= 0 || !device.waitForBytesWritten(static_cast<int>(left))) {
            *reason = device.errorString();
            return false;
        }
    }
    return true;
}

bool sendTcp(const QString &target, const QString &host, quint16 port, const QByteArray &bytes, QString *error)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(kReceiptSinkTimeoutMs)) {
        setError(error, openFailedText(target, socket.errorString()));
        return false;
    }
    QString reason;
    if (!writeAll(socket, bytes, &reason)) {
        setError(error, writeFailedText(target, reason));
        return false;
    }
    socket.disconnectFromHost();
    // The socket may already be closed, and then there is nothing to wait for. The result of the
    // wait is ignored because writeAll() has already emptied the socket's buffer.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kReceiptSinkTimeoutMs);
    return true;
}

bool sendSerial(const QString &target, const QByteArray &bytes, int baudRate, QString *error)
{
    QSerialPort port;
    port.setPortName(target);
    if (!port.open(QIODevice::WriteOnly)) {
        setError(error, openFailedText(target, port.errorString()));
        return false;
    }
    port.setBaudRate(baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    QString reason;
    if (!writeAll(port, bytes, &reason)) {
        setError(error, writeFailedText(target, reason));
        return false;
    }
    return true;
}

bool sendFile(const QString &target, const QByteArray &bytes, QString *error)
{
    // An existing device only: a mistyped path must not leave a file behind.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        setError(error, openFailedText(target, file.errorString()));
        return false;
    }
    // Without buffering, the count returned is what the system accepted, so a device error shows
    // here and not at closing.
    if (file.write(bytes) != bytes.size()) {
        setError(error, writeFailedText(target, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool sendReceiptBytes(const QString &target, const QByteArray &bytes, QString *error, int baudRate)
{
    const QString where = target.trimmed();
    if (where.isEmpty()) {
        setError(error, openFailedText(where, u"프린터가 지정되지 않았습니다."_s));
        return false;
    }
    QString host;
    quint16 port = 0;
    // Tested before isTerminal(), which opens the path on Unix. baudRate matters only on the
    // serial route.
    if (splitHostPort(where, &host, &port))
        return sendTcp(where, host, port, bytes, error);
    if (isTerminal(where))
        return sendSerial(where, bytes, baudRate, error);
    return sendFile(where, bytes, error);
}
