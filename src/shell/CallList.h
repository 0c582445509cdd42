#pragma once

#include "store/FbClient.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Incoming telephone calls: the hundred newest, and a new one written at once.
struct CallRecord
{
    int id = 0;
    QDateTime time;
    QString tel;
};

class CallList
{
public:
    explicit CallList(const fb::Attachment &db);

    // The hundred newest calls, newest first.
    QList<CallRecord> recent() const;
    // Writes the call in a transaction of its own; returns its id.
    int add(const QDateTime &time, const QString &tel) const;

private:
    const fb::Attachment &m_db;
};
