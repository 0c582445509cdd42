#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// Keeps the desk program to one instance per user. The first instance holds a
// lock file and listens on a local socket, both in the user's private folder
// (store/OwnUser.h), where no other user can put a file in their way; a later
// one finds the lock, asks the first to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The lock "<key>.lock" and the socket "<key>.sock" in the folder (the
    // private folder when empty).
    explicit SingleInstance(const QString &key, const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance; false when another one runs (it
    // has been asked to come to the front). Without a private folder there is
    // nowhere safe to keep the lock: the start goes on unguarded.
    bool acquire();

    static QString defaultKey();

signals:
    void activationRequested();

private:
    QString m_key;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
