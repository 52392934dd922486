// The controller trace window: 10,000 records of 60 data bytes shown with
// "Дисплей" on, put by another thread as the USB link does (the view grows to
// 10,000 lines); one record at a time into a view that already holds 10,000
// lines; and written to a text and to a PCAP file with the display off.
// Reports records per second.
//
// Shown views (the controller's window and the terminal's IP-channel trace)
// fed 10,000 and 200,000 records in batches of 16 (800 lines/s in 50
// batches a second), each batch shown and drawn: microseconds per line while
// the view fills and once it is full, the resident memory at the end, and
// the share of a core that 800 lines/s of a full view take.
//
// The live mix: the shown, full IP-channel trace on a running event loop, fed
// as eight traced audio channels feed it, one received datagram per turn
// (each channel's every 20 ms, the channels 2.5 ms apart) and the eight sent
// frames of each microphone chunk in one turn: the GUI thread's CPU time as
// a share of a core, and the repaints a second. And the program's mix (840
// lines/s, 80 to a shown radio trace) into the IP-channel trace at 710 x 830,
// shown and hidden: run with QT_QPA_PLATFORM=xcb on a private X server for
// what a real screen costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>
#include <thread>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "controller/diagnostics/WTrace.h"
#include "link/TFifo.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"
#include "ui/CTraceList.h"
#include "ui/TDialogs.h"
#include "ui/TUiFont.h"
#include "tests/support/TPaintCount.h"
#include "TThreadCpu.h"

namespace {

const int Records = 10000;
const int DataBytes = 60;

// Answers every save dialog with one path.
class TBenchDialogs : public TDialogs
{
public:
    QString path;
    void warning(QWidget *, const QString &, const QString &) override {}
    int question(QWidget *, const QString &, const QString &, const QStringList &) override { return 1; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
    int exec(QDialog *) override { return 0; }
};

QByteArray record(quint32 n)
{
    QByteArray r(10 + DataBytes, '\0');
    const quint32 sec = 36000 + n / 1000;
    const quint32 usec = (n % 1000) * 1000;
    const quint16 ch = quint16(n % 4);
    std::memcpy(r.data(), &sec, 4);
    std::memcpy(r.data() + 4, &usec, 4);
    std::memcpy(r.data() + 8, &ch, 2);
    for (int i = 0; i < DataBytes; ++i)
        r[10 + i] = char(n + quint32(i));
    return r;
}

// A shown window over fifo, every channel chosen, started.
WTrace *started(TFifo *fifo, bool display, bool file)
{
    auto *w = new WTrace(nullptr, fifo);
    w->show();
    w->setRdy(true);
    for (QCheckBox *b : w->channelBox)
        b->setChecked(true);
    w->displayBox->setChecked(display);
    w->fileBox->setChecked(file);
    w->btnRun->click();
    return w;
}

void toFile(benchmark::State &state, const char *file)
{
    QTemporaryDir dir;
    TBenchDialogs dialogs;
    TDialogs::install(&dialogs);
    QList<QByteArray> recs;
    for (int i = 0; i < Records; ++i)
        recs << record(quint32(i));
    for (auto _ : state) {
        state.PauseTiming();
        TFifo fifo(1 << 20);
        dialogs.path = dir.filePath(QString::fromLatin1(file));
        WTrace *w = started(&fifo, false, true);
        state.ResumeTiming();
        for (const QByteArray &r : recs)
            fifo.Put(r.constData(), quint16(r.size()));
        w->fileBox->setChecked(false);   // flushes and closes
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    TDialogs::install(nullptr);
    state.SetItemsProcessed(state.iterations() * Records);
}

// The link's thread puts the records; Data() reaches the window queued.
void BM_TraceDisplay(benchmark::State &state)
{
    QList<QByteArray> recs;
    for (int i = 0; i < Records; ++i)
        recs << record(quint32(i));
    for (auto _ : state) {
        state.PauseTiming();
        TFifo fifo(1 << 20);
        WTrace *w = started(&fifo, true, false);
        state.ResumeTiming();
        std::thread producer([&] {
            for (const QByteArray &r : recs)
                fifo.Put(r.constData(), quint16(r.size()));
        });
        while (w->view->lineCount() < Records)
            QCoreApplication::processEvents();
        producer.join();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

// One record per drain into a view of 10,000 lines: the cost of a record when
// the view keeps up with the link.
void BM_TraceDisplayFullView(benchmark::State &state)
{
    TFifo fifo(1 << 20);
    QScopedPointer<WTrace> w(started(&fifo, true, false));
    fifo.blockSignals(true);
    for (int i = 0; i < Records; ++i) {
        const QByteArray r = record(quint32(i));
        fifo.Put(r.constData(), quint16(r.size()));
    }
    fifo.blockSignals(false);
    const QByteArray one = record(Records);
    fifo.Put(one.constData(), quint16(one.size()));   // drains the 10,000 at once
    QCoreApplication::processEvents();
    for (auto _ : state)
        fifo.Put(one.constData(), quint16(one.size()));
    state.SetItemsProcessed(state.iterations());
}
const int LinesPerTurn = 16;   // 800 lines/s in 50 turns
const double LinesPerSecond = 800;

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.size() > 1 ? v.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Feeds `records` in turns through `turn(first, count)`, the view drawn after
// each; reports the cost per line while filling and once full.
template <class Turn>
void shownFeed(benchmark::State &state, Turn turn)
{
    const int records = int(state.range(0));
    const int full = TTraceLines::MaxLines;
    const double rssBefore = residentMb();
    QElapsedTimer clock;
    qint64 fillNs = 0;
    qint64 fullNs = 0;
    for (int i = 0; i < records; i += LinesPerTurn) {
        const int n = qMin(LinesPerTurn, records - i);
        clock.start();
        turn(i, n);
        QCoreApplication::processEvents();   // the turn's repaint
        (i < full ? fillNs : fullNs) += clock.nsecsElapsed();
    }
    const double total = double(fillNs + fullNs) / 1e9;
    state.SetIterationTime(total);
    state.counters["us_per_line_filling"] = double(fillNs) / 1e3 / qMin(records, full);
    if (records > full) {
        const double usFull = double(fullNs) / 1e3 / (records - full);
        state.counters["us_per_line_full"] = usFull;
        state.counters["core_pct_at_800_per_s"] = usFull * LinesPerSecond / 1e4;
    }
    const double rss = residentMb();
    state.counters["rss_MB"] = rss;
    state.counters["rss_growth_MB"] = rss - rssBefore;
    state.SetItemsProcessed(records);
}

// The controller's window, shown, "Дисплей" on: each turn one drain.
void BM_TraceShownWindow(benchmark::State &state)
{
    for (auto _ : state) {
        TFifo fifo(1 << 20);
        QScopedPointer<WTrace> w(started(&fifo, true, false));
        w->resize(800, 600);
        shownFeed(state, [&](int first, int n) {
            fifo.blockSignals(true);
            for (int k = 0; k < n; ++k) {
                if (k == n - 1)
                    fifo.blockSignals(false);   // the last one drains the turn
                const QByteArray r = record(quint32(first + k));
                fifo.Put(r.constData(), quint16(r.size()));
            }
        });
        if (w->view->lineCount() > TTraceLines::MaxLines)
            state.SkipWithError("more lines kept than the bound");
    }
}

// The i-th traced 172-byte RTP datagram of the IP-channel trace.
QByteArray netRecord(int i, bool sent)
{
    QByteArray rec(7 + 172, '\x55');
    rec[0] = 12;
    rec[1] = char(i / 60000 % 60);
    rec[2] = char(i / 1000 % 60);
    rec[3] = char((i % 1000) >> 8);
    rec[4] = char((i % 1000) & 0xFF);
    rec[5] = char(sent ? 1 : 0);
    rec[7] = char(0x80);
    return rec;
}

// A shown IP-channel trace of 800 x 600, every channel traced.
void startNetView(WTraceNet &view)
{
    view.resize(800, 600);
    view.show();
    for (int n = 0; n < WTraceView::Channels; ++n)
        view.channelBox(n)->setChecked(true);
    view.displayBox().setChecked(true);
    view.startButton().setChecked(true);
}

// The terminal's IP-channel trace, shown: a 172-byte RTP datagram per line,
// each batch of 16 shown at once.
void BM_TraceShownNetView(benchmark::State &state)
{
    for (auto _ : state) {
        WTraceNet view(nullptr, nullptr);
        startNetView(view);
        shownFeed(state, [&](int first, int n) {
            for (int k = 0; k < n; ++k)
                view.setTrc(0, netRecord(first + k, true));
            view.textLog().flush();
        });
        if (view.textLog().lineCount() > TTraceLines::MaxLines)
            state.SkipWithError("more lines kept than the bound");
    }
}


// The i-th traced XCMP message of the radio trace (a status reply).
QByteArray radRecord(int i, bool sent)
{
    QByteArray rec(7 + 12, '\x11');
    rec[0] = 12;
    rec[2] = char(i / 1000 % 60);
    rec[3] = char((i % 1000) >> 8);
    rec[4] = char((i % 1000) & 0xFF);
    rec[5] = char(sent ? 1 : 0);
    return rec;
}

// Eight traced channels on a running event loop, as the engine feeds the
// views: into the IP-channel trace (full, `size`, shown or hidden) one
// received datagram per turn (each channel's every 20 ms, the channels 2.5 ms
// apart) and the eight sent frames of each microphone chunk in one turn
// (800 lines/s); with `programMix` also an RTCP report every 25 ms, and an
// XCMP message every 12.5 ms into a shown radio trace (840 and 80 lines/s).
// Counts the GUI thread's CPU time as a share of a core and the IP view's
// repaints a second.
void liveMix(benchmark::State &state, QSize size, bool shown, bool programMix)
{
    const int seconds = int(state.range(0));
    const int FrameMs = 20;                       // one audio frame per channel
    const int RtcpUs = 25000;
    const int XcmpUs = 12500;
    const int Channels = WTraceView::Channels;
    for (auto _ : state) {
        WTraceNet view(nullptr, nullptr);
        startNetView(view);
        view.resize(size);
        if (!shown)
            view.hide();
        WTraceRad rad(nullptr, nullptr);
        if (programMix) {
            rad.show();
            for (int c = 0; c < Channels; ++c)
                rad.channelBox(c)->setChecked(true);
            rad.displayBox().setChecked(true);
            rad.startButton().setChecked(true);
        }
        int n = 0;
        for (; n < TTraceLines::MaxLines; ++n)
            view.setTrc(uchar(n % Channels), netRecord(n, n & 1));
        view.textLog().flush();
        QCoreApplication::processEvents();
        TPaintCount painted;
        view.textLog().viewport()->installEventFilter(&painted);

        QEventLoop loop;
        std::vector<std::unique_ptr<QTimer>> timers;
        auto every = [&](int phaseUs, int periodUs, std::function<void()> tick) {
            auto t = std::make_unique<QTimer>();
            t->setTimerType(Qt::PreciseTimer);
            t->setInterval(periodUs / 1000);
            QObject::connect(t.get(), &QTimer::timeout, tick);
            QTimer *raw = t.get();
            QTimer::singleShot(phaseUs / 1000, Qt::PreciseTimer, raw, [raw] { raw->start(); });
            timers.push_back(std::move(t));
        };
        int lines = 0;
        int radLines = 0;
        const int frameUs = FrameMs * 1000;
        for (int ch = 0; ch < Channels; ++ch)
            every(ch * frameUs / Channels, frameUs, [&, ch] {
                view.setTrc(uchar(ch), netRecord(n++, false));
                ++lines;
            });
        every(frameUs / (2 * Channels), frameUs, [&] {
            for (int ch = 0; ch < Channels; ++ch)
                view.setTrc(uchar(ch), netRecord(n++, true));
            lines += Channels;
        });
        if (programMix) {
            every(frameUs / (4 * Channels), RtcpUs, [&] {
                view.setTrc(uchar(lines % Channels), netRecord(n++, true).left(6 + 52));
                ++lines;
            });
            every(frameUs / (3 * Channels), XcmpUs, [&] {
                rad.setTrc(uchar(radLines % Channels), radRecord(radLines, radLines & 1));
                ++radLines;
            });
        }
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = threadCpuSeconds();
        loop.exec();
        const double cpu = threadCpuSeconds() - cpu0;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        timers.clear();
        state.SetIterationTime(elapsed);
        state.counters["lines_per_s"] = lines / elapsed;
        if (programMix)
            state.counters["radio_lines_per_s"] = radLines / elapsed;
        state.counters["core_pct"] = 100.0 * cpu / elapsed;
        state.counters["paints_per_s"] = painted.paints / elapsed;
        if (view.textLog().model()->rowCount() > TTraceLines::MaxLines)
            state.SkipWithError("more lines kept than the bound");
    }
}

// The live mix into a full, shown view of 800 x 600.
void BM_TraceLiveMixNetView(benchmark::State &state) { liveMix(state, QSize(800, 600), true, false); }

// The program's live mix with a shown radio trace: the IP-channel view of
// 710 x 830 shown, then the same run with it hidden; the difference of
// core_pct is what showing the view costs.
void BM_TraceLiveMixShown(benchmark::State &state) { liveMix(state, QSize(710, 830), true, true); }
void BM_TraceLiveMixHidden(benchmark::State &state) { liveMix(state, QSize(710, 830), false, true); }

void BM_TraceTextFile(benchmark::State &state) { toFile(state, "trace.txt"); }
void BM_TracePcapFile(benchmark::State &state) { toFile(state, "trace.pcap"); }

} // namespace

BENCHMARK(BM_TraceDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDisplayFullView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceTextFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracePcapFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceShownWindow)->Arg(10000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceShownNetView)->Arg(10000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceLiveMixNetView)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceLiveMixShown)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceLiveMixHidden)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Offscreen unless a platform is asked for (xcb on a private X server
    // shows what a real screen costs).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TUiFont::apply();   // as the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
