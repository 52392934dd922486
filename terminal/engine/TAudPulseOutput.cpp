#include "terminal/engine/TAudPulseOutput.h"

#include <QIODevice>

#include "terminal/engine/TAudPulseTick.h"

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
                      TAudPulseTick::instance()->remove(this);
                  emit stateChanged(stream.state());
              },
              [this](const QString &d) { emit moved(d); }, {}})
{
    pulled.reserve(MaxFramesPerPull * FrameBytes); // kept by resize(0)
}

TAudPulseOutput::~TAudPulseOutput()
{
    TAudPulseTick::instance()->remove(this);
}

void TAudPulseOutput::start(QIODevice *src)
{
    source = src;
    free = 0;
    pulled.resize(0);
    stream.open();
    if (stream.state() == QAudio::StoppedState) {
        // Said as the server's own answers are: after the caller's call.
        QMetaObject::invokeMethod(this, [this] { emit stateChanged(stream.state()); }, Qt::QueuedConnection);
        return;
    }
    TAudPulseTick::instance()->add(this);
}

void TAudPulseOutput::stop()
{
    TAudPulseTick::instance()->remove(this);
    stream.close();
    free = 0;
    pulled.resize(0);
}

bool TAudPulseOutput::canWait() const
{
    return stream.state() == QAudio::ActiveState && stream.writtenSinceEmpty() + pulled.size() >= WaitBytes &&
           free < stream.targetBytes() - WaitBytes;
}

void TAudPulseOutput::askFree()
{
    free = stream.writable();
}

void TAudPulseOutput::gather()
{
    // Whole frames while the server takes them and the source gives them:
    // the source's wait for a late frame looks at the bytes free before it.
    if (!source)
        return;
    char buf[MaxFramesPerPull * FrameBytes];
    while (free >= FrameBytes) {
        const int want = qMin(free / FrameBytes, MaxFramesPerPull) * FrameBytes;
        const qint64 got = source->read(buf, want);
        if (got <= 0)
            return;
        pulled.append(buf, int(got));
        free -= int(got);
    }
}

void TAudPulseOutput::flush()
{
    if (!pulled.isEmpty())
        stream.write(pulled.constData(), pulled.size());
    pulled.resize(0);
}
