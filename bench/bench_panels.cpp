// Radio panel drawing: one display text line (two sequences and an icon) and
// one blink step of the 72 LEDs of eight panels, repaint included. Run with
// QT_QPA_PLATFORM=offscreen (set here when unset); figures are per call.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "terminal/panels/TTermDisplay.h"
#include "terminal/panels/TTermLed.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {

void BM_DisplayTextLine(benchmark::State &state)
{
    TTermDisplay d;
    d.setSize(280, 120);
    d.setLines(5, 16, QColor(230, 230, 230));
    d.setActive(true);
    const QString text = QStringLiteral("\x1b[0;34m\x1b[1S") + QChar(0xEFF5)
        + QStringLiteral("Канал 12  CH-01") + QChar(0);
    for (auto _ : state)
        d.setLine(2, text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisplayTextLine)->Unit(benchmark::kMicrosecond);

void BM_LedBlinkStep(benchmark::State &state)
{
    enum { Panels = 8, LedsPerPanel = 9 };
    QWidget host;
    auto *grid = new QGridLayout(&host);
    std::vector<TTermLed *> leds;
    for (int p = 0; p < Panels; ++p)
        for (int i = 0; i < LedsPerPanel; ++i) {
            auto *led = new TTermLed;
            led->setSize(12, 20);
            led->setColors(Qt::red, Qt::lightGray, QColor(230, 230, 230));
            led->SetState(3, 0, 0, 1, 0); // blink at 25 ms
            grid->addWidget(led, p, i);
            leds.push_back(led);
        }
    host.show();
    QApplication::processEvents();
    for (auto _ : state) {
        for (TTermLed *led : leds)
            QMetaObject::invokeMethod(led, "Tmr", Qt::DirectConnection);
        host.repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LedBlinkStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
