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

QList<CallRecord> recentCalls(const fb::Attachment &db);
// Writes the call in a transaction of its own; returns its id.
int addCall(const fb::Attachment &db, const QDateTime &time, const QString &tel);
