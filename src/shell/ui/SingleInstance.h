#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// Keeps the desk program to one instance per user. The first instance holds a
// lock file and listens on a local socket; a later one finds the lock, asks
// the first to come to the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance; false when another one runs (it
    // has been asked to come to the front).
    bool acquire();

    static QString defaultKey();

signals:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
