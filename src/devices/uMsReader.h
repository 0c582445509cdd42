#pragma once

#include "devices/DeviceFrames.h"
#include "devices/DeviceTypes.h"
#include "devices/LineKeeper.h"

#include <QObject>
#include <QTimer>

// A card reader on a serial port: assembles the frames the reader sends, one
// event per frame, and drops a frame the line left open for
// kCardFrameSilenceMs (noted in the device log), so that noise never spoils
// the next card. A reader that goes away is opened again by itself
// (LineKeeper).
class TMsReader : public QObject
{
    Q_OBJECT

public:
    TMsReader(std::unique_ptr<SerialTransport> port, const QString &portName, const QString &model,
              DeviceLog log, QObject *parent = nullptr);
    ~TMsReader() override;

    // Opens the port at 9600 baud; false with the reason in errorText().
    bool open();
    QString errorText() const;
    const QString &FCardNo() const { return m_cardNo; }
    LineKeeper &line() { return *m_line; }

signals:
    // A complete frame; the member is not known here (always 0).
    void OnReadDataEvent(const QString &cardNo, int memberId);

private:
    void received(const QByteArray &chunk);
    void silence();
    void lineLost();

    std::unique_ptr<SerialTransport> m_port;
    std::unique_ptr<LineKeeper> m_line;
    QString m_portName;
    QString m_model;
    DeviceLog m_log;
    CardFrameAssembler m_frames;
    QTimer m_silence;
    QString m_cardNo;
};
