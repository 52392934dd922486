/*
 * Converts 16-bit linear samples to and from A-law and mu-law bytes. The arithmetic conversions
 * fill the tables on the first call of tables(), and the block functions then do one lookup per
 * sample, so a change to the arithmetic reaches them through the tables.
 */
#include "terminal/engine/TG711.h"

namespace {

int highBit(int v)
{
    int p = -1;
    while (v) {
        v >>= 1;
        ++p;
    }
    return p;
}

int magnitude(qint16 x)
{
    // Widened to int before negating, because 32768, the magnitude of -32768, does not fit qint16.
    return x < 0 ? -int(x) : int(x);
}

} // namespace

quint8 TG711::computeAlaw(qint16 x)
{
    // 1000 gives mag 125, segment 2 and mantissa 15, so code 0x2F goes out as 0xFA;
    // computeAlawToLin turns that back into 1008.
    int mag = magnitude(x) >> 3;
    // Only -32768 reaches 4096, which would need segment 8 and spill into the sign bit.
    if (mag == 4096)
        mag = 4095;
    int segment = 0;
    int mantissa = 0;
    if (mag < 32) {
        mantissa = (mag >> 1) & 15;
    } else {
        segment = highBit(mag) - 4;
        mantissa = (mag >> segment) & 15;
    }
    const int code = (segment << 4) | mantissa;
    return quint8(code ^ (x >= 0 ? 0xD5 : 0x55));
}

quint8 TG711::computeMulaw(qint16 x)
{
    // The bias of 33 keeps bit 5 or a higher one set, so the segment is never negative; 1000 gives
    // 283, segment 3, mantissa 1 and byte 0xCE, which decodes to 988.
    int v = (magnitude(x) >> 2) + 33;
    if (v > 8191)
        v = 8191;
    const int segment = highBit(v) - 5;
    const int mantissa = (v >> (segment + 1)) & 15;
    const int code = (segment << 4) | mantissa;
    return quint8(x >= 0 ? ~code : code ^ 0x7F);
}

qint16 TG711::computeAlawToLin(quint8 c)
{
    const int v = c ^ 0x55;
    const int segment = (v >> 4) & 7;
    const int mantissa = v & 15;
    const int t = segment == 0 ? (2 * mantissa + 1) * 8 : ((2 * mantissa + 33) << (segment - 1)) * 8;
    return qint16((c & 0x80) ? t : -t);
}

qint16 TG711::computeMulawToLin(quint8 c)
{
    const int u = quint8(~c);
    const int segment = (u >> 4) & 7;
    const int mantissa = u & 15;
    const int t = ((8 * mantissa + 132) << segment) - 132;
    return qint16((u & 0x80) ? -t : t);
}

TG711::Tables::Tables()
{
    for (int i = 0; i < 65536; ++i) {
        alawEnc[i] = computeAlaw(qint16(quint16(i)));
        mulawEnc[i] = computeMulaw(qint16(quint16(i)));
    }
    for (int c = 0; c < 256; ++c) {
        alawDec[c] = computeAlawToLin(quint8(c));
        mulawDec[c] = computeMulawToLin(quint8(c));
    }
}

const TG711::Tables &TG711::tables()
{
    static const Tables t;
    return t;
}

void TG711::encodeAlaw(const qint16 *in, quint8 *out, int n)
{
    const quint8 *t = tables().alawEnc;
    for (int i = 0; i < n; ++i)
        out[i] = t[quint16(in[i])];
}

void TG711::encodeMulaw(const qint16 *in, quint8 *out, int n)
{
    const quint8 *t = tables().mulawEnc;
    for (int i = 0; i < n; ++i)
        out[i] = t[quint16(in[i])];
}

void TG711::decodeAlaw(const quint8 *in, qint16 *out, int n)
{
    const qint16 *t = tables().alawDec;
    for (int i = 0; i < n; ++i)
        out[i] = t[in[i]];
}

void TG711::decodeMulaw(const quint8 *in, qint16 *out, int n)
{
    const qint16 *t = tables().mulawDec;
    for (int i = 0; i < n; ++i)
        out[i] = t[in[i]];
}
