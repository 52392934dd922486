#pragma once

#include <QtGlobal>
#include <deque>
#include <vector>

#include "link/TFifo.h"
#include "terminal/engine/TPduView.h"

// Takes every waiting message of a FIFO through a buffer of a fixed size (a
// longer message is cut to it) and hands each to a decoder as a view of
// exactly the message's bytes. No allocation per message: the reader owns
// its buffers, one per nesting depth, so a decoder whose signals read the
// FIFO again (re-entrantly) never overwrites the message it is looking at.
class TFifoReader
{
public:
    explicit TFifoReader(quint16 bufferBytes) : size(bufferBytes) {}

    template <class Decode>
    void drain(TFifo *fifo, Decode decode)
    {
        if (!fifo)
            return;
        // A deque keeps the outer levels' buffers in place when one is added.
        if (depth == levels.size())
            levels.emplace_back(size);
        std::vector<quint8> &buf = levels[depth];
        ++depth;
        for (;;) {
            quint16 len = size;
            if (!fifo->Get(buf.data(), &len))
                break;
            decode(TPduView(buf.data(), int(len)));
        }
        --depth;
    }

private:
    quint16 size;
    std::deque<std::vector<quint8>> levels;
    size_t depth = 0;
};
