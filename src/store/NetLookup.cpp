/*
 * Translates between host names and IPv4 addresses, and decides which URLs may be contacted. The
 * lookups block the calling thread until the resolver answers, and report failure as empty text.
 */
#include "store/NetLookup.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString dotted(const QHostAddress &a)
{
    const quint32 v = a.toIPv4Address();
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

} // namespace

QString GetLocalIP()
{
    // The first IPv4 address that is not loopback wins, in the order the system lists them. Only
    // without one is the machine's own name resolved.
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return dotted(a);
    }
    return GetIPFromHostName(QHostInfo::localHostName());
}

QString GetIPFromHostName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QHostInfo info = QHostInfo::fromName(trimmed);
    if (info.error() != QHostInfo::NoError)
        return {};
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return dotted(a);
    }
    return {};
}

QString GetHostNameFromIP(const QString &ip)
{
    QHostAddress address;
    if (!address.setAddress(ip.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    const QHostInfo info = QHostInfo::fromName(address.toString());
    // When no name is found, Qt returns the address itself as the host name, which counts as a
    // failure here.
    if (info.error() != QHostInfo::NoError || info.hostName() == address.toString())
        return {};
    return info.hostName();
}

bool transportAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return !url.host().isEmpty();
    if (scheme != u"http"_s)
        return false;
    if (url.host().compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(url.host()) && address.isLoopback();
}
