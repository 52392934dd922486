#include "app/TWinTable.h"

bool TWinTable::controller(bool nt, quint16 id, quint8 index, TWinPart *part)
{
    TWinPart p;
    p.index = index;
    const int i = index;
    auto within = [i](int count) { return i < count; };
    switch (id) {
    case 4:  // the whole image
        if (!within(1)) return false;
        p.offset = 0;
        break;
    case 5:  // board identity block
    case 31:
        if (!within(1)) return false;
        p.offset = 2218;
        break;
    case 6:  // ARP hold time, NT only
        if (!nt || !within(1)) return false;
        p.offset = 2128;
        break;
    case 7:  // IP channel record
        if (!within(8)) return false;
        p.offset = nt ? 800 + 166 * i : 780 + 48 * i;
        break;
    case 8:  // the eight IP channel records
        if (!within(1)) return false;
        p.offset = nt ? 800 : 780;
        break;
    case 9:
        if (!within(1)) return false;
        p.offset = nt ? 2130 : 1164;
        break;
    case 10:
        if (!within(1)) return false;
        p.offset = nt ? 2154 : 1188;
        break;
    case 11:
        if (!within(1)) return false;
        p.offset = nt ? 570 : 566;
        break;
    case 12:
        if (!within(2)) return false;
        p.offset = nt ? 42 + 264 * i : 42 + 262 * i;
        break;
    case 13:
        if (!within(2)) return false;
        p.offset = nt ? 610 + 18 * i : 606 + 18 * i;
        break;
    case 14:
        if (!within(2)) return false;
        if (nt) {
            p.offset = 646 + 10 * i;
        } else {
            // LT: port 1 is output block 2, port 2 output block 1.
            p.index = i == 0 ? 2 : 1;
            p.offset = 642 + 10 * p.index;
        }
        break;
    case 15:
        if (nt || !within(1)) return false;
        p.offset = 702;
        break;
    case 16:
        if (nt || !within(1)) return false;
        p.offset = 642;
        break;
    case 17:
        if (!within(2)) return false;
        p.offset = 712 + 10 * i;
        break;
    case 18:
        if (!nt || !within(2)) return false;
        p.offset = 732 + 10 * i;
        break;
    case 19:
        if (!within(8)) return false;
        p.offset = nt ? 752 + 6 * i : 732 + 6 * i;
        break;
    case 20:
        if (!within(1)) return false;
        p.offset = 706;
        p.offset2 = nt ? 686 : 682;
        break;
    case 21:
        if (!within(1)) return false;
        p.fifo = 5;
        break;
    case 22:
        if (!within(2)) return false;
        p.fifo = 6 + i;
        break;
    case 23:
        if (!within(1)) return false;
        p.fifo = 8;
        break;
    case 24:
        if (!within(8)) return false;
        p.fifo = 9 + i;
        break;
    case 25:
        if (!within(4)) return false;
        p.fifo = i;
        break;
    case 28:
        if (!within(1)) return false;
        p.fifo = 4;
        break;
    default:
        return false;
    }
    if (part)
        *part = p;
    return true;
}
