#pragma once

#include <QtGlobal>
#include <vector>

#include "link/TFifo.h"
#include "terminal/engine/TPduView.h"

// Takes every waiting message of a FIFO through a buffer of a fixed size (a
// longer message is cut to it) and hands each to a decoder as a view of an
// exact copy: nothing past the message exists for the decoder, and the
// buffer is free again should the decoder's signals read the FIFO again.
class TFifoReader
{
public:
    explicit TFifoReader(quint16 bufferBytes) : buf(bufferBytes) {}

    template <class Decode>
    void drain(TFifo *fifo, Decode decode)
    {
        if (!fifo)
            return;
        for (;;) {
            quint16 len = quint16(buf.size());
            if (!fifo->Get(buf.data(), &len))
                break;
            const std::vector<quint8> msg(buf.begin(), buf.begin() + len);
            decode(TPduView(msg.data(), int(msg.size())));
        }
    }

private:
    std::vector<quint8> buf;
};
