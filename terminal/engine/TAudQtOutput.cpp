#include "terminal/engine/TAudQtOutput.h"

#include <QAudioOutput>

TAudQtOutput::TAudQtOutput(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes,
                           QObject *parent)
    : TAudOutput(parent), out(new QAudioOutput(device, format, this))
{
    out->setBufferSize(bufferBytes);
    connect(out, &QAudioOutput::stateChanged, this, &TAudOutput::stateChanged);
}

void TAudQtOutput::start(QIODevice *source)
{
    out->start(source);
}

void TAudQtOutput::stop()
{
    out->stop();
}

QAudio::State TAudQtOutput::state() const
{
    return out->state();
}

QAudio::Error TAudQtOutput::error() const
{
    return out->error();
}
