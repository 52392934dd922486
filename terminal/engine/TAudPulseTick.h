#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class TAudPulseOutput;

// The one period of every playback device on the sound server: all are
// pulled at the same tick, the server's free bytes asked under one lock of
// its loop and what they pulled written under one more, so the loop's
// thread wakes once a period for all of them, not once for each. Runs
// while one is playing; the devices are pulled outside the lock.
class TAudPulseTick : public QObject
{
    Q_OBJECT
public:
    static const int PeriodMs = 20;

    static TAudPulseTick *instance();

    void add(TAudPulseOutput *output);
    void remove(TAudPulseOutput *output);

private:
    TAudPulseTick();
    void run();

    QTimer timer;
    QList<TAudPulseOutput *> outputs;
};
