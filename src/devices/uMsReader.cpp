#include "devices/uMsReader.h"

TMsReader::TMsReader(std::unique_ptr<SerialTransport> port, const QString &portName, const QString &model,
                     DeviceLog log, QObject *parent)
    : QObject(parent), m_port(std::move(port)), m_line(std::make_unique<LineKeeper>(*m_port, log)),
      m_portName(portName), m_model(model), m_log(std::move(log))
{
    connect(m_port.get(), &SerialTransport::received, this, &TMsReader::received);
    connect(m_line.get(), &LineKeeper::lost, this, &TMsReader::lineLost);
    m_silence.setSingleShot(true);
    m_silence.setInterval(kCardFrameSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &TMsReader::silence);
}

TMsReader::~TMsReader()
{
    if (m_port)
        m_port->close();
}

bool TMsReader::open()
{
    return m_line->open(m_portName, deviceLine(9600));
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
    if (m_frames.pending().isEmpty())
        m_silence.stop();
    else
        m_silence.start();
    for (const QString &frame : feed.frames) {
        m_cardNo = frame;
        emit OnReadDataEvent(frame, 0);
    }
}

void TMsReader::lineLost()
{
    // What was half read before the line went is not the start of the next card.
    m_silence.stop();
    const std::optional<QString> dropped = m_frames.dropPending();
    if (dropped && m_log)
        m_log(*dropped);
}

void TMsReader::silence()
{
    // Bytes that came before the silence ended but wait in the event queue
    // (the desk was busy) belong to the frame: no silence yet.
    if (m_port->hasUndelivered()) {
        m_silence.start();
        return;
    }
    const std::optional<QString> dropped = m_frames.dropPending();
    if (dropped && m_log)
        m_log(*dropped);
}
