#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cstddef>

#pragma pack(push, 1)
// The terminal's audio input settings (host-order 16-bit fields).
struct TAudInpCfg
{
    quint16 nameLen;      // UTF-16 units, 0..64
    quint16 name[64];     // device name
    quint16 voxFlags;     // bit 0 VOX on
    quint16 voxOnLevel;   // floor(mV * 32767 / 1000)
    quint16 voxOnTime;    // 5 ms blocks, 1..200
    quint16 voxOffLevel;
    quint16 voxOffTime;
    quint16 mode;         // bit 0: 1 PTT control, 0 continuous
    quint16 coding;       // rate code: 10 linear, 11 A-law, 12 mu-law
    quint16 frames;       // 20 ms frames per packet, 0..3 (0 sends nothing)
};
#pragma pack(pop)

static_assert(sizeof(TAudInpCfg) == 146, "TAudInpCfg size");
static_assert(offsetof(TAudInpCfg, voxFlags) == 130, "TAudInpCfg voxFlags");
static_assert(offsetof(TAudInpCfg, frames) == 144, "TAudInpCfg frames");

Q_DECLARE_METATYPE(TAudInpCfg)
