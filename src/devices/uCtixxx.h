#pragma once

#include "devices/uSeeId.h"

// Frames between STX and ETX, marked "I" in their second character, at 19200 baud.
class TCTIxxx final : public TCidUnit
{
    Q_OBJECT

public:
    TCTIxxx(std::unique_ptr<SerialTransport> port, const QString &portName, DeviceLog log, const Clock &clock,
            QObject *parent = nullptr);

protected:
    CidFeed feed(const QByteArray &chunk) override { return m_frames.feed(chunk); }
    void resetFeed() override { m_frames.reset(); }

private:
    CtiFrameAssembler m_frames;
};
