/*
 * Feeds the chunks of a card reader's port to a frame assembler, logs the lines it returns and
 * announces a completed frame.
 */
#include "devices/uMsReader.h"

TMsReader::TMsReader(std::unique_ptr<SerialTransport> port, const QString &portName, const QString &model,
                     DeviceLog log, QObject *parent)
    : QObject(parent), m_port(std::move(port)), m_portName(portName), m_model(model), m_log(std::move(log))
{
    // The port parameter was moved from above, so the connection has to use m_port.
    connect(m_port.get(), &SerialTransport::received, this, &TMsReader::received);
}

TMsReader::~TMsReader()
{
    if (m_port)
        m_port->close();
}

bool TMsReader::open()
{
    return m_port->open(m_portName, deviceLine(9600));
}

QString TMsReader::errorText() const
{
    return m_port->errorText();
}

void TMsReader::received(const QByteArray &chunk)
{
    const CardFeed feed = m_frames.feed(chunk);
    if (m_log) {
        for (const QString &line : feed.log)
            m_log(line);
    }
    // A frame may take several chunks; until one is complete, m_cardNo keeps the previous frame.
    if (feed.frame) {
        m_cardNo = *feed.frame;
        emit OnReadDataEvent(m_cardNo, 0);
    }
}
