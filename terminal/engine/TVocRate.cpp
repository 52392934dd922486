/*
 * Maps a rate code to its frame size by table lookup.
 */
#include "terminal/engine/TVocRate.h"

namespace {
const quint16 Bits[TVocRate::Count] = {0, 120, 120, 144, 160, 220, 236, 300, 352, 364, 2565, 1280, 1280};
}

quint16 TVocRate::frameBits(quint16 code)
{
    return code < Count ? Bits[code] : 0;
}
