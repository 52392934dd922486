#pragma once

#include <QElapsedTimer>
#include <QtTest>
#include <cmath>

#include "engine_devices.h"
#include "pulse_server.h"
#include "tone_level.h"

namespace {

const int ToneFrames = 50; // 1 s
const int ToneBoundMs = 5000;

// A 1 kHz tone put into channel 1's buffer a frame every 20 ms, as the
// network would, and its level at the sink's monitor, once the recorder has
// all of it or the bound has passed.
inline ToneStats toneAtMonitor(TEngineDevices &e, const TPulseServer &server)
{
    TVocJBuf *buf = e.aud.outBuffer(0);
    const qint64 from = server.recordedSamples();
    int sent = 0;
    long phase = 0;
    QElapsedTimer clock;
    clock.start();
    while (sent < ToneFrames && clock.elapsed() < ToneBoundMs) {
        while (sent < ToneFrames && clock.elapsed() >= (sent - 1) * 20) {
            qint16 f[TVocJBuf::FrameSamples];
            for (qint16 &v : f)
                v = qint16(ToneAmplitude * std::sin(2 * Pi * 1000 * double(phase++) / Rate));
            buf->Put(f, TVocJBuf::FrameSamples);
            ++sent;
        }
        QTest::qWait(5);
    }
    ToneStats st;
    while (clock.elapsed() < ToneBoundMs) {
        st = analyse(server.recorded(from), ToneAmplitude / 4);
        if (st.windows >= ToneFrames * 2)
            break;
        QTest::qWait(50);
    }
    return st;
}

} // namespace
