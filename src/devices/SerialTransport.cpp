#include "devices/SerialTransport.h"

#include <QSerialPort>

namespace {

class SerialPortTransport final : public SerialTransport
{
public:
    explicit SerialPortTransport(QObject *parent) : SerialTransport(parent)
    {
        // Chunks are handed on from the event loop, not from inside the port's
        // signal: a handler that opens a question runs a nested event loop,
        // and the port does not signal again from inside its own signal, so
        // what arrives meanwhile would wait, unread, for the next card.
        connect(&m_port, &QSerialPort::readyRead, this, [this] {
            const QByteArray chunk = m_port.readAll();
            ++m_inFlight;
            QMetaObject::invokeMethod(
                this,
                [this, chunk] {
                    --m_inFlight;
                    emit received(chunk);
                },
                Qt::QueuedConnection);
        });
        // A device that disappears while open is a resource error; a line
        // that hangs up (a pseudo-terminal whose other end closed) is a read
        // error that comes again at once, without end. Either way the port
        // would stay open on a device that reads nothing more: it is closed,
        // and the device's keeper opens it again once it is back.
        connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || !m_port.isOpen())
                return;
            const QString reason = m_port.errorString();
            m_port.close();
            // After the chunks read before it.
            QMetaObject::invokeMethod(this, [this, reason] { emit lost(reason); }, Qt::QueuedConnection);
        });
    }

    bool open(const QString &portName, const SerialLine &line) override
    {
        // QSerialPort refuses to open a port that is already open, so a repeated call closes it
        // first.
        m_port.close();
        m_port.setPortName(portName);
        m_port.setBaudRate(line.baudRate);
        m_port.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits));
        switch (line.parity) {
        case SerialLine::Parity::None:
            m_port.setParity(QSerialPort::NoParity);
            break;
        case SerialLine::Parity::Even:
            m_port.setParity(QSerialPort::EvenParity);
            break;
        case SerialLine::Parity::Odd:
            m_port.setParity(QSerialPort::OddParity);
            break;
        }
        // Any count other than 2 gives one stop bit.
        m_port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port.open(QIODevice::ReadWrite))
            return false;
        // RTS and DTR can only be driven on an open port, hence after open().
        m_port.setRequestToSend(line.rts);
        m_port.setDataTerminalReady(line.dtr);
        return true;
    }

    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    qint64 write(const QByteArray &bytes) override { return m_port.write(bytes); }
    QString errorText() const override { return m_port.errorString(); }
    bool hasUndelivered() const override { return m_inFlight > 0 || (m_port.isOpen() && m_port.bytesAvailable() > 0); }

private:
    QSerialPort m_port;
    int m_inFlight = 0; // chunks read and handed on, not yet delivered
};

} // namespace

std::unique_ptr<SerialTransport> makeSerialPortTransport(QObject *parent)
{
    return std::make_unique<SerialPortTransport>(parent);
}
