#pragma once

#include <QtGlobal>

// The 16-bit CRC of configuration images, files and the own audio packets:
// reflected polynomial 0xA001, table stored byte-swapped, register from
// 0xFFFF, result complemented. Each owner builds its own table once.
class TCrc16
{
public:
    TCrc16();

    quint16 crc16(const quint8 *data, unsigned len) const;
    quint16 entry(quint8 i) const { return table[i]; }

private:
    quint16 table[256];
};

// CRC-16/XMODEM of text-message frames (polynomial 0x1021, register from 0).
quint16 crc16Ccitt(const quint8 *data, unsigned len);
