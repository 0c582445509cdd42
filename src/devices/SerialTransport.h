#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Line settings of a serial device.
struct SerialLine
{
    int baudRate = 9600;
    int dataBits = 8;
    enum class Parity { None, Even, Odd } parity = Parity::None;
    int stopBits = 1;
    bool rts = false;
    bool dtr = false;
};

// The byte stream of one serial device. The real one sits on a serial port;
// tests use a fake that records what was written and feeds what was "received".
// Every received chunk is delivered on the thread that owns the object (the
// user-interface thread).
class SerialTransport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SerialTransport() override = default;

    virtual bool open(const QString &portName, const SerialLine &line) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual QString errorText() const = 0;
    // Bytes that have come in but have not reached `received` yet.
    virtual bool hasUndelivered() const { return false; }

signals:
    void received(const QByteArray &chunk);
    // The device went away (an adapter unplugged, the line hung up); the
    // transport has closed itself. Opening it again may find it back.
    void lost(const QString &reason);
};

std::unique_ptr<SerialTransport> makeSerialPortTransport(QObject *parent = nullptr);
