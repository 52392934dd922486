/*
 * Synthesises a sine by stepping a 16-bit phase once per sample. Each read yields at most one
 * 160-sample block, low byte first, and phase persists between reads so that blocks join without a
 * jump.
 */
#include "terminal/engine/TVocGen.h"

#include <cmath>

#include "link/TFifo.h"

namespace {
const int FrameSamples = 160;
const double SampleRate = 8000.0;
const double Pi = 3.14159265358979323846;
} // namespace

TVocGen::TVocGen(double freq, double lvl, TFifo *monitor) : monitor(monitor)
{
    SetFreq(freq);
    SetLevel(lvl);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void TVocGen::SetFreq(double freq)
{
    // A full turn is 65536: 1000 Hz gives a step of 8192, eight samples a cycle. Above 4000 Hz the
    // step stays at half a turn.
    if (freq > SampleRate / 2)
        phaseStep = 32768;
    else if (freq < 0)
        phaseStep = 0;
    else
        phaseStep = quint16(std::trunc(freq * 65536.0 / SampleRate));
    phase = 0;
}

void TVocGen::SetLevel(double lvl)
{
    level = lvl < 0 ? 0 : (lvl > 1 ? 1 : lvl);
}

qint64 TVocGen::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + 2 * FrameSamples;
}

qint64 TVocGen::readData(char *data, qint64 maxlen)
{
    if (maxlen <= 0)
        return 0;
    // An odd last byte is not filled, so samples are never split.
    const int n = maxlen >= 2 * FrameSamples ? FrameSamples : int(maxlen / 2);
    qint16 block[FrameSamples];
    for (int i = 0; i < n; ++i) {
        phase = quint16(phase + phaseStep);
        const double s = std::trunc(std::sin(2 * Pi * phase / 65535.0) * 32767);
        block[i] = qint16(std::trunc(s * level));
        data[2 * i] = char(quint16(block[i]) & 0xFF);
        data[2 * i + 1] = char(quint16(block[i]) >> 8);
    }
    if (monitor && n > 0)
        monitor->Put(block, quint16(2 * n));
    return 2 * n;
}

qint64 TVocGen::writeData(const char *, qint64)
{
    return 0;
}
