/*
 * Flattens the live state of one service into the fixed block that the channel report holds five
 * times. The conversion copies by position, widens narrower values to 32 bits and scales the
 * jitter. It reads its source without changing it, so a report can be taken at any moment.
 */
#pragma once

#include <QtGlobal>
#include <cstddef>

#include "terminal/engine/TNetService.h"

#pragma pack(push, 1)
// One service's block of the channel report: 23 host-order 32-bit words.
struct TNetReportService
{
    quint32 remotePort;
    quint32 remoteSsrc;
    quint32 remotePt;
    quint32 txSeq;       // next sequence number to send
    quint32 txPackets;
    quint32 txBytes;     // 12-byte RTP headers included
    quint32 rbLost;      // last report block: fraction lost << 24 | cumulative lost
    quint32 rbHighest;
    quint32 rbJitter;
    quint32 rbLsr;
    quint32 rbDlsr;
    quint32 ownSsrc;
    quint32 ownPt;
    quint32 rxHighest;
    quint32 rxPackets;
    quint32 rxLost;
    quint32 jitter;      // 1/65536 s
    quint32 rxBytes;
    quint32 srNtpSec;    // last sender report received
    quint32 srNtpFrac;
    quint32 srRtp;
    quint32 srPackets;
    quint32 srOctets;

    static TNetReportService from(const TNetService &s)
    {
        // The values are matched to the fields by order alone, and as the fields share one type, a
        // swapped pair would still compile. jitter16 holds 16 times the estimate, so 176 is
        // reported as 11.
        return {s.remotePort, s.remoteSsrc, s.remotePt,  s.txSeq,         s.txPackets, s.txBytes,
                s.rbLost,     s.rbHighest,  s.rbJitter,  s.rbLsr,         s.rbDlsr,    s.ownSsrc,
                s.ownPt,      s.rxHighest,  s.rxPackets, s.rxLost,        s.jitter16 >> 4,
                s.rxBytes,    s.srNtpSec,   s.srNtpFrac, s.srRtp,         s.srPackets, s.srOctets};
    }
};
#pragma pack(pop)

// 23 words of 4 bytes; five such blocks after the 84-byte head make the 544 bytes of TNetReport.
static_assert(sizeof(TNetReportService) == 92, "TNetReportService size");
static_assert(offsetof(TNetReportService, rbLost) == 24, "TNetReportService rbLost");
static_assert(offsetof(TNetReportService, ownSsrc) == 44, "TNetReportService ownSsrc");
static_assert(offsetof(TNetReportService, jitter) == 64, "TNetReportService jitter");
static_assert(offsetof(TNetReportService, srNtpSec) == 72, "TNetReportService srNtpSec");
static_assert(offsetof(TNetReportService, srOctets) == 88, "TNetReportService srOctets");
