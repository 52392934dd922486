#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cstddef>
#include <type_traits>

#include "link/ByteOrder.h"

#pragma pack(push, 1)
// One RTP service as a side describes it: what the other side must put into
// the packets it sends there. Host byte order; port 0 = service not in use.
struct TNetRtpEntry
{
    enum : int { WireSize = 8 };

    quint8 payloadType = 0;
    quint8 reserved = 0;   // always 0
    quint16 port = 0;      // UDP port
    quint32 ssrc = 0;

    // Wire form inside the maker broadcast: {port, 0, payload type, SSRC},
    // big-endian, 8 bytes. The zero byte is written as 0 and not read.
    void toWire(quint8 *wire) const
    {
        putBe16(wire, port);
        wire[2] = 0;
        wire[3] = payloadType;
        putBe32(wire + 4, ssrc);
    }
    static TNetRtpEntry fromWire(const quint8 *wire)
    {
        TNetRtpEntry e;
        e.port = getBe16(wire);
        e.payloadType = wire[3];
        e.ssrc = getBe32(wire + 4);
        return e;
    }
};

// The five services of a channel in service order, 40 bytes.
struct TNetRtpTarget
{
    enum : int { Audio = 0, Ars = 1, Tms = 2, Location = 3, Telemetry = 4, Services = 5 };
    enum : int { WireSize = Services * TNetRtpEntry::WireSize };

    TNetRtpEntry entry[Services];

    // 40 wire bytes, entry s at 8 * s.
    void toWire(quint8 *wire) const
    {
        for (int s = 0; s < Services; ++s)
            entry[s].toWire(wire + s * TNetRtpEntry::WireSize);
    }
    static TNetRtpTarget fromWire(const quint8 *wire)
    {
        TNetRtpTarget t;
        for (int s = 0; s < Services; ++s)
            t.entry[s] = TNetRtpEntry::fromWire(wire + s * TNetRtpEntry::WireSize);
        return t;
    }
};
#pragma pack(pop)

inline bool operator==(const TNetRtpEntry &a, const TNetRtpEntry &b)
{
    return a.payloadType == b.payloadType && a.reserved == b.reserved && a.port == b.port
        && a.ssrc == b.ssrc;
}
inline bool operator!=(const TNetRtpEntry &a, const TNetRtpEntry &b) { return !(a == b); }

inline bool operator==(const TNetRtpTarget &a, const TNetRtpTarget &b)
{
    for (int s = 0; s < TNetRtpTarget::Services; ++s)
        if (a.entry[s] != b.entry[s])
            return false;
    return true;
}
inline bool operator!=(const TNetRtpTarget &a, const TNetRtpTarget &b) { return !(a == b); }

static_assert(sizeof(TNetRtpEntry) == 8, "TNetRtpEntry size");
static_assert(offsetof(TNetRtpEntry, payloadType) == 0, "TNetRtpEntry payloadType");
static_assert(offsetof(TNetRtpEntry, reserved) == 1, "TNetRtpEntry reserved");
static_assert(offsetof(TNetRtpEntry, port) == 2, "TNetRtpEntry port");
static_assert(offsetof(TNetRtpEntry, ssrc) == 4, "TNetRtpEntry ssrc");
static_assert(sizeof(TNetRtpTarget) == 40, "TNetRtpTarget size");
static_assert(std::is_trivially_copyable<TNetRtpTarget>::value, "TNetRtpTarget is copied as bytes");

Q_DECLARE_METATYPE(TNetRtpTarget)
