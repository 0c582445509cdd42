/*
 * Lets the lock file alone decide who is first; the socket only carries the wake-up call. The
 * loser of the lock connects as a client for a moment, while the winner becomes the server and
 * emits activationRequested() for each connection, without reading what was sent.
 */
#include "shell/ui/SingleInstance.h"

#include "store/OwnUser.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance(const QString &key, const QString &folder, QObject *parent)
    : QObject(parent), m_key(key), m_folder(folder.isEmpty() ? ownPrivateFolder() : folder)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    return u"pomispt-%1"_s.arg(::getuid());
}

bool SingleInstance::acquire()
{
    if (m_folder.isEmpty()) {
        qWarning("no private folder for the single-instance lock");
        return true;
    }
    const QDir folder(m_folder);
    const QString socketPath = folder.filePath(m_key + u".sock"_s);
    m_lock = std::make_unique<QLockFile>(folder.filePath(m_key + u".lock"_s));
    // Age alone never makes the lock stale, so an instance left running for days keeps it.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) {
            socket.write("activate\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    // Holding the lock means a socket file still here was left by an ended instance; listen()
    // would fail on it.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            emit activationRequested();
        }
    });
    m_server->listen(socketPath);
    return true;
}
