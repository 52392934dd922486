#pragma once

#include <QIODevice>

#include "link/TFifo.h"

struct TAudOutCfg;
struct TAudReport;

// Playback jitter buffer of one audio output: an unbuffered read-only device
// the output pulls whole 20 ms frames from. Fixed or adaptive depth limit,
// never above the configured frames; frames dropped at the limit and the
// repeats of an empty buffer (the last frame at half amplitude) count as lost.
class TVocJBuf : public QIODevice
{
    Q_OBJECT
public:
    enum : int { FrameSamples = 160, FrameBytes = 320 };

    TVocJBuf(const TAudOutCfg *cfg, TAudReport *report, TFifo *monitor);

    void SetDepth(quint16 ms);
    // One frame; packetFrames is the number of frames of the packet it came in.
    void Put(const qint16 *samples, quint16 count, quint16 packetFrames = 1);
    quint32 Delay() const;
    void SetLevel(double level);

    quint16 waiting() const { return count; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    quint16 limit(quint16 packetFrames) const;

    const TAudOutCfg *cfg;
    TAudReport *report;
    TFifo fifo;
    TFifo *monitor;
    quint16 count = 0;
    qint16 last[FrameSamples] = {};
    double level = 1.0;
};
