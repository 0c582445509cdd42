#pragma once

#include "devices/SerialTransport.h"

#include <QString>

#include <functional>
#include <memory>

// Where the device objects write what they receive: the main window's device
// log, which keeps the lines only while it is shown.
using DeviceLog = std::function<void(const QString &line)>;
// Makes the byte stream of a device: a real serial port, or a fake in tests.
using TransportFactory = std::function<std::unique_ptr<SerialTransport>()>;

// The line settings of the devices: 8 data bits, no parity, 1 stop bit, RTS
// raised, DTR not, no handshake.
inline SerialLine deviceLine(int baudRate)
{
    SerialLine line;
    line.baudRate = baudRate;
    line.rts = true;
    line.dtr = false;
    return line;
}
