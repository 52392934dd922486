#pragma once

#include <QtGlobal>

#include "link/TCrc16.h"

// Receive decoder of one channel: one G.711 payload or one linear packet
// into a fixed buffer of at most 30 frames.
class TVocDec
{
public:
    enum : int { MaxSamples = 4800, FrameSamples = 160 };

    TVocDec();

    quint16 DecodeAlaw(const quint8 *data, quint16 len);
    quint16 DecodeMulaw(const quint8 *data, quint16 len);
    // 0 for a packet that is too short or fails its CRC.
    quint16 DecodeLin(const quint8 *packet, quint16 len);

    const qint16 *Samples() const { return out; }

private:
    // Next n bits (n <= 16), most significant first; zero bits past the end.
    quint16 GetBits(quint8 n);
    void skipBits(quint32 n);

    const quint8 *rdPos = nullptr;
    const quint8 *rdEnd = nullptr;
    quint16 bitPos = 0;
    TCrc16 crc;
    qint16 out[MaxSamples] = {};
};
