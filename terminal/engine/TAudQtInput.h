#pragma once

#include "terminal/engine/TAudInput.h"

class QAbstractAudioInput;
class QAudioFormat;

// A capture device of ALSA through the toolkit's ALSA plugin (TAudAlsaPlugin).
// Without the plugin it is a stopped input with an open error.
class TAudQtInput : public TAudInput
{
    Q_OBJECT
public:
    TAudQtInput(const QString &alsaName, const QAudioFormat &format, int bufferBytes, QObject *parent = nullptr);
    ~TAudQtInput() override;

    QIODevice *start() override;
    void stop() override;
    QAudio::State state() const override;
    QAudio::Error error() const override;
    qint64 bytesReady() const override;

private:
    QAbstractAudioInput *in;
};
