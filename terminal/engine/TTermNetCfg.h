#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cstddef>

#pragma pack(push, 1)
// One terminal IP channel, stored in the terminal file exactly as in memory.
// IPv4 addresses: the first dotted number in the most significant byte.
struct TTermNetCfg
{
    quint16 name[10];        // UTF-16, remaining units 0
    quint16 flags;           // bit 0 enabled, bit 1 automatic local, bit 2 by IPv4 address
    quint8 reserved[2];
    quint32 localIp;
    quint16 localTcpPort;
    quint16 localUdpPort[5]; // AUDIO, ARS, TMS, LOCATION, TELEMETRY
    quint32 ctrlIp;
    quint8 ctrlDns[60];      // 8-bit characters, remaining bytes 0
    quint16 ctrlTcpPort;
    quint16 rtcpTimer[5];    // seconds, service order as localUdpPort
};
#pragma pack(pop)

enum : quint16 {
    TTermNetCfg_Enabled = 0x0001,
    TTermNetCfg_AutoLocal = 0x0002,
    TTermNetCfg_ByIp = 0x0004
};

static_assert(sizeof(TTermNetCfg) == 116, "TTermNetCfg size");
static_assert(offsetof(TTermNetCfg, flags) == 20, "TTermNetCfg flags");
static_assert(offsetof(TTermNetCfg, localIp) == 24, "TTermNetCfg localIp");
static_assert(offsetof(TTermNetCfg, localTcpPort) == 28, "TTermNetCfg localTcpPort");
static_assert(offsetof(TTermNetCfg, localUdpPort) == 30, "TTermNetCfg localUdpPort");
static_assert(offsetof(TTermNetCfg, ctrlIp) == 40, "TTermNetCfg ctrlIp");
static_assert(offsetof(TTermNetCfg, ctrlDns) == 44, "TTermNetCfg ctrlDns");
static_assert(offsetof(TTermNetCfg, ctrlTcpPort) == 104, "TTermNetCfg ctrlTcpPort");
static_assert(offsetof(TTermNetCfg, rtcpTimer) == 106, "TTermNetCfg rtcpTimer");

Q_DECLARE_METATYPE(TTermNetCfg)
