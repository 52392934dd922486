#pragma once

#include "terminal/engine/TAudOutput.h"

class QAudioDeviceInfo;
class QAudioFormat;
class QAudioOutput;

// A playback device of the PC through the toolkit's audio output.
class TAudQtOutput : public TAudOutput
{
    Q_OBJECT
public:
    TAudQtOutput(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes,
                 QObject *parent = nullptr);

    void start(QIODevice *source) override;
    void stop() override;
    QAudio::State state() const override;
    QAudio::Error error() const override;

private:
    QAudioOutput *out;
};
