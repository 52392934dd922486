#include "terminal/engine/TAudPulseInput.h"

#include "terminal/engine/TAudByteQueue.h"

TAudPulseInput::TAudPulseInput(const QString &device, int bufferBytes, QObject *parent)
    : TAudInput(parent),
      stream(this, TAudPulseStream::Dir::Record, device, bufferBytes,
             {[this] { emit stateChanged(stream.state()); }, [this](const QString &d) { emit moved(d); },
              [this] { take(); }}),
      queue(new TAudByteQueue(this))
{
}

TAudPulseInput::~TAudPulseInput()
{
    stream.close();
}

QIODevice *TAudPulseInput::start()
{
    queue->clearAll();
    stream.open();
    if (stream.state() == QAudio::StoppedState)
        QMetaObject::invokeMethod(this, [this] { emit stateChanged(stream.state()); }, Qt::QueuedConnection);
    return queue;
}

void TAudPulseInput::stop()
{
    stream.close();
}

qint64 TAudPulseInput::bytesReady() const
{
    return queue->bytesAvailable();
}

void TAudPulseInput::take()
{
    QByteArray got;
    stream.read(&got);
    if (!got.isEmpty())
        queue->push(got);
}
