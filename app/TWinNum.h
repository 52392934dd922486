/*
 * Packs kind, id and index into one int and splits it again: Terminal, 7, 2 gives 0x01000702.
 */
#pragma once

#include <QtGlobal>

// A window number: kind << 24 | id << 8 | index, decoded once.
struct TWinNum
{
    enum Kind { Controller = 0, Terminal = 1, Task = 2 };

    int kind = -1;
    quint16 id = 0;
    quint8 index = 0;

    static int encode(int kind, int id, int index) { return kind << 24 | id << 8 | index; }
    static TWinNum decode(int num)
    {
        TWinNum n;
        // The mask yields 0 to 255, so a decoded kind is never the default -1.
        n.kind = (num >> 24) & 0xFF;
        n.id = quint16((num >> 8) & 0xFFFF);
        n.index = quint8(num & 0xFF);
        return n;
    }
    int code() const { return encode(kind, id, index); }
};
