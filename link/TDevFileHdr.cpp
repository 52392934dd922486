/*
 * Reads and presets the 28-byte identity header in place, through a pointer to memory held
 * elsewhere. Without a header the getters answer version 4.3 build 0 and edition 2, which is
 * neither LT (0) nor NT (1).
 */
#include "link/TDevFileHdr.h"

#include <cstring>

#include "link/ByteOrder.h"

void TDevFileHdr::setDefault(bool nt)
{
    if (!p)
        return;
    std::memset(p, 0, 28);
    // The low byte comes first, so the model becomes 0x0401 for NT or 0x0400 for LT. In 0x30 the
    // high nibble is minor 3 and the low one build 0.
    p[0] = nt ? 1 : 0;
    p[1] = 4;
    p[2] = 0x30;
    p[3] = 4;
    p[14] = 0x30;
    p[15] = 4;
}

quint16 TDevFileHdr::model() const { return p ? getLe16(p) : 0; }
int TDevFileHdr::edition() const { return p ? (p[0] & 1) : 2; }
quint8 TDevFileHdr::family() const { return p ? p[1] : 4; }
quint8 TDevFileHdr::dspMajor() const { return p ? p[3] : 4; }
quint8 TDevFileHdr::dspMinor() const { return p ? quint8(p[2] >> 4) : 3; }
quint8 TDevFileHdr::dspBuild() const { return p ? quint8(p[2] & 0x0F) : 0; }
quint16 TDevFileHdr::dspChipId() const { return p ? getLe16(p + 12) : 0; }
quint8 TDevFileHdr::mcuMajor() const { return p ? p[15] : 4; }
quint8 TDevFileHdr::mcuMinor() const { return p ? quint8(p[14] >> 4) : 3; }
quint8 TDevFileHdr::mcuBuild() const { return p ? quint8(p[14] & 0x0F) : 0; }

const quint16 *TDevFileHdr::dspDieId() const
{
    // The result points into the header itself, so it lasts only as long as that memory.
    return p ? reinterpret_cast<const quint16 *>(p + 4) : nullptr;
}

const quint16 *TDevFileHdr::mcuUid() const
{
    return p ? reinterpret_cast<const quint16 *>(p + 16) : nullptr;
}
