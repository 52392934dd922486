#include "app/TWinTable.h"

namespace {

const int None = -1;

// One controller window id: how many indexes it takes and where its
// records lie, per edition (None: not in that edition), offset + step * index.
struct Row
{
    quint16 id;
    int count;
    int ntOffset, ntStep;
    int ltOffset, ltStep;
    int ntOffset2 = None, ltOffset2 = None;  // second record
    int fifo = None, fifoStep = 0;            // TDevFifoBank index + step * index
};

const Row rows[] = {
    {4, 1, 0, 0, 0, 0},             // the whole image
    {5, 1, 2218, 0, 2218, 0},       // board identity block
    {31, 1, 2218, 0, 2218, 0},
    {6, 1, 2128, 0, None, 0},       // ARP hold time, NT only
    {7, 8, 800, 166, 780, 48},      // IP channel record
    {8, 1, 800, 0, 780, 0},         // the eight IP channel records
    {9, 1, 2130, 0, 1164, 0},       // MAC block
    {10, 1, 2154, 0, 1188, 0},      // PHY block
    {11, 1, 570, 0, 566, 0},        // codec block
    {12, 2, 42, 264, 42, 262},      // radio port record
    {13, 2, 610, 18, 606, 18},      // audio input block
    {14, 2, 646, 10, 642, 10},      // audio output block (LT: remapped below)
    {15, 1, None, 0, 702, 0},       // amplifier, LT only
    {16, 1, None, 0, 642, 0},       // headset output block 0, LT only
    {17, 2, 712, 10, 712, 10},      // encoder record
    {18, 2, 732, 10, None, 0},      // back-channel encoder, NT only
    {19, 8, 752, 6, 732, 6},        // decoder record
    {20, 1, 706, 0, 706, 0, 686, 682},  // recoder block and output record 4
    {21, 1, None, 0, None, 0, None, None, 5},
    {22, 2, None, 0, None, 0, None, None, 6, 1},
    {23, 1, None, 0, None, 0, None, None, 8},
    {24, 8, None, 0, None, 0, None, None, 9, 1},
    {25, 4, None, 0, None, 0, None, None, 0, 1},
    {28, 1, None, 0, None, 0, None, None, 4},
};

// Rows whose window has no record in one edition but exists in both.
bool recordless(const Row &r)
{
    return r.fifo != None;
}

} // namespace

bool TWinTable::controller(bool nt, quint16 id, quint8 index, TWinPart *part)
{
    for (const Row &r : rows) {
        if (r.id != id)
            continue;
        const int offset = nt ? r.ntOffset : r.ltOffset;
        if ((offset == None && !recordless(r)) || index >= r.count)
            return false;
        TWinPart p;
        p.index = index;
        if (id == 14 && !nt)
            p.index = index == 0 ? 2 : 1;   // LT: port 1 is output block 2, port 2 output block 1
        if (offset != None)
            p.offset = offset + (nt ? r.ntStep : r.ltStep) * p.index;
        p.offset2 = nt ? r.ntOffset2 : r.ltOffset2;
        if (r.fifo != None)
            p.fifo = r.fifo + r.fifoStep * index;
        if (part)
            *part = p;
        return true;
    }
    return false;
}
