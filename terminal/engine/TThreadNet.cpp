#include "terminal/engine/TThreadNet.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetDatagram.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TNetTrace.h"
#include "terminal/engine/TTermNetCfgText.h"

namespace {
const int RtcpTickMs = 1000;
// Datagrams read per readyRead at most; the socket tells again for the rest.
const int MaxDatagramsPerRead = 256;
// Body limit of an XCMP message to send; one more byte tells a longer one.
const quint16 XcmpTxMax = TNetXcmpReader::MaxBody;
const char *const ServiceNames[TNetChannel::Services] = {"AUDIO", "ARS", "TMS", "LOCATION",
                                                         "TELEMETRY"};

// The far side of a connected service socket refused a datagram or is not
// reachable (an ICMP report; the toolkit reads an unreachable host or network
// as NetworkError): it may be restarting, so the service goes on.
bool farSideAway(const QUdpSocket *u)
{
    return u->state() == QAbstractSocket::ConnectedState &&
           (u->error() == QAbstractSocket::ConnectionRefusedError ||
            u->error() == QAbstractSocket::NetworkError);
}
} // namespace

// Delivers received XCMP bodies of one channel.
class TThreadNet::XcmpSink : public TNetXcmpReader::Sink
{
public:
    XcmpSink(TThreadNet *net, TNetChannel &c) : net(net), c(c) {}
    void message(const quint8 *body, quint16 len) override
    {
        c.counters[TNetChannel::XcmpReceived] += 1;
        c.counters[TNetChannel::XcmpBytesReceived] += len;
        net->traceXcmp(c, TNetTrace::Received, body, len);
        c.xcmpRx->Put(body, len);
    }
    void dropped(quint16) override { c.counters[TNetChannel::XcmpTooLong] += 1; }

private:
    TThreadNet *net;
    TNetChannel &c;
};

TThreadNet::TThreadNet(TK526 *main, TTermFifoBank *bank, QObject *owner)
    : QThread(owner), main(main), bank(bank), audTx(bank->fifo(TTermFifoBank::TxAudio))
{
    qRegisterMetaType<TNetSts_Enum>("TNetSts_Enum");
    qRegisterMetaType<TTermNetCfg>("TTermNetCfg");
    qRegisterMetaType<TNetRtpTarget>("TNetRtpTarget");
    for (int n = 0; n < Channels; ++n) {
        TNetChannel &c = ch[n];
        c.number = quint8(n);
        c.xcmpTx = bank->fifo(TTermFifoBank::tx(n));
        c.xcmpRx = bank->fifo(TTermFifoBank::rx(n));
        c.xcmpSocket = new QTcpSocket(this);
        c.stopTimer = new QTimer(this);
        c.stopTimer->setObjectName(QStringLiteral("stopTimer%1").arg(n));
        c.stopTimer->setSingleShot(true);
        c.stopTimer->setInterval(StopTimeoutMs);
        c.retryTimer = new QTimer(this);
        c.retryTimer->setObjectName(QStringLiteral("retryTimer%1").arg(n));
        c.retryTimer->setSingleShot(true);
        for (int s = 0; s < TNetChannel::Services; ++s) {
            c.svc[s].index = quint8(s);
            c.svcRx[s] = bank->fifo(s == 0 ? TTermFifoBank::rxAudio(n) : TTermFifoBank::rx(n, s));
            c.svcTx[s] = s == 0 ? nullptr : bank->fifo(TTermFifoBank::tx(n, s));
            c.svcSocket[s] = new QUdpSocket(this);
            c.rtcpTimer[s] = new QTimer(this);
            c.rtcpTimer[s]->setInterval(RtcpTickMs);
            c.rtcpTimer[s]->setSingleShot(false);
        }
        route(n);
    }
    connect(audTx, &TFifo::Data, this, &TThreadNet::audTxp);
}

TThreadNet::~TThreadNet()
{
    // The sockets report their close while they are deleted; nobody listens.
    for (TNetChannel &c : ch) {
        c.xcmpSocket->disconnect(this);
        delete c.xcmpSocket;
        for (int s = 0; s < TNetChannel::Services; ++s) {
            c.svcSocket[s]->disconnect(this);
            delete c.svcSocket[s];
        }
    }
}

void TThreadNet::route(int n)
{
    TNetChannel &c = ch[n];
    QTcpSocket *x = c.xcmpSocket;
    connect(x, &QTcpSocket::connected, this, [this, n] { xcmpConnect(n); });
    connect(x, &QTcpSocket::disconnected, this, [this, n] { xcmpDisconnect(n); });
    connect(c.stopTimer, &QTimer::timeout, this, [this, n] { stopOverdue(n); });
    connect(c.retryTimer, &QTimer::timeout, this, [this, n] { retryDue(n); });
    connect(x, &QTcpSocket::errorOccurred, this, [this, n] { xcmpError(n); });
    connect(x, &QTcpSocket::readyRead, this, [this, n] { xcmpRx(n); });
    connect(c.xcmpTx, &TFifo::Data, this, [this, n] { xcmpTxp(n); });
    for (int s = 0; s < TNetChannel::Services; ++s) {
        const int id = n << 8 | s;
        QUdpSocket *u = c.svcSocket[s];
        connect(u, &QUdpSocket::connected, this, [this, id] { rtpConnect(id); });
        connect(u, &QUdpSocket::disconnected, this, [this, id] { rtpDisconnect(id); });
        connect(u, &QUdpSocket::errorOccurred, this, [this, id] { rtpError(id); });
        connect(u, &QUdpSocket::readyRead, this, [this, id] { rtpRx(id); });
        connect(c.rtcpTimer[s], &QTimer::timeout, this, [this, id] { rtpTmr(id); });
        if (c.svcTx[s])
            connect(c.svcTx[s], &TFifo::Data, this, [this, id] { appTxp(id); });
        c.svcRx[s]->Run(true);
        if (c.svcTx[s])
            c.svcTx[s]->Run(true);
    }
    c.xcmpTx->Run(true);
    c.xcmpRx->Run(true);
}

void TThreadNet::setCfg(uchar num, TTermNetCfg cfg)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    ch[num].cfg = cfg;
    getCfg(num);
}

void TThreadNet::getCfg(uchar num)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    const TNetChannel &c = ch[num];
    emit stsCfg(num, c.cfg.flags & TTermNetCfg_Enabled, TTermNetCfgText::name(c.cfg));
}

void TThreadNet::setRun(uchar num, bool en)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    TNetChannel &c = ch[num];
    c.retries = 0;
    if (en) {
        if (c.running())
            return;
        cancelRetry(c);
        c.stopping = false;
        bindSockets(c);
        c.flags |= TNetChannel::Running;
        c.xcmp.reset();
        connectXcmp(c);
    } else {
        if (!c.running())
            return;
        cancelRetry(c);
        stop(c);
    }
}

void TThreadNet::stop(TNetChannel &c)
{
    if (c.xcmpSocket->state() == QAbstractSocket::ConnectedState) {
        c.stopping = true;
        c.stopTimer->start();
        c.xcmpSocket->disconnectFromHost(); // xcmpDisconnect clears running
    } else {
        c.xcmpSocket->abort();
        c.flags &= quint8(~TNetChannel::Running);
    }
    disconnectServices(c);
}

void TThreadNet::disconnectServices(TNetChannel &c)
{
    for (QUdpSocket *u : c.svcSocket)
        if (u->state() == QAbstractSocket::ConnectedState)
            u->disconnectFromHost();
}

void TThreadNet::clearServices(TNetChannel &c)
{
    for (TNetService &v : c.svc) {
        v.clear();
        c.rtcpTimer[v.index]->stop();
    }
}

void TThreadNet::bindSockets(TNetChannel &c)
{
    QHostAddress local;
    const bool automatic = c.cfg.flags & TTermNetCfg_AutoLocal;
    if (automatic) {
        const quint32 ip = TNetLocalHost::automatic();
        local = ip ? QHostAddress(ip) : QHostAddress(QHostAddress::AnyIPv4);
    } else {
        local = QHostAddress(c.cfg.localIp);
    }
    c.binding = true;
    if (c.xcmpSocket->state() == QAbstractSocket::BoundState)
        c.xcmpSocket->abort();
    bindLocal(c, c.xcmpSocket, local, automatic ? 0 : c.cfg.localTcpPort, QStringLiteral("XCMP"));
    for (int s = 0; s < TNetChannel::Services; ++s) {
        QUdpSocket *u = c.svcSocket[s];
        if (u->state() == QAbstractSocket::BoundState)
            u->abort();
        if (u->state() == QAbstractSocket::UnconnectedState)
            bindLocal(c, u, local, automatic ? 0 : c.cfg.localUdpPort[s], QLatin1String(ServiceNames[s]));
    }
    c.binding = false;
}

void TThreadNet::bindLocal(const TNetChannel &c, QAbstractSocket *s, const QHostAddress &local, quint16 port,
                           const QString &service)
{
    if (s->bind(local, port) || port == 0 || s->error() != QAbstractSocket::AddressInUseError)
        return;
    // A configured port in use: the system chooses one, and the log says so
    // (the settings window still shows the configured one).
    if (s->bind(local, 0))
        emit mes(tr("Канал ") + QString::number(c.number + 1) + tr(", служба ") + service + tr(": локальный порт ")
                 + QString::number(port) + tr(" занят, используется порт ") + QString::number(s->localPort()));
}

void TThreadNet::connectXcmp(TNetChannel &c)
{
    const QString host = TTermNetCfgText::host(c.cfg);
    emit mes(tr("Устанавливается TCP соединение с контроллером ") + host + QStringLiteral("[") +
             QString::number(c.cfg.ctrlTcpPort) + QStringLiteral("]"));
    c.xcmpSocket->connectToHost(host, c.cfg.ctrlTcpPort, QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
}

qint64 TThreadNet::nowMs()
{
    return TNetClock::instance()->now().toMSecsSinceEpoch();
}

int TThreadNet::retryDelayMs(int retry)
{
    int ms = RetryFirstDelayMs;
    for (int k = 1; k < retry && ms < RetryMaxDelayMs; ++k)
        ms *= 2;
    return ms < RetryMaxDelayMs ? ms : RetryMaxDelayMs;
}

void TThreadNet::waitRetry(TNetChannel &c)
{
    c.retryDelayMs = retryDelayMs(c.retries + 1);
    c.retryAt = nowMs() + c.retryDelayMs;
    c.retryTimer->start(c.retryDelayMs);
}

void TThreadNet::cancelRetry(TNetChannel &c)
{
    c.retryTimer->stop();
    c.retryPending = false;
}

void TThreadNet::retryDue(int num)
{
    TNetChannel &c = ch[num];
    c.retryTimer->stop();
    if (!c.retryPending)
        return;
    // The engine's clock decides; a clock set back meanwhile counts as due.
    const qint64 left = c.retryAt - nowMs();
    if (left > 0 && left <= c.retryDelayMs) {
        c.retryTimer->start(int(left));
        return;
    }
    c.retryPending = false;
    if (!c.running() || c.xcmpSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    c.retries += 1;
    emit mes(tr("Повторная попытка установить ТСР соединение: ") + QString::number(c.retries));
    connectXcmp(c);
}

void TThreadNet::audRun(uchar num, bool en)
{
    assertOwnThread();
    setBit(&audMask, num, en);
}

void TThreadNet::setBit(quint16 *mask, uchar num, bool en)
{
    if (!validChannel(num))
        return;
    if (en)
        *mask |= quint16(1u << num);
    else
        *mask &= quint16(~(1u << num));
}

void TThreadNet::audPtt(uchar, bool) {}

void TThreadNet::txpSync(uchar) {}

QString TThreadNet::endpoints(const QAbstractSocket *s) const
{
    return TNetIpv4::text(s->localAddress().toIPv4Address()) + QStringLiteral("[") +
           QString::number(s->localPort()) + QStringLiteral("] <=> ") +
           TNetIpv4::text(s->peerAddress().toIPv4Address()) + QStringLiteral("[") +
           QString::number(s->peerPort()) + QStringLiteral("]");
}

void TThreadNet::xcmpConnect(int num)
{
    TNetChannel &c = ch[num];
    c.counters[TNetChannel::XcmpConnects] += 1;
    c.connectedAt = nowMs();
    c.xcmp.reset();
    emit mes(tr("Открыто соединение c контроллером, служба ") + QStringLiteral("XCMP ") +
             endpoints(c.xcmpSocket));
    emit setSts(c.number, NetSts_On);
}

void TThreadNet::stopOverdue(int num)
{
    // A peer that never takes the close would keep the socket closing and
    // the channel on until TCP gives up: "off" and a new "on" did nothing.
    TNetChannel &c = ch[num];
    if (!c.stopping || c.xcmpSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    emit mes(tr("Соединение XCMP не закрыто за ") + QString::number(StopTimeoutMs) + tr(" мс, разорвано: ")
             + endpoints(c.xcmpSocket));
    c.xcmpSocket->abort();      // reports the close through xcmpDisconnect when it was still open
    if (c.stopping) {
        c.flags &= quint8(~TNetChannel::Running);
        c.stopping = false;
        c.xcmp.reset();
        disconnectServices(c);
        emit setSts(c.number, NetSts_Off);
    }
}

void TThreadNet::xcmpDisconnect(int num)
{
    TNetChannel &c = ch[num];
    c.stopTimer->stop();
    c.connectedAt = -1;
    emit mes(tr("Закрыто соединение службы ") + QStringLiteral("XCMP ") + endpoints(c.xcmpSocket));
    disconnectServices(c);
    if (!c.retryPending) {
        c.flags &= quint8(~TNetChannel::Running);
        c.stopping = false;
    }
    c.xcmp.reset();
    emit setSts(c.number, NetSts_Off);
}

void TThreadNet::xcmpError(int num)
{
    TNetChannel &c = ch[num];
    QTcpSocket *x = c.xcmpSocket;
    if (x->error() == QAbstractSocket::AddressInUseError)
        return;
    emit mes(tr("Ошибка службы ") + QStringLiteral("XCMP") + QStringLiteral(": ") + x->errorString());
    if (c.binding) {
        // A failed bind does not stop the start: the connection goes on unbound.
        x->abort();
        return;
    }
    if (c.connectedAt >= 0 && nowMs() - c.connectedAt >= ConnectionHeldMs)
        c.retries = 0; // a connection that held earns its retries back
    c.connectedAt = -1;
    const bool retry =
        c.running() && !c.stopping && !c.retryPending && c.retries < TNetChannel::MaxRetries;
    if (retry)
        c.retryPending = true; // keeps the channel running through the close below
    x->abort();
    if (!c.running() || c.stopping)
        return;
    if (retry) {
        waitRetry(c);
        return;
    }
    if (c.retryPending)
        return; // a retry is already on its way
    emit mes(tr("Не удалось установить TCP соединение по каналу ") + QString::number(num + 1) +
             QStringLiteral("=>") + x->peerAddress().toString() + QStringLiteral(" [") +
             QString::number(x->peerPort()) + QStringLiteral("]"));
    c.retries = 0;
    cancelRetry(c);
    stop(c);
}

void TThreadNet::xcmpRx(int num)
{
    TNetChannel &c = ch[num];
    if (c.xcmpSocket->state() != QAbstractSocket::ConnectedState)
        return;
    XcmpSink sink(this, c);
    c.xcmp.read(c.xcmpSocket, &sink);
}

void TThreadNet::xcmpTxp(int num)
{
    TNetChannel &c = ch[num];
    quint8 buf[2 + XcmpTxMax + 1];
    for (;;) {
        quint16 len = XcmpTxMax + 1;
        if (!c.xcmpTx->Get(buf + 2, &len))
            return;
        if (len > XcmpTxMax)
            continue; // longer than a body may be: dropped, never sent cut
        if (c.xcmpSocket->state() != QAbstractSocket::ConnectedState)
            continue;
        putBe16(buf, len);
        if (c.xcmpSocket->write(reinterpret_cast<const char *>(buf), len + 2) != len + 2)
            continue;
        c.counters[TNetChannel::XcmpSent] += 1;
        c.counters[TNetChannel::XcmpBytesSent] += quint32(len) + 2;
        traceXcmp(c, TNetTrace::Sent, buf, len + 2);
    }
}

QString TThreadNet::serviceErrorText(const TNetChannel &c, const QAbstractSocket *s) const
{
    QString text;
    for (const TNetService &v : c.svc)
        if (v.remotePort == s->peerPort() && v.localPort == s->localPort())
            text += QLatin1String(ServiceNames[v.index]) + QLatin1Char(' ');
    return text;
}

void TThreadNet::rtpError(int num)
{
    TNetChannel &c = ch[num >> 8];
    QUdpSocket *u = c.svcSocket[num & 0xFF];
    // TemporaryError: a read found no datagram (see rtpRx).
    if (u->error() == QAbstractSocket::AddressInUseError || u->error() == QAbstractSocket::TemporaryError)
        return;
    if (farSideAway(u)) {
        logRefused(c, u); // the socket, its services and counters stay
        return;
    }
    emit mes(tr("Ошибка службы ") + serviceErrorText(c, u) + QStringLiteral(": ") + u->errorString());
    u->abort();
}

void TThreadNet::logRefused(TNetChannel &c, const QUdpSocket *u)
{
    int s = 0;
    while (s < TNetChannel::Services - 1 && c.svcSocket[s] != u)
        ++s;
    const qint64 now = nowMs();
    const qint64 since = now - c.refusedLogAt[s];
    if (c.refusedLogged[s] && since >= 0 && since < RefusedLogMs)
        return;
    c.refusedLogged[s] = true;
    c.refusedLogAt[s] = now;
    emit mes(tr("Ошибка службы ") + serviceErrorText(c, u) + QStringLiteral(": ") + u->errorString());
}

void TThreadNet::rstRep(uchar num)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    for (quint32 &k : ch[num].counters)
        k = 0;
}

void TThreadNet::reqRep(uchar num)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    const TNetChannel &c = ch[num];
    TNetReport r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(r.counters, c.counters, sizeof r.counters);
    r.localIp = c.xcmpSocket->localAddress().toIPv4Address();
    r.peerIp = c.xcmpSocket->peerAddress().toIPv4Address();
    for (int s = 0; s < TNetChannel::Services; ++s) {
        r.localPort[s] = c.svc[s].localPort;
        r.svc[s] = TNetReportService::from(c.svc[s]);
    }
    bank->fifo(TTermFifoBank::netReport(num))->Put(&r, sizeof r);
}

void TThreadNet::runTrcNet(uchar num, bool en)
{
    assertOwnThread();
    setBit(&trcNetMask, num, en);
}

void TThreadNet::runTrcRad(uchar num, bool en)
{
    assertOwnThread();
    setBit(&trcRadMask, num, en);
}

void TThreadNet::traceXcmp(const TNetChannel &c, quint8 dir, const quint8 *data, int len)
{
    if (!(trcRadMask & (1u << c.number)))
        return;
    emit xcmpTrc(c.number, TNetTrace::record(TNetClock::instance()->now().time(), dir, data, len));
}

void TThreadNet::traceApp(const TNetChannel &c, quint8 dir, const quint8 *data, int len)
{
    if (!(trcNetMask & (1u << c.number)))
        return;
    emit appTrc(c.number, TNetTrace::record(TNetClock::instance()->now().time(), dir, data, len));
}

quint32 TThreadNet::rtpNow()
{
    return TNetClock::rtpTime(TNetClock::instance()->now().time());
}

quint64 TThreadNet::ntpNow()
{
    return TNetClock::ntpTime(TNetClock::instance()->now());
}

quint32 TThreadNet::newSsrc() const
{
    for (;;) {
        const quint32 v = QRandomGenerator::global()->generate();
        if (v == 0)
            continue;
        bool taken = false;
        for (const TNetChannel &c : ch)
            for (const TNetService &s : c.svc)
                taken = taken || s.ownSsrc == v;
        if (!taken)
            return v;
    }
}

QString TThreadNet::serviceText(const TNetChannel &c, const QAbstractSocket *s) const
{
    QString text;
    for (const TNetService &v : c.svc)
        if (v.remotePort != 0 && v.remotePort == s->peerPort())
            text += QLatin1String(ServiceNames[v.index]) + QLatin1Char(' ');
    return text;
}

void TThreadNet::rtpDst(uchar num, TNetRtpTarget dst)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    TNetChannel &c = ch[num];
    for (QUdpSocket *u : c.svcSocket) {
        if (u->state() == QAbstractSocket::ConnectedState)
            u->disconnectFromHost();
        else if (u->state() == QAbstractSocket::HostLookupState ||
                 u->state() == QAbstractSocket::ConnectingState)
            u->abort(); // an earlier description still being connected
    }
    clearServices(c);
    for (TNetService &v : c.svc) {
        const TNetRtpEntry &e = dst.entry[v.index];
        v.ownPt = quint8(TNetRtpPacket::PtDynamic + v.index);
        v.txSeq = 1;
        v.ownSsrc = newSsrc();
        v.remotePort = e.port;
        v.remotePt = e.payloadType;
        v.remoteSsrc = e.ssrc;
    }
    c.toConnect = 0;
    c.connected = 0;
    bool chosen[TNetChannel::Services] = {};
    for (int s = 0; s < TNetChannel::Services; ++s) {
        chosen[s] = s == 0;
        if (s > 0 && c.svc[s].remotePort != 0) {
            chosen[s] = true;
            for (int e = 0; e < s; ++e)
                chosen[s] = chosen[s] && c.svc[e].remotePort != c.svc[s].remotePort;
        }
        if (chosen[s])
            c.toConnect += 1;
    }
    const QString host = TTermNetCfgText::host(c.cfg);
    for (int s = 0; s < TNetChannel::Services; ++s) {
        if (!chosen[s])
            continue;
        emit mes(tr("Устанавливается RTP соединение с контроллером ") + host + QStringLiteral("[") +
                 QString::number(c.svc[s].remotePort) + QStringLiteral("]"));
        c.svcSocket[s]->connectToHost(host, c.svc[s].remotePort, QIODevice::ReadWrite,
                                      QAbstractSocket::IPv4Protocol);
    }
}

void TThreadNet::rtpConnect(int num)
{
    TNetChannel &c = ch[num >> 8];
    const QUdpSocket *u = c.svcSocket[num & 0xFF];
    emit mes(tr("Открыто соединение c контроллером, служба ") + serviceText(c, u) + endpoints(u));
    if (c.connected >= c.toConnect)
        return;
    c.connected += 1;
    if (c.connected != c.toConnect)
        return;
    TNetRtpTarget src;
    for (TNetService &v : c.svc) {
        if (v.remotePort == 0) {
            src.entry[v.index] = TNetRtpEntry();
            v.rtcpPeriod = 0;
            continue;
        }
        v.localPort = 0;
        for (const QUdpSocket *w : c.svcSocket) {
            if (w->peerPort() == v.remotePort) {
                v.localPort = w->localPort();
                break;
            }
        }
        TNetRtpEntry &e = src.entry[v.index];
        e.payloadType = v.ownPt;
        e.reserved = 0;
        e.port = v.localPort;
        e.ssrc = v.ownSsrc;
        v.rtcpPeriod = c.cfg.rtcpTimer[v.index];
        v.rtcpCountdown = v.rtcpPeriod;
        c.rtcpTimer[v.index]->start(RtcpTickMs);
    }
    emit rtpSrc(c.number, src);
}

void TThreadNet::rtpDisconnect(int num)
{
    TNetChannel &c = ch[num >> 8];
    const QUdpSocket *u = c.svcSocket[num & 0xFF];
    const QString text = serviceText(c, u);
    for (TNetService &v : c.svc) {
        if (v.remotePort != 0 && v.remotePort == u->peerPort()) {
            v.clear();
            c.rtcpTimer[v.index]->stop();
        }
    }
    emit mes(tr("Закрыто соединение службы ") + text + endpoints(u));
    if (c.connected == 0)
        return;
    c.connected -= 1;
    if (c.connected > 0)
        return;
    clearServices(c);
    emit rtpSrc(c.number, TNetRtpTarget());
}

void TThreadNet::rtpRx(int num)
{
    TNetChannel &c = ch[num >> 8];
    QUdpSocket *u = c.svcSocket[num & 0xFF];
    int k = 0;
    for (; k < MaxDatagramsPerRead && u->hasPendingDatagrams(); ++k) {
        const qint64 n = u->readDatagram(reinterpret_cast<char *>(rxBuf), sizeof rxBuf);
        if (n <= 0) {
            emit mes(QStringLiteral("Udp Error"));
            if (u->state() == QAbstractSocket::UnconnectedState)
                return;
            continue;
        }
        receive(c, u, int(n));
    }
    if (k == 0 && u->state() == QAbstractSocket::ConnectedState) {
        // Woken with no datagram: the far side's refusal (ICMP), used up by
        // the check above. The toolkit tells of the next datagram only after
        // a read, so read once (nothing there: a TemporaryError).
        const qint64 n = u->readDatagram(reinterpret_cast<char *>(rxBuf), sizeof rxBuf);
        if (n > 0)
            receive(c, u, int(n));
    }
}

void TThreadNet::receive(TNetChannel &c, const QUdpSocket *u, int n)
{
    traceApp(c, TNetTrace::Received, rxBuf, n);
    TNetDatagram::Kind kind;
    const int s = TNetDatagram::route(c.svc, u->peerPort(), rxBuf, n, &kind);
    if (s < 0)
        return;
    if (kind == TNetDatagram::Rtcp) {
        TNetRtcpPacket::receive(c.svc[s], rxBuf, n, rtpNow());
        return;
    }
    TNetRtpPacket::Payload p;
    if (TNetRtpPacket::receive(c.svc[s], rxBuf, n, rtpNow(), &p) != TNetRtpPacket::Deliver)
        return;
    if (s != 0) {
        c.svcRx[s]->Put(p.data, quint16(p.len));
        return;
    }
    quint8 record[AudioRecordMax];
    c.svcRx[0]->Put(record, quint16(TNetRtpPacket::audioRecord(p, record)));
}

QUdpSocket *TThreadNet::sendSocket(const TNetChannel &c, const TNetService &v) const
{
    for (QUdpSocket *u : c.svcSocket)
        if (u->state() == QAbstractSocket::ConnectedState && u->peerPort() == v.remotePort &&
            u->localPort() == v.localPort)
            return u;
    return nullptr;
}

bool TThreadNet::writeService(TNetChannel &c, QUdpSocket *u, const quint8 *data, int len)
{
    const char *d = reinterpret_cast<const char *>(data);
    if (u->write(d, len) == len)
        return true;
    // A refusal of an earlier datagram fails this write and is used up by
    // it (the toolkit may not tell which error it was): once more.
    if (farSideAway(u))
        logRefused(c, u);
    return u->write(d, len) == len;
}

void TThreadNet::sendRtp(TNetChannel &c, int s, quint8 pt, quint32 ts, const quint8 *payload, int len)
{
    TNetService &v = c.svc[s];
    if (v.remotePort == 0 || len > ServiceTxMax)
        return;
    QUdpSocket *u = sendSocket(c, v);
    if (!u)
        return;
    TNetRtpPacket::header(txBuf, pt, quint16(v.txSeq), ts, v.remoteSsrc);
    if (payload != txBuf + TNetRtpPacket::HeaderBytes)
        std::memmove(txBuf + TNetRtpPacket::HeaderBytes, payload, size_t(len));
    const int total = TNetRtpPacket::HeaderBytes + len;
    if (!writeService(c, u, txBuf, total))
        return;
    v.txSeq += 1;
    v.txPackets += 1;
    v.txBytes += quint32(total);
    traceApp(c, TNetTrace::Sent, txBuf, total);
}

void TThreadNet::appTxp(int num)
{
    TNetChannel &c = ch[num >> 8];
    const int s = num & 0xFF;
    quint8 *payload = txBuf + TNetRtpPacket::HeaderBytes;
    for (;;) {
        quint16 len = ServiceTxMax + 1;
        if (!c.svcTx[s]->Get(payload, &len))
            return;
        if (len > ServiceTxMax)
            continue; // too long for one datagram: dropped, never sent cut
        sendRtp(c, s, c.svc[s].remotePt, rtpNow(), payload, len);
    }
}

void TThreadNet::audTxp()
{
    quint8 record[AudioRecordMax + 1];
    for (;;) {
        quint16 len = sizeof record;
        if (!audTx->Get(record, &len))
            return;
        if (len < TNetRtpPacket::AudioHeadBytes || len > AudioRecordMax)
            continue;
        quint16 pt;
        quint32 ts;
        TNetRtpPacket::audioHead(record, &pt, &ts);
        for (TNetChannel &c : ch) {
            if (!(audMask & (1u << c.number)))
                continue;
            quint8 wire;
            if (pt == TNetRtpPacket::PtALaw || pt == TNetRtpPacket::PtMuLaw)
                wire = quint8(pt);
            else if (pt == TNetRtpPacket::PtDynamic)
                wire = c.svc[0].remotePt;
            else
                continue;
            sendRtp(c, 0, wire, ts, record + TNetRtpPacket::AudioHeadBytes,
                    len - TNetRtpPacket::AudioHeadBytes);
        }
    }
}

void TThreadNet::rtpTmr(int num)
{
    TNetChannel &c = ch[num >> 8];
    const int s = num & 0xFF;
    TNetService &v = c.svc[s];
    if (v.remotePort == 0) {
        c.rtcpTimer[s]->stop();
        return;
    }
    if (v.rtcpCountdown == 0)
        return;
    v.rtcpCountdown -= 1;
    if (v.rtcpCountdown != 0)
        return;
    sendReport(c, s);
    v.rtcpCountdown = v.rtcpPeriod;
}

void TThreadNet::sendReport(TNetChannel &c, int s)
{
    TNetService &v = c.svc[s];
    QUdpSocket *u = sendSocket(c, v);
    if (!u)
        return;
    quint8 sr[TNetRtcpPacket::SenderReportBytes];
    TNetRtcpPacket::senderReport(v, sr, ntpNow(), rtpNow());
    if (!writeService(c, u, sr, int(sizeof sr)))
        return;
    traceApp(c, TNetTrace::Sent, sr, sizeof sr);
}
