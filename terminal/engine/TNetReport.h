#pragma once

#include <QtGlobal>
#include <cstddef>

#include "terminal/engine/TNetReportService.h"

#pragma pack(push, 1)
// The network report of one terminal channel, 544 bytes, host byte order;
// IPv4 addresses with the first dotted number in the most significant byte.
struct TNetReport
{
    quint32 counters[16];      // the channel's counters (1 and 7..15 stay 0)
    quint32 localIp;           // of the XCMP socket, 0 while it has none
    quint16 localPort[5];      // of each service, set when all connected
    quint16 reserved;          // 0
    quint32 peerIp;            // the controller, 0 while not connected
    TNetReportService svc[5];  // AUDIO, ARS, TMS, LOCATION, TELEMETRY
};
#pragma pack(pop)

static_assert(sizeof(TNetReport) == 544, "TNetReport size");
static_assert(offsetof(TNetReport, localIp) == 64, "TNetReport localIp");
static_assert(offsetof(TNetReport, localPort) == 68, "TNetReport localPort");
static_assert(offsetof(TNetReport, reserved) == 78, "TNetReport reserved");
static_assert(offsetof(TNetReport, peerIp) == 80, "TNetReport peerIp");
static_assert(offsetof(TNetReport, svc) == 84, "TNetReport svc");
