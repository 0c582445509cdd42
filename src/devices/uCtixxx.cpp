/*
 * Passes port and log to the shared unit base and the clock to the frame assembler.
 */
#include "devices/uCtixxx.h"

TCTIxxx::TCTIxxx(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, const Clock &clock,
                 QObject *parent)
    : TCidUnit(std::move(port), portName, std::move(log), parent), m_frames(clock)
{
}
