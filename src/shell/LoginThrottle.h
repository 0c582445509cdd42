#pragma once

// Wrong passwords at the login: the first three for a name cost nothing;
// after them each further try for that name waits longer, 1 s after the third
// wrong one, then 2 s, 4 s and so on up to 30 s. A right password clears the
// name. Times come from the caller's Clock, so nothing here sleeps.

#include <QDateTime>
#include <QHash>
#include <QString>

class LoginThrottle
{
public:
    static constexpr int kFreeTries = 3;
    static constexpr int kLongestWaitSeconds = 30;

    // The wait after the given number of wrong passwords in a row, in seconds.
    static int waitAfter(int failures);

    // Whole seconds a try for the name must still wait at `now` (rounded up);
    // 0 when it may go.
    int secondsToWait(const QString &name, const QDateTime &now) const;
    void failed(const QString &name, const QDateTime &now);
    void succeeded(const QString &name);

    // The one of the running program, which every login dialog shares.
    static LoginThrottle &ofProgram();

private:
    struct Record
    {
        int failures = 0;
        QDateTime last;
    };
    QHash<QString, Record> m_records;
};
