#pragma once

#include "devices/DeviceTypes.h"
#include "devices/SerialTransport.h"

#include <QObject>
#include <QTimer>

// Keeps a serial device's line: when the device goes away (an adapter
// unplugged, the line hung up), tries to open the same port again every few
// seconds, and tells when the line is lost and when it reads again (also in
// the device log). A port that could not be opened at the start is not tried
// again.
class LineKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRetryMs = 3000;

    LineKeeper(SerialTransport &port, DeviceLog log, QObject *parent = nullptr);

    bool open(const QString &portName, const SerialLine &line);
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    void lost(const QString &reason);
    void restored();

private:
    void portLost(const QString &reason);
    void retry();

    SerialTransport &m_port;
    DeviceLog m_log;
    QString m_portName;
    SerialLine m_line;
    QTimer m_retry;
    bool m_lost = false;
};
