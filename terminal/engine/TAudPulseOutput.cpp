#include "terminal/engine/TAudPulseOutput.h"

#include <QIODevice>

namespace {
const int FrameBytes = 320;
const int MaxFramesPerPull = 4;
// A stream holding two frames more than the free bytes it says (judged
// against the buffer the server granted: the server need not ask for all it
// lacks) still plays over 40 ms and is pulled again next period. One that
// ran empty has not these two frames until they are written again.
const int WaitBytes = 2 * FrameBytes;
} // namespace

TAudPulseOutput::TAudPulseOutput(const QString &device, int bufferBytes, QObject *parent)
    : TAudOutput(parent),
      stream(this, TAudPulseStream::Dir::Playback, device, bufferBytes,
             {[this] {
                  if (stream.state() == QAudio::StoppedState)
                      tick.stop();
                  emit stateChanged(stream.state());
              },
              [this](const QString &d) { emit moved(d); }, {}})
{
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(PeriodMs);
    connect(&tick, &QTimer::timeout, this, &TAudPulseOutput::pull);
}

void TAudPulseOutput::start(QIODevice *src)
{
    source = src;
    free = 0;
    stream.open();
    if (stream.state() == QAudio::StoppedState) {
        // Said as the server's own answers are: after the caller's call.
        QMetaObject::invokeMethod(this, [this] { emit stateChanged(stream.state()); }, Qt::QueuedConnection);
        return;
    }
    tick.start();
}

void TAudPulseOutput::stop()
{
    tick.stop();
    stream.close();
    free = 0;
}

bool TAudPulseOutput::canWait() const
{
    return stream.state() == QAudio::ActiveState && stream.writtenSinceEmpty() >= WaitBytes &&
           free < stream.targetBytes() - WaitBytes;
}

void TAudPulseOutput::pull()
{
    // Whole frames while the server takes them and the source gives them:
    // the source's wait for a late frame looks at the bytes free before it.
    free = stream.writable();
    if (!source)
        return;
    char buf[MaxFramesPerPull * FrameBytes];
    while (free >= FrameBytes) {
        const int want = qMin(free / FrameBytes, MaxFramesPerPull) * FrameBytes;
        const qint64 got = source->read(buf, want);
        if (got <= 0)
            return;
        stream.write(buf, int(got));
        free -= int(got);
    }
}
