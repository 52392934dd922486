#pragma once

#include <QIODevice>

#include <functional>

#include "link/TFifo.h"
#include "terminal/engine/TAudJitter.h"

struct TAudOutCfg;
struct TAudReport;

// Playback jitter buffer of one audio output: an unbuffered read-only device
// the output pulls whole 20 ms frames from. Fixed or adaptive depth limit,
// never above the configured frames; frames dropped at the limit and the
// repeats of an empty buffer (the last frame at half amplitude) count as lost.
// In adaptive mode the limit counts the jitter of the output's own pulls
// with the network's: an output may take two frames in one tick.
class TVocJBuf : public QIODevice
{
    Q_OBJECT
public:
    enum : int { FrameSamples = 160, FrameBytes = 320 };
    // The cushion the engine's live outputs gather (their playout's startFrames).
    enum : quint16 { LiveStartFrames = 2 };
    using ClockUs = std::function<qint64()>; // a monotonic clock in microseconds

    // How the buffer meets a live output. By default every read hands out a
    // frame, a put one as soon as there is one.
    struct Playout
    {
        // Frames gathered before playing, at the start and after every
        // underrun; never more than the limit less one, so that a late pull
        // still leaves room for the next put.
        quint16 startFrames = 1;
        // Asked when no frame waits: true while the output still holds enough
        // audio to wait for its next pull. Then the read hands out nothing
        // instead of a repeat.
        std::function<bool()> outputCanWait;
    };

    TVocJBuf(const TAudOutCfg *cfg, TAudReport *report, TFifo *monitor);

    void SetDepth(quint16 ms);
    // One frame; packetFrames is the number of frames of the packet it came in.
    void Put(const qint16 *samples, quint16 count, quint16 packetFrames = 1);
    quint32 Delay() const;
    void SetLevel(double level);
    void SetPlayout(Playout p);
    // The clock the output's pulls are timed by (the system's steady clock).
    void SetClock(ClockUs c);

    quint16 waiting() const { return count; }
    // Frames handed to the output since construction (repeats included).
    quint32 framesHandedOut() const { return handed; }
    // The jitter of the output's pulls, 1/65536 s.
    quint32 pullJitter() const { return pullJit; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    quint16 limit(quint16 packetFrames) const;
    bool fifoEmpty() const;
    bool frameReady() const;
    void timePull();
    void restartPulls();

    const TAudOutCfg *cfg;
    TAudReport *report;
    TFifo fifo;
    TFifo *monitor;
    quint16 count = 0;
    qint16 last[FrameSamples] = {};
    double level = 1.0;
    Playout playout;
    bool gathering = true; // since the start or the last underrun
    ClockUs clock;
    // Pulls timed against frames handed out since the first pull timed.
    TAudJitter pulls;
    quint32 pullJit = 0;
    qint64 firstPullUs = 0;
    quint32 pulledFrames = 0;
    quint32 handed = 0;
};
