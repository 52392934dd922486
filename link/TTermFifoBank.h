#pragma once

#include <QtGlobal>

#include "link/TFifo.h"

// The 114 FIFOs of the terminal, one contiguous array (the text-message FIFOs
// of a channel lie two places after its XCMP FIFOs). Channel ch 0..7;
// service s 1 ARS, 2 TMS, 3 LOCATION, 4 TELEMETRY.
class TTermFifoBank
{
public:
    enum : int {
        Count = 114,
        Mic = 0,          // microphone frames
        OutCopy0 = 1,     // + ch: copy of frames played on output ch
        RxAudio0 = 9,     // + ch: received audio packets
        TxAudio = 17,     // audio records to transmit, all channels
        Tx0 = 18,         // + 5ch (+ s): XCMP (service s) to send
        Rx0 = 58,         // + 5ch (+ s): XCMP (service s) received
        NetReport0 = 98,  // + ch
        AudReport0 = 106  // + ch
    };
    enum : int { Tms = 2 };   // the text-message service

    static int outCopy(int ch) { return OutCopy0 + ch; }
    static int rxAudio(int ch) { return RxAudio0 + ch; }
    static int tx(int ch, int service = 0) { return Tx0 + 5 * ch + service; }
    static int rx(int ch, int service = 0) { return Rx0 + 5 * ch + service; }
    static int netReport(int ch) { return NetReport0 + ch; }
    static int audReport(int ch) { return AudReport0 + ch; }
    // The FIFO of service s of the channel whose XCMP FIFO of this layout
    // (tx(ch) or rx(ch)) is given; null for null.
    static TFifo *service(TFifo *xcmp, int s) { return xcmp ? xcmp + (tx(0, s) - tx(0)) : nullptr; }

    TTermFifoBank();
    ~TTermFifoBank();
    TTermFifoBank(const TTermFifoBank &) = delete;
    TTermFifoBank &operator=(const TTermFifoBank &) = delete;

    TFifo *fifo(int index) const { return &fifos[index]; }
    TFifo *operator[](int index) const { return fifo(index); }

private:
    TFifo *fifos;
};
