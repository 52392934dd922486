/*
 * Swaps bytes within 16-bit words and halves within 32-bit words; running either twice restores
 * the input.
 */
#include "link/ByteOrder.h"

void swapBytes16(const void *src, void *dst, unsigned len)
{
    const quint8 *s = static_cast<const quint8 *>(src);
    quint8 *d = static_cast<quint8 *>(dst);
    for (unsigned i = 0; i + 1 < len; i += 2) {
        // Both bytes are read before either is written, which makes in-place use work.
        const quint8 lo = s[i];
        const quint8 hi = s[i + 1];
        d[i] = hi;
        d[i + 1] = lo;
    }
}

void swapHalves32(quint32 *words, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        words[i] = (words[i] << 16) | (words[i] >> 16);
}
