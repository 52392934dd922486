#pragma once

#include <QtGlobal>
#include <cstring>

// The 8-byte command header as it sits in the command buffer in host order.
// Op and Ch are stored in swapped places so that swapBytes16 over the 8 bytes
// gives the wire form: Id (big-endian), Op, Ch, WdS, RdS (big-endian).
#pragma pack(push, 1)
struct TDevCmdHdr
{
    quint16 Id;
    quint8 Ch;
    quint8 Op;
    quint16 WdS;
    quint16 RdS;

    static TDevCmdHdr make(quint16 Id, quint8 Op, quint8 Ch, quint16 WdS, quint16 RdS)
    {
        TDevCmdHdr h;
        h.Id = Id;
        h.Ch = Ch;
        h.Op = Op;
        h.WdS = WdS;
        h.RdS = RdS;
        return h;
    }
    static TDevCmdHdr load(const quint8 *buf)
    {
        TDevCmdHdr h;
        std::memcpy(&h, buf, sizeof h);
        return h;
    }
    void store(quint8 *buf) const { std::memcpy(buf, this, sizeof *this); }
};
#pragma pack(pop)

static_assert(sizeof(TDevCmdHdr) == 8, "command header size");
