/*
 * Fills the identity header piece by piece from command replies and accepts or refuses the
 * firmware versions in it. hdr is a view onto id, so check() can read through it what store() has
 * just copied; each store() must come before the next command replaces the reply.
 */
#include "link/TDevIdentity.h"

#include <QMutexLocker>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevTransport.h"

namespace {
// The one firmware version the link works with, on the DSP and the MCU.
const quint8 SupportedMajor = 4;
const quint8 SupportedMinor = 3;
} // namespace

TDevIdentity::TDevIdentity(TDevTransport &transport) : link(transport)
{
    hdr.attach(reinterpret_cast<quint8 *>(&id));
}

TDevIdent TDevIdentity::ident() const
{
    QMutexLocker lock(&mutex);
    return id;
}

void TDevIdentity::store(int offset, int n)
{
    QMutexLocker lock(&mutex);
    swapBytes16(link.buffer() + TDevUsb::HeaderSize, reinterpret_cast<quint8 *>(&id) + offset, unsigned(n));
}

bool TDevIdentity::check()
{
    // Each reply must hold at least the bytes store() then copies.
    if (link.command(0, 0, 0) < 2)
        return false;
    store(0, 2);
    if (link.command(0, 3, 0) < 12)
        return false;
    store(2, 12);
    const bool nt = hdr.edition() == 1;
    if (nt) {
        if (link.command(6, 0, 0) < 14)
            return false;
        store(14, 14);
    } else {
        QMutexLocker lock(&mutex);
        // An LT has no third reply, so values left by an earlier NT controller are cleared.
        std::memset(reinterpret_cast<quint8 *>(&id) + 14, 0, 14);
    }
    if (hdr.dspMajor() != SupportedMajor || hdr.dspMinor() != SupportedMinor) {
        link.log(tr("Ошибка, версия ПО DSP не поддерживается"));
        return false;
    }
    if (nt && (hdr.mcuMajor() != SupportedMajor || hdr.mcuMinor() != SupportedMinor)) {
        link.log(tr("Ошибка, версия ПО MCU не поддерживается"));
        return false;
    }
    return true;
}
