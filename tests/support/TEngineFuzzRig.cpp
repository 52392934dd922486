#include "TEngineFuzzRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QTcpSocket>
#include <QUdpSocket>

#include "TFuzzApp.h"
#include "TWireBytes.h"
#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetDatagram.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TNetTrace.h"

namespace {

const quint16 MakerWord = 0xBFFF;

const char Body[] = "engine fuzz";

void check(bool ok, const char *what) { fuzzCheck(ok, Body, what); }

// A trace record's head as the engine writes it; true for a received one.
bool tracedReceived(const QByteArray &r)
{
    check(r.size() >= TNetTrace::HeadBytes, "trace record shorter than its head");
    check(quint8(r[5]) <= TNetTrace::Sent && r[6] == 0, "trace record head");
    const auto *b = reinterpret_cast<const quint8 *>(r.constData());
    check(b[0] < 24 && b[1] < 60 && b[2] < 60 && getBe16(b + 3) < 1000, "trace record time");
    return r[5] == char(TNetTrace::Received);
}

// Whole messages of a stream and their body bytes (the reference framing);
// *end is where the last whole one ends.
struct Framing
{
    int messages = 0;
    int delivered = 0;
    quint32 bodyBytes = 0;
    int end = 0;
};

Framing framing(const QByteArray &s)
{
    Framing f;
    while (f.end + 2 <= s.size()) {
        const int len = quint8(s[f.end]) << 8 | quint8(s[f.end + 1]);
        if (f.end + 2 + len > s.size())
            break;
        f.end += 2 + len;
        f.messages += 1;
        if (len <= TNetXcmpReader::MaxBody) {
            f.delivered += 1;
            f.bodyBytes += quint32(len);
        }
    }
    return f;
}

// A stream whose last message, cut short, is completed with zero bytes.
QByteArray completed(QByteArray s)
{
    const int end = framing(s).end;
    if (end == s.size())
        return s;
    if (s.size() - end == 1)
        s += char(0);
    const int len = quint8(s[end]) << 8 | quint8(s[end + 1]);
    return s + QByteArray(end + 2 + len - s.size(), '\0');
}

QByteArray drained(TFifo *f)
{
    return TNetTestSetup::drain(f).join();
}

} // namespace

TEngineFuzzRig &TEngineFuzzRig::instance()
{
    static TEngineFuzzRig *rig = new TEngineFuzzRig; // the engines outlive every input
    return *rig;
}

TEngineFuzzRig::TEngineFuzzRig() : TEngineDock(10)
{
    // Every panel's window icon is a pixmap of its own, so the toolkit's
    // pixmap cache would keep scaled copies of it for each input up to its
    // limit: the run caches no pixmap.
    QPixmapCache::setCacheLimit(0);
    // The panels' description of the services goes to the engine with the
    // peer's port for every port it names.
    check(QObject::disconnect(&dock, &WTerm::rtpDst, &net, &TThreadNet::rtpDst), "dock not wired");
    QObject::connect(&dock, &WTerm::rtpDst, &net, [this](uchar num, TNetRtpTarget dst) {
        for (TNetRtpEntry &e : dst.entry)
            if (e.port != 0)
                e.port = rtpPeer.port(0);
        net.rtpDst(num, dst);
    });
    QObject::connect(&net, &TThreadNet::xcmpTrc, [this](uchar, const QByteArray &r) {
        xcmpTraced += tracedReceived(r) ? 1 : 0;
    });
    QObject::connect(&net, &TThreadNet::appTrc, [this](uchar, const QByteArray &r) {
        rtpTraced += tracedReceived(r) ? 1 : 0;
    });
    QObject::connect(&net, &TThreadNet::mes, [this](const QString &s) {
        udpErrors += s == QLatin1String("Udp Error") ? 1 : 0;
    });
    net.setCfg(Ch, TNetTestSetup::cfg(xcmpPeer.port()));
    net.runTrcRad(Ch, true);
    net.runTrcNet(Ch, true);
    dock.channelButton(Ch)->setChecked(true);
    waitFor([this] { return (dock.connMask() & 1u << Ch) && xcmpPeer.current(); }, "channel not connected");
    // Each write of the controller's goes out at once, not behind the
    // engine's delayed acknowledgement of the one before.
    xcmpPeer.current()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

template <class Done> void TEngineFuzzRig::waitFor(Done done, const char *what)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > WaitMs)
            fuzzFail(Body, what);
        QCoreApplication::processEvents();
    }
}

void TEngineFuzzRig::openPanel(quint8 cls)
{
    TNetRtpTarget t;
    for (int s = 0; s < TNetRtpTarget::Services; ++s)
        t.entry[s] = {quint8(s == 0 ? TNetRtpPacket::PtALaw : TNetRtpPacket::PtDynamic + s), 0, rtpPeer.port(0),
                      0x11110000u + quint32(s)};
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    feedXcmp(wireBe16(quint16(4 + entries.size())) + wireBe16(MakerWord) + char(cls) + char(1) + entries, 1 << 16);
    if (cls < 4)
        waitFor([this] { return dock.panel(Ch) && dock.panel(Ch)->isUp(); }, "panel not up");
}

void TEngineFuzzRig::closePanel()
{
    check(QMetaObject::invokeMethod(&dock, "stsNet", Qt::DirectConnection, Q_ARG(uchar, uchar(Ch)),
                                    Q_ARG(TNetSts_Enum, NetSts_Off)),
          "stsNet");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    check(!dock.panel(Ch) && mdi.subWindowList().isEmpty(), "panel left after its close");
    // The engines and the panel read what they are given at once.
    check(drained(bank.fifo(TTermFifoBank::rx(Ch))).isEmpty(), "message left in the XCMP receive FIFO");
    check(drained(bank.fifo(TTermFifoBank::rx(Ch, TTermFifoBank::Tms))).isEmpty(),
          "frame left in the text-message receive FIFO");
    check(drained(bank.fifo(TTermFifoBank::rxAudio(Ch))).isEmpty(), "record left in the audio receive FIFO");
    for (int s : {1, 3, 4}) // no panel reads these services
        drained(bank.fifo(TTermFifoBank::rx(Ch, s)));
    xcmpPeer.clearReceived();
    rtpPeer.received.clear();
}

void TEngineFuzzRig::feedXcmp(const QByteArray &given, int cut)
{
    const QByteArray stream = completed(given);
    const Framing f = framing(stream);
    const TNetChannel &c = channel();
    const quint32 took = c.counters[TNetChannel::XcmpReceived] + c.counters[TNetChannel::XcmpTooLong];
    const quint32 bytes = c.counters[TNetChannel::XcmpBytesReceived];
    const int traced = xcmpTraced;
    for (int at = 0; at < stream.size(); at += cut) {
        // The completion of a cut message in one write: it may be 64 KiB.
        const int n = at + cut < given.size() ? cut : stream.size() - at;
        check(xcmpPeer.send(stream.mid(at, n)), "XCMP bytes not sent");
        QCoreApplication::processEvents();
        if (n > cut)
            break;
    }
    waitFor([&] {
        return c.counters[TNetChannel::XcmpReceived] + c.counters[TNetChannel::XcmpTooLong] - took
               >= quint32(f.messages);
    }, "XCMP messages not taken");
    check(c.counters[TNetChannel::XcmpReceived] + c.counters[TNetChannel::XcmpTooLong] - took == quint32(f.messages),
          "more XCMP messages taken than sent");
    check(c.counters[TNetChannel::XcmpBytesReceived] - bytes == f.bodyBytes, "XCMP bytes counted");
    check(xcmpTraced - traced == f.delivered, "XCMP messages traced");
    check(c.xcmp.pendingLength() == 0 && c.xcmpSocket->bytesAvailable() == 0, "XCMP reader out of step");
    check(bank.fifo(TTermFifoBank::rx(Ch))->usedWords() == 0, "message left in the XCMP receive FIFO");
}

void TEngineFuzzRig::matchCrc(QByteArray &d) const
{
    const TNetChannel &c = channel();
    auto *b = reinterpret_cast<quint8 *>(d.data());
    const int n = d.size();
    TNetDatagram::Kind kind;
    const int s = TNetDatagram::route(c.svc, rtpPeer.port(0), b, n, &kind);
    if (n > TNetRtpServices::DatagramBytes || s < 0 || kind != TNetDatagram::Rtp || (s != 0 && s != TTermFifoBank::Tms))
        return;
    TNetService v = c.svc[s]; // a copy: the engine's statistics stay as they are
    TNetRtpPacket::Payload p;
    if (TNetRtpPacket::receive(v, b, n, TNetClock::rtpNow(), &p) != TNetRtpPacket::Deliver || p.len < 2)
        return;
    quint8 *body = b + (p.data - b);
    static const TCrc16 linear;
    putBe16(body, s == 0 ? linear.crc16(body + 2, unsigned(p.len - 2)) : crc16Ccitt(body + 2, unsigned(p.len - 2)));
}

void TEngineFuzzRig::feedDatagram(QByteArray d, bool crcMatched, bool refusedFirst)
{
    const TNetChannel &c = channel();
    if (refusedFirst) {
        // Sent at once on the ARS service: the system's refusal comes back
        // before the peer's datagram below.
        static const char Payload[] = "ARS";
        check(rtpPeer.setRefusing(0, true), "peer port not refusing");
        bank.fifo(TTermFifoBank::tx(Ch, 1))->Put(Payload, sizeof Payload);
        check(rtpPeer.setRefusing(0, false, c.svcSocket[0]->localPort()), "peer port not taking again");
    }
    auto *b = reinterpret_cast<quint8 *>(d.data());
    const bool rtcp = d.size() >= 2
                      && (quint8(d[1]) == TNetRtcpPacket::SenderReport || quint8(d[1]) == TNetRtcpPacket::ReceiverReport);
    const int at = rtcp ? 4 : 8;
    if (d.size() >= at + 4 && getBe32(b + at) - SsrcBase < quint32(TNetChannel::Services))
        putBe32(b + at, c.svc[getBe32(b + at) - SsrcBase].ownSsrc);
    if (crcMatched)
        matchCrc(d);
    const int seen = rtpTraced + udpErrors;
    check(rtpPeer.send(0, c.svcSocket[0]->localPort(), d), "datagram not sent");
    waitFor([&] { return rtpTraced + udpErrors > seen; }, "datagram not read");
    check(rtpTraced + udpErrors == seen + 1, "one datagram read twice");
    check(bank.fifo(TTermFifoBank::rxAudio(Ch))->usedWords() == 0, "record left in the audio receive FIFO");
    check(bank.fifo(TTermFifoBank::rx(Ch, TTermFifoBank::Tms))->usedWords() == 0
              || !dock.panel(Ch),
          "frame left in the text-message receive FIFO");
}
