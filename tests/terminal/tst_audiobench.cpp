#include <QtTest>

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <ctime>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"

#include "pulse_server.h"

// Load figures of the audio engine, run by hand (K516_AUDIO_BENCH=1): eight
// channels receiving 50 records a second each into eight outputs on the
// audio server while the input codes and queues a record every 20 ms.
class TestAudioBench : public QObject
{
    Q_OBJECT
private slots:
    void eightChannels();
};

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
} // namespace

void TestAudioBench::eightChannels()
{
    if (qEnvironmentVariableIntValue("K516_AUDIO_BENCH") != 1)
        QSKIP("benchmark: run with K516_AUDIO_BENCH=1");
    TPulseServer server;
    QString why;
    if (!server.start(&why))
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    const int Channels = 8;
    const int Seconds = 10;
    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    for (int n = 0; n < Channels; ++n) {
        TAudOutCfg cfg{};
        TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
        cfg.flags = 1;
        cfg.frames = 12;
        aud.setOutCfg(quint8(n), cfg);
        QVERIFY(aud.hasOutput(quint8(n)));
        aud.setOutLvl(quint8(n), 0.1);
        aud.setRun(quint8(n), true);
        bank[TTermFifoBank::rxAudio(n)]->Run(true);
        bank[TTermFifoBank::audReport(n)]->Run(true);
    }
    TAudInpCfg inp{};
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &inp.nameLen, inp.name);
    inp.coding = 11;
    inp.frames = 1;
    aud.setInpCfg(inp);
    QVERIFY(aud.hasInput());
    int txRecords = 0;
    TFifo *tx = bank[TTermFifoBank::TxAudio];
    connect(tx, &TFifo::Data, this, [&] {
        quint8 rec[518];
        quint16 len = sizeof(rec);
        while (tx->Get(rec, &len)) {
            ++txRecords;
            len = sizeof(rec);
        }
    });

    QByteArray rec(6 + 160, '\0');
    rec[0] = 8;
    for (int i = 0; i < 160; ++i)
        rec[6 + i] = char(TG711::alaw(qint16(8000 * std::sin(2 * 3.14159265 * i / 8))));
    int sent = 0;
    double waitingSum = 0;
    int waitingSamples = 0;
    QElapsedTimer clock;
    QTimer pace;
    pace.setInterval(2);
    connect(&pace, &QTimer::timeout, this, [&] {
        while (sent < Seconds * 50 && clock.elapsed() >= (sent - 1) * 20) {
            const quint32 ts = TThreadAud::timeStampAt(QTime::currentTime());
            rec[2] = char((ts >> 16) & 0xFF);
            rec[3] = char(ts >> 24);
            rec[4] = char(ts & 0xFF);
            rec[5] = char((ts >> 8) & 0xFF);
            for (int n = 0; n < Channels; ++n)
                bank[TTermFifoBank::rxAudio(n)]->Put(rec.constData(), quint16(rec.size()));
            ++sent;
            if (sent % 50 == 0) {
                for (int n = 0; n < Channels; ++n) {
                    aud.reqRep(quint8(n));
                    TAudReport r{};
                    quint16 len = sizeof(r);
                    bank[TTermFifoBank::audReport(n)]->Get(&r, &len);
                    waitingSum += r.delay / 1310.72;
                    ++waitingSamples;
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
          "%u frames played, %u lost; %d transmit records; mean waiting %.2f frames (%.0f ms)",
          Seconds, cpu / Seconds, 100 * cpu / Seconds, frames, lost, txRecords,
          waitingSamples ? waitingSum / waitingSamples : 0.0,
          waitingSamples ? 20 * waitingSum / waitingSamples : 0.0);
}

QTEST_MAIN(TestAudioBench)
#include "tst_audiobench.moc"
