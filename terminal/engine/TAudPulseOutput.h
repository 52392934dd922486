#pragma once

#include <QByteArray>

#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudPulseStream.h"

// A playback device of the sound server on the program's connection: every
// period (TAudPulseTick, one for all of them) it pulls whole 20 ms frames
// from its source while the server takes them.
class TAudPulseOutput : public TAudOutput
{
    Q_OBJECT
public:
    TAudPulseOutput(const QString &device, int bufferBytes, QObject *parent = nullptr);
    ~TAudPulseOutput() override;

    void start(QIODevice *source) override;
    void stop() override;
    QAudio::State state() const override { return stream.state(); }
    QAudio::Error error() const override { return stream.error(); }
    bool opening() const override { return stream.opening(); }
    // Whether the stream holds enough to wait for a late frame until the
    // next period instead of taking a repeat.
    bool canWait() const;

private:
    friend class TAudPulseTick;
    // One period's pull in three steps: the bytes the server takes (the
    // loop locked), the frames read from the source, and their write (locked).
    void askFree();
    void gather();
    void flush();

    TAudPulseStream stream;
    QIODevice *source = nullptr;
    int free = 0;
    QByteArray pulled; // read this period, not yet written
};
