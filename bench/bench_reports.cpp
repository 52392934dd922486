// One refresh of a controller report window: a record through the FIFO and
// every page of the tab set (Get + one setReport per page), offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QPushButton>
#include <QtEndian>

#include "controller/reports/WDevReportNet.h"
#include "controller/reports/WDevReportNetCh.h"
#include "link/TFifo.h"

namespace {

// A record: head words, then a body whose every byte differs from the last
// refresh, so that every label changes its text.
QByteArray record(quint16 head0, quint16 head1, int body, int seed)
{
    QByteArray r(4 + body, '\0');
    qToLittleEndian(head0, r.data());
    qToLittleEndian(head1, r.data() + 2);
    for (int i = 4; i < r.size(); ++i)
        r[i] = char(seed + i);
    return r;
}

template <class W>
void refresh(benchmark::State &state, W *w, TFifo &fifo, quint16 head0, quint16 head1, int body)
{
    w->runButton()->setChecked(true);
    const QByteArray a = record(head0, head1, body, 1);
    const QByteArray b = record(head0, head1, body, 2);
    bool odd = false;
    for (auto _ : state) {
        const QByteArray &r = odd ? a : b;
        odd = !odd;
        fifo.Put(r.constData(), quint16(r.size()));   // Data() drains it into the pages
    }
    w->runButton()->setChecked(false);
}

// The NT network window: a 320-byte record through five pages (48 ARP labels).
void NetworkNt(benchmark::State &state)
{
    TFifo fifo(2048);
    WDevReportNet w(nullptr, &fifo, 1);
    refresh(state, &w, fifo, 0x0401, 4, 316);
}
BENCHMARK(NetworkNt)->Unit(benchmark::kMicrosecond);

// A TCP/RTP channel window: a 544-byte record through its eight pages.
void ChannelTcpRtp(benchmark::State &state)
{
    TFifo fifo(2048);
    WDevReportNetCh w(nullptr, &fifo, 0, 1);
    refresh(state, &w, fifo, 4, 1, 540);
}
BENCHMARK(ChannelTcpRtp)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
