#pragma once

#include <QtGlobal>
#include <cstddef>

#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TTermNetCfg.h"

#pragma pack(push, 1)
// The terminal configuration image: a plain 2180-byte record, stored in a
// ".tcd" file exactly as in memory (little-endian fields).
struct TTermFile
{
    quint16 fileCrc;        // crc16 over bytes 2..2179, set when written to a file
    quint8 reserved0[2];
    quint32 kind;           // 1 loaded, 2 nothing loaded
    quint8 reserved1[4];
    quint8 tag[2];          // 0x30, 0x04 in a new configuration; never read
    quint8 reserved2[2];
    TTermNetCfg net[8];     // channels 0..7
    TAudOutCfg out[8];      // output n belongs to channel n
    TAudInpCfg inp;
    quint8 reserved3[2];
};
#pragma pack(pop)

enum : unsigned {
    TTermFile_Size = 2180,
    TTermFile_NetOffset = 16,
    TTermFile_OutOffset = 944,
    TTermFile_InpOffset = 2032
};

static_assert(sizeof(TTermFile) == TTermFile_Size, "TTermFile size");
static_assert(offsetof(TTermFile, kind) == 4, "TTermFile kind");
static_assert(offsetof(TTermFile, tag) == 12, "TTermFile tag");
static_assert(offsetof(TTermFile, net) == TTermFile_NetOffset, "TTermFile channels");
static_assert(offsetof(TTermFile, out) == TTermFile_OutOffset, "TTermFile outputs");
static_assert(offsetof(TTermFile, inp) == TTermFile_InpOffset, "TTermFile input");
