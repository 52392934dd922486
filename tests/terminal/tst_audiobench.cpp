#include <QtTest>

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"

#include "support/TLoopbackRtpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TThreadNet.h"

#include "pulse_server.h"

// Load figures of the terminal's audio path, run by hand (K516_AUDIO_BENCH=1):
// eight channels on loopback, each receiving 50 A-law RTP packets a second
// into its output on the audio server, and the captured input sent back to
// all eight as RTP, trace views off.
//
// Per row: the frames lost on each path after the first second (received ->
// output, per channel; captured input against the audio clock; captured
// frames -> packets back at the peer, per channel), the CPU and the longest
// stall of the GUI thread. The engines' CPU is the process CPU of the row
// minus that of an idle baseline doing the same audio and socket work
// without the engines (eight outputs of silence, the input read and sent
// back from plain sockets). A frame lost after the first second fails the row.
namespace {

const int Channels = 8;
const int Seconds = 10;
const int PacketsPerSecond = 50;
const int FrameMs = 20;
const int FrameBytes = 320;
const int PaceMs = 2;
const int SettleMs = 1000;       // the first second is not judged
const int DrainMs = 200;         // datagrams still on their way at the end
const int CaptureSlackFrames = 2; // the input delivers in its own periods
const int OutBufferBytes = 1280;  // as the engine's outputs

double processCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double threadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

QAudioFormat pcmFormat()
{
    QAudioFormat f;
    f.setSampleRate(8000);
    f.setChannelCount(1);
    f.setSampleSize(16);
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setSampleType(QAudioFormat::SignedInt);
    return f;
}

QAudioDeviceInfo device(QAudio::Mode mode, const QString &name)
{
    for (const QAudioDeviceInfo &d : QAudioDeviceInfo::availableDevices(mode))
        if (d.deviceName() == name)
            return d;
    return QAudioDeviceInfo();
}

// What an output of the baseline plays: whole frames of silence, as a
// jitter buffer hands them out.
class TSilence : public QIODevice
{
public:
    TSilence() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return FrameBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 maxlen) override
    {
        const qint64 n = maxlen - maxlen % FrameBytes;
        std::memset(out, 0, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// One RTP packet of 20 ms of an A-law tone; sequence, stamp and SSRC are set per send.
QByteArray alawPacket()
{
    QByteArray rtp(12 + 160, '\0');
    rtp[0] = char(0x80);
    rtp[1] = 8;
    for (int i = 0; i < 160; ++i)
        rtp[12 + i] = char(TG711::alaw(qint16(8000 * std::sin(2 * 3.14159265 * i / 8))));
    return rtp;
}

// Counters of one row at one moment.
struct Snapshot
{
    qint64 ms = 0;
    quint32 outLost[Channels] = {};
    quint32 outFrames[Channels] = {};
    int captured = 0;          // frames of the input
    int back[Channels] = {};   // packets back at the peer
};

struct Row
{
    Snapshot settled, end; // output counters
    Snapshot late;         // input counters, once the last datagrams are in
    double cpuPerSecond = 0;
    double guiCpuPerSecond = 0;
    qint64 longestStallMs = 0;
    int stallsOver10Ms = 0;
};

// Sends Seconds x 50 packets to each channel at the audio pace from a 2 ms
// timer, takes a snapshot after the first second and at the end, and
// measures the CPU and the gaps between the timer's ticks.
void runLoad(Row &row, TLoopbackRtpPeer &peer, const std::function<quint16(int)> &portOf,
            const std::function<quint32(int)> &ssrcOf, const std::function<void(Snapshot *)> &snap,
            const std::function<void()> &tick)
{
    QByteArray rtp = alawPacket();
    int sent = 0;
    QElapsedTimer clock;
    qint64 lastTick = -1;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(PaceMs);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0) {
            const qint64 gap = now - lastTick - PaceMs;
            row.longestStallMs = std::max(row.longestStallMs, gap);
            if (gap > 10)
                ++row.stallsOver10Ms;
        }
        lastTick = now;
        tick();
        while (sent < Seconds * PacketsPerSecond && now >= qint64(sent - 1) * FrameMs) {
            auto *h = reinterpret_cast<uchar *>(rtp.data());
            qToBigEndian(quint16(sent), h + 2);
            qToBigEndian(TThreadAud::timeStampAt(QTime::currentTime()), h + 4);
            for (int n = 0; n < Channels; ++n) {
                qToBigEndian(ssrcOf(n), h + 8);
                peer.send(n, portOf(n), rtp);
            }
            ++sent;
            if (sent == PacketsPerSecond * SettleMs / 1000) {
                row.settled.ms = clock.elapsed();
                snap(&row.settled);
            }
            if (sent == Seconds * PacketsPerSecond) {
                // Outputs judged up to the last packet: after it they run dry.
                row.end.ms = clock.elapsed();
                snap(&row.end);
            }
        }
    });
    const double cpu0 = processCpu();
    const double gui0 = threadCpu();
    clock.start();
    pace.start();
    QTRY_COMPARE_WITH_TIMEOUT(sent, Seconds * PacketsPerSecond, (Seconds + 5) * 1000);
    const double seconds = clock.elapsed() / 1000.0;
    row.cpuPerSecond = (processCpu() - cpu0) / seconds;
    row.guiCpuPerSecond = (threadCpu() - gui0) / seconds;
    pace.stop();
    QTest::qWait(DrainMs);
    tick();
    row.late.ms = clock.elapsed();
    snap(&row.late);
}

QString list(const int *v)
{
    QStringList s;
    for (int n = 0; n < Channels; ++n)
        s << QString::number(v[n]);
    return s.join(QLatin1Char(' '));
}

} // namespace

class TestAudioBench : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void idleBaseline();
    void eightChannels_data();
    void eightChannels();

private:
    bool ready();

    TPulseServer server; // one per process: the toolkit keeps its first connection
    bool running = false;
    QString why = QStringLiteral("not started");
    double baselineCpu = -1; // process CPU per second without the engines
};

void TestAudioBench::initTestCase()
{
    if (qEnvironmentVariableIntValue("K516_AUDIO_BENCH") == 1)
        running = server.start(&why);
}

bool TestAudioBench::ready()
{
    if (qEnvironmentVariableIntValue("K516_AUDIO_BENCH") != 1) {
        QTest::qSkip("benchmark: run with K516_AUDIO_BENCH=1", __FILE__, __LINE__);
        return false;
    }
    if (!running) {
        QTest::qSkip(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why), __FILE__, __LINE__);
        return false;
    }
    return true;
}

void TestAudioBench::idleBaseline()
{
    if (!ready())
        return;
    TLoopbackRtpPeer peer(Channels);
    std::vector<std::unique_ptr<QUdpSocket>> socks;
    for (int n = 0; n < Channels; ++n) {
        socks.emplace_back(new QUdpSocket);
        QUdpSocket *u = socks.back().get();
        QVERIFY(u->bind(QHostAddress(QHostAddress::LocalHost), 0));
        connect(u, &QUdpSocket::readyRead, u, [u] {
            char buf[1580];
            while (u->hasPendingDatagrams())
                u->readDatagram(buf, sizeof buf);
        });
    }
    const QAudioDeviceInfo sink = device(QAudio::AudioOutput, QStringLiteral("testsink"));
    const QAudioDeviceInfo mon = device(QAudio::AudioInput, QStringLiteral("testsink.monitor"));
    QVERIFY(!sink.isNull() && !mon.isNull());
    TSilence silence[Channels];
    std::vector<std::unique_ptr<QAudioOutput>> outs;
    for (int n = 0; n < Channels; ++n) {
        outs.emplace_back(new QAudioOutput(sink, pcmFormat()));
        outs.back()->setBufferSize(OutBufferBytes);
        outs.back()->start(&silence[n]);
    }
    QAudioInput in(mon, pcmFormat());
    in.setBufferSize(FrameBytes);
    QIODevice *dev = in.start();
    QVERIFY(dev);
    int captured = 0;
    QByteArray frame;
    QByteArray back = alawPacket();
    connect(dev, &QIODevice::readyRead, this, [&] {
        frame += dev->readAll();
        while (frame.size() >= FrameBytes) {
            frame.remove(0, FrameBytes);
            ++captured;
            for (int n = 0; n < Channels; ++n)
                socks[size_t(n)]->writeDatagram(back, QHostAddress(QHostAddress::LocalHost), peer.port(n));
        }
    });
    Row row;
    runLoad(
        row, peer, [&](int n) { return socks[size_t(n)]->localPort(); }, [](int n) { return quint32(0x200 + n); },
        [&](Snapshot *s) { s->captured = captured; }, [] {});
    if (QTest::currentTestFailed())
        return;
    baselineCpu = row.cpuPerSecond;
    qInfo("idle baseline (no engines): CPU %.1f %% of one core (GUI thread %.1f %%); %d frames captured; "
          "longest GUI-thread stall %lld ms",
          100 * row.cpuPerSecond, 100 * row.guiCpuPerSecond, row.late.captured, row.longestStallMs);
    in.stop();
    for (auto &o : outs)
        o->stop();
}

void TestAudioBench::eightChannels_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::newRow("adaptive, limit 240 ms") << true;
    QTest::newRow("fixed 240 ms") << false;
}

void TestAudioBench::eightChannels()
{
    QFETCH(bool, adaptive);
    if (!ready())
        return;
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    TLoopbackRtpPeer peer(Channels);
    TNetRtpEntry own[Channels];
    for (int n = 0; n < Channels; ++n) {
        net.setCfg(uchar(n), TNetTestSetup::cfg(1));
        TNetRtpTarget t;
        t.entry[0].payloadType = 8;
        t.entry[0].port = peer.port(n);
        t.entry[0].ssrc = 0x100 + quint32(n);
        QSignalSpy src(&net, &TThreadNet::rtpSrc);
        net.rtpDst(uchar(n), t);
        QVERIFY(!src.isEmpty() || src.wait(5000));
        own[n] = src.last().at(1).value<TNetRtpTarget>().entry[0];
        net.audRun(uchar(n), true);
    }
    for (int n = 0; n < Channels; ++n) {
        TAudOutCfg cfg{};
        TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
        cfg.flags = adaptive ? 1 : 0;
        cfg.frames = 12;
        aud.setOutCfg(quint8(n), cfg);
        QVERIFY(aud.hasOutput(quint8(n)));
        aud.setOutLvl(quint8(n), 0.1);
        aud.setRun(quint8(n), true);
        bank[TTermFifoBank::audReport(n)]->Run(true);
    }
    TFifo *mic = bank[TTermFifoBank::Mic];
    mic->Run(true);
    int captured = 0;
    auto countMic = [&] {
        char buf[FrameBytes];
        for (;;) {
            quint16 len = sizeof buf;
            if (!mic->Get(buf, &len))
                return;
            ++captured;
        }
    };
    TAudInpCfg inp{};
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &inp.nameLen, inp.name);
    inp.coding = 11;
    inp.frames = 1;
    aud.setInpCfg(inp);
    QVERIFY(aud.hasInput());
    // Packets back, counted per peer socket.
    auto snap = [&](Snapshot *s) {
        countMic();
        s->captured = captured;
        for (int n = 0; n < Channels; ++n) {
            aud.reqRep(quint8(n));
            TAudReport r{};
            quint16 len = sizeof(r);
            bank[TTermFifoBank::audReport(n)]->Get(&r, &len);
            s->outLost[n] = r.lost;
            s->outFrames[n] = r.frames;
        }
        std::fill(s->back, s->back + Channels, 0);
        for (const TLoopbackRtpPeer::Datagram &d : peer.received)
            ++s->back[d.socket];
    };
    Row row;
    runLoad(row, peer, [&](int n) { return own[n].port; }, [&](int n) { return own[n].ssrc; }, snap, countMic);
    if (QTest::currentTestFailed())
        return;

    const Snapshot &a = row.settled, &b = row.end, &c = row.late;
    int outLost[Channels], backLost[Channels];
    int outLostAll = 0, backLostAll = 0, playedAll = 0;
    for (int n = 0; n < Channels; ++n) {
        outLost[n] = int(b.outLost[n] - a.outLost[n]);
        backLost[n] = std::max(0, (c.captured - a.captured) - (c.back[n] - a.back[n]));
        outLostAll += outLost[n];
        backLostAll += backLost[n];
        playedAll += int(b.outFrames[n]);
    }
    const int expectedCaptured = int((c.ms - a.ms) / FrameMs);
    const int inpLost = std::max(0, expectedCaptured - (c.captured - a.captured) - CaptureSlackFrames);
    const double engineCpu = baselineCpu >= 0 ? row.cpuPerSecond - baselineCpu : -1;
    qInfo("%d channels, %d s: CPU %.1f %% of one core (GUI thread %.1f %%), engines %.1f %% over the idle baseline; "
          "longest GUI-thread stall %lld ms, %d over 10 ms",
          Channels, Seconds, 100 * row.cpuPerSecond, 100 * row.guiCpuPerSecond, 100 * engineCpu,
          row.longestStallMs, row.stallsOver10Ms);
    qInfo("  output: %d frames played, lost after the first second per channel: %s (total %d)", playedAll,
          qPrintable(list(outLost)), outLostAll);
    qInfo("  input: %d of %d frames captured after the first second (%d lost); packets back per channel: %s; "
          "of those captured after the first second, not back: %s (total %d)",
          c.captured - a.captured, expectedCaptured, inpLost, qPrintable(list(c.back)), qPrintable(list(backLost)),
          backLostAll);
    QVERIFY2(outLostAll == 0, "output frames lost after the first second");
    QVERIFY2(inpLost == 0, "captured frames lost after the first second");
    QVERIFY2(backLostAll == 0, "captured frames not sent back after the first second");
}

QTEST_MAIN(TestAudioBench)
#include "tst_audiobench.moc"
