#pragma once

// The caller-ID object: opens the unit of the configured model, finds the
// member of each calling number and tells the main window.

#include "devices/DeviceTypes.h"

#include <QDateTime>
#include <QObject>

class LineKeeper;
class TCidUnit;
class TDm;

class TCidInfo : public QObject
{
    Q_OBJECT

public:
    TCidInfo(TDm &dm, const QString &confFileName, DeviceLog log, TransportFactory transports = {},
             QObject *parent = nullptr);
    ~TCidInfo() override;

    // The member of a telephone number (mobile numbers by HP, others by the
    // home and then the office number); 0 when none.
    int FindCustomerbyTel(const QString &tel);

    const QString &Model() const { return m_model; }
    const QString &Comport() const { return m_comport; }
    bool PortReady() const { return m_portReady; }
    bool State() const { return m_state; }
    // The unit's line; null without a unit.
    LineKeeper *line() const;

signals:
    void OnCidDataEvent(const QDateTime &readDateTime, const QString &tel, int custId);
    // The unit went away (working false, once per loss, after the message) or
    // reads again.
    void lineChanged(bool working);

private:
    void callCame(const QDateTime &time, const QString &tel);

    TDm &m_dm;
    QString m_model = QStringLiteral("NONE");
    QString m_comport = QStringLiteral("NONE");
    bool m_portReady = false;
    bool m_state = false;
    TCidUnit *m_unit = nullptr;
};
