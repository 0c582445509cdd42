#pragma once

// The caller-ID units on a serial port. Each turns what the unit sends into
// calls: the time of the call and the (normalised) number.

#include "devices/DeviceFrames.h"
#include "devices/DeviceTypes.h"
#include "devices/LineKeeper.h"

#include <QDateTime>
#include <QObject>

class Clock;

class TCidUnit : public QObject
{
    Q_OBJECT

public:
    TCidUnit(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, QObject *parent);
    ~TCidUnit() override;

    bool open(int baudRate);
    QString errorText() const;
    bool FPortReady() const { return m_ready; }
    // Opens the unit's port again by itself when the unit goes away.
    LineKeeper &line() { return *m_line; }

signals:
    void OnDataEvent(const QDateTime &readDateTime, const QString &tel);

protected:
    virtual CidFeed feed(const QByteArray &chunk) = 0;
    // What was half received when the unit went away is not the start of the next call.
    virtual void resetFeed() = 0;

private:
    void received(const QByteArray &chunk);

    std::unique_ptr<SerialTransport> m_port;
    std::unique_ptr<LineKeeper> m_line;
    QString m_portName;
    DeviceLog m_log;
    bool m_ready = false;
};

// Reports ending in "End\r\n" with "Time:" and "Number:" lines, at 9600 baud.
class TSeeid final : public TCidUnit
{
    Q_OBJECT

public:
    TSeeid(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, const Clock &clock,
           QObject *parent = nullptr);

protected:
    CidFeed feed(const QByteArray &chunk) override { return m_reports.feed(chunk); }
    void resetFeed() override { m_reports.reset(); }

private:
    SeeidReportAssembler m_reports;
};
