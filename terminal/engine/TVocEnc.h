#pragma once

#include <QtGlobal>

#include "link/TCrc16.h"

// Transmit coder: codes 20 ms microphone frames as G.711 (1..3 frames a
// packet) or as linear packets (one frame, CRC in front) and tells when a
// packet is complete.
class TVocEnc
{
public:
    enum : int {
        FrameSamples = 160,
        CrcBytes = 2,
        PayloadBytes = 512,
        CapacityBits = 4096
    };

    TVocEnc();

    // cfg points at the mode field of a TAudInpCfg: mode, coding, frames.
    // Abandons a packet under construction.
    void SetCfg(const quint16 *cfg);
    void SetRun(bool on);
    void SetPtt(bool pressed);

    // One frame of 160 samples; the finished packet's length, else 0.
    quint16 AddAlaw(const qint16 *frame);
    quint16 AddMulaw(const qint16 *frame);
    quint16 AddLin(const qint16 *frame);

    // The finished packet; valid until the next add call.
    const quint8 *Packet() const { return buf; }

private:
    enum Kind { G711A, G711U, Linear };
    enum : quint8 { FlagRun = 0x01, FlagSpurt = 0x02, FlagPtt = 0x04 };

    quint16 add(Kind kind, const qint16 *frame);
    void PutBits(quint16 value, quint8 n);
    void CodeAlaw(const qint16 *frame);
    void CodeMulaw(const qint16 *frame);
    void CodeLin(const qint16 *frame);

    quint8 flags = 0;
    quint8 *wrPos = nullptr;
    quint16 capacity = 0;
    quint16 bitPos = 0;
    quint16 bitsWritten = 0;
    quint16 frameCount = 0;
    quint16 rate = 0;
    quint16 mode = 0;
    quint16 coding = 0;
    quint16 framesPerPacket = 0;
    TCrc16 crc;
    quint8 buf[CrcBytes + PayloadBytes] = {};
};
