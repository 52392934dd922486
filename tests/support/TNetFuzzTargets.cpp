#include "TNetFuzzTargets.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdlib>
#include <cstring>

#include "link/TFifo.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetDatagram.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TNetXcmpReader.h"
#include "terminal/engine/TTms.h"
#include "terminal/engine/TVocDec.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Delivers into a FIFO as the engine does and checks what comes back.
class TFifoSink : public TNetXcmpReader::Sink
{
public:
    TFifoSink() : fifo(16384) { fifo.Run(true); }
    void message(const quint8 *body, quint16 len) override
    {
        check(len <= TNetXcmpReader::MaxBody);
        messages += 1;
        fifo.Put(body, len);
        quint8 back[TNetXcmpReader::MaxBody];
        quint16 got = sizeof back;
        check(fifo.Get(back, &got));
        check(got == len && std::memcmp(back, body, len) == 0);
    }
    void dropped(quint16 len) override
    {
        check(len > TNetXcmpReader::MaxBody);
        tooLong += 1;
    }
    TFifo fifo;
    int messages = 0;
    int tooLong = 0;
};

// How many whole messages a stream holds (the reference framing).
int wholeMessages(const QByteArray &s)
{
    int n = 0;
    int at = 0;
    while (at + 2 <= s.size()) {
        const int len = (quint8(s[at]) << 8) | quint8(s[at + 1]);
        if (at + 2 + len > s.size())
            break;
        at += 2 + len;
        ++n;
    }
    return n;
}

// The audio engine's decoding of a received audio record's packet.
void decodeAudio(TVocDec &dec, const TNetRtpPacket::Payload &p)
{
    const quint16 n = quint16(p.len);
    const quint16 samples = p.pt == 0 ? dec.DecodeMulaw(p.data, n)
                            : p.pt == 8 ? dec.DecodeAlaw(p.data, n)
                                        : dec.DecodeLin(p.data, n);
    check(samples <= TVocDec::MaxSamples);
}

// The panels' text-message client reading the TMS service's payloads.
struct TTmsSink
{
    TTmsSink() : in(16384), out(16384)
    {
        in.Run(true);
        tms.init(&out, &in);
        tms.run(true);
    }
    void put(const TNetRtpPacket::Payload &p)
    {
        in.Put(p.data, quint16(p.len));
        TTmsTxt txt;
        while (tms.takeTxt(&txt))
            check(txt.seq < 0x80);
        TTmsAck ack;
        while (tms.takeAck(&ack))
            check(ack.seq < 0x80);
        quint8 buf[TTms::FrameMaxBytes];
        quint16 len = sizeof buf;
        while (out.Get(buf, &len))
            len = sizeof buf;
    }
    TFifo in, out;
    TTms tms;
};

} // namespace

void fuzzNetXcmpStream(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const int cut = data[0] % 64 + 1; // segment size
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QByteArray arrived;
    QBuffer dev(&arrived);
    dev.open(QIODevice::ReadWrite);
    TNetXcmpReader reader;
    TFifoSink sink;
    qint64 readPos = 0;
    for (int at = 0; at < stream.size(); at += cut) {
        // Append one segment behind what the reader has not taken yet.
        const qint64 keep = dev.pos();
        dev.seek(dev.size());
        dev.write(stream.mid(at, cut));
        dev.seek(keep);
        reader.read(&dev, &sink);
        check(dev.pos() >= readPos);
        readPos = dev.pos();
    }
    check(sink.messages + sink.tooLong == wholeMessages(stream));
}

void fuzzNetDatagrams(const uint8_t *data, size_t size)
{
    const quint16 PeerPort = 5000;
    const int DatagramBytes = 1580;
    // The first four services share the peer's port, TELEMETRY has another.
    TNetService svc[5];
    for (int s = 0; s < 5; ++s) {
        svc[s] = TNetService();
        svc[s].index = quint8(s);
        svc[s].ownPt = quint8(96 + s);
        svc[s].ownSsrc = 0x01020300u + quint32(s);
        svc[s].txSeq = 1;
    }
    for (int s = 0; s < 4; ++s)
        svc[s].remotePort = PeerPort;
    svc[4].remotePort = PeerPort + 2;
    quint8 buf[DatagramBytes];
    static TVocDec *dec = new TVocDec; // large; its state is rewritten by every packet
    TTmsSink tms;
    size_t at = 0;
    quint32 now = 0;
    while (at < size) {
        // Datagram length: one byte, times 7, so long ones come up too.
        const size_t want = size_t(data[at++]) * 7;
        const size_t n = want < size - at ? want : size - at;
        const int len = int(n < sizeof buf ? n : sizeof buf);
        std::memcpy(buf, data + at, size_t(len));
        at += n;
        now += 1234567u;
        TNetDatagram::Kind kind;
        const int s = TNetDatagram::route(svc, PeerPort, buf, len, &kind);
        check(s < 0 || (s < 5 && svc[s].remotePort == PeerPort));
        if (s < 0)
            continue;
        if (kind == TNetDatagram::Rtcp) {
            TNetRtcpPacket::receive(svc[s], buf, len, now);
            continue;
        }
        TNetRtpPacket::Payload p;
        if (TNetRtpPacket::receive(svc[s], buf, len, now, &p) != TNetRtpPacket::Deliver)
            continue;
        check(p.data >= buf + TNetRtpPacket::HeaderBytes && p.data + p.len == buf + len);
        if (s == 0) {
            check(p.len <= TNetRtpPacket::MaxAudioPayload);
            check(p.pt == 0 || p.pt == 8 || p.pt == 96);
            quint8 record[6 + TNetRtpPacket::MaxAudioPayload];
            check(TNetRtpPacket::audioRecord(p, record) == 6 + p.len);
            decodeAudio(*dec, p);
        } else if (s == TTermFifoBank::Tms) {
            tms.put(p);
        }
    }
    for (TNetService &v : svc) {
        quint8 sr[TNetRtcpPacket::SenderReportBytes];
        TNetRtcpPacket::senderReport(v, sr, 0x0102030405060708ull, now);
        check(sr[0] == 0x81 && sr[1] == TNetRtcpPacket::SenderReport);
    }
}
