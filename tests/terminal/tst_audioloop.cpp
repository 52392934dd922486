#include <QtTest>

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QTimer>
#include <QtEndian>
#include <alsa/asoundlib.h>
#include <cmath>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TAudRestart.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocGen.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"

#include "support/TLoopbackRtpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TThreadNet.h"

#include "engine_devices.h"
#include "pulse_server.h"
#include "tone_level.h"

// Real playback and capture through a private PulseAudio server and the
// network engine on loopback: RTP of a 1 kHz tone must come out of the sink,
// and a tone played into the input must reach the peer as RTP. Skipped when
// no server can run.
namespace {

// Whether the program's device list (the server's, by its events) has that device.
bool serverLists(QAudio::Mode mode, const QString &name)
{
    return TAudDevices::instance()->names(mode).contains(name);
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
    void newConfigurationOnServerDevices(); // first: it sees the first device listing
    void storedAlsaDefaultOpensServerDefault();
    void missingStoredDevicesSaid();
    void missingOutputSaidOnceWhenTheHandOverListsAnew();
    void receivedTonePlays();
    void capturedToneLeaves();
    void deviceGoneAndBack_data();
    void deviceGoneAndBack(); // these change the server: last
    void serverLostAndBack();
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

namespace {

// The channel's network side on loopback: the engine's AUDIO service talks
// to one peer socket; the peer sends A-law RTP and keeps what it receives.
struct NetLoop
{
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    TThreadAud aud{nullptr, &bank};
    TLoopbackRtpPeer peer{1};
    TNetRtpEntry own;
    quint16 seq = 0;

    bool connect()
    {
        net.setCfg(0, TNetTestSetup::cfg(1));
        TNetRtpTarget t;
        t.entry[0].payloadType = 8;
        t.entry[0].port = peer.port(0);
        t.entry[0].ssrc = 0x5150;
        QSignalSpy src(&net, &TThreadNet::rtpSrc);
        net.rtpDst(0, t);
        if (src.isEmpty() && !src.wait(5000))
            return false;
        own = src.last().at(1).value<TNetRtpTarget>().entry[0];
        return own.port != 0;
    }
    void sendAlaw(const quint8 *payload, int len)
    {
        QByteArray p(12, '\0');
        auto *h = reinterpret_cast<uchar *>(p.data());
        h[0] = 0x80;
        h[1] = 8;
        qToBigEndian(seq++, h + 2);
        qToBigEndian(TThreadAud::timeStampAt(QTime::currentTime()), h + 4);
        qToBigEndian(own.ssrc, h + 8);
        p.append(reinterpret_cast<const char *>(payload), len);
        peer.send(0, own.port, p);
    }
    TAudReport report()
    {
        bank[TTermFifoBank::audReport(0)]->Run(true);
        aud.reqRep(0);
        TAudReport r{};
        quint16 len = sizeof(r);
        bank[TTermFifoBank::audReport(0)]->Get(&r, &len);
        return r;
    }
};

struct PlayoutResult
{
    ToneStats tone;
    qint64 latencyMs = -1;
    TAudReport atOneSecond{};
    TAudReport atEnd{};
    quint16 waiting = 0;
};

// 2 s of a 1 kHz tone as RTP from the peer to channel 0, captured from the
// sink's monitor.
PlayoutResult playTone(NetLoop &loop, TCapture &cap)
{
    PlayoutResult res;
    const int packets = 100;
    int sent = 0;
    long phase = 0;
    QElapsedTimer feedClock;
    qint64 firstSend = -1;
    QTimer pace;
    pace.setInterval(2);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        // One packet every 20 ms, the first two at once (a 20 ms lead).
        while (sent < packets && feedClock.elapsed() >= (sent - 1) * 20) {
            quint8 payload[160];
            for (int i = 0; i < 160; ++i, ++phase)
                payload[i] = TG711::alaw(qint16(ToneAmplitude * std::sin(2 * Pi * 1000 * phase / Rate)));
            if (firstSend < 0)
                firstSend = cap.clock.elapsed();
            loop.sendAlaw(payload, 160);
            ++sent;
            if (sent == 50)
                res.atOneSecond = loop.report();
            if (sent == packets) {
                res.atEnd = loop.report(); // the stream ends here; the buffer then runs dry
                res.waiting = loop.aud.outBuffer(0)->waiting();
            }
        }
    });
    const int startSample = cap.samples.size();
    feedClock.start();
    pace.start();
    QElapsedTimer limit;
    limit.start();
    while (sent < packets && limit.elapsed() < 10000)
        QTest::qWait(10);
    pace.stop();
    QTest::qWait(600); // the buffered tail reaches the monitor
    const QVector<qint16> played = cap.samples.mid(startSample);
    res.tone = analyse(played, ToneAmplitude / 4);
    if (res.tone.firstWindow >= 0)
        res.latencyMs = cap.arrivalOf(startSample + res.tone.firstWindow * WindowSamples) - firstSend;
    return res;
}

} // namespace

// A new terminal configuration's devices are the server's, and the engine
// opens them by the names the windows stored; the back-end is logged once.
void TestAudioLoop::newConfigurationOnServerDevices()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    QSignalSpy log(&aud, &TThreadAud::mes);
    TAudOutCfg out[TThreadAud::Channels] = {};
    for (TAudOutCfg &c : out)
        delete new WAudOut(nullptr, &c, 0);
    TAudInpCfg inp{};
    delete new WAudInp(nullptr, &inp, 0);
    aud.refreshDevices(); // as an audio settings window opening
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.at(0).at(0).toString().startsWith(QStringLiteral("Звук: PulseAudio")),
             qPrintable(log.at(0).at(0).toString()));
    QCOMPARE(TAudDevices::instance()->backend(), TAudDevList::PulseRealm);
    QCOMPARE(TAudDevName::fromCfg(inp.nameLen, inp.name), QStringLiteral("testsink.monitor"));
    QCOMPARE(TAudDevices::instance()->names(QAudio::AudioOutput), QStringList{QStringLiteral("testsink")});
    for (int n = 0; n < TThreadAud::Channels; ++n) {
        QCOMPARE(TAudDevName::fromCfg(out[n].nameLen, out[n].name), QStringLiteral("testsink"));
        aud.setOutCfg(uchar(n), out[n]);
        QVERIFY(aud.hasOutput(uchar(n)));
    }
    aud.setInpCfg(inp);
    QVERIFY(aud.hasInput());
    // ALSA's messages (from the toolkit probing its cards, or any other)
    // mean nothing on the server's back-end.
    snd_pcm_t *pcm = nullptr;
    QVERIFY(snd_pcm_open(&pcm, "k516-no-such-pcm", SND_PCM_STREAM_PLAYBACK, 0) < 0);
    QTest::qWait(50);
    QVERIFY(TAudDevices::instance()->alsaMessages() > 0);
    QStringList said;
    for (const QList<QVariant> &m : log)
        said << m.at(0).toString();
    QVERIFY2(log.count() == 1, qPrintable(said.join(QLatin1Char('\n'))));
}

// Stored devices the server does not have are said once each, on the
// hand-over and when the device list changes; the others are not.
void TestAudioLoop::missingStoredDevicesSaid()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    QSignalSpy log(&aud, &TThreadAud::mes);
    auto missing = [&log] {
        QStringList out;
        for (const QList<QVariant> &m : log)
            if (m.at(0).toString().contains(QStringLiteral("не найдено")))
                out << m.at(0).toString();
        return out;
    };
    TAudOutCfg out{};
    out.frames = 12;
    for (int n = 0; n < TThreadAud::Channels; ++n) {
        TAudDevName::toCfg(n == 3 ? QStringLiteral("Гарнитура USB") : QStringLiteral("testsink"), &out.nameLen,
                           out.name);
        aud.setOutCfg(uchar(n), out);
        QCOMPARE(aud.hasOutput(uchar(n)), n != 3);
    }
    TAudInpCfg inp{};
    delete new WAudInp(nullptr, &inp, 0);
    TAudDevName::toCfg(QStringLiteral("Микрофон USB"), &inp.nameLen, inp.name);
    aud.setInpCfg(inp);
    QVERIFY(!aud.hasInput());
    const QStringList said{
        QStringLiteral("Звук: устройство вывода канала 4 «Гарнитура USB» не найдено, канал не звучит"),
        QStringLiteral("Звук: устройство ввода «Микрофон USB» не найдено, микрофон не работает")};
    QTest::qWait(50);
    QCOMPARE(missing(), said);
    aud.refreshDevices(); // an audio settings window opening: nothing changed
    QTest::qWait(50);
    QCOMPARE(missing(), said);
    // A device comes: the list changed, the two are still missing, said once.
    QString module;
    QVERIFY(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=second")},
                         &module));
    QTRY_VERIFY_WITH_TIMEOUT(serverLists(QAudio::AudioOutput, QStringLiteral("second")), 5000);
    QTest::qWait(50);
    QCOMPARE(missing(), said);
    QVERIFY(server.pactl({QStringLiteral("unload-module"), module}));
}

void TestAudioLoop::storedAlsaDefaultOpensServerDefault()
{
    // Files saved while the device list began with ALSA's plugin entries
    // name "default": on the sound server it is the server's default device.
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TTermFifoBank bank;
    TThreadAud aud(nullptr, &bank);
    TAudOutCfg out{};
    delete new WAudOut(nullptr, &out, 0);
    TAudDevName::toCfg(TAudDevList::AlsaDefault, &out.nameLen, out.name);
    aud.setOutCfg(0, out);
    QVERIFY(aud.hasOutput(0));
    TAudInpCfg inp{};
    delete new WAudInp(nullptr, &inp, 0);
    TAudDevName::toCfg(TAudDevList::AlsaDefault, &inp.nameLen, inp.name);
    aud.setInpCfg(inp);
    QVERIFY(aud.hasInput());
    // Any other name not in the list opens nothing.
    TAudDevName::toCfg(QStringLiteral("vdownmix"), &out.nameLen, out.name);
    aud.setOutCfg(1, out);
    QVERIFY(!aud.hasOutput(1));
}

void TestAudioLoop::receivedTonePlays()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    const QAudioDeviceInfo monitor = audioDevice(QAudio::AudioInput, QStringLiteral("testsink.monitor"));
    QVERIFY2(!monitor.isNull(), "testsink.monitor not listed");
    TCapture cap(monitor);
    QVERIFY(cap.ok());
    QTRY_VERIFY_WITH_TIMEOUT(!cap.samples.isEmpty(), 5000);

    NetLoop loop;
    QVERIFY(loop.connect());
    TAudOutCfg cfg{};
    TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
    cfg.frames = 12;
    loop.aud.setOutCfg(0, cfg);
    QVERIFY(loop.aud.hasOutput(0));
    loop.aud.setOutLvl(0, 1.0);
    loop.aud.setRun(0, true);

    // A real-time path: a second run absorbs a one-off stall of a loaded
    // machine, a steady loss fails both.
    PlayoutResult r;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        loop.aud.rstRep(0);
        r = playTone(loop, cap);
        const quint32 late = r.atEnd.lost - r.atOneSecond.lost;
        qInfo("run %d: tone windows %d (200 sent), median 1 kHz amplitude %.0f, 1.5 kHz ratio (90th pct) %.3f; "
              "packet to monitor about %lld ms; lost %u of %u frames, %u after the first second; "
              "waiting at the end %u",
              attempt, r.tone.windows, r.tone.median, r.tone.ratio90, r.latencyMs, r.atEnd.lost, r.atEnd.frames,
              late, r.waiting);
        if (late == 0)
            break;
    }
    QVERIFY2(r.tone.windows >= 190, qPrintable(QString::number(r.tone.windows)));
    QVERIFY(std::abs(r.tone.median - ToneAmplitude) < ToneAmplitude * 0.1);
    QVERIFY(r.tone.ratio90 < 0.2);
    QCOMPARE(r.atEnd.lost - r.atOneSecond.lost, 0u);
}

void TestAudioLoop::capturedToneLeaves()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    NetLoop loop;
    QVERIFY(loop.connect());
    TAudInpCfg cfg{};
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &cfg.nameLen, cfg.name);
    cfg.mode = 0;
    cfg.coding = 11;
    cfg.frames = 1;
    loop.aud.setInpCfg(cfg);
    QVERIFY(loop.aud.hasInput());
    loop.aud.setRun(0, true);
    loop.net.audRun(0, true);
    // RTP at the peer: 12-byte header, PT 8, 160 A-law bytes.
    auto decoded = [&loop] {
        QVector<qint16> out;
        for (const QByteArray &p : loop.peer.receivedOn(0)) {
            if (p.size() != 12 + 160 || (quint8(p[1]) & 0x7F) != 8)
                continue;
            for (int i = 0; i < 160; ++i)
                out.append(TG711::alawToLin(quint8(p[12 + i])));
        }
        return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!decoded().isEmpty(), 5000); // the input delivers

    // The tone played into the sink that the input captures.
    TVocGen tone(1000, 0.5, nullptr);
    QAudioOutput out(audioDevice(QAudio::AudioOutput, QStringLiteral("testsink")), pcmFormat());
    out.setBufferSize(1280);
    const int startSample = decoded().size();
    out.start(&tone);
    QTest::qWait(1500);
    out.stop();
    QTest::qWait(300);

    const QVector<qint16> all = decoded();
    const ToneStats st = analyse(all.mid(startSample), 16383 / 4);
    qInfo("RTP packets at the peer %d; tone windows %d (about %d ms), median amplitude %.0f, "
          "1.5 kHz ratio (90th pct) %.3f",
          int(all.size() / 160), st.windows, st.windows * 10, st.median, st.ratio90);
    QVERIFY2(st.windows >= 100, qPrintable(QString::number(st.windows)));
    QVERIFY(std::abs(st.median - 16383) < 16383 * 0.1);
    QVERIFY(st.ratio90 < 0.2);
}

// The hand-over's own listing finds a sink added since the last listing: the
// missing stored output is said once, not again for that change.
void TestAudioLoop::missingOutputSaidOnceWhenTheHandOverListsAnew()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TAudDevices::instance()->refresh();
    QString module;
    QVERIFY(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=late")},
                         &module));
    // The program's list follows the server's own events.
    QTRY_VERIFY_WITH_TIMEOUT(serverLists(QAudio::AudioOutput, QStringLiteral("late")), 5000);
    {
        TTermFifoBank bank;
        TThreadAud aud(nullptr, &bank);
        QSignalSpy log(&aud, &TThreadAud::mes);
        TAudOutCfg out{};
        out.frames = 12;
        TAudDevName::toCfg(QStringLiteral("Гарнитура USB"), &out.nameLen, out.name);
        aud.setOutCfg(0, out);
        QTest::qWait(3 * TThreadAud::CheckMs);
        QStringList said;
        for (const QList<QVariant> &m : log)
            said << m.at(0).toString();
        QCOMPARE(said.filter(QStringLiteral("не найдено")),
                 QStringList{QStringLiteral("Звук: устройство вывода канала 1 «Гарнитура USB» не найдено, канал не звучит")});
    }
    QVERIFY(server.pactl({QStringLiteral("unload-module"), module}));
    // Listed without it before the next test plays.
    QTRY_VERIFY_WITH_TIMEOUT(!serverLists(QAudio::AudioOutput, QStringLiteral("late")), 5000);
}

namespace {

using Devices = TEngineDevices;

} // namespace

void TestAudioLoop::deviceGoneAndBack_data()
{
    QTest::addColumn<QString>("sink");
    QTest::addColumn<bool>("only"); // the only sink: the server drops the streams, else moves them
    QTest::newRow("the only sink unloaded") << QStringLiteral("testsink") << true;
    QTest::newRow("a second sink unloaded, streams moved") << QStringLiteral("headset") << false;
}

// A sink (and its monitor, the input) unloaded and loaded again while
// playing: said once each, truly, and back on it without a window saved.
void TestAudioLoop::deviceGoneAndBack()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    QFETCH(QString, sink);
    QFETCH(bool, only);
    const QString load = QStringLiteral("sink_name=") + sink;
    if (!only)
        QVERIFY(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), load}));
    QTRY_VERIFY_WITH_TIMEOUT(serverLists(QAudio::AudioOutput, sink), 5000);
    const QString source = sink + QStringLiteral(".monitor");
    Devices d(sink, source);
    QVERIFY(d.aud.hasOutput(0) && d.aud.hasInput());
    QVERIFY(d.flowing());
    const QString out = QStringLiteral("Звук: вывод канала 1 («%1»)").arg(sink);
    const QString inp = QStringLiteral("Звук: ввод микрофона («%1»)").arg(source);

    QElapsedTimer t;
    t.start();
    QVERIFY(server.pactl({QStringLiteral("unload-module"), server.moduleWith(load)}));
    const QStringList gone = only
        ? QStringList{out + QStringLiteral(" остановлен с ошибкой и не открылся снова, новая попытка каждые 3 с"),
                      inp + QStringLiteral(" остановлен с ошибкой и не открылся снова, новая попытка каждые 3 с")}
        : QStringList{QStringLiteral("Звук: устройство вывода канала 1 «%1» не найдено, сервер перенёс канал на другое устройство").arg(sink),
                      QStringLiteral("Звук: устройство ввода «%1» не найдено, сервер перенёс микрофон на другое устройство").arg(source)};
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sorted(d.lines()), sorted(gone), 5000);
    const qint64 saidAfter = t.elapsed();
    QTest::qWait(TAudRestart::RetryMs + 500); // a retry that finds nothing says nothing
    QCOMPARE(sorted(d.lines()), sorted(gone));

    t.restart();
    QVERIFY(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), load
                          + (only ? QStringLiteral(" rate=48000") : QString())}));
    const QStringList back = only ? QStringList{out + QStringLiteral(" снова работает"), inp + QStringLiteral(" снова работает")}
                                  : QStringList{out + QStringLiteral(" снова на своём устройстве"),
                                                inp + QStringLiteral(" снова на своём устройстве")};
    QTRY_COMPARE_WITH_TIMEOUT(sorted(d.lines().mid(2)), sorted(back), 5000);
    const qint64 backAfter = t.elapsed();
    QVERIFY(d.flowing());
    qInfo("%s: said %lld ms after the unload, back %lld ms after the load", qPrintable(sink), saidAfter, backAfter);
    // Played and captured on the stored devices.
    QCOMPARE(server.streamsOn(QStringLiteral("sink-inputs")), server.indexOf(QStringLiteral("sinks"), sink));
    QVERIFY(server.streamsOn(QStringLiteral("source-outputs")).split(QLatin1Char(','))
                .contains(server.indexOf(QStringLiteral("sources"), source)));
    QCOMPARE(d.lines().size(), 4);
    if (only)
        server.startRecorder();
    else
        QVERIFY(server.pactl({QStringLiteral("unload-module"), server.moduleWith(load)}));
}

// The server killed and started again: one line at the loss, the channels
// kept, and the program a client of the new server without a save.
void TestAudioLoop::serverLostAndBack()
{
    if (!running)
        QSKIP(qPrintable(QStringLiteral("needs a PulseAudio server: ") + why));
    TAudDevices::instance()->refresh();
    Devices d(QStringLiteral("testsink"), QStringLiteral("testsink.monitor"));
    QVERIFY(d.aud.hasOutput(0) && d.aud.hasInput());
    QVERIFY(d.flowing());
    server.kill();
    const QString lost = QStringLiteral("Звук: звуковой сервер PulseAudio не отвечает, звук остановлен до его возвращения");
    QTRY_COMPARE_WITH_TIMEOUT(d.lines(), QStringList{lost}, 5000);
    // Back after the toolkit's own single try has failed.
    QTest::qWait(3500);
    QCOMPARE(d.lines(), QStringList{lost});
    QElapsedTimer t;
    t.start();
    QString failed;
    QVERIFY2(server.startDaemon(&failed), qPrintable(failed));
    server.startRecorder();
    // The server's line first, then the devices' in either order.
    auto rest = [&d] {
        QStringList l = d.lines().mid(1);
        if (l.size() > 1)
            std::sort(l.begin() + 1, l.end());
        return l;
    };
    QStringList back{QStringLiteral("Звук: ввод микрофона («testsink.monitor») снова работает"),
                     QStringLiteral("Звук: вывод канала 1 («testsink») снова работает")};
    back.sort();
    back.prepend(QStringLiteral("Звук: звуковой сервер PulseAudio снова отвечает"));
    QTRY_COMPARE_WITH_TIMEOUT(rest(), back, 10000);
    qInfo("back %lld ms after the server was started again", qint64(t.elapsed()));
    QVERIFY(d.flowing());
    QCOMPARE(d.lines().size(), 4);
}

QTEST_MAIN(TestAudioLoop)
#include "tst_audioloop.moc"
