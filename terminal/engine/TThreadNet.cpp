#include "terminal/engine/TThreadNet.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TNetTrace.h"
#include "terminal/engine/TTermNetCfgText.h"

namespace {
const int RtcpTickMs = 1000;
// Body limit of an XCMP message to send; one more byte tells a longer one.
const quint16 XcmpTxMax = TNetXcmpReader::MaxBody;
const char *const ServiceNames[TNetChannel::Services] = {"AUDIO", "ARS", "TMS", "LOCATION",
                                                         "TELEMETRY"};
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
    for (int n = 0; n < Channels; ++n) {
        TNetChannel &c = ch[n];
        c.number = quint8(n);
        c.xcmpTx = bank->fifo(TTermFifoBank::tx(n));
        c.xcmpRx = bank->fifo(TTermFifoBank::rx(n));
        c.xcmpSocket = new QTcpSocket(this);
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
    connect(x, &QTcpSocket::errorOccurred, this, [this, n] { xcmpError(n); });
    connect(x, &QTcpSocket::readyRead, this, [this, n] { xcmpRx(n); });
    connect(c.xcmpTx, &TFifo::Data, this, [this, n] { xcmpTxp(n); });
    for (int s = 0; s < TNetChannel::Services; ++s) {
        const int id = n << 8 | s;
        QUdpSocket *u = c.svcSocket[s];
        connect(u, &QUdpSocket::errorOccurred, this, [this, id] { rtpError(id); });
        c.svcRx[s]->Run(true);
        if (c.svcTx[s])
            c.svcTx[s]->Run(true);
    }
    c.xcmpTx->Run(true);
    c.xcmpRx->Run(true);
}

void TThreadNet::setCfg(uchar num, TTermNetCfg cfg)
{
    if (!validChannel(num))
        return;
    ch[num].cfg = cfg;
    getCfg(num);
}

void TThreadNet::getCfg(uchar num)
{
    if (!validChannel(num))
        return;
    const TNetChannel &c = ch[num];
    emit stsCfg(num, c.cfg.flags & TTermNetCfg_Enabled, TTermNetCfgText::name(c.cfg));
}

void TThreadNet::setRun(uchar num, bool en)
{
    if (!validChannel(num))
        return;
    TNetChannel &c = ch[num];
    c.retries = 0;
    if (en) {
        if (c.running())
            return;
        c.generation += 1;
        c.retryPending = false;
        c.stopping = false;
        bindSockets(c);
        c.flags |= TNetChannel::Running;
        c.xcmp.reset();
        connectXcmp(c);
    } else {
        if (!c.running())
            return;
        c.generation += 1;
        c.retryPending = false;
        stop(c);
    }
}

void TThreadNet::stop(TNetChannel &c)
{
    if (c.xcmpSocket->state() == QAbstractSocket::ConnectedState) {
        c.stopping = true;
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

void TThreadNet::bindSockets(TNetChannel &c)
{
    QHostAddress local;
    const bool automatic = c.cfg.flags & TTermNetCfg_AutoLocal;
    if (automatic) {
        const QList<quint32> list = TNetLocalHost::ipv4();
        local = list.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(list.first());
    } else {
        local = QHostAddress(c.cfg.localIp);
    }
    c.binding = true;
    if (c.xcmpSocket->state() == QAbstractSocket::BoundState)
        c.xcmpSocket->abort();
    c.xcmpSocket->bind(local, automatic ? 0 : c.cfg.localTcpPort);
    for (int s = 0; s < TNetChannel::Services; ++s) {
        QUdpSocket *u = c.svcSocket[s];
        if (u->state() == QAbstractSocket::BoundState)
            u->abort();
        if (u->state() == QAbstractSocket::UnconnectedState)
            u->bind(local, automatic ? 0 : c.cfg.localUdpPort[s]);
    }
    c.binding = false;
}

void TThreadNet::connectXcmp(TNetChannel &c)
{
    const QString host = TTermNetCfgText::host(c.cfg);
    emit mes(tr("Устанавливается TCP соединение с контроллером ") + host + QStringLiteral("[") +
             QString::number(c.cfg.ctrlTcpPort) + QStringLiteral("]"));
    c.xcmpSocket->connectToHost(host, c.cfg.ctrlTcpPort, QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
}

void TThreadNet::retryXcmp(int num, quint32 generation)
{
    TNetChannel &c = ch[num];
    if (!c.retryPending || generation != c.generation)
        return;
    c.retryPending = false;
    if (!c.running() || c.xcmpSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    connectXcmp(c);
}

void TThreadNet::audRun(uchar num, bool en)
{
    if (!validChannel(num))
        return;
    if (en)
        audMask |= quint16(1u << num);
    else
        audMask &= quint16(~(1u << num));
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
    c.xcmp.reset();
    emit mes(tr("Открыто соединение c контроллером, служба ") + QStringLiteral("XCMP ") +
             endpoints(c.xcmpSocket));
    emit setSts(c.number, NetSts_On);
}

void TThreadNet::xcmpDisconnect(int num)
{
    TNetChannel &c = ch[num];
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
    const bool retry =
        c.running() && !c.stopping && !c.retryPending && c.retries < TNetChannel::MaxRetries;
    if (retry)
        c.retryPending = true; // keeps the channel running through the close below
    x->abort();
    if (!c.running() || c.stopping)
        return;
    if (retry) {
        c.retries += 1;
        emit mes(tr("Повторная попытка установить ТСР соединение: ") + QString::number(c.retries));
        const quint32 gen = c.generation;
        QTimer::singleShot(0, this, [this, num, gen] { retryXcmp(num, gen); });
        return;
    }
    if (c.retryPending)
        return; // a retry is already on its way
    emit mes(tr("Не удалось установить TCP соединение по каналу ") + QString::number(num + 1) +
             QStringLiteral("=>") + x->peerAddress().toString() + QStringLiteral(" [") +
             QString::number(x->peerPort()) + QStringLiteral("]"));
    c.retries = 0;
    c.generation += 1;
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
        buf[0] = quint8(len >> 8);
        buf[1] = quint8(len);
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
    if (u->error() == QAbstractSocket::AddressInUseError)
        return;
    emit mes(tr("Ошибка службы ") + serviceErrorText(c, u) + QStringLiteral(": ") + u->errorString());
    u->abort();
}

void TThreadNet::rstRep(uchar num)
{
    if (!validChannel(num))
        return;
    for (quint32 &k : ch[num].counters)
        k = 0;
}

void TThreadNet::reqRep(uchar num)
{
    if (!validChannel(num))
        return;
}

void TThreadNet::runTrcNet(uchar num, bool en)
{
    if (!validChannel(num))
        return;
    if (en)
        trcNetMask |= quint16(1u << num);
    else
        trcNetMask &= quint16(~(1u << num));
}

void TThreadNet::runTrcRad(uchar num, bool en)
{
    if (!validChannel(num))
        return;
    if (en)
        trcRadMask |= quint16(1u << num);
    else
        trcRadMask &= quint16(~(1u << num));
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
