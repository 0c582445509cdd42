/*
 * Runs a caller-ID unit on its serial port. Received bytes go to the subclass's feed(), which
 * returns log lines and finished calls; the lines are logged first, then each call is emitted.
 * When the line is lost, the half-built report is discarded.
 */
#include "devices/uSeeId.h"

// The line keeper is given the log before it is moved into m_log; this relies on m_line being
// declared ahead of m_log.
TCidUnit::TCidUnit(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, QObject *parent)
    : QObject(parent), m_port(std::move(port)), m_line(std::make_unique<LineKeeper>(*m_port, log)),
      m_portName(portName), m_log(std::move(log))
{
    connect(m_port.get(), &SerialTransport::received, this, &TCidUnit::received);
    connect(m_line.get(), &LineKeeper::lost, this, [this] { resetFeed(); });
}

TCidUnit::~TCidUnit()
{
    if (m_port)
        m_port->close();
}

bool TCidUnit::open(int baudRate)
{
    m_ready = m_line->open(m_portName, deviceLine(baudRate));
    return m_ready;
}

QString TCidUnit::errorText() const
{
    return m_port->errorText();
}

void TCidUnit::received(const QByteArray &chunk)
{
    const CidFeed result = feed(chunk);
    if (m_log) {
        for (const QString &line : result.log)
            m_log(line);
    }
    for (const CidCall &call : result.calls)
        emit OnDataEvent(call.time, call.tel);
}

TSeeid::TSeeid(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, const Clock &clock,
               QObject *parent)
    : TCidUnit(std::move(port), portName, std::move(log), parent), m_reports(clock)
{
}
