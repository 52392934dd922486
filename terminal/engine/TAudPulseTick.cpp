/*
 * Drives the playback outputs from one precise timer, running while an output is added. Each tick
 * finds the outputs' free bytes, reads their sources, then writes what was read; gather() spends
 * the bytes askFree() found, so the order matters.
 */
#include "terminal/engine/TAudPulseTick.h"

#include <pulse/pulseaudio.h>

#include "terminal/engine/TAudPulseOutput.h"
#include "terminal/engine/TAudServer.h"

TAudPulseTick *TAudPulseTick::instance()
{
    static TAudPulseTick *tick = new TAudPulseTick;
    return tick;
}

TAudPulseTick::TAudPulseTick()
{
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(PeriodMs);
    connect(&timer, &QTimer::timeout, this, &TAudPulseTick::run);
}

void TAudPulseTick::add(TAudPulseOutput *output)
{
    if (!outputs.contains(output))
        outputs.append(output);
    if (!timer.isActive())
        timer.start();
}

void TAudPulseTick::remove(TAudPulseOutput *output)
{
    outputs.removeAll(output);
    if (outputs.isEmpty())
        timer.stop();
}

void TAudPulseTick::run()
{
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    if (!ml)
        return;
    // A device's pull reads its jitter buffer, whose copy for the views
    // may run their slots: not under the loop's lock.
    const QList<TAudPulseOutput *> now = outputs;
    // askFree() takes this lock again inside, which works because the library's lock is recursive.
    pa_threaded_mainloop_lock(ml);
    for (TAudPulseOutput *o : now)
        o->askFree();
    pa_threaded_mainloop_unlock(ml);
    // Slots run by a read may remove or destroy an output, so its pointer is looked up in the list
    // before use.
    for (TAudPulseOutput *o : now)
        if (outputs.contains(o))
            o->gather();
    pa_threaded_mainloop_lock(ml);
    for (TAudPulseOutput *o : now)
        if (outputs.contains(o))
            o->flush();
    pa_threaded_mainloop_unlock(ml);
}
