#pragma once

#include <QtGlobal>

// The MCU's 1 MiB flash from 0x08000000 in its twelve sectors, and the chunk
// sizes of the bootloader tunnel.
class TMcuFlashMap
{
public:
    static const quint32 First = 0x08000000;
    static const quint32 Last = 0x080FFFFF;
    static const int SectorCount = 12;
    static const int ChunkMax = 128;

    // Sector whose first address is addr, or -1.
    static int sectorStartingAt(quint32 addr);
    // Last address of a sector 0..11 (0 for another number).
    static quint32 sectorLast(int sector);

    // Tunnel chunk limit M for a transfer size T: 128 above 137, else T - 10.
    static int chunkLimit(quint32 transferSize);
    // Write chunk: min(M, remaining, room) down to a multiple of 4, at least 4.
    static int writeChunk(int limit, quint32 remaining, quint32 room);
    // Read chunk: min(M, remaining) down to an even number, at least 2.
    static int readChunk(int limit, quint32 remaining);
};
