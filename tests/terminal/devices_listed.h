#pragma once

#include <QElapsedTimer>
#include <QtTest>

#include "terminal/engine/TAudDevices.h"

// Waits, bounded, for the first device list: ALSA's comes from a thread of
// its own, later than the first look when listing takes long.
inline bool devicesListed()
{
    TAudDevices *devices = TAudDevices::instance();
    devices->names(QAudio::AudioOutput);
    QElapsedTimer t;
    t.start();
    while (!devices->hasList() && t.elapsed() < 10000)
        QTest::qWait(10);
    return devices->hasList();
}
