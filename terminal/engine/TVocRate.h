#pragma once

#include <QtGlobal>

// Rate codes of audio coding: 1..9 vocoder rates, 10 linear 128 kbit/s,
// 11 A-law and 12 mu-law 64 kbit/s; the bits one 20 ms frame occupies.
class TVocRate
{
public:
    enum : quint16 {
        None = 0,
        Linear = 10,
        Alaw = 11,
        Mulaw = 12,
        Count = 13
    };

    // Bits per 20 ms frame of code (0 for codes outside the table). The linear
    // entry includes its 5 header bits; the others count payload bits only.
    static quint16 frameBits(quint16 code);
};
