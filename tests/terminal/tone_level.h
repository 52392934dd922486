#pragma once

#include <QVector>
#include <algorithm>
#include <cmath>

// The level of a 1 kHz test tone in 8 kHz mono samples, over 10 ms windows
// (one window over the whole tone would hide a short dropout).
namespace {

const int Rate = 8000;
const double Pi = 3.14159265358979323846;
const int WindowSamples = 80; // 10 ms: ten periods of 1 kHz
const int ToneAmplitude = 16000;

// Amplitude of the freq component of n samples (Goertzel).
inline double amplitude(const qint16 *s, int n, double freq)
{
    const double w = 2 * Pi * freq / Rate;
    const double c = 2 * std::cos(w);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double p0 = s[i] + c * p1 - p2;
        p2 = p1;
        p1 = p0;
    }
    const double re = p1 - p2 * std::cos(w);
    const double im = p2 * std::sin(w);
    return 2 * std::sqrt(re * re + im * im) / n;
}

struct ToneStats
{
    int windows = 0;       // 10 ms windows holding the tone
    int firstWindow = -1;
    double median = 0;     // median 1 kHz amplitude of those windows
    double ratio90 = 0;     // 1.5 kHz / 1 kHz amplitude, 90th percentile (onset and end windows aside)
};

inline ToneStats analyse(const QVector<qint16> &s, double threshold)
{
    ToneStats st;
    QVector<double> amps, ratios;
    for (int w = 0; (w + 1) * WindowSamples <= s.size(); ++w) {
        const qint16 *p = s.constData() + w * WindowSamples;
        const double a = amplitude(p, WindowSamples, 1000);
        if (a < threshold)
            continue;
        if (st.firstWindow < 0)
            st.firstWindow = w;
        ++st.windows;
        amps.append(a);
        ratios.append(amplitude(p, WindowSamples, 1500) / a);
    }
    if (!amps.isEmpty()) {
        std::sort(amps.begin(), amps.end());
        st.median = amps[amps.size() / 2];
        std::sort(ratios.begin(), ratios.end());
        st.ratio90 = ratios[ratios.size() * 9 / 10];
    }
    return st;
}

} // namespace
