// The controller trace window: 10,000 records of 60 data bytes shown with
// "Дисплей" on, put by another thread as the USB link does (the view grows to
// 10,000 lines); one record at a time into a view that already holds 10,000
// lines; and written to a text and to a PCAP file with the display off.
// Reports records per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstring>
#include <thread>

#include <QTextDocument>

#include "controller/diagnostics/WTrace.h"
#include "link/TFifo.h"
#include "ui/TDialogs.h"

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
        while (w->view->document()->blockCount() < Records + 1)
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
void BM_TraceTextFile(benchmark::State &state) { toFile(state, "trace.txt"); }
void BM_TracePcapFile(benchmark::State &state) { toFile(state, "trace.pcap"); }

} // namespace

BENCHMARK(BM_TraceDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDisplayFullView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceTextFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TracePcapFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
