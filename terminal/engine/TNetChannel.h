#pragma once

#include <QtGlobal>

#include "terminal/engine/TNetService.h"
#include "terminal/engine/TNetXcmpReader.h"
#include "terminal/engine/TTermNetCfg.h"

class QTcpSocket;
class QTimer;
class QUdpSocket;
class TFifo;

// One IP channel of the network engine: its settings, counters, XCMP
// connection and five RTP services.
struct TNetChannel
{
    enum : int { Services = 5, Counters = 16, MaxRetries = 10 };
    enum : quint8 { Running = 0x01 };
    // Counters the engine keeps (the others stay 0).
    enum : int {
        XcmpConnects = 0,
        XcmpSent = 2,
        XcmpBytesSent = 3,
        XcmpReceived = 4,
        XcmpBytesReceived = 5,
        XcmpTooLong = 6
    };

    quint8 number = 0;
    quint8 flags = 0;
    TTermNetCfg cfg{};
    quint32 counters[Counters] = {};
    quint8 retries = 0;
    TNetXcmpReader xcmp;   // holds the pending length

    QTcpSocket *xcmpSocket = nullptr;
    QUdpSocket *svcSocket[Services] = {};
    TNetService svc[Services] = {};
    QTimer *rtcpTimer[Services] = {};
    QTimer *stopTimer = nullptr;    // single shot: the close has taken too long

    TFifo *xcmpTx = nullptr;
    TFifo *xcmpRx = nullptr;
    TFifo *svcRx[Services] = {};
    TFifo *svcTx[Services] = {};  // none for AUDIO

    quint8 toConnect = 0;   // service sockets still to connect after rtpDst
    quint8 connected = 0;   // of those, connected

    // Reconnection bookkeeping: a retry is queued (the channel stays
    // running meanwhile); stopping = a graceful close was asked for;
    // binding = the sockets are being bound; generation tells a queued
    // retry that the channel was started or stopped since.
    bool retryPending = false;
    bool stopping = false;
    bool binding = false;
    quint32 generation = 0;

    bool running() const { return flags & Running; }
};
