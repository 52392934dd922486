#pragma once

#include "terminal/engine/TAudInput.h"
#include "terminal/engine/TAudPulseStream.h"

class TAudByteQueue;

// A capture device of the sound server on the program's connection: what
// the server records is queued in the device start() hands out, which says
// readyRead as it comes.
class TAudPulseInput : public TAudInput
{
    Q_OBJECT
public:
    TAudPulseInput(const QString &device, int bufferBytes, QObject *parent = nullptr);
    ~TAudPulseInput() override;

    QIODevice *start() override;
    void stop() override;
    QAudio::State state() const override { return stream.state(); }
    QAudio::Error error() const override { return stream.error(); }
    bool opening() const override { return stream.opening(); }
    bool onServer() const override { return true; }
    qint64 bytesReady() const override;

private:
    void take();

    TAudPulseStream stream;
    TAudByteQueue *queue;
};
