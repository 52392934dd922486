#pragma once

#include <QtGlobal>

// One RTP/RTCP service of a terminal channel: what the far side expects,
// the receive statistics and the last RTCP reports received.
struct TNetService
{
    quint8 index;          // 0 AUDIO, 1 ARS, 2 TMS, 3 LOCATION, 4 TELEMETRY
    quint16 localPort;     // of the socket that reaches remotePort
    quint16 remotePort;    // 0 = service not in use
    quint8 ownPt;          // 96 + index
    quint8 remotePt;
    quint32 ownSsrc;       // received packets must carry it

    quint32 rxPackets;
    quint32 rxHighest;     // extended highest sequence number received
    quint32 rxLost;
    quint32 rxBytes;       // whole datagrams
    quint32 prevTransit;   // 1/65536 s
    quint32 jitter16;      // 16 times the jitter estimate, 1/65536 s
    quint32 rxPacketsAtSr; // at the previous sender report sent
    quint32 rxHighestAtSr;

    quint32 srArrival;     // rtpNow of the last sender report received, 0 = none
    quint32 srNtpSec;
    quint32 srNtpFrac;
    quint32 srRtp;
    quint32 srPackets;
    quint32 srOctets;

    quint32 txSeq;         // next sequence number to send
    quint32 remoteSsrc;    // put into every packet sent
    quint32 txPackets;
    quint32 txBytes;       // 12-byte headers included

    quint32 rbLost;        // last report block: fraction lost << 24 | cumulative lost
    quint32 rbHighest;
    quint32 rbJitter;
    quint32 rbLsr;
    quint32 rbDlsr;

    quint16 rtcpPeriod;    // seconds, 0 = no reports
    quint16 rtcpCountdown; // seconds to the next sender report

    // Every field 0 except index.
    void clear()
    {
        const quint8 keep = index;
        *this = TNetService();
        index = keep;
    }
};
