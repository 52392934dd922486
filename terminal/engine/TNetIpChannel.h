#pragma once

#include <QObject>
#include <QString>

#include "terminal/engine/TNetChannel.h"
#include "terminal/engine/TNetRtpServices.h"

class QAbstractSocket;
class QHostAddress;
class TNetXcmpConn;
class TTermFifoBank;
struct TNetReport;

// One IP channel of the network engine: its state and counters, its XCMP
// connection and its five services. Starting binds every socket of the
// channel to the configured local address and ports.
class TNetIpChannel : public QObject
{
    Q_OBJECT
public:
    TNetIpChannel(int number, TTermFifoBank *bank, TNetRtpServices::NewSsrc newSsrc, QObject *parent);
    ~TNetIpChannel() override;

    const TNetChannel &state() const { return c; }
    TNetXcmpConn *xcmp() const { return conn; }
    TNetRtpServices *services() const { return rtp; }

    void setCfg(const TTermNetCfg &cfg) { c.cfg = cfg; }
    void setRun(bool en);
    // The channel's network report (counters, addresses, services).
    void report(TNetReport *r) const;
    void resetCounters();

signals:
    void mes(QString s);

private:
    void bindSockets();
    void bindLocal(QAbstractSocket *s, const QHostAddress &local, quint16 port, const QString &service);

    TNetChannel c;
    TNetXcmpConn *conn;
    TNetRtpServices *rtp;
};
