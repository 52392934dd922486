/*
 * Computes two table-driven CRCs whose loops look alike but whose polynomial, start value and
 * final complement differ, so their results are not interchangeable. One table is built per
 * object, the other at compile time.
 */
#include "link/TCrc16.h"

#include <array>

TCrc16::TCrc16()
{
    // Entries of the single-bit bytes 0x80, 0x40, ..., 0x01, byte-swapped.
    quint16 single[8];
    quint16 value = 0;
    bool carry = true;
    // The first pass gives 0xA001, stored as 0x01A0 for byte 0x80; the shift to 0x5000 and the
    // carry then give 0xF001 for byte 0x40.
    for (int k = 0; k < 8; ++k) {
        if (carry)
            value ^= 0xA001;
        single[k] = quint16((value << 8) | (value >> 8));
        carry = value & 1;
        value >>= 1;
    }
    // Entry i is the XOR of the entries of the bits set in i.
    for (int i = 0; i < 256; ++i) {
        quint16 e = 0;
        for (int k = 0; k < 8; ++k)
            if (i & (0x80 >> k))
                e ^= single[k];
        table[i] = e;
    }
}

quint16 TCrc16::crc16(const quint8 *data, unsigned len) const
{
    if (len == 0)
        return 0;
    // With the swapped table the register shifts left although the polynomial is reflected, and
    // the result stays byte-swapped too.
    quint16 reg = 0xFFFF;
    for (unsigned i = 0; i < len; ++i)
        reg = quint16((reg << 8) ^ table[(reg >> 8) ^ data[i]]);
    return quint16(~reg);
}

namespace {

constexpr std::array<quint16, 256> makeCcittTable()
{
    std::array<quint16, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        // Bits above 15 pile up in v, but only bit 15 is tested and the final cast drops them.
        unsigned v = i << 8;
        for (int k = 0; k < 8; ++k)
            v = (v & 0x8000) ? ((v << 1) ^ 0x1021) : (v << 1);
        t[i] = quint16(v);
    }
    return t;
}

constexpr std::array<quint16, 256> ccittTable = makeCcittTable();
static_assert(ccittTable[1] == 0x1021 && ccittTable[2] == 0x2042, "CCITT table");

} // namespace

quint16 crc16Ccitt(const quint8 *data, unsigned len)
{
    quint16 reg = 0;
    for (unsigned i = 0; i < len; ++i)
        reg = quint16((reg << 8) ^ ccittTable[data[i] ^ (reg >> 8)]);
    return reg;
}
