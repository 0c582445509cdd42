#pragma once

// The card reader object: reads the reader settings, opens the serial reader,
// cuts the card number out of each frame, finds the member and tells the main
// window.

#include "devices/DeviceTypes.h"

#include <QObject>

class LineKeeper;
class TDm;
class TMsReader;

class TReaderInfo : public QObject
{
    Q_OBJECT

public:
    TReaderInfo(TDm &dm, const QString &confFileName, DeviceLog log, TransportFactory transports = {},
                QObject *parent = nullptr);
    ~TReaderInfo() override;

    // The member holding the card; 0 when nobody does (or the look-up failed).
    int FindCustomerbyCard(const QString &cardNo);

    const QString &FModel() const { return m_model; }
    const QString &FComport() const { return m_comport; }
    int FTrimLeftStr() const { return m_left; }
    int FCardNoLength() const { return m_length; }
    bool FState() const { return m_state; }
    bool portOpen() const { return m_portOpen; }
    // The serial reader's line; null without a serial reader.
    LineKeeper *line() const;

signals:
    void OnReadDataEvent(const QString &cardNo, int memberId);
    // The reader went away (working false, once per loss, after the message)
    // or reads again.
    void lineChanged(bool working);

private:
    void frameRead(const QString &frame);

    TDm &m_dm;
    QString m_model = QStringLiteral("NONE");
    QString m_comport = QStringLiteral("NONE");
    int m_left = 0;
    int m_length = 7;
    bool m_state = true;
    bool m_portOpen = false;
    bool m_warningOpen = false; // a dormant card's warning is on the screen
    TMsReader *m_reader = nullptr;
};
