/*
 * Finds which of five services a datagram belongs to, checking its length before the fields are
 * read; kind is written only on a match.
 */
#include "terminal/engine/TNetDatagram.h"

#include "link/ByteOrder.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"

int TNetDatagram::route(const TNetService svc[5], quint16 peerPort, const quint8 *d, int n,
                        Kind *kind)
{
    if (n < 2 || (d[0] >> 6) != 2)
        return -1;
    const bool rtcp = d[1] == TNetRtcpPacket::SenderReport || d[1] == TNetRtcpPacket::ReceiverReport;
    const int need = rtcp ? int(TNetRtcpPacket::MinBytes) : int(TNetRtpPacket::HeaderBytes);
    if (n < need)
        return -1;
    const quint32 ssrc = getBe32(d + (rtcp ? 4 : 8));
    for (int s = 0; s < 5; ++s) {
        const TNetService &v = svc[s];
        // A service whose remotePort is 0 takes nothing, even if the peer port is 0 too.
        if (v.remotePort != 0 && v.remotePort == peerPort && v.ownSsrc == ssrc) {
            *kind = rtcp ? Rtcp : Rtp;
            return s;
        }
    }
    return -1;
}
