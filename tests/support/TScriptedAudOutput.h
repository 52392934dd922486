#pragma once

#include <QIODevice>

#include "terminal/engine/TAudOutput.h"

// A playback device whose state and error a test scripts. Started, it is
// active, or (failsOnStart) stopped with an open error at once; play()
// pulls one frame from its source, as the device does once a period.
class TScriptedOutput : public TAudOutput
{
public:
    void start(QIODevice *s) override
    {
        ++starts;
        source = s;
        if (failsOnStart)
            report(QAudio::StoppedState, QAudio::OpenError);
        else
            report(QAudio::ActiveState, QAudio::NoError);
    }
    void stop() override
    {
        ++stops;
        report(QAudio::StoppedState, QAudio::NoError);
    }
    QAudio::State state() const override { return st; }
    QAudio::Error error() const override { return err; }

    // Becomes the scripted state and says so, as the toolkit's output does.
    void report(QAudio::State s, QAudio::Error e)
    {
        st = s;
        err = e;
        emit stateChanged(s);
    }
    void play()
    {
        char frame[320];
        source->read(frame, sizeof frame);
    }

    QIODevice *source = nullptr;
    bool failsOnStart = false;
    QAudio::State st = QAudio::StoppedState;
    QAudio::Error err = QAudio::NoError;
    int starts = 0;
    int stops = 0;
};
