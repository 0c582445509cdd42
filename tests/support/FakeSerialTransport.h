#pragma once

#include "devices/SerialTransport.h"

// A serial line for tests: records how it was opened and what was written,
// and hands in whatever the test feeds as received chunks.
class FakeSerialTransport final : public SerialTransport
{
public:
    bool open(const QString &portName, const SerialLine &line) override
    {
        ++m_opens;
        openedPort = portName;
        openedLine = line;
        m_open = failWith.isEmpty();
        return m_open;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 write(const QByteArray &bytes) override
    {
        written += bytes;
        return bytes.size();
    }
    QString errorText() const override { return failWith; }

    void feed(const QByteArray &chunk) { emit received(chunk); }
    // The device goes away, as a real port reports it.
    void goAway(const QString &reason)
    {
        m_open = false;
        emit lost(reason);
    }
    int opens() const { return m_opens; }

    QString failWith; // non-empty: opening fails with this text
    QString openedPort;
    SerialLine openedLine;
    QByteArray written;

private:
    bool m_open = false;
    int m_opens = 0;
};
