/*
 * Reads the control reports of the far side into a service's state and builds the report sent
 * back. Reading leaves the last sender report with its arrival time, and building turns these into
 * the echo of that report and the delay since it. The loss fraction covers the interval since the
 * previous call, so building a report changes the service.
 */
#include "terminal/engine/TNetRtcpPacket.h"

#include "link/ByteOrder.h"
#include "terminal/engine/TNetClock.h"

namespace {
const int SenderInfoBytes = 20;
const quint32 CumulativeLostMask = 0x7FFFFF; // 23 bits, as the controllers read it
}

void TNetRtcpPacket::receive(TNetService &s, const quint8 *pkt, int n, quint32 now)
{
    if (n < MinBytes)
        return;
    const int rc = pkt[0] & 0x1F;
    // The length field counts 32-bit words less one: 12 gives 52 bytes. Bytes after size are
    // ignored.
    const int size = 4 * getBe16(pkt + 2) + 4;
    if (size > n)
        return;
    int at = 0;
    if (pkt[1] == SenderReport) {
        if (size - 8 < SenderInfoBytes)
            return;
        s.srNtpSec = getBe32(pkt + 8);
        s.srNtpFrac = getBe32(pkt + 12);
        s.srRtp = getBe32(pkt + 16);
        s.srPackets = getBe32(pkt + 20);
        s.srOctets = getBe32(pkt + 24);
        s.srArrival = now;
        // Blocks follow the 8-byte header and 20 bytes of sender information.
        at = 28;
    } else if (pkt[1] == ReceiverReport) {
        if (size - 8 < BlockBytes || rc == 0)
            return;
        at = 8;
    } else {
        return;
    }
    // Both the count and the size limit the loop: a 52-byte sender report claiming two blocks
    // yields one. With several blocks the last one read stays.
    for (int read = 0; read < rc && at + BlockBytes <= size; ++read, at += BlockBytes) {
        const quint8 *b = pkt + at + 4; // the block's SSRC is not compared
        s.rbLost = getBe32(b);
        s.rbHighest = getBe32(b + 4);
        s.rbJitter = getBe32(b + 8);
        s.rbLsr = getBe32(b + 12);
        s.rbDlsr = getBe32(b + 16);
    }
}

void TNetRtcpPacket::senderReport(TNetService &s, quint8 *out, quint64 ntp, quint32 now)
{
    const quint32 expected = s.rxHighest - s.rxHighestAtSr;
    const quint32 received = s.rxPackets - s.rxPacketsAtSr;
    s.rxHighestAtSr = s.rxHighest;
    s.rxPacketsAtSr = s.rxPackets;
    quint8 fraction = 0;
    // 100 expected and 75 received give 25 * 256 / 100 = 64. The result stays below 256 because
    // rxHighest moves only with a counted packet, so received is at least 1 here.
    if (expected != 0 && expected > received)
        fraction = quint8((quint64(expected - received) * 256u) / expected);

    out[0] = 0x81;
    out[1] = SenderReport;
    putBe16(out + 2, 12);
    putBe32(out + 4, s.remoteSsrc);
    putBe32(out + 8, quint32(ntp >> 32));
    putBe32(out + 12, quint32(ntp));
    putBe32(out + 16, now);
    putBe32(out + 20, s.txPackets);
    putBe32(out + 24, s.txBytes);
    putBe32(out + 28, s.ownSsrc);
    putBe32(out + 32, (quint32(fraction) << 24) | (s.rxLost & CumulativeLostMask));
    putBe32(out + 36, s.rxHighest);
    putBe32(out + 40, s.jitter16 >> 4);
    const bool haveSr = s.srArrival != 0;
    putBe32(out + 44, haveSr ? TNetClock::ntpMiddle(s.srNtpSec, s.srNtpFrac) : 0);
    // In 1/65536 s: a report that came 2 s ago gives 131072.
    putBe32(out + 48, haveSr ? now - s.srArrival : 0);
}
