#include "TNetFuzzTargets.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdlib>
#include <cstring>

#include "link/TFifo.h"
#include "terminal/engine/TNetXcmpReader.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Delivers into a FIFO as the engine does and checks what comes back.
class TFifoSink : public TNetXcmpReader::Sink
{
public:
    TFifoSink() : fifo(16384) { fifo.Run(true); }
    void message(const quint8 *body, quint16 len) override
    {
        check(len <= TNetXcmpReader::MaxBody);
        messages += 1;
        fifo.Put(body, len);
        quint8 back[TNetXcmpReader::MaxBody];
        quint16 got = sizeof back;
        check(fifo.Get(back, &got));
        check(got == len && std::memcmp(back, body, len) == 0);
    }
    void dropped(quint16 len) override
    {
        check(len > TNetXcmpReader::MaxBody);
        tooLong += 1;
    }
    TFifo fifo;
    int messages = 0;
    int tooLong = 0;
};

// How many whole messages a stream holds (the reference framing).
int wholeMessages(const QByteArray &s)
{
    int n = 0;
    int at = 0;
    while (at + 2 <= s.size()) {
        const int len = (quint8(s[at]) << 8) | quint8(s[at + 1]);
        if (at + 2 + len > s.size())
            break;
        at += 2 + len;
        ++n;
    }
    return n;
}

} // namespace

void fuzzNetXcmpStream(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const int cut = data[0] % 64 + 1; // segment size
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QByteArray arrived;
    QBuffer dev(&arrived);
    dev.open(QIODevice::ReadWrite);
    TNetXcmpReader reader;
    TFifoSink sink;
    qint64 readPos = 0;
    for (int at = 0; at < stream.size(); at += cut) {
        // Append one segment behind what the reader has not taken yet.
        const qint64 keep = dev.pos();
        dev.seek(dev.size());
        dev.write(stream.mid(at, cut));
        dev.seek(keep);
        reader.read(&dev, &sink);
        check(dev.pos() >= readPos);
        readPos = dev.pos();
    }
    check(sink.messages + sink.tooLong == wholeMessages(stream));
}
