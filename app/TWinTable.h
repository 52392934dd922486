#pragma once

#include <QtGlobal>

// What a controller window (kind 0) of a window number is given: the image
// offsets of its records, the index passed to it and the controller FIFO.
struct TWinPart
{
    int offset = -1;    // image offset of the window's record, -1 none
    int offset2 = -1;   // second record (the recoder's output record 4), -1 none
    int index = 0;      // index passed to the window
    int fifo = -1;      // TDevFifoBank index, -1 none
};

class TWinTable
{
public:
    // Edition bits of table rows.
    enum { EditionLt = 1, EditionNt = 2, EditionBoth = 3 };
    static int editionBit(bool nt) { return nt ? EditionNt : EditionLt; }

    // The part of controller window id with index of the NT (nt) or LT
    // edition; false when the number opens no window (unknown id, id of the
    // other edition, index out of range).
    static bool controller(bool nt, quint16 id, quint8 index, TWinPart *part);
};
