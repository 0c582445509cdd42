#include "devices/LineKeeper.h"

LineKeeper::LineKeeper(SerialTransport &port, QObject *parent) : QObject(parent), m_port(port)
{
    m_retry.setInterval(kRetryMs);
    connect(&m_port, &SerialTransport::lost, this, &LineKeeper::portLost);
    connect(&m_retry, &QTimer::timeout, this, &LineKeeper::retry);
}

bool LineKeeper::open(const QString &portName, const SerialLine &line)
{
    m_portName = portName;
    m_line = line;
    return m_port.open(portName, line);
}

void LineKeeper::portLost(const QString &reason)
{
    if (m_lost)
        return;
    m_lost = true;
    m_port.close();
    m_retry.start();
    emit lost(reason);
}

void LineKeeper::retry()
{
    if (!m_port.open(m_portName, m_line))
        return;
    m_lost = false;
    m_retry.stop();
    emit restored();
}
