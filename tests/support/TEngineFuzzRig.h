#pragma once

#include <QByteArray>

#include "support/TEngineDock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"

// The network and audio engines with the terminal dock on one bank, wired as
// the program wires them, channel 0 connected to a controller's XCMP server
// and RTP port on 127.0.0.1. What the peers send goes through the engines'
// own sockets, readers and traces into the panels and the audio records.
// Every service port a panel describes is taken as the peer's, so nothing is
// sent elsewhere. A broken invariant, or a wait past its bound, aborts.
// Needs a QApplication; made at first use, for the whole run.
class TEngineFuzzRig : private TEngineDock
{
public:
    enum : int { Ch = 0 };
    static constexpr int WaitMs = 5000; // bound of every wait on the engines
    // In a datagram, the SSRC SsrcBase + s stands for service s's own SSRC.
    static constexpr quint32 SsrcBase = 0x01020300u;

    static TEngineFuzzRig &instance();

    // A panel of class cls (4: none) from a ready maker broadcast describing
    // every service; waits until it is up.
    void openPanel(quint8 cls);
    // Closes the panel as a lost connection does (the connection stays) and
    // empties the FIFOs nobody reads.
    void closePanel();
    // Writes an XCMP stream in segments of cut bytes; a message cut short at
    // the end is completed with zero bytes. Waits until the engine has taken
    // every message and checks its counters, trace and FIFO.
    void feedXcmp(const QByteArray &stream, int cut);
    // Sends one datagram to the services' socket (SSRC placeholders made the
    // services' own; with crcMatched the CRC of an audio or text-message
    // payload made to match its bytes) and waits until the engine read it.
    // With refusedFirst the peer's port refuses a datagram the engine sends
    // just before: the far side's report waits on the socket.
    void feedDatagram(QByteArray d, bool crcMatched, bool refusedFirst);

private:
    TEngineFuzzRig();
    template <class Done> void waitFor(Done done, const char *what);
    void matchCrc(QByteArray &d) const;
    const TNetChannel &channel() const { return net.channel(Ch); }

    TLoopbackXcmpPeer xcmpPeer;
    TLoopbackRtpPeer rtpPeer{1};
    int xcmpTraced = 0;    // received messages in the XCMP trace
    int rtpTraced = 0;     // received datagrams in the service trace
    int udpErrors = 0;     // empty reads said
};
