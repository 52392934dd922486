/*
 * Gathers signals into one list as they arrive. The constructor makes the connections, and the
 * queries only read what has come since, so a watch must exist before the calls it is to see. The
 * buffer measurement uses no list and asks the audio engine directly.
 */
#include "TEngineWatch.h"

#include <QByteArray>

#include "app/TK526.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/engine/TVocJBuf.h"

namespace {
// More than the buffer's ring holds (4 s of 20 ms frames).
const int FillFrames = 250;
} // namespace

TEngineWatch::TEngineWatch(TK526 *w)
{
    // With this as context, the lambdas run in the watch's thread and the connections end with it.
    connect(w->netEngine(), &TThreadNet::stsCfg, this, [this](uchar num, bool en, const QString &name) {
        calls.append({QStringLiteral("setCfg"), num, en, name});
    });
    connect(w, &TK526::setAudOutCfg, this, [this](quint8 num, const TAudOutCfg &) {
        calls.append({QStringLiteral("setOutCfg"), num, false, QString()});
    });
    connect(w, &TK526::setAudInpCfg, this, [this](const TAudInpCfg &) {
        calls.append({QStringLiteral("setInpCfg"), -1, false, QString()});
    });
}

int TEngineWatch::count(const QString &slot) const
{
    int n = 0;
    for (const Call &c : calls)
        n += c.slot == slot;
    return n;
}

QStringList TEngineWatch::names() const
{
    QStringList out;
    for (const Call &c : calls)
        out << c.slot + QString::number(c.num);
    return out;
}

int TEngineWatch::outputLimit(TThreadAud *aud, quint8 ch)
{
    TVocJBuf *buf = aud->outBuffer(ch);
    // -1 keeps a missing buffer apart from a limit of 0.
    if (!buf)
        return -1;
    const qint16 frame[TVocJBuf::FrameSamples] = {};
    // 250 frames are 5 s, so what waits afterwards is the limit, not the number put in.
    for (int i = 0; i < FillFrames; ++i)
        buf->Put(frame, TVocJBuf::FrameSamples);
    const int n = buf->waiting();
    QByteArray sink(n * TVocJBuf::FrameBytes, '\0');
    buf->read(sink.data(), sink.size());
    return n;
}
