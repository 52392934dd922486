#pragma once

#include <QString>
#include <QtGlobal>

#include "terminal/engine/TNetService.h"
#include "terminal/engine/TNetXcmpReader.h"
#include "terminal/engine/TTermNetCfg.h"

class QAbstractSocket;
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

    // Reconnection bookkeeping: a retry waits on retryTimer until retryAt
    // (the channel stays running meanwhile); stopping = a graceful close was
    // asked for; binding = the sockets are being bound. Times in ms of the
    // engine's clock; connectedAt < 0: no connection established.
    bool retryPending = false;
    bool stopping = false;
    bool binding = false;
    QTimer *retryTimer = nullptr;
    qint64 retryAt = 0;
    int retryDelayMs = 0;
    qint64 connectedAt = -1;

    // When each service socket last logged a refusal of its far side.
    qint64 refusedLogAt[Services] = {};
    bool refusedLogged[Services] = {};

    bool running() const { return flags & Running; }

    // "AUDIO", "ARS", "TMS", "LOCATION", "TELEMETRY".
    static const char *serviceName(int s);
    // "local[port] <=> peer[port]" of a socket, for the log.
    static QString endpoints(const QAbstractSocket *s);
};
