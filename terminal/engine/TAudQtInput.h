#pragma once

#include "terminal/engine/TAudInput.h"

class QAudioDeviceInfo;
class QAudioFormat;
class QAudioInput;

// A capture device of the PC through the toolkit's audio input.
class TAudQtInput : public TAudInput
{
    Q_OBJECT
public:
    TAudQtInput(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes,
                QObject *parent = nullptr);

    QIODevice *start() override;
    void stop() override;
    QAudio::State state() const override;
    QAudio::Error error() const override;
    qint64 bytesReady() const override;

private:
    QAudioInput *in;
};
