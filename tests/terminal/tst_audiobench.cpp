#include <QtTest>

#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <ctime>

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
// into its output on the audio server and sending the captured input back
// as RTP, trace views off.
class TestAudioBench : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eightChannels_data();
    void eightChannels();

private:
    TPulseServer server; // one per process: the toolkit keeps its first connection
    bool running = false;
    QString why = QStringLiteral("not started");
};

void TestAudioBench::initTestCase()
{
    if (qEnvironmentVariableIntValue("K516_AUDIO_BENCH") == 1)
        running = server.start(&why);
}

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
} // namespace

void TestAudioBench::eightChannels_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::newRow("adaptive, limit 240 ms") << true;
    QTest::newRow("fixed 240 ms") << false;
}

void TestAudioBench::eightChannels()
{
    QFETCH(bool, adaptive);
    if (qEnvironmentVariableIntValue("K516_AUDIO_BENCH") != 1)
        QSKIP("benchmark: run with K516_AUDIO_BENCH=1");
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    const int Channels = 8;
    const int Seconds = 10;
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
    TAudInpCfg inp{};
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &inp.nameLen, inp.name);
    inp.coding = 11;
    inp.frames = 1;
    aud.setInpCfg(inp);
    QVERIFY(aud.hasInput());
    QByteArray rtp(12 + 160, '\0');
    rtp[0] = char(0x80);
    rtp[1] = 8;
    for (int i = 0; i < 160; ++i)
        rtp[12 + i] = char(TG711::alaw(qint16(8000 * std::sin(2 * 3.14159265 * i / 8))));
    int sent = 0;
    quint32 lostAtOneSecond = 0;
    double waitingSum = 0;
    int waitingSamples = 0;
    QElapsedTimer clock;
    QTimer pace;
    pace.setInterval(2);
    connect(&pace, &QTimer::timeout, this, [&] {
        while (sent < Seconds * 50 && clock.elapsed() >= (sent - 1) * 20) {
            auto *h = reinterpret_cast<uchar *>(rtp.data());
            qToBigEndian(quint16(sent), h + 2);
            qToBigEndian(TThreadAud::timeStampAt(QTime::currentTime()), h + 4);
            for (int n = 0; n < Channels; ++n) {
                qToBigEndian(own[n].ssrc, h + 8);
                peer.send(n, own[n].port, rtp);
            }
            ++sent;
            if (sent % 50 == 0) {
                for (int n = 0; n < Channels; ++n) {
                    aud.reqRep(quint8(n));
                    TAudReport r{};
                    quint16 len = sizeof(r);
                    bank[TTermFifoBank::audReport(n)]->Get(&r, &len);
                    waitingSum += r.delay / 1310.72;
                    ++waitingSamples;
                    if (sent == 50)
                        lostAtOneSecond += r.lost;
                }
            }
        }
    });
    const double cpu0 = cpuSeconds();
    clock.start();
    pace.start();
    QTRY_COMPARE_WITH_TIMEOUT(sent, Seconds * 50, (Seconds + 5) * 1000);
    const double cpu = cpuSeconds() - cpu0;
    quint32 lost = 0, frames = 0;
    for (int n = 0; n < Channels; ++n) {
        aud.reqRep(quint8(n));
        TAudReport r{};
        quint16 len = sizeof(r);
        bank[TTermFifoBank::audReport(n)]->Get(&r, &len);
        lost += r.lost;
        frames += r.frames;
    }
    qInfo("8 channels, %d s: CPU %.3f s per second of audio (%.1f %% of one core); "
          "%u frames played, %u lost (%u after the first second); %d RTP packets back at the peers; mean waiting %.2f frames (%.0f ms)",
          Seconds, cpu / Seconds, 100 * cpu / Seconds, frames, lost, lost - lostAtOneSecond, int(peer.received.size()),
          waitingSamples ? waitingSum / waitingSamples : 0.0,
          waitingSamples ? 20 * waitingSum / waitingSamples : 0.0);
}

QTEST_MAIN(TestAudioBench)
#include "tst_audiobench.moc"
