#pragma once

#include <QtGlobal>

#include "terminal/engine/TNetService.h"

// RTP of the system's own profile: version 2, no padding, extension or
// CSRCs sent; received packets counted into the service's statistics.
class TNetRtpPacket
{
public:
    enum : int { HeaderBytes = 12, MaxAudioPayload = 512, AudioHeadBytes = 6 };
    enum : quint8 { PtMuLaw = 0, PtALaw = 8, PtDynamic = 96 };

    // What becomes of a packet handed to receive().
    enum Verdict {
        Ignored,   // extension or CSRCs: not counted at all
        Duplicate, // counted, not delivered
        Dropped,   // counted, wrong payload type or too long
        Deliver    // counted, payload to pass on
    };

    struct Payload
    {
        quint8 pt = 0;          // as recorded (AUDIO: 0, 8 or 96)
        quint32 ts = 0;
        const quint8 *data = nullptr;
        int len = 0;
    };

    // 12-byte header of a packet to send.
    static void header(quint8 *out, quint8 pt, quint16 seq, quint32 ts, quint32 ssrc);

    // pkt holds n >= HeaderBytes bytes whose SSRC matched service s; now is
    // the arrival time in 1/65536 s.
    static Verdict receive(TNetService &s, const quint8 *pkt, int n, quint32 now, Payload *out);

    // The audio record of a delivered AUDIO payload: payload type (16-bit),
    // time stamp as two 16-bit words, high first, all little-endian, then
    // the payload. out holds 6 + MaxAudioPayload bytes; returns the length.
    static int audioRecord(const Payload &p, quint8 *out);
    // The one writer and reader of the record head, used by both engines.
    // The record holds at least AudioHeadBytes bytes.
    static void putAudioHead(quint8 *rec, quint16 pt, quint32 ts);
    static void audioHead(const quint8 *rec, quint16 *pt, quint32 *ts);
};
