#pragma once

#include <QtGlobal>

class QIODevice;

// Receive side of the XCMP framing: a 16-bit big-endian length, then that
// many body bytes. Bodies up to MaxBody bytes are delivered; longer ones are
// read and dropped, so the stream stays in step. Keeps the length of a body
// whose prefix has arrived but whose bytes have not.
class TNetXcmpReader
{
public:
    enum : int { MaxBody = 520 };

    class Sink
    {
    public:
        virtual ~Sink();
        virtual void message(const quint8 *body, quint16 len) = 0;
        virtual void dropped(quint16 len) = 0;
    };

    // Reads every complete message now available on dev.
    void read(QIODevice *dev, Sink *sink);
    void reset()
    {
        pending = 0;
        havePrefix = false;
        dropping = false;
    }
    // Body bytes still awaited after a prefix (0 = none).
    quint16 pendingLength() const { return pending; }

private:
    quint16 pending = 0;
    quint16 dropLen = 0;
    bool havePrefix = false;
    bool dropping = false;
    quint8 body[MaxBody];
};
