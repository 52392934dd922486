#pragma once

#include "terminal/engine/TAudOutput.h"

class QAbstractAudioOutput;
class QAudioFormat;

// A playback device of ALSA through the toolkit's ALSA plugin (TAudAlsaPlugin).
// Without the plugin it is a stopped output with an open error.
class TAudQtOutput : public TAudOutput
{
    Q_OBJECT
public:
    TAudQtOutput(const QString &alsaName, const QAudioFormat &format, int bufferBytes, QObject *parent = nullptr);
    ~TAudQtOutput() override;

    void start(QIODevice *source) override;
    void stop() override;
    QAudio::State state() const override;
    QAudio::Error error() const override;

private:
    QAbstractAudioOutput *out;
};
