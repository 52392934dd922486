// The IP-channel trace on the live engine (hand-run): eight loopback
// channels of the network and audio engines, each receiving an A-law RTP
// datagram every 20 ms from its peer and sending the microphone's frames
// (a chunk of four every 80 ms), both trace views started on every channel,
// the radio trace shown and the IP-channel trace at 710 x 830, full, shown,
// then the same run with it hidden. Reports the GUI thread's CPU time as a share of a
// core, the lines a second and the IP view's repaints a second; the
// difference of core_pct is what showing the view costs. Run with
// QT_QPA_PLATFORM=xcb on a private X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

#include "TThreadCpu.h"
#include "support/TLoopbackChannels.h"
#include "support/TPaintCount.h"
#include "support/TScriptedAudInput.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"
#include "ui/TUiFont.h"

namespace {

const int Channels = TLoopbackChannels::Channels;
const int FrameMs = 20;
const qint64 FrameBytes = 320;   // 20 ms of 8 kHz 16-bit samples
const int FramesPerChunk = 4;

QByteArray rtp(quint16 seq, quint32 ssrc)
{
    QByteArray d(12 + 160, '\x55');
    auto *h = reinterpret_cast<uchar *>(d.data());
    h[0] = 0x80;
    h[1] = 8;
    qToBigEndian(seq, h + 2);
    qToBigEndian(quint32(seq) * 160, h + 4);
    qToBigEndian(ssrc, h + 8);
    return d;
}

void startView(WTraceView &v)
{
    for (int n = 0; n < Channels; ++n)
        v.channelBox(n)->setChecked(true);
    v.displayBox().setChecked(true);
    v.startButton().setChecked(true);
    v.show();
}

void engineLoad(benchmark::State &state, bool shown)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        TLoopbackChannels channels(10000);
        if (!channels.up()) {
            state.SkipWithError("a channel did not answer");
            return;
        }
        TThreadNet &net = channels.net;
        TThreadAud &aud = channels.aud;
        TLoopbackRtpPeer &peer = channels.peer;
        const TNetRtpEntry *own = channels.own;
        WTraceNet ipv(nullptr, &net);
        WTraceRad rad(nullptr, &net);
        startView(rad);
        startView(ipv);
        ipv.resize(710, 830);
        if (!shown)
            ipv.hide();
        // Full, as after the first seconds of a run.
        for (int i = 0; i < TTraceLines::MaxLines; ++i)
            ipv.setTrc(uchar(i % Channels), QByteArray(6, '\0') + rtp(quint16(i), 0x100));
        ipv.textLog().flush();
        QCoreApplication::processEvents();
        int lines = 0;
        QObject::connect(&net, &TThreadNet::appTrc, [&] { ++lines; });

        TAudInpCfg inp{};
        TAudDevName::toCfg(QStringLiteral("no such microphone"), &inp.nameLen, inp.name);
        inp.coding = 11;
        inp.frames = 1;
        aud.setInpCfg(inp);
        TEndlessDevice mic(qint64(seconds + 5) * 1000 / FrameMs * FrameBytes);
        auto *in = new TScriptedInput(&mic);
        in->ready = 0;
        aud.setInput(in);
        QTimer chunk;
        chunk.setTimerType(Qt::PreciseTimer);
        chunk.setInterval(FramesPerChunk * FrameMs);
        QObject::connect(&chunk, &QTimer::timeout, [&] {
            in->ready = FramesPerChunk * FrameBytes;
            emit mic.readyRead();
            in->ready = 0;
        });
        quint16 seq = 0;
        QTimer received;
        received.setTimerType(Qt::PreciseTimer);
        received.setInterval(FrameMs);
        QObject::connect(&received, &QTimer::timeout, [&] {
            ++seq;
            for (int n = 0; n < Channels; ++n)
                peer.send(n, own[n].port, rtp(seq, 0x100 + quint32(n)));
        });
        chunk.start();
        received.start();
        QCoreApplication::processEvents();

        TPaintCount painted;
        ipv.textLog().viewport()->installEventFilter(&painted);
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const int lines0 = lines;
        const double cpu0 = threadCpuSeconds();
        loop.exec();
        const double cpu = threadCpuSeconds() - cpu0;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        chunk.stop();
        received.stop();
        state.SetIterationTime(elapsed);
        state.counters["lines_per_s"] = (lines - lines0) / elapsed;
        state.counters["core_pct"] = 100.0 * cpu / elapsed;
        state.counters["paints_per_s"] = painted.paints / elapsed;
        aud.setInput(nullptr);
    }
}

void BM_TraceEngineShown(benchmark::State &state) { engineLoad(state, true); }
void BM_TraceEngineHidden(benchmark::State &state) { engineLoad(state, false); }

} // namespace

BENCHMARK(BM_TraceEngineShown)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceEngineHidden)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TUiFont::apply();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
