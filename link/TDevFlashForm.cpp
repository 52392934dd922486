/*
 * Converts the payload between host order and its big-endian flash form; the CRC covers the
 * big-endian bytes, so it is computed after the swap going out and before it coming in.
 */
#include "link/TDevFlashForm.h"

#include <cstring>

#include "link/ByteOrder.h"
#include "link/TCrc16.h"

QByteArray TDevFlashForm::configFromImage(const TDevFile &img, bool nt, const TCrc16 &crc)
{
    const unsigned len = devPayloadLength(nt);
    QByteArray out(int(2 + len), '\0');
    quint8 *d = reinterpret_cast<quint8 *>(out.data());
    swapBytes16(img.payload, d + 2, len);
    putBe16(d, crc.crc16(d + 2, len));
    return out;
}

QByteArray TDevFlashForm::boardFromImage(const TDevFile &img)
{
    return QByteArray(reinterpret_cast<const char *>(&img.board), int(sizeof img.board));
}

bool TDevFlashForm::imageFromFlash(TDevFile &img, bool nt, const TCrc16 &crc)
{
    const unsigned len = devPayloadLength(nt);
    if (crc.crc16(img.payload, len) != storedFlashCrc(img))
        return false;
    // Reached only on a match, so a rejected image keeps its flash byte order.
    swapBytes16(img.payload, img.payload, len);
    return true;
}

quint16 TDevFlashForm::storedFlashCrc(const TDevFile &img)
{
    return getBe16(img.flashCrc);
}
