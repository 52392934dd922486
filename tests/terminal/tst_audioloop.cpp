#include <QtTest>

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocGen.h"
#include "terminal/engine/TVocJBuf.h"

#include "pulse_server.h"

// Real playback and capture through a private PulseAudio server: received
// records of a 1 kHz tone must come out of the sink, and a tone played into
// the input must leave as transmit records. Skipped when no server can run.
namespace {

const int Rate = 8000;
const double Pi = 3.14159265358979323846;
const int WindowSamples = 80; // 10 ms: ten periods of 1 kHz
const int ToneAmplitude = 16000;

QAudioFormat pcmFormat()
{
    QAudioFormat f;
    f.setSampleRate(Rate);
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

// Amplitude of the freq component of n samples (Goertzel).
double amplitude(const qint16 *s, int n, double freq)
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

ToneStats analyse(const QVector<qint16> &s, double threshold)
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

// Captures a device into memory, noting when each block arrived.
class TCapture : public QObject
{
public:
    TCapture(const QAudioDeviceInfo &d) : in(d, pcmFormat())
    {
        clock.start();
        dev = in.start();
        if (dev)
            connect(dev, &QIODevice::readyRead, this, [this] {
                const QByteArray b = dev->readAll();
                const int old = samples.size();
                samples.resize(old + b.size() / 2);
                std::memcpy(samples.data() + old, b.constData(), size_t(b.size() / 2 * 2));
                arrivals.append({clock.elapsed(), samples.size()});
            });
    }
    ~TCapture() override { in.stop(); }
    bool ok() const { return dev != nullptr; }
    // Time (ms on the capture clock) at which sample n had arrived.
    qint64 arrivalOf(int n) const
    {
        for (const auto &a : arrivals)
            if (a.second > n)
                return a.first;
        return -1;
    }

    QAudioInput in;
    QIODevice *dev = nullptr;
    QElapsedTimer clock;
    QVector<qint16> samples;
    QVector<QPair<qint64, int>> arrivals;
};

} // namespace

class TestAudioLoop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void receivedTonePlays();
    void capturedToneLeaves();
    void cleanupTestCase();

private:
    TPulseServer server;
    bool running = false;
    QString why;
};

void TestAudioLoop::initTestCase()
{
    running = server.start(&why);
    if (!running)
        qWarning("audio server not available: %s", qPrintable(why));
}

void TestAudioLoop::cleanupTestCase()
{
    server.stop();
}

void TestAudioLoop::receivedTonePlays()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    const QAudioDeviceInfo monitor = device(QAudio::AudioInput, QStringLiteral("testsink.monitor"));
    QVERIFY2(!monitor.isNull(), "testsink.monitor not listed");
    TCapture cap(monitor);
    QVERIFY(cap.ok());
    QTRY_VERIFY_WITH_TIMEOUT(!cap.samples.isEmpty(), 5000);

    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    TAudOutCfg cfg{};
    TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
    cfg.frames = 12;
    aud.setOutCfg(0, cfg);
    QVERIFY(aud.hasOutput(0));
    aud.setOutLvl(0, 1.0);
    aud.setRun(0, true);
    bank[TTermFifoBank::rxAudio(0)]->Run(true);
    bank[TTermFifoBank::audReport(0)]->Run(true);
    auto report = [&] {
        aud.reqRep(0);
        TAudReport r{};
        quint16 len = sizeof(r);
        bank[TTermFifoBank::audReport(0)]->Get(&r, &len);
        return r;
    };

    // The network engine's side: one A-law record of the tone every 20 ms,
    // the first two at once (a 20 ms lead, as a network path builds up).
    const int packets = 100;
    int sent = 0;
    long phase = 0;
    QElapsedTimer feedClock;
    qint64 firstPut = -1;
    TAudReport atOneSecond{};
    QTimer pace;
    pace.setInterval(2);
    connect(&pace, &QTimer::timeout, this, [&] {
        while (sent < packets && feedClock.elapsed() >= (sent - 1) * 20) {
            QByteArray rec(6 + 160, '\0');
            const quint32 ts = TThreadAud::timeStampAt(QTime::currentTime());
            rec[0] = 8;
            rec[2] = char((ts >> 16) & 0xFF);
            rec[3] = char(ts >> 24);
            rec[4] = char(ts & 0xFF);
            rec[5] = char((ts >> 8) & 0xFF);
            for (int i = 0; i < 160; ++i, ++phase)
                rec[6 + i] = char(TG711::alaw(qint16(ToneAmplitude * std::sin(2 * Pi * 1000 * phase / Rate))));
            if (firstPut < 0)
                firstPut = cap.clock.elapsed();
            bank[TTermFifoBank::rxAudio(0)]->Put(rec.constData(), quint16(rec.size()));
            ++sent;
            if (sent == 50)
                atOneSecond = report();
        }
    });
    const int startSample = cap.samples.size();
    feedClock.start();
    pace.start();
    QTRY_COMPARE_WITH_TIMEOUT(sent, packets, 10000);
    const TAudReport atEnd = report();
    pace.stop();
    QTest::qWait(600); // the buffered tail reaches the monitor

    const QVector<qint16> played = cap.samples.mid(startSample);
    const ToneStats st = analyse(played, ToneAmplitude / 4);
    const int onset = startSample + st.firstWindow * WindowSamples;
    qInfo("tone windows %d of 200, median 1 kHz amplitude %.0f, 1.5 kHz ratio (90th pct) %.3f; "
          "packet to monitor about %lld ms; lost %u of %u frames (%u after the first second); "
          "waiting at the end %u",
          st.windows, st.median, st.ratio90, cap.arrivalOf(onset) - firstPut, atEnd.lost, atEnd.frames,
          atEnd.lost - atOneSecond.lost, aud.outBuffer(0)->waiting());
    QVERIFY2(st.windows >= 190, qPrintable(QString::number(st.windows)));
    QVERIFY(std::abs(st.median - ToneAmplitude) < ToneAmplitude * 0.1);
    QVERIFY(st.ratio90 < 0.2);
    QCOMPARE(atEnd.lost - atOneSecond.lost, 0u);
}

void TestAudioLoop::capturedToneLeaves()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    TAudInpCfg cfg{};
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &cfg.nameLen, cfg.name);
    cfg.mode = 0;
    cfg.coding = 11;
    cfg.frames = 1;
    aud.setInpCfg(cfg);
    QVERIFY(aud.hasInput());
    aud.setRun(0, true);
    QVector<qint16> decoded;
    int records = 0;
    TFifo *tx = bank[TTermFifoBank::TxAudio];
    connect(tx, &TFifo::Data, this, [&] {
        quint8 rec[518];
        quint16 len = sizeof(rec);
        while (tx->Get(rec, &len)) {
            ++records;
            if (len == 166 && rec[0] == 8)
                for (int i = 0; i < 160; ++i)
                    decoded.append(TG711::alawToLin(rec[6 + i]));
            len = sizeof(rec);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(records > 0, 5000); // the input delivers

    // The tone played into the sink that the input captures.
    TVocGen tone(1000, 0.5, nullptr);
    QAudioOutput out(device(QAudio::AudioOutput, QStringLiteral("testsink")), pcmFormat());
    out.setBufferSize(1280);
    const int startSample = decoded.size();
    out.start(&tone);
    QTest::qWait(1500);
    out.stop();
    QTest::qWait(300);

    const ToneStats st = analyse(decoded.mid(startSample), 16383 / 4);
    qInfo("transmit records %d; tone windows %d (about %d ms), median amplitude %.0f, 1.5 kHz ratio (90th pct) %.3f",
          records, st.windows, st.windows * 10, st.median, st.ratio90);
    QVERIFY2(st.windows >= 100, qPrintable(QString::number(st.windows)));
    QVERIFY(std::abs(st.median - 16383) < 16383 * 0.1);
    QVERIFY(st.ratio90 < 0.2);
}

QTEST_MAIN(TestAudioLoop)
#include "tst_audioloop.moc"
