#pragma once

#include <QIODevice>

#include "terminal/engine/TAudInput.h"

// A capture device whose state, error and claimed ready bytes a test
// scripts; started, it hands out the given device (nullptr: cannot start).
class TScriptedInput : public TAudInput
{
public:
    explicit TScriptedInput(QIODevice *dev) : dev(dev) {}
    QIODevice *start() override
    {
        ++starts;
        st = dev ? QAudio::ActiveState : QAudio::StoppedState;
        return dev;
    }
    void stop() override
    {
        ++stops;
        st = QAudio::StoppedState;
    }
    QAudio::State state() const override { return st; }
    QAudio::Error error() const override { return err; }
    qint64 bytesReady() const override { return ready >= 0 ? ready : dev->bytesAvailable(); }

    // Becomes the scripted state and says so, as the toolkit's input does.
    void report(QAudio::State s, QAudio::Error e)
    {
        st = s;
        err = e;
        emit stateChanged(s);
    }

    QIODevice *dev;
    QAudio::State st = QAudio::StoppedState;
    QAudio::Error err = QAudio::NoError;
    qint64 ready = -1;
    int starts = 0;
    int stops = 0;
};
