/*
 * Passes each call on to an audio input made by the ALSA plugin and hands its state changes on as
 * its own. When none could be made, in stays null and the calls give fixed answers instead.
 */
#include "terminal/engine/TAudQtInput.h"

#include <QAudioSystemPlugin>
#include <QAbstractAudioInput>

#include "terminal/engine/TAudAlsaPlugin.h"

TAudQtInput::TAudQtInput(const QString &alsaName, const QAudioFormat &format, int bufferBytes, QObject *parent)
    : TAudInput(parent), in(nullptr)
{
    in = TAudAlsaPlugin::create(&QAudioSystemPlugin::createInput, alsaName, format, bufferBytes, this);
    if (in)
        connect(in, &QAbstractAudioInput::stateChanged, this, &TAudInput::stateChanged);
}

TAudQtInput::~TAudQtInput() = default;

QIODevice *TAudQtInput::start()
{
    // Null when there is no device, so the caller must test it.
    return in ? in->start() : nullptr;
}

void TAudQtInput::stop()
{
    if (in)
        in->stop();
}

QAudio::State TAudQtInput::state() const
{
    return in ? in->state() : QAudio::StoppedState;
}

QAudio::Error TAudQtInput::error() const
{
    return in ? in->error() : QAudio::OpenError;
}

qint64 TAudQtInput::bytesReady() const
{
    return in ? in->bytesReady() : 0;
}
