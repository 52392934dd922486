#pragma once

#include <QByteArray>

#include "link/TDevFile.h"

class TCrc16;

// The configuration image in the controller's SPI flash: the board identity
// block at 0x60000 as it is, and at 0x70000 the big-endian CRC followed by
// the payload as big-endian 16-bit words.
class TDevFlashForm
{
public:
    // Bytes to write at 0x70000 (1212 LT, 2178 NT): the CRC high byte first,
    // then the swapped payload. The image itself is not changed.
    static QByteArray configFromImage(const TDevFile &img, bool nt, const TCrc16 &crc);

    // The identity block as it goes to flash (212 bytes).
    static QByteArray boardFromImage(const TDevFile &img);

    // After a read placed the 212 flash bytes at offset 2218 and the 2178
    // flash bytes at offset 40: checks the flash CRC over the edition's
    // payload and, when it matches, swaps the payload to host order in place.
    // The CRC stays big-endian at 40. Returns whether the CRC matched.
    static bool imageFromFlash(TDevFile &img, bool nt, const TCrc16 &crc);

    // The flash CRC stored at offset 40 (big-endian).
    static quint16 storedFlashCrc(const TDevFile &img);
};
