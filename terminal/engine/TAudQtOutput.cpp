#include "terminal/engine/TAudQtOutput.h"

#include <QAudioSystemPlugin>
#include <QAbstractAudioOutput>

#include "terminal/engine/TAudAlsaPlugin.h"

TAudQtOutput::TAudQtOutput(const QString &alsaName, const QAudioFormat &format, int bufferBytes, QObject *parent)
    : TAudOutput(parent), out(nullptr)
{
    if (QAudioSystemPlugin *alsa = TAudAlsaPlugin::instance())
        out = alsa->createOutput(alsaName.toLatin1());
    if (!out)
        return;
    out->setParent(this);
    out->setFormat(format);
    out->setBufferSize(bufferBytes);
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
