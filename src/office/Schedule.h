#pragma once

// The day memos of the schedule calendar: TB_SCHEDULE holds at most one row
// per day, SDDATE being the day as the text yyyymmdd.

#include "store/FbClient.h"

#include <QDate>
#include <QMap>
#include <QString>

class Schedule
{
public:
    explicit Schedule(const fb::Attachment &db);

    // The memos of the month's days that have a row (an empty memo included).
    QMap<QDate, QString> memosOf(int year, int month) const;

    // Changes the memo of the day's row, or adds a row for the day, and
    // commits. An empty memo keeps the row. A memo longer than its column is
    // refused with the message that says so.
    void save(const QDate &day, const QString &memo) const;

    // Deletes the day's row (nothing when it has none) and commits.
    void remove(const QDate &day) const;

private:
    const fb::Attachment &m_db;
};
