/*
 * Builds RTP headers, checks and counts received packets, and converts audio payloads to and from
 * the record form with its small head. A received packet passes through the statistics before its
 * payload type is judged, so one that is dropped still counts. The payload handed out points into
 * the caller's packet buffer and is valid only as long as that buffer is unchanged.
 */
#include "terminal/engine/TNetRtpPacket.h"

#include <QtEndian>
#include <cstring>

#include "link/ByteOrder.h"

void TNetRtpPacket::header(quint8 *out, quint8 pt, quint16 seq, quint32 ts, quint32 ssrc)
{
    // 0x80 is version 2 with the other bits clear; the mask below keeps the marker bit 0.
    out[0] = 0x80;
    out[1] = pt & 0x7F;
    putBe16(out + 2, seq);
    putBe32(out + 4, ts);
    putBe32(out + 8, ssrc);
}

TNetRtpPacket::Verdict TNetRtpPacket::receive(TNetService &s, const quint8 *pkt, int n, quint32 now,
                                              Payload *out)
{
    if (n < HeaderBytes)
        return Ignored;
    // Either would move the payload away from offset 12, where it is taken from below.
    if ((pkt[0] & 0x10) || (pkt[0] & 0x0F))
        return Ignored;
    s.rxBytes += quint32(n);
    s.rxPackets += 1;

    const quint16 seq = getBe16(pkt + 2);
    if (seq == quint16(s.rxHighest))
        return Duplicate;
    // The 16-bit difference carries over the wrap: from 0x1FFFE, sequence number 1 gives d = 3, so
    // rxHighest becomes 0x20001 and two packets count as lost.
    const quint16 d = quint16(seq - quint16(s.rxHighest));
    s.rxHighest += d;
    s.rxLost += quint16(d - 1);

    const quint32 ts = getBe32(pkt + 4);
    const quint32 transit = now - ts;
    const quint32 diff = transit - s.prevTransit;
    s.prevTransit = transit;
    const quint32 absDiff = qint32(diff) < 0 ? 0u - diff : diff;
    // Adds 1/16 of the deviation without fractions: at 160 (estimate 10) a deviation of 26 gives
    // 160 + 26 - 10 = 176, estimate 11.
    s.jitter16 = s.jitter16 + absDiff - ((s.jitter16 + 8) >> 4);

    const quint8 pt = pkt[1] & 0x7F;
    out->ts = ts;
    out->data = pkt + HeaderBytes;
    out->len = n - HeaderBytes;
    if (s.index == 0) {
        if (pt == PtMuLaw || pt == PtALaw)
            out->pt = pt;
        else if (pt == s.ownPt)
            out->pt = PtDynamic;
        else
            return Dropped;
        if (out->len > MaxAudioPayload)
            return Dropped;
        return Deliver;
    }
    if (pt != s.ownPt)
        return Dropped;
    out->pt = pt;
    return Deliver;
}

int TNetRtpPacket::audioRecord(const Payload &p, quint8 *out)
{
    const int len = p.len < MaxAudioPayload ? p.len : MaxAudioPayload;
    putAudioHead(out, p.pt, p.ts);
    std::memcpy(out + AudioHeadBytes, p.data, size_t(len));
    return AudioHeadBytes + len;
}

// Time stamp 0x12345678 is stored as the bytes 34 12 78 56.
void TNetRtpPacket::putAudioHead(quint8 *rec, quint16 pt, quint32 ts)
{
    qToLittleEndian(pt, rec);
    qToLittleEndian(quint16(ts >> 16), rec + 2);
    qToLittleEndian(quint16(ts), rec + 4);
}

void TNetRtpPacket::audioHead(const quint8 *rec, quint16 *pt, quint32 *ts)
{
    *pt = qFromLittleEndian<quint16>(rec);
    *ts = quint32(qFromLittleEndian<quint16>(rec + 2)) << 16 | qFromLittleEndian<quint16>(rec + 4);
}
