// Oscilloscopes at work: four controller monitor windows fed at 8000
// samples/s each in 255-sample records of 32-bit samples, and one terminal
// window fed 160 16-bit samples every 20 ms; every view rendered offscreen
// once per 20 ms of signal, as the event loop coalesces repaints. One
// iteration is one second of signal; its time is the cost of that second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <cmath>
#include <memory>
#include <vector>

#include "controller/diagnostics/WGraphicsView.h"
#include "controller/diagnostics/WOscilloscope.h"
#include "app/TK526.h"
#include "link/TFifo.h"

namespace {

const int Monitors = 4;
const int TicksPerSecond = 50;           // 20 ms of signal each
const int SamplesPerTick = 160;          // 8000 samples/s
const int MonitorRecord = 255;

struct Window
{
    Window(int format, int length) : fifo(16384), w(new WOscilloscope(nullptr, &fifo, format, true))
    {
        w->lengthBox->setValue(length);
        w->show();
        w->btnRun->click();
    }
    TFifo fifo;
    std::unique_ptr<WOscilloscope> w;
};

// A paint of the view as the event loop gives it, into the offscreen backing store.
void render(WOscilloscope &w, QImage *)
{
    w.graphicsView()->viewport()->repaint();
}

void BM_Oscilloscopes(benchmark::State &state)
{
    const int length = int(state.range(0));
    std::vector<std::unique_ptr<Window>> wins;
    for (int i = 0; i < Monitors; ++i)
        wins.emplace_back(new Window(WOscilloscope::Int32, length));
    wins.emplace_back(new Window(WOscilloscope::Int16, length));
    QImage img(wins[0]->w->graphicsView()->size(), QImage::Format_RGB32);

    std::vector<qint32> mon(MonitorRecord);
    std::vector<qint16> mic(SamplesPerTick);
    quint32 n = 0;
    int owed = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < TicksPerSecond; ++tick) {
            owed += SamplesPerTick;
            while (owed >= MonitorRecord) {
                for (int k = 0; k < MonitorRecord; ++k)
                    mon[size_t(k)] = qint32(2e9 * std::sin(0.7 * (n + quint32(k))));
                for (int i = 0; i < Monitors; ++i)
                    wins[size_t(i)]->fifo.Put(mon.data(), quint16(MonitorRecord * 4));
                owed -= MonitorRecord;
                n += MonitorRecord;
            }
            for (int k = 0; k < SamplesPerTick; ++k)
                mic[size_t(k)] = qint16(30000 * std::sin(0.3 * (n + quint32(k))));
            wins.back()->fifo.Put(mic.data(), quint16(SamplesPerTick * 2));
            for (auto &win : wins)
                render(*win->w, &img);
        }
    }
    state.counters["ms_per_signal_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Oscilloscopes)->Arg(320)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Named so that the linker takes the shell, as the program does, and with
    // it the libraries of the cycle in a resolvable order.
    static const void *volatile shell = &TK526::staticMetaObject;
    (void)shell;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
