/*
 * Plays the far end of RTP over loopback UDP sockets. Datagrams that arrive are drained by read
 * into received, those going out pass through send, and both hand their bytes to writePcap, which
 * does nothing until record has been called. As arrivals come through readyRead, the owning thread
 * must run its event loop to see them. connectAudio ties the channels of a TThreadNet to the
 * sockets, one after the other.
 */
#include "TLoopbackRtpPeer.h"

#include <QDataStream>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "terminal/engine/TThreadNet.h"

namespace {
const quint32 PcapMagic = 0xA1B2C3D4;
const quint32 LinkTypeRaw = 101; // raw IPv4
const quint32 Loopback = 0x7F000001;

void put16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

void put32(QByteArray &b, int at, quint32 v)
{
    put16(b, at, quint16(v >> 16));
    put16(b, at + 2, quint16(v));
}

// Ones' complement sum of 16-bit words, carries folded back in, then inverted. The checksum field
// must be zero on entry. With an empty payload the header built below sums to 0x1832F, folds to
// 0x8330 and gives 0x7CCF.
quint16 ipChecksum(const QByteArray &h)
{
    quint32 sum = 0;
    for (int i = 0; i + 1 < h.size(); i += 2)
        sum += (quint8(h[i]) << 8) | quint8(h[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}
} // namespace

TLoopbackRtpPeer::TLoopbackRtpPeer(int count, QObject *parent) : QObject(parent)
{
    for (int i = 0; i < count; ++i) {
        auto *u = new QUdpSocket(this);
        u->bind(QHostAddress(QHostAddress::LocalHost), 0);
        connect(u, &QUdpSocket::readyRead, this, [this, i] { read(i); });
        sockets.append(u);
    }
}

TLoopbackRtpPeer::~TLoopbackRtpPeer()
{
    // The sockets are children of this object and go with it, but the file has no parent.
    delete pcap;
}

quint16 TLoopbackRtpPeer::port(int socket) const
{
    return sockets.at(socket)->localPort();
}

qintptr TLoopbackRtpPeer::descriptor(int socket) const
{
    return sockets.at(socket)->socketDescriptor();
}

bool TLoopbackRtpPeer::setRefusing(int socket, bool refusing, quint16 fromPort)
{
    // A UDP socket connected to one port takes datagrams from nobody else:
    // the system refuses the others as for a closed port. Connected to its
    // own port it takes none. (Undoing the connection would free the port.)
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(Loopback);
    to.sin_port = htons(refusing ? port(socket) : fromPort);
    return ::connect(int(descriptor(socket)), reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
}

bool TLoopbackRtpPeer::send(int socket, quint16 toPort, const QByteArray &data)
{
    QUdpSocket *u = sockets.at(socket);
    // A failed write returns -1, so only datagrams sent whole reach the recording.
    const bool ok = u->writeDatagram(data, QHostAddress(QHostAddress::LocalHost), toPort) == data.size();
    if (ok)
        writePcap(u->localPort(), toPort, data);
    return ok;
}

QList<QByteArray> TLoopbackRtpPeer::receivedOn(int socket) const
{
    QList<QByteArray> out;
    for (const Datagram &d : received)
        if (d.socket == socket)
            out.append(d.data);
    return out;
}

void TLoopbackRtpPeer::read(int i)
{
    QUdpSocket *u = sockets.at(i);
    // One readyRead can stand for several datagrams, so the queue is emptied before returning.
    while (u->hasPendingDatagrams()) {
        QByteArray data(int(u->pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = u->readDatagram(data.data(), data.size(), &from, &fromPort);
        if (n < 0)
            return;
        data.resize(int(n));
        received.append({i, fromPort, data});
        writePcap(fromPort, u->localPort(), data);
    }
}

bool TLoopbackRtpPeer::record(const QString &path)
{
    delete pcap;
    pcap = new QFile(path);
    if (!pcap->open(QIODevice::WriteOnly))
        return false;
    QDataStream out(pcap);
    out.setByteOrder(QDataStream::LittleEndian);
    out << PcapMagic << quint16(2) << quint16(4) << qint32(0) << quint32(0) << quint32(65535)
        << LinkTypeRaw;
    return true;
}

void TLoopbackRtpPeer::writePcap(quint16 srcPort, quint16 dstPort, const QByteArray &payload)
{
    if (!pcap)
        return;
    QByteArray ip(20, '\0');
    ip[0] = char(0x45);
    // 28 is 20 bytes of IP header plus 8 of UDP, so a payload of 172 gives 200.
    put16(ip, 2, quint16(28 + payload.size()));
    ip[8] = char(64);
    ip[9] = char(17); // UDP
    put32(ip, 12, Loopback);
    put32(ip, 16, Loopback);
    // Comes after the other header fields, since it sums them all while its own two bytes are
    // still zero.
    put16(ip, 10, ipChecksum(ip));
    QByteArray udp(8, '\0');
    put16(udp, 0, srcPort);
    put16(udp, 2, dstPort);
    put16(udp, 4, quint16(8 + payload.size()));
    const QByteArray frame = ip + udp + payload; // UDP checksum 0: none
    QDataStream out(pcap);
    out.setByteOrder(QDataStream::LittleEndian);
    // The time is made from the frame count, not a clock: frame 1500 gets second 1000001 and
    // microsecond 500. Both lengths are equal because frames are stored uncut.
    out << quint32(1000000 + frames / 1000) << quint32(frames % 1000) << quint32(frame.size())
        << quint32(frame.size());
    ++frames;
    // Written raw, as streaming the QByteArray would put a length in front of it.
    out.writeRawData(frame.constData(), frame.size());
    pcap->flush();
}

bool TLoopbackRtpPeer::connectAudio(TThreadNet &net, TNetRtpEntry *own, int waitMs) const
{
    for (int n = 0; n < sockets.size(); ++n) {
        TNetRtpTarget t;
        t.entry[TNetRtpTarget::Audio] = {8, 0, port(n), 0x100 + quint32(n)};
        // The spy must exist before rtpDst is called, or an answer given during the call would be
        // lost; wait alone sees only later ones, hence the isEmpty test.
        QSignalSpy src(&net, &TThreadNet::rtpSrc);
        net.rtpDst(uchar(n), t);
        if (src.isEmpty() && !src.wait(waitMs))
            return false;
        // The caller's array needs room for one entry per socket.
        if (own)
            own[n] = src.last().at(1).value<TNetRtpTarget>().entry[TNetRtpTarget::Audio];
        net.audRun(uchar(n), true);
    }
    return true;
}
