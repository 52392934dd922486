#include "terminal/engine/TVocJBuf.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TAudReport.h"

namespace {
const quint16 MaxDepthMs = 4000;
const quint16 FrameMs = 20;
// A 320-byte message: one length word and 80 data words.
const quint32 FrameFifoBytes = 324;
const double UnitsPerFrame = 1310.72; // 20 ms in 1/65536 s
} // namespace

TVocJBuf::TVocJBuf(const TAudOutCfg *cfg, TAudReport *report, TFifo *monitor)
    : cfg(cfg), report(report), fifo(FrameFifoBytes), monitor(monitor), clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      })
{
    SetDepth(MaxDepthMs);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    fifo.Run(true);
}

void TVocJBuf::SetDepth(quint16 ms)
{
    fifo.Clear();
    fifo.SetSize(quint32(ms / FrameMs) * FrameFifoBytes);
    count = 0;
}

quint16 TVocJBuf::limit(quint16 packetFrames) const
{
    if (!(cfg->flags & TAudOutCfg::AdaptiveFlag))
        return cfg->frames;
    const double jitter = double(report->jitter) + double(pullJit);
    const double t = std::trunc(2.0 * (jitter / UnitsPerFrame + 1.0));
    quint16 l = t < cfg->frames ? quint16(t) : cfg->frames;
    // Never cut a packet shorter than the frames it carries, but never
    // beyond the configured length either (a 30-frame linear packet of
    // silence must not make the buffer 600 ms deep).
    if (l < packetFrames)
        l = packetFrames;
    return l < cfg->frames ? l : cfg->frames;
}

void TVocJBuf::Put(const qint16 *samples, quint16 n, quint16 packetFrames)
{
    if (n == 0)
        return;
    const quint16 l = limit(packetFrames);
    qint16 drop[FrameSamples];
    while (count >= l && count > 0) {
        quint16 len = sizeof(drop);
        if (!fifo.Get(drop, &len))
            break;
        --count;
        ++report->lost;     // dropped at the limit
    }
    if (n > FrameSamples)
        n = FrameSamples;
    if (fifo.Put(samples, quint16(n * 2)))
        ++count;
}

quint32 TVocJBuf::Delay() const
{
    return quint32(count * UnitsPerFrame);
}

void TVocJBuf::SetLevel(double v)
{
    level = v;
}

void TVocJBuf::SetPlayout(Playout p)
{
    playout = std::move(p);
    restartPulls(); // a new output's pulls
}

void TVocJBuf::SetClock(ClockUs c)
{
    clock = std::move(c);
    restartPulls();
}

void TVocJBuf::restartPulls()
{
    pulls = TAudJitter{};
    pullJit = 0;
    pulledFrames = 0;
}

void TVocJBuf::timePull()
{
    // The transit of a pull: its time less the frames handed out before it,
    // 20 ms each; the same estimate as for the packets of the network.
    const qint64 now = clock();
    if (pulledFrames == 0)
        firstPullUs = now;
    const qint64 lateUs = (now - firstPullUs) - qint64(pulledFrames) * FrameMs * 1000;
    pullJit = pulls.add(qint32(quint32(quint64(lateUs * 65536 / 1000000))));
}

bool TVocJBuf::fifoEmpty() const
{
    bool empty = false;
    fifo.State(nullptr, &empty);
    return empty;
}

bool TVocJBuf::frameReady() const
{
    if (fifoEmpty())
        return false;
    if (!gathering)
        return true;
    const int room = int(limit(1)) - 1;
    const int start = std::max(1, std::min(int(playout.startFrames), room));
    return count >= start;
}

qint64 TVocJBuf::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + FrameBytes;
}

qint64 TVocJBuf::readData(char *data, qint64 maxlen)
{
    // Nothing waits: the frame may still come before the output runs short.
    // (A cushion being gathered is played out of a repeat instead, or the
    // output would take it as soon as it came.)
    if (maxlen >= FrameBytes && playout.outputCanWait && fifoEmpty() && playout.outputCanWait())
        return 0;
    qint64 result = 0;
    if (maxlen >= FrameBytes)
        timePull();
    while (maxlen >= FrameBytes) {
        if (report->frames == 0)
            report->lost = 0;
        ++report->frames;
        quint16 len = FrameBytes;
        const bool repeat = !(frameReady() && fifo.Get(last, &len));
        if (!repeat) {
            gathering = false;
            if (count > 0)
                --count;
            len &= ~quint16(1);
        } else {
            gathering = true;
            ++report->lost;
            for (qint16 &s : last)
                s = qint16(s >> 1);
            len = FrameBytes;
        }
        uchar *out = reinterpret_cast<uchar *>(data + result);
        for (int i = 0; i < len / 2; ++i) {
            const double t = std::trunc(last[i] * level);
            const qint16 v = qint16(t > 32767.0 ? 32767.0 : (t < -32768.0 ? -32768.0 : t));
            out[2 * i] = uchar(quint16(v) & 0xFF);
            out[2 * i + 1] = uchar(quint16(v) >> 8);
        }
        if (monitor)
            monitor->Put(last, len);
        result += len;
        maxlen -= len;
        ++pulledFrames;
        ++handed;
        if (repeat || fifoEmpty())
            break;
    }
    return result;
}

qint64 TVocJBuf::writeData(const char *, qint64)
{
    return 0;
}
