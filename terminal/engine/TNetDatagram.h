#pragma once

#include <QtGlobal>

#include "terminal/engine/TNetService.h"

// Sorts a datagram read from a service socket: RTP version 2 only, RTCP
// told apart by its second byte (200, 201), and the service it belongs to
// found by the socket's peer port and the SSRC the packet carries.
class TNetDatagram
{
public:
    enum Kind { Rtp, Rtcp };

    // The index of the service that takes the datagram, or -1 (dropped).
    static int route(const TNetService svc[5], quint16 peerPort, const quint8 *d, int n, Kind *kind);
};
