/*
 * Wraps an audio output made by the plugin, which may be null: calls go through to it when it
 * exists, and its state changes are passed on as the base class's own signal.
 */
#include "terminal/engine/TAudQtOutput.h"

#include <QAudioSystemPlugin>
#include <QAbstractAudioOutput>

#include "terminal/engine/TAudAlsaPlugin.h"

TAudQtOutput::TAudQtOutput(const QString &alsaName, const QAudioFormat &format, int bufferBytes, QObject *parent)
    : TAudOutput(parent), out(nullptr)
{
    out = TAudAlsaPlugin::create(&QAudioSystemPlugin::createOutput, alsaName, format, bufferBytes, this);
    // Signal to signal, so listeners connect to this object alone.
    if (out)
        connect(out, &QAbstractAudioOutput::stateChanged, this, &TAudOutput::stateChanged);
}

TAudQtOutput::~TAudQtOutput() = default;

void TAudQtOutput::start(QIODevice *source)
{
    if (out)
        out->start(source);
}

void TAudQtOutput::stop()
{
    if (out)
        out->stop();
}

QAudio::State TAudQtOutput::state() const
{
    return out ? out->state() : QAudio::StoppedState;
}

QAudio::Error TAudQtOutput::error() const
{
    return out ? out->error() : QAudio::OpenError;
}
