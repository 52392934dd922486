#include "terminal/engine/TNetXcmpConn.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include "link/ByteOrder.h"
#include "link/TFifo.h"
#include "terminal/engine/TNetChannel.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetTrace.h"
#include "terminal/engine/TTermNetCfgText.h"

namespace {
// Body limit of an XCMP message to send; one more byte tells a longer one.
const quint16 XcmpTxMax = TNetXcmpReader::MaxBody;
}

// Delivers received XCMP bodies of the channel.
class TNetXcmpConn::Sink : public TNetXcmpReader::Sink
{
public:
    explicit Sink(TNetXcmpConn *conn) : conn(conn), c(conn->c) {}
    void message(const quint8 *body, quint16 len) override
    {
        c.counters[TNetChannel::XcmpReceived] += 1;
        c.counters[TNetChannel::XcmpBytesReceived] += len;
        conn->trace(TNetTrace::Received, body, len);
        c.xcmpRx->Put(body, len);
    }
    void dropped(quint16) override { c.counters[TNetChannel::XcmpTooLong] += 1; }

private:
    TNetXcmpConn *conn;
    TNetChannel &c;
};

TNetXcmpConn::TNetXcmpConn(TNetChannel &ch, QObject *parent) : QObject(parent), c(ch)
{
    const int n = c.number;
    QTcpSocket *x = c.xcmpSocket = new QTcpSocket(this);
    c.stopTimer = new QTimer(this);
    c.stopTimer->setObjectName(QStringLiteral("stopTimer%1").arg(n));
    c.stopTimer->setSingleShot(true);
    c.stopTimer->setInterval(StopTimeoutMs);
    c.retryTimer = new QTimer(this);
    c.retryTimer->setObjectName(QStringLiteral("retryTimer%1").arg(n));
    c.retryTimer->setSingleShot(true);
    connect(x, &QTcpSocket::connected, this, &TNetXcmpConn::connected);
    connect(x, &QTcpSocket::disconnected, this, &TNetXcmpConn::disconnected);
    connect(c.stopTimer, &QTimer::timeout, this, &TNetXcmpConn::stopOverdue);
    connect(c.retryTimer, &QTimer::timeout, this, &TNetXcmpConn::retryDue);
    connect(x, &QTcpSocket::errorOccurred, this, &TNetXcmpConn::failed);
    connect(x, &QTcpSocket::readyRead, this, &TNetXcmpConn::readable);
    c.xcmpTx->Run(true);
    c.xcmpRx->Run(true);
}

TNetXcmpConn::~TNetXcmpConn()
{
    // The socket reports its close while it is deleted; nobody listens.
    c.xcmpSocket->disconnect(this);
    delete c.xcmpSocket;
    c.xcmpSocket = nullptr;
}

void TNetXcmpConn::start()
{
    c.flags |= TNetChannel::Running;
    c.xcmp.reset();
    connectToController();
}

void TNetXcmpConn::stop()
{
    if (c.xcmpSocket->state() == QAbstractSocket::ConnectedState) {
        c.stopping = true;
        c.stopTimer->start();
        c.xcmpSocket->disconnectFromHost(); // disconnected() clears running
    } else {
        c.xcmpSocket->abort();
        c.flags &= quint8(~TNetChannel::Running);
    }
    emit servicesDown();
}

void TNetXcmpConn::connectToController()
{
    const QString host = TTermNetCfgText::host(c.cfg);
    emit mes(tr("Устанавливается TCP соединение с контроллером ") + host + QStringLiteral("[") +
             QString::number(c.cfg.ctrlTcpPort) + QStringLiteral("]"));
    c.xcmpSocket->connectToHost(host, c.cfg.ctrlTcpPort, QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
}

int TNetXcmpConn::retryDelayMs(int retry)
{
    int ms = RetryFirstDelayMs;
    for (int k = 1; k < retry && ms < RetryMaxDelayMs; ++k)
        ms *= 2;
    return ms < RetryMaxDelayMs ? ms : RetryMaxDelayMs;
}

void TNetXcmpConn::waitRetry()
{
    c.retryDelayMs = retryDelayMs(c.retries + 1);
    c.retryAt = TNetClock::nowMs() + c.retryDelayMs;
    c.retryTimer->start(c.retryDelayMs);
}

void TNetXcmpConn::cancelRetry()
{
    c.retryTimer->stop();
    c.retryPending = false;
}

void TNetXcmpConn::retryDue()
{
    c.retryTimer->stop();
    if (!c.retryPending)
        return;
    // The engine's clock decides; a clock set back meanwhile counts as due.
    const qint64 left = c.retryAt - TNetClock::nowMs();
    if (left > 0 && left <= c.retryDelayMs) {
        c.retryTimer->start(int(left));
        return;
    }
    c.retryPending = false;
    if (!c.running() || c.xcmpSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    c.retries += 1;
    emit mes(tr("Повторная попытка установить ТСР соединение: ") + QString::number(c.retries));
    connectToController();
}

void TNetXcmpConn::connected()
{
    c.counters[TNetChannel::XcmpConnects] += 1;
    c.connectedAt = TNetClock::nowMs();
    c.xcmp.reset();
    emit mes(tr("Открыто соединение c контроллером, служба ") + QStringLiteral("XCMP ") +
             TNetChannel::endpoints(c.xcmpSocket));
    emit setSts(NetSts_On);
}

void TNetXcmpConn::stopOverdue()
{
    // A peer that never takes the close would keep the socket closing and
    // the channel on until TCP gives up: "off" and a new "on" did nothing.
    if (!c.stopping || c.xcmpSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    emit mes(tr("Соединение XCMP не закрыто за ") + QString::number(StopTimeoutMs) + tr(" мс, разорвано: ")
             + TNetChannel::endpoints(c.xcmpSocket));
    c.xcmpSocket->abort();      // reports the close through disconnected() when it was still open
    if (c.stopping) {
        c.flags &= quint8(~TNetChannel::Running);
        c.stopping = false;
        c.xcmp.reset();
        emit servicesDown();
        emit setSts(NetSts_Off);
    }
}

void TNetXcmpConn::disconnected()
{
    c.stopTimer->stop();
    c.connectedAt = -1;
    emit mes(tr("Закрыто соединение службы ") + QStringLiteral("XCMP ") + TNetChannel::endpoints(c.xcmpSocket));
    emit servicesDown();
    if (!c.retryPending) {
        c.flags &= quint8(~TNetChannel::Running);
        c.stopping = false;
    }
    c.xcmp.reset();
    emit setSts(NetSts_Off);
}

void TNetXcmpConn::failed()
{
    QTcpSocket *x = c.xcmpSocket;
    if (x->error() == QAbstractSocket::AddressInUseError)
        return;
    emit mes(tr("Ошибка службы ") + QStringLiteral("XCMP") + QStringLiteral(": ") + x->errorString());
    if (c.binding) {
        // A failed bind does not stop the start: the connection goes on unbound.
        x->abort();
        return;
    }
    if (c.connectedAt >= 0 && TNetClock::nowMs() - c.connectedAt >= ConnectionHeldMs)
        c.retries = 0; // a connection that held earns its retries back
    c.connectedAt = -1;
    // Taken before the abort: closing an established connection reports
    // disconnected() at once, which clears running.
    const bool live = c.running() && !c.stopping;
    const bool retry = live && !c.retryPending && c.retries < TNetChannel::MaxRetries;
    if (retry)
        c.retryPending = true; // keeps the channel running through the close below
    x->abort();
    if (!live)
        return;
    if (retry) {
        waitRetry();
        return;
    }
    if (c.retryPending)
        return; // a retry is already on its way
    emit mes(tr("Не удалось установить TCP соединение по каналу ") + QString::number(c.number + 1) +
             QStringLiteral("=>") + x->peerAddress().toString() + QStringLiteral(" [") +
             QString::number(x->peerPort()) + QStringLiteral("]"));
    c.retries = 0;
    cancelRetry();
    stop();
}

void TNetXcmpConn::readable()
{
    if (c.xcmpSocket->state() != QAbstractSocket::ConnectedState)
        return;
    Sink sink(this);
    c.xcmp.read(c.xcmpSocket, &sink);
}

void TNetXcmpConn::sendPending()
{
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
        trace(TNetTrace::Sent, buf, len + 2);
    }
}

void TNetXcmpConn::trace(quint8 dir, const quint8 *data, int len)
{
    if (tracing)
        emit xcmpTrc(TNetTrace::record(TNetClock::instance()->now().time(), dir, data, len));
}
