#include "terminal/engine/TAudQtInput.h"

#include <QAudioInput>

TAudQtInput::TAudQtInput(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes,
                         QObject *parent)
    : TAudInput(parent), in(new QAudioInput(device, format, this))
{
    in->setBufferSize(bufferBytes);
    connect(in, &QAudioInput::stateChanged, this, &TAudInput::stateChanged);
}

QIODevice *TAudQtInput::start()
{
    return in->start();
}

void TAudQtInput::stop()
{
    in->stop();
}

QAudio::State TAudQtInput::state() const
{
    return in->state();
}

QAudio::Error TAudQtInput::error() const
{
    return in->error();
}

qint64 TAudQtInput::bytesReady() const
{
    return in->bytesReady();
}
