/*
 * Turns a transport's loss signal into a retry loop: portLost starts the timer, every tick of
 * retry opens the remembered port with the remembered line settings, and the first success stops
 * it.
 */
#include "devices/LineKeeper.h"

using namespace Qt::StringLiterals;

LineKeeper::LineKeeper(SerialTransport &port, DeviceLog log, QObject *parent)
    : QObject(parent), m_port(port), m_log(std::move(log))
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
    // A further loss reported before a reopening succeeds belongs to the same outage, so it is
    // neither logged nor signalled again.
    if (m_lost)
        return;
    m_lost = true;
    m_port.close();
    m_retry.start();
    if (m_log)
        m_log(u"연결 끊김 : "_s + m_portName + u" ("_s + reason + u')');
    emit lost(reason);
}

void LineKeeper::retry()
{
    if (!m_port.open(m_portName, m_line))
        return;
    m_lost = false;
    m_retry.stop();
    if (m_log)
        m_log(u"다시 연결됨 : "_s + m_portName);
    emit restored();
}
