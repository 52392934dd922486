#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cstddef>

#pragma pack(push, 1)
// One terminal audio output's settings (host-order 16-bit fields).
struct TAudOutCfg
{
    static constexpr quint16 AdaptiveFlag = 0x0001; // in flags

    quint16 nameLen;      // UTF-16 units, 0..64
    quint16 name[64];     // device name
    quint16 flags;        // bit 0: 1 adaptive buffer, 0 fixed
    quint16 frames;       // 20 ms frames, 1..200
    quint16 reserved;     // left as read
};
#pragma pack(pop)

static_assert(sizeof(TAudOutCfg) == 136, "TAudOutCfg size");
static_assert(offsetof(TAudOutCfg, flags) == 130, "TAudOutCfg flags");

Q_DECLARE_METATYPE(TAudOutCfg)
