/*
 * Turns one received payload into 16-bit samples at the start of out and returns how many there
 * are, so a caller must use them before the next decode. G.711 goes straight through TG711, one
 * byte a sample. A linear packet must first pass its CRC, then is walked frame by frame with a bit
 * reader whose position lives in rdPos, rdEnd and bitPos.
 */
#include "terminal/engine/TVocDec.h"

#include "link/ByteOrder.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TVocRate.h"

namespace {
const quint32 HeaderBits = 5;
const quint32 SampleBits = 16;
} // namespace

TVocDec::TVocDec() = default;

quint16 TVocDec::DecodeAlaw(const quint8 *data, quint16 len)
{
    const quint16 n = len < MaxSamples ? len : quint16(MaxSamples);
    TG711::decodeAlaw(data, out, n);
    return n;
}

quint16 TVocDec::DecodeMulaw(const quint8 *data, quint16 len)
{
    const quint16 n = len < MaxSamples ? len : quint16(MaxSamples);
    TG711::decodeMulaw(data, out, n);
    return n;
}

quint16 TVocDec::DecodeLin(const quint8 *packet, quint16 len)
{
    if (len < 2)
        return 0;
    const quint16 want = getBe16(packet);
    if (crc.crc16(packet + 2, len - 2u) != want)
        return 0;
    // Bits left after the CRC. A 323-byte packet gives 2568; one linear frame takes 2565, and the
    // 3 padding bits left over end the loop.
    quint32 budget = (len - 2u) * 8u;
    quint16 samples = 0;
    rdPos = packet + 2;
    rdEnd = packet + len;
    bitPos = 0;
    while (budget > 7 && samples < MaxSamples) {
        GetBits(1); // marker
        const quint16 code = GetBits(4);
        const quint32 bits = TVocRate::frameBits(code);
        // Without a size the next frame cannot be found, so decoding stops and keeps the frames
        // before it.
        if (bits == 0)
            break;
        // The linear entry counts its header; the others are payload only.
        const quint32 size = code == TVocRate::Linear ? bits : HeaderBits + bits;
        if (size > budget)
            break;
        if (code == TVocRate::Linear) {
            for (int i = 0; i < FrameSamples; ++i)
                out[samples + i] = qint16(GetBits(SampleBits));
        } else {
            // Payload of the other codes is not decoded; silence of the same length keeps later
            // frames in their place in time.
            skipBits(bits);
            for (int i = 0; i < FrameSamples; ++i)
                out[samples + i] = 0;
        }
        budget -= size;
        samples += FrameSamples;
    }
    return samples;
}

quint16 TVocDec::GetBits(quint8 n)
{
    quint32 v = 0;
    int left = n > 16 ? 16 : n;
    while (left > 0) {
        const int room = 8 - bitPos;
        const int take = left < room ? left : room;
        const quint32 byte = rdPos < rdEnd ? *rdPos : 0;
        // After the 5 header bits a 16-bit sample is gathered as 3, 8 and 5 bits.
        v = (v << take) | ((byte >> (room - take)) & ((1u << take) - 1));
        bitPos += take;
        left -= take;
        if (bitPos == 8) {
            bitPos = 0;
            if (rdPos < rdEnd)
                ++rdPos;
        }
    }
    return quint16(v);
}

void TVocDec::skipBits(quint32 n)
{
    // From bitPos 5, skipping 120 bits gives 125: 15 bytes on, bitPos 5 again. The byte step is
    // capped so that rdPos cannot pass rdEnd.
    const quint32 total = bitPos + n;
    const quint32 bytes = total / 8;
    const quint32 have = quint32(rdEnd - rdPos);
    rdPos += bytes < have ? bytes : have;
    bitPos = quint16(total % 8);
}
