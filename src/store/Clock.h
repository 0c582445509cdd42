#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". Screens and services take a Clock so a
// test can pin the date (a Saturday, the last day of a month) without touching
// the system clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // 1 = Sunday ... 7 = Saturday, the order of the weekday letters.
    int weekday() const { return today().dayOfWeek() % 7 + 1; }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};
