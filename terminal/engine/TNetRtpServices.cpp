/*
 * Runs the sockets of one channel's services from the controller's description to the closing of
 * the last connection. A new description resets the services and starts the connections; when the
 * last expected one is up, the local ports are settled, the report timers start and the own
 * description is announced. Datagrams then go through routing and the packet classes into the
 * receive FIFOs, while payloads to send get their header in one shared buffer. Sockets and
 * services are not paired one to one: services with the same remote port share a socket, so the
 * code looks them up by port. The state lives in the channel object, which must outlive this one.
 */
#include "terminal/engine/TNetRtpServices.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUdpSocket>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

#include "link/TFifo.h"
#include "terminal/engine/TNetChannel.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetDatagram.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TNetTrace.h"
#include "terminal/engine/TTermNetCfgText.h"

namespace {
// Report periods are in seconds, and one tick counts down one second.
const int RtcpTickMs = 1000;
// Datagrams read per readyRead at most; the socket tells again for the rest.
const int MaxDatagramsPerRead = 256;

// The far side of a connected service socket refused a datagram or is not
// reachable (an ICMP report; the toolkit reads an unreachable host or network
// as NetworkError): it may be restarting, so the service goes on.
bool farSideAway(const QUdpSocket *u)
{
    return u->state() == QAbstractSocket::ConnectedState &&
           (u->error() == QAbstractSocket::ConnectionRefusedError ||
            u->error() == QAbstractSocket::NetworkError);
}

// The far side's ICMP report left on a socket, taken off it: the text the
// toolkit gives such an error, or none. (The toolkit's check for a pending
// datagram takes the report without a word.)
QString takeFarSideReport(const QUdpSocket *u)
{
    // Reading SO_ERROR also clears it, so a report can be fetched once. An error other than the
    // three below is cleared too, but yields no text.
    int err = 0;
    socklen_t len = sizeof err;
    if (u->socketDescriptor() < 0
        || ::getsockopt(int(u->socketDescriptor()), SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return QString();
    switch (err) {
    case ECONNREFUSED: return QCoreApplication::translate("QNativeSocketEngine", "Connection refused");
    case EHOSTUNREACH: return QCoreApplication::translate("QNativeSocketEngine", "Host unreachable");
    case ENETUNREACH: return QCoreApplication::translate("QNativeSocketEngine", "Network unreachable");
    default: return QString();
    }
}
} // namespace

// The receive FIFOs must exist before this runs; a transmit FIFO may be null. Sockets and timers
// are created once and reused for later descriptions.
TNetRtpServices::TNetRtpServices(TNetChannel &ch, NewSsrc ssrc, QObject *parent)
    : QObject(parent), c(ch), newSsrc(std::move(ssrc))
{
    for (int s = 0; s < TNetChannel::Services; ++s) {
        c.svc[s].index = quint8(s);
        QUdpSocket *u = c.svcSocket[s] = new QUdpSocket(this);
        c.rtcpTimer[s] = new QTimer(this);
        c.rtcpTimer[s]->setInterval(RtcpTickMs);
        c.rtcpTimer[s]->setSingleShot(false);
        connect(u, &QUdpSocket::connected, this, [this, s] { connected(s); });
        connect(u, &QUdpSocket::disconnected, this, [this, s] { disconnected(s); });
        connect(u, &QUdpSocket::errorOccurred, this, [this, s] { failed(s); });
        connect(u, &QUdpSocket::readyRead, this, [this, s] { readable(s); });
        connect(c.rtcpTimer[s], &QTimer::timeout, this, [this, s] { reportTick(s); });
        c.svcRx[s]->Run(true);
        if (c.svcTx[s])
            c.svcTx[s]->Run(true);
    }
}

TNetRtpServices::~TNetRtpServices()
{
    // The sockets report their close while they are deleted; nobody listens.
    for (QUdpSocket *&u : c.svcSocket) {
        // Without this, deleting a connected socket would call disconnected() in the middle of the
        // destruction, with earlier sockets already null.
        u->disconnect(this);
        delete u;
        u = nullptr;
    }
}

void TNetRtpServices::disconnectAll()
{
    for (QUdpSocket *u : c.svcSocket)
        if (u->state() == QAbstractSocket::ConnectedState)
            u->disconnectFromHost();
}

void TNetRtpServices::clearServices()
{
    for (TNetService &v : c.svc) {
        v.clear();
        c.rtcpTimer[v.index]->stop();
    }
}

// Compares both ports. The local port is stored when the last connection is up, so an error before
// that normally names no service.
QString TNetRtpServices::serviceErrorText(const QAbstractSocket *u) const
{
    QString text;
    for (const TNetService &v : c.svc)
        if (v.remotePort == u->peerPort() && v.localPort == u->localPort())
            text += QLatin1String(TNetChannel::serviceName(v.index)) + QLatin1Char(' ');
    return text;
}

// Names the services behind the socket, several if they share its remote port. Unused services
// have port 0 and are left out.
QString TNetRtpServices::serviceText(const QAbstractSocket *u) const
{
    QString text;
    for (const TNetService &v : c.svc)
        if (v.remotePort != 0 && v.remotePort == u->peerPort())
            text += QLatin1String(TNetChannel::serviceName(v.index)) + QLatin1Char(' ');
    return text;
}

void TNetRtpServices::failed(int s)
{
    QUdpSocket *u = c.svcSocket[s];
    // TemporaryError: a read found no datagram (see readable).
    if (u->error() == QAbstractSocket::AddressInUseError || u->error() == QAbstractSocket::TemporaryError)
        return;
    if (farSideAway(u)) {
        logRefused(u, u->errorString()); // the socket, its services and counters stay
        return;
    }
    emit mes(tr("Ошибка службы ") + serviceErrorText(u) + QStringLiteral(": ") + u->errorString());
    // On a connected socket this also leads to disconnected(), which clears the services behind
    // it.
    u->abort();
}

void TNetRtpServices::logRefused(const QUdpSocket *u, const QString &why)
{
    int s = 0;
    while (s < TNetChannel::Services - 1 && c.svcSocket[s] != u)
        ++s;
    const qint64 now = TNetClock::nowMs();
    // A negative difference means the clock was set back; the line is then logged rather than held
    // until the old time comes round again. Logged at 5000 ms, a refusal at 5999 is silent and one
    // at 6000 is written.
    const qint64 since = now - c.refusedLogAt[s];
    if (c.refusedLogged[s] && since >= 0 && since < RefusedLogMs)
        return;
    c.refusedLogged[s] = true;
    c.refusedLogAt[s] = now;
    emit mes(tr("Ошибка службы ") + serviceErrorText(u) + QStringLiteral(": ") + why);
}

void TNetRtpServices::setTarget(const TNetRtpTarget &dst)
{
    // The old connections go before the new description is stored, because disconnected() finds
    // its services by remotePort and would clear the new entries.
    for (QUdpSocket *u : c.svcSocket) {
        if (u->state() == QAbstractSocket::ConnectedState)
            u->disconnectFromHost();
        else if (u->state() == QAbstractSocket::HostLookupState ||
                 u->state() == QAbstractSocket::ConnectingState)
            u->abort(); // an earlier description still being connected
    }
    clearServices();
    for (TNetService &v : c.svc) {
        const TNetRtpEntry &e = dst.entry[v.index];
        // 96 for AUDIO up to 100 for TELEMETRY; the controller learns it from rtpSrc.
        v.ownPt = quint8(TNetRtpPacket::PtDynamic + v.index);
        v.txSeq = 1;
        v.ownSsrc = newSsrc();
        v.remotePort = e.port;
        v.remotePt = e.payloadType;
        v.remoteSsrc = e.ssrc;
    }
    // Reset after the closing above, which counts connected down.
    c.toConnect = 0;
    c.connected = 0;
    bool chosen[TNetChannel::Services] = {};
    for (int s = 0; s < TNetChannel::Services; ++s) {
        chosen[s] = s == 0;
        if (s > 0 && c.svc[s].remotePort != 0) {
            chosen[s] = true;
            // A service whose remote port an earlier one has needs no socket of its own. With
            // ports 5000, 5002, 5002, 0 and 5004, sockets 0, 1 and 4 connect and toConnect is 3.
            for (int e = 0; e < s; ++e)
                chosen[s] = chosen[s] && c.svc[e].remotePort != c.svc[s].remotePort;
        }
        if (chosen[s])
            c.toConnect += 1;
    }
    // The count is complete before the first connect starts, since connected() compares against it
    // to recognise the last one.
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

void TNetRtpServices::connected(int s)
{
    const QUdpSocket *u = c.svcSocket[s];
    emit mes(tr("Открыто соединение c контроллером, служба ") + serviceText(u) + TNetChannel::endpoints(u));
    if (c.connected >= c.toConnect)
        return;
    c.connected += 1;
    // With toConnect 3, the first two connections are just logged and the third goes on to the
    // announcement.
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
        // Services sharing a remote port get the local port of the same socket, the first one with
        // that peer. sendSocket() relies on this pair of ports.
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
        // A period of 0 leaves the countdown at 0, and reportTick() then sends nothing.
        c.rtcpTimer[v.index]->start(RtcpTickMs);
    }
    emit rtpSrc(src);
}

void TNetRtpServices::disconnected(int s)
{
    const QUdpSocket *u = c.svcSocket[s];
    // Taken before the loop, because clear() zeroes the ports the names are found by.
    const QString text = serviceText(u);
    for (TNetService &v : c.svc) {
        if (v.remotePort != 0 && v.remotePort == u->peerPort()) {
            v.clear();
            c.rtcpTimer[v.index]->stop();
        }
    }
    emit mes(tr("Закрыто соединение службы ") + text + TNetChannel::endpoints(u));
    if (c.connected == 0)
        return;
    c.connected -= 1;
    if (c.connected > 0)
        return;
    // The last counted connection is gone: the empty description tells the receiver of rtpSrc that
    // no service is in use.
    clearServices();
    emit rtpSrc(TNetRtpTarget());
}

void TNetRtpServices::readable(int s)
{
    QUdpSocket *u = c.svcSocket[s];
    if (u->state() == QAbstractSocket::ConnectedState) {
        // Must stay ahead of hasPendingDatagrams(), which would use the report up.
        const QString report = takeFarSideReport(u);
        if (!report.isEmpty())
            logRefused(u, report);
    }
    int k = 0;
    // The limit keeps a steady flow of datagrams from holding the event loop. Failed reads count
    // towards it as well, so the loop ends.
    for (; k < MaxDatagramsPerRead && u->hasPendingDatagrams(); ++k) {
        const qint64 n = u->readDatagram(reinterpret_cast<char *>(rxBuf), sizeof rxBuf);
        if (n <= 0) {
            emit mes(QStringLiteral("Udp Error"));
            // The failed read may have run failed(), which aborts the socket; there is nothing
            // more to read then.
            if (u->state() == QAbstractSocket::UnconnectedState)
                return;
            continue;
        }
        receive(u, int(n));
    }
    if (k == 0 && u->state() == QAbstractSocket::ConnectedState) {
        // Woken with no datagram: the far side's report, taken above. The
        // toolkit tells of the next datagram only after a read, so read once
        // (nothing there: a TemporaryError).
        const qint64 n = u->readDatagram(reinterpret_cast<char *>(rxBuf), sizeof rxBuf);
        if (n > 0)
            receive(u, int(n));
    }
}

void TNetRtpServices::receive(const QUdpSocket *u, int n)
{
    trace(TNetTrace::Received, rxBuf, n);
    TNetDatagram::Kind kind;
    // The peer port and the packet itself decide the service, as one socket may serve several. A
    // negative result means that none fits.
    const int s = TNetDatagram::route(c.svc, u->peerPort(), rxBuf, n, &kind);
    if (s < 0)
        return;
    if (kind == TNetDatagram::Rtcp) {
        TNetRtcpPacket::receive(c.svc[s], rxBuf, n, TNetClock::rtpNow());
        return;
    }
    TNetRtpPacket::Payload p;
    if (TNetRtpPacket::receive(c.svc[s], rxBuf, n, TNetClock::rtpNow(), &p) != TNetRtpPacket::Deliver)
        return;
    // The other services get the bare payload. AUDIO needs its payload type and time stamp too, so
    // it is stored as a record with a 6-byte head, 518 bytes at most.
    if (s != 0) {
        c.svcRx[s]->Put(p.data, quint16(p.len));
        return;
    }
    quint8 record[AudioRecordMax];
    c.svcRx[0]->Put(record, quint16(TNetRtpPacket::audioRecord(p, record)));
}

// Until connected() has stored the local port no socket matches, so nothing is sent before the
// last expected connection is up. Services sharing a port get the same socket.
QUdpSocket *TNetRtpServices::sendSocket(const TNetService &v) const
{
    for (QUdpSocket *u : c.svcSocket)
        if (u->state() == QAbstractSocket::ConnectedState && u->peerPort() == v.remotePort &&
            u->localPort() == v.localPort)
            return u;
    return nullptr;
}

bool TNetRtpServices::writeService(QUdpSocket *u, const quint8 *data, int len)
{
    const char *d = reinterpret_cast<const char *>(data);
    if (u->write(d, len) == len)
        return true;
    // A refusal of an earlier datagram fails this write and is used up by
    // it (the toolkit may not tell which error it was): once more.
    if (farSideAway(u))
        logRefused(u, u->errorString());
    return u->write(d, len) == len;
}

// Sends one packet and counts it. Without a usable socket, or with too long a payload, it is
// dropped without a message.
void TNetRtpServices::sendRtp(int s, quint8 pt, quint32 ts, const quint8 *payload, int len)
{
    TNetService &v = c.svc[s];
    if (v.remotePort == 0 || len > ServiceTxMax)
        return;
    QUdpSocket *u = sendSocket(v);
    if (!u)
        return;
    TNetRtpPacket::header(txBuf, pt, quint16(v.txSeq), ts, v.remoteSsrc);
    // sendPending() has already placed its payload behind the header, so only other callers need
    // the copy.
    if (payload != txBuf + TNetRtpPacket::HeaderBytes)
        std::memmove(txBuf + TNetRtpPacket::HeaderBytes, payload, size_t(len));
    const int total = TNetRtpPacket::HeaderBytes + len;
    if (!writeService(u, txBuf, total))
        return;
    // Advanced after a successful write, so a failed packet leaves no gap in the sequence. The
    // header carries the low 16 bits: 65536 goes out as 0.
    v.txSeq += 1;
    v.txPackets += 1;
    v.txBytes += quint32(total);
    trace(TNetTrace::Sent, txBuf, total);
}

// The service must have a transmit FIFO. It is emptied even while no socket is ready, and what is
// taken out then is lost rather than kept for later.
void TNetRtpServices::sendPending(int s)
{
    quint8 *payload = txBuf + TNetRtpPacket::HeaderBytes;
    for (;;) {
        // Get() takes the room in len and returns the length there. The one spare byte shows up an
        // oversized entry: 1568 bytes are sent, 1569 are dropped. It must be set again for each
        // entry because Get() overwrites it.
        quint16 len = ServiceTxMax + 1;
        if (!c.svcTx[s]->Get(payload, &len))
            return;
        if (len > ServiceTxMax)
            continue; // too long for one datagram: dropped, never sent cut
        sendRtp(s, c.svc[s].remotePt, TNetClock::rtpNow(), payload, len);
    }
}

void TNetRtpServices::sendAudio(quint16 pt, quint32 ts, const quint8 *payload, int len)
{
    quint8 wire;
    if (pt == TNetRtpPacket::PtALaw || pt == TNetRtpPacket::PtMuLaw)
        wire = quint8(pt);
    else if (pt == TNetRtpPacket::PtDynamic)
        wire = c.svc[0].remotePt;
    else
        return;
    sendRtp(0, wire, ts, payload, len);
}

void TNetRtpServices::reportTick(int s)
{
    TNetService &v = c.svc[s];
    if (v.remotePort == 0) {
        c.rtcpTimer[s]->stop();
        return;
    }
    if (v.rtcpCountdown == 0)
        return;
    // With a period of 5 the count runs 4, 3, 2, 1, 0 and the fifth tick sends.
    v.rtcpCountdown -= 1;
    if (v.rtcpCountdown != 0)
        return;
    sendReport(s);
    v.rtcpCountdown = v.rtcpPeriod;
}

void TNetRtpServices::sendReport(int s)
{
    TNetService &v = c.svc[s];
    QUdpSocket *u = sendSocket(v);
    // Checked before the report is built, because building it moves the interval marks of the loss
    // fraction.
    if (!u)
        return;
    quint8 sr[TNetRtcpPacket::SenderReportBytes];
    TNetRtcpPacket::senderReport(v, sr, TNetClock::ntpNow(), TNetClock::rtpNow());
    if (!writeService(u, sr, int(sizeof sr)))
        return;
    trace(TNetTrace::Sent, sr, sizeof sr);
}

void TNetRtpServices::trace(quint8 dir, const quint8 *data, int len)
{
    // The record is built only while tracing is on.
    if (tracing)
        emit appTrc(TNetTrace::record(TNetClock::instance()->now().time(), dir, data, len));
}
