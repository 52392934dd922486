/*
 * Runs one IP channel around a shared state c, which the XCMP connection and the RTP services both
 * work on. The constructor fills in the FIFOs before the two parts are made. A start binds the
 * sockets first and then hands over to the connection; when that signals servicesDown, the
 * services disconnect.
 */
#include "terminal/engine/TNetIpChannel.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/TNetXcmpConn.h"

TNetIpChannel::TNetIpChannel(int number, TTermFifoBank *bank, TNetRtpServices::NewSsrc newSsrc, QObject *parent)
    : QObject(parent)
{
    c.number = quint8(number);
    c.xcmpTx = bank->fifo(TTermFifoBank::tx(number));
    c.xcmpRx = bank->fifo(TTermFifoBank::rx(number));
    for (int s = 0; s < TNetChannel::Services; ++s) {
        c.svcRx[s] = bank->fifo(s == 0 ? TTermFifoBank::rxAudio(number) : TTermFifoBank::rx(number, s));
        c.svcTx[s] = s == 0 ? nullptr : bank->fifo(TTermFifoBank::tx(number, s));
    }
    conn = new TNetXcmpConn(c, this);
    rtp = new TNetRtpServices(c, std::move(newSsrc), this);
    connect(conn, &TNetXcmpConn::servicesDown, rtp, &TNetRtpServices::disconnectAll);
}

// QObject would delete its children only after the member c is gone, so they are deleted here.
TNetIpChannel::~TNetIpChannel()
{
    // The parts use the state: they go first.
    delete conn;
    delete rtp;
}

void TNetIpChannel::setRun(bool en)
{
    // Cleared even when the running state does not change, so a repeated call also restarts the
    // retry count.
    c.retries = 0;
    if (en == c.running())
        return;
    conn->cancelRetry();
    if (!en) {
        conn->stop();
        return;
    }
    c.stopping = false;
    bindSockets();
    conn->start();
}

void TNetIpChannel::bindSockets()
{
    QHostAddress local;
    const bool automatic = c.cfg.flags & TTermNetCfg_AutoLocal;
    if (automatic) {
        // When no address is found this is 0, and the sockets then bind to any IPv4 interface.
        const quint32 ip = TNetLocalHost::automatic();
        local = ip ? QHostAddress(ip) : QHostAddress(QHostAddress::AnyIPv4);
    } else {
        local = QHostAddress(c.cfg.localIp);
    }
    // Covers the aborts as well as the binds, since abort() can emit state changes before it
    // returns.
    c.binding = true;
    if (c.xcmpSocket->state() == QAbstractSocket::BoundState)
        c.xcmpSocket->abort();
    bindLocal(c.xcmpSocket, local, automatic ? 0 : c.cfg.localTcpPort, QStringLiteral("XCMP"));
    for (int s = 0; s < TNetChannel::Services; ++s) {
        QUdpSocket *u = c.svcSocket[s];
        // A bound socket cannot be bound again; abort() brings it back to unconnected. A socket in
        // another state, such as connected, keeps its binding.
        if (u->state() == QAbstractSocket::BoundState)
            u->abort();
        if (u->state() == QAbstractSocket::UnconnectedState)
            bindLocal(u, local, automatic ? 0 : c.cfg.localUdpPort[s], QLatin1String(TNetChannel::serviceName(s)));
    }
    c.binding = false;
}

void TNetIpChannel::bindLocal(QAbstractSocket *s, const QHostAddress &local, quint16 port, const QString &service)
{
    // Only an occupied configured port leads to the second attempt; with port 0 the system has
    // already been asked to choose.
    if (s->bind(local, port) || port == 0 || s->error() != QAbstractSocket::AddressInUseError)
        return;
    // A configured port in use: the system chooses one, and the log says so
    // (the settings window still shows the configured one).
    if (s->bind(local, 0))
        emit mes(tr("Канал ") + QString::number(c.number + 1) + tr(", служба ") + service + tr(": локальный порт ")
                 + QString::number(port) + tr(" занят, используется порт ") + QString::number(s->localPort()));
}

void TNetIpChannel::report(TNetReport *r) const
{
    std::memset(r, 0, sizeof *r);
    // The size comes from the report, so its counters must not outgrow those of TNetChannel.
    std::memcpy(r->counters, c.counters, sizeof r->counters);
    r->localIp = c.xcmpSocket->localAddress().toIPv4Address();
    r->peerIp = c.xcmpSocket->peerAddress().toIPv4Address();
    for (int s = 0; s < TNetChannel::Services; ++s) {
        r->localPort[s] = c.svc[s].localPort;
        r->svc[s] = TNetReportService::from(c.svc[s]);
    }
}

void TNetIpChannel::resetCounters()
{
    for (quint32 &k : c.counters)
        k = 0;
}
