/*
 * Keeps, per name, a count of wrong passwords and the time of the last one, and works out from
 * them how long the next try must wait.
 */
#include "shell/LoginThrottle.h"

#include <algorithm>

int LoginThrottle::waitAfter(int failures)
{
    if (failures < kFreeTries)
        return 0;
    // The cap of 5 keeps the shift small: 8 failures give 32, cut to 30.
    const int doublings = std::min(failures - kFreeTries, 5);
    return std::min(1 << doublings, kLongestWaitSeconds);
}

int LoginThrottle::secondsToWait(const QString &name, const QDateTime &now) const
{
    const auto it = m_records.constFind(name);
    if (it == m_records.constEnd())
        return 0;
    const qint64 waitMs = qint64(waitAfter(it->failures)) * 1000 - it->last.msecsTo(now);
    return waitMs <= 0 ? 0 : int((waitMs + 999) / 1000);
}

void LoginThrottle::failed(const QString &name, const QDateTime &now)
{
    Record &r = m_records[name];
    ++r.failures;
    r.last = now;
}

void LoginThrottle::succeeded(const QString &name)
{
    m_records.remove(name);
}

LoginThrottle &LoginThrottle::ofProgram()
{
    static LoginThrottle throttle;
    return throttle;
}
