/*
 * Builds transmit packets in buf, one 160-sample frame per call. The Add methods share add, which
 * checks run and push-to-talk state, codes the frame and returns 0 until the packet is complete.
 * Where writing starts is fixed at a packet's first frame, so its frames must all be of one kind.
 * SetCfg has to come first, since a frame count of 0 blocks all output.
 */
#include "terminal/engine/TVocEnc.h"

#include "link/ByteOrder.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TVocRate.h"

namespace {
const quint16 G711FrameBits = 1280;
// Marker, rate code and 160 samples of 16 bits, whatever the rate code says.
const quint16 LinearFrameBits = 1 + 4 + 160 * 16;
const quint16 PttControl = 0x0001;
} // namespace

TVocEnc::TVocEnc() = default;

void TVocEnc::SetCfg(const quint16 *cfg)
{
    mode = cfg[0];
    coding = cfg[1];
    framesPerPacket = cfg[2];
    // A code the 4-bit field and the table cannot carry goes out as linear.
    rate = coding < TVocRate::Count ? coding : quint16(TVocRate::Linear);
    frameCount = 0;
}

void TVocEnc::SetRun(bool on)
{
    flags = on ? (flags | FlagRun) : (flags & ~FlagRun);
}

void TVocEnc::SetPtt(bool pressed)
{
    flags = pressed ? (flags | FlagPtt) : (flags & ~FlagPtt);
}

quint16 TVocEnc::AddAlaw(const qint16 *frame)
{
    return add(G711A, frame);
}

quint16 TVocEnc::AddMulaw(const qint16 *frame)
{
    return add(G711U, frame);
}

quint16 TVocEnc::AddLin(const qint16 *frame)
{
    return add(Linear, frame);
}

quint16 TVocEnc::add(Kind kind, const qint16 *frame)
{
    // The first frame of a packet resets the writer; a linear packet leaves two bytes free in
    // front for the CRC, filled in at the end.
    if (frameCount == 0) {
        capacity = CapacityBits;
        bitsWritten = 0;
        bitPos = 0;
        wrPos = kind == Linear ? buf + CrcBytes : buf;
    }
    if (framesPerPacket == 0 || !(flags & FlagRun) || ((mode & PttControl) && !(flags & FlagPtt))) {
        // Ending the spurt here makes the next linear frame carry marker 1 again.
        flags &= ~FlagSpurt;
        return 0;
    }
    quint16 frameBits = G711FrameBits;
    switch (kind) {
    case G711A:
        CodeAlaw(frame);
        break;
    case G711U:
        CodeMulaw(frame);
        break;
    case Linear:
        PutBits((flags & FlagSpurt) ? 0 : 1, 1);
        flags |= FlagSpurt;
        PutBits(rate, 4);
        CodeLin(frame);
        frameBits = LinearFrameBits;
        break;
    }
    // Three G.711 frames use 3840 of 4096 bits and the 256 left hold no fourth, whatever
    // framesPerPacket asks. A linear frame leaves 1531, so it always travels alone.
    ++frameCount;
    // Room for one more frame of the size just written, else the packet is done.
    if (quint16(capacity - bitsWritten) >= frameBits && frameCount != framesPerPacket)
        return 0;
    // Rounds up to whole bytes: 2565 bits become 321, and the CRC makes 323.
    quint16 len = quint16((bitsWritten + 7) / 8);
    if (kind == Linear) {
        putBe16(buf, crc.crc16(buf + CrcBytes, len));
        len += CrcBytes;
    }
    frameCount = 0;
    return len;
}

void TVocEnc::PutBits(quint16 value, quint8 n)
{
    // A value that does not fit is left out whole, so bitsWritten never exceeds capacity.
    if (n > 16 || bitsWritten + n > capacity)
        return;
    bitsWritten += n;
    int left = n;
    while (left > 0) {
        // buf is reused, so each byte is cleared on entry before bits are ORed in; this also
        // zeroes the padding.
        if (bitPos == 0)
            *wrPos = 0;
        const int room = 8 - bitPos;
        const int take = left < room ? left : room;
        const quint32 bits = (quint32(value) >> (left - take)) & ((1u << take) - 1);
        *wrPos |= quint8(bits << (room - take));
        bitPos += take;
        left -= take;
        if (bitPos == 8) {
            bitPos = 0;
            ++wrPos;
        }
    }
}

void TVocEnc::CodeAlaw(const qint16 *frame)
{
    TG711::encodeAlaw(frame, wrPos, FrameSamples);
    wrPos += FrameSamples;
    // G.711 bypasses PutBits, so the count that add tests for room is advanced here.
    bitsWritten += FrameSamples * 8;
}

void TVocEnc::CodeMulaw(const qint16 *frame)
{
    TG711::encodeMulaw(frame, wrPos, FrameSamples);
    wrPos += FrameSamples;
    bitsWritten += FrameSamples * 8;
}

void TVocEnc::CodeLin(const qint16 *frame)
{
    for (int i = 0; i < FrameSamples; ++i)
        PutBits(quint16(frame[i]), 16);
}
