#pragma once

#include <QtGlobal>

#include "terminal/engine/TNetService.h"

// RTCP of the system's own profile: sender reports with one report block
// are sent; sender and receiver reports are read.
class TNetRtcpPacket
{
public:
    enum : int { SenderReportBytes = 52, MinBytes = 8, BlockBytes = 24 };
    enum : quint8 { SenderReport = 200, ReceiverReport = 201 };

    // pkt holds n >= MinBytes bytes whose sender SSRC matched service s.
    static void receive(TNetService &s, const quint8 *pkt, int n, quint32 now);

    // The 52-byte sender report of service s; moves the interval marks of
    // the fraction lost on. ntp: seconds << 32 | fraction.
    static void senderReport(TNetService &s, quint8 *out, quint64 ntp, quint32 now);
};
