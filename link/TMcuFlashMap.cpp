/*
 * Looks up flash sectors by start address and sizes the chunks of a transfer. chunkLimit turns the
 * transfer size into a limit, which writeChunk and readChunk then cut to what remains and to their
 * alignment.
 */
#include "link/TMcuFlashMap.h"

#include <algorithm>

namespace {
struct Sector
{
    quint32 first;
    quint32 last;
};
const Sector Sectors[TMcuFlashMap::SectorCount] = {
    {0x08000000, 0x08003FFF}, {0x08004000, 0x08007FFF}, {0x08008000, 0x0800BFFF},
    {0x0800C000, 0x0800FFFF}, {0x08010000, 0x0801FFFF}, {0x08020000, 0x0803FFFF},
    {0x08040000, 0x0805FFFF}, {0x08060000, 0x0807FFFF}, {0x08080000, 0x0809FFFF},
    {0x080A0000, 0x080BFFFF}, {0x080C0000, 0x080DFFFF}, {0x080E0000, 0x080FFFFF},
};
const quint32 RoomyTransfer = 137;
const int TunnelOverhead = 10;     // header, length byte and checksum
}

int TMcuFlashMap::sectorStartingAt(quint32 addr)
{
    for (int i = 0; i < SectorCount; ++i)
        if (Sectors[i].first == addr)
            return i;
    return -1;
}

quint32 TMcuFlashMap::sectorLast(int sector)
{
    return sector >= 0 && sector < SectorCount ? Sectors[sector].last : 0;
}

int TMcuFlashMap::chunkLimit(quint32 transferSize)
{
    if (transferSize > RoomyTransfer)
        return ChunkMax;
    // 137 gives 127, which writeChunk rounds down to 124 and readChunk to 126; 10 or less gives 0.
    return std::max(0, int(transferSize) - TunnelOverhead);
}

int TMcuFlashMap::writeChunk(int limit, quint32 remaining, quint32 room)
{
    // A negative limit is raised to 0 first, as the unsigned conversion would make it huge.
    const quint32 n = std::min({quint32(std::max(limit, 0)), remaining, room}) & ~3u;
    return std::max(int(n), 4);
}

int TMcuFlashMap::readChunk(int limit, quint32 remaining)
{
    const quint32 n = std::min(quint32(std::max(limit, 0)), remaining) & ~1u;
    // The minimum holds even when less remains: 1 byte left still gives 2.
    return std::max(int(n), 2);
}
