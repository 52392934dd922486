#pragma once

#include <QIODevice>
#include <QtEndian>

#include "terminal/engine/TAudInput.h"

// A capture device whose state, error and claimed ready bytes a test
// scripts; started, it hands out the given device (nullptr or failsOnStart:
// cannot start).
class TScriptedInput : public TAudInput
{
public:
    explicit TScriptedInput(QIODevice *dev) : dev(dev) {}
    QIODevice *start() override
    {
        ++starts;
        QIODevice *d = failsOnStart ? nullptr : dev;
        st = d ? QAudio::ActiveState : QAudio::StoppedState;
        err = d ? QAudio::NoError : QAudio::OpenError;
        return d;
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
    bool failsOnStart = false;
    int starts = 0;
    int stops = 0;
};

// A capture source that always has more: each read fills what is asked with
// the next samples of a count, up to a total (so a reader that never stops
// still ends).
class TEndlessDevice : public QIODevice
{
public:
    explicit TEndlessDevice(qint64 total) : total(total) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 left() const { return total - delivered; }
    qint64 delivered = 0;
    const qint64 total;

protected:
    qint64 readData(char *out, qint64 maxlen) override
    {
        const qint64 n = qMin(maxlen, left()) & ~qint64(1);
        for (qint64 i = 0; i < n; i += 2)
            qToLittleEndian(qint16((delivered + i) / 2), reinterpret_cast<uchar *>(out + i));
        delivered += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};
