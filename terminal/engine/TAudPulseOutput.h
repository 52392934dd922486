#pragma once

#include <QTimer>

#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudPulseStream.h"

// A playback device of the sound server on the program's connection: every
// period it pulls whole 20 ms frames from its source while the server takes them.
class TAudPulseOutput : public TAudOutput
{
    Q_OBJECT
public:
    static const int PeriodMs = 20;

    TAudPulseOutput(const QString &device, int bufferBytes, QObject *parent = nullptr);

    void start(QIODevice *source) override;
    void stop() override;
    QAudio::State state() const override { return stream.state(); }
    QAudio::Error error() const override { return stream.error(); }
    bool opening() const override { return stream.opening(); }
    // Whether the stream holds enough to wait for a late frame until the
    // next period instead of taking a repeat.
    bool canWait() const;

private:
    void pull();

    TAudPulseStream stream;
    QIODevice *source = nullptr;
    QTimer tick;
    int free = 0;
};
