#include <QtTest>

#include <QAbstractAudioInput>
#include <QAbstractAudioOutput>
#include <QtEndian>
#include <alsa/asoundlib.h>
#include <cstring>
#include <memory>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudInput.h"
#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudQtInput.h"
#include "terminal/engine/TAudQtOutput.h"
#include "terminal/engine/TAudRestart.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocJBuf.h"

#include "support/TScriptedAudInput.h"
#include "support/TScriptedAudOutput.h"
#include "support/TStderrCapture.h"
#include "devices_listed.h"
#include "pulse_server.h"

namespace {

// A captured-audio source: the test writes bytes, the engine reads them.
// A failing source reports bytes it never delivers.
class TFeedDevice : public QIODevice
{
public:
    explicit TFeedDevice(bool failing = false) : failing(failing) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return (failing ? 320 : data.size()) + QIODevice::bytesAvailable();
    }
    void feed(const QByteArray &bytes)
    {
        data.append(bytes);
        emit readyRead();
    }
    int reads = 0;

protected:
    qint64 readData(char *out, qint64 maxlen) override
    {
        ++reads;
        if (failing)
            return 0;
        const qint64 n = qMin<qint64>(maxlen, data.size());
        std::memcpy(out, data.constData(), size_t(n));
        data.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool failing;
    QByteArray data;
};

QByteArray frameBytes(qint16 v, int frames = 1)
{
    QByteArray b(320 * frames, '\0');
    for (int i = 0; i < 160 * frames; ++i)
        qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()) + 2 * i);
    return b;
}

QByteArray record(quint16 pt, quint32 ts, const QByteArray &payload)
{
    QByteArray r(6, '\0');
    auto *p = reinterpret_cast<uchar *>(r.data());
    qToLittleEndian(pt, p);
    qToLittleEndian(quint16(ts >> 16), p + 2);
    qToLittleEndian(quint16(ts), p + 4);
    return r + payload;
}

QList<QByteArray> drain(TFifo *f, int size = 600)
{
    QList<QByteArray> out;
    QByteArray buf(size, '\0');
    for (;;) {
        quint16 len = quint16(size);
        if (!f->Get(buf.data(), &len))
            return out;
        out.append(buf.left(len));
    }
}

TAudInpCfg inpCfg(quint16 mode, quint16 coding, quint16 frames, quint16 voxFlags = 0)
{
    TAudInpCfg c{};
    TAudDevName::toCfg(QStringLiteral("no such microphone"), &c.nameLen, c.name);
    c.mode = mode;
    c.coding = coding;
    c.frames = frames;
    c.voxFlags = voxFlags;
    c.voxOnLevel = 328;
    c.voxOnTime = 12;
    c.voxOffLevel = 328;
    c.voxOffTime = 20;
    return c;
}

// The log lines a spy on mes saw that contain what.
QStringList lines(const QSignalSpy &mes, const QString &what)
{
    QStringList out;
    for (const QList<QVariant> &m : mes)
        if (m.at(0).toString().contains(what))
            out << m.at(0).toString();
    return out;
}

// The engine on its own bank, with a fixed clock the test moves.
struct Engine
{
    TTermFifoBank bank;
    QTime now{12, 0, 0, 500};
    TFeedDevice src;
    TThreadAud aud{nullptr, &bank};

    Engine()
    {
        aud.setClock([this] { return now; });
        for (int n = 0; n < 8; ++n) {
            bank[TTermFifoBank::rxAudio(n)]->Run(true);
            bank[TTermFifoBank::audReport(n)]->Run(true);
        }
    }
    // Settings for a missing device, then the scripted input in its place.
    TScriptedInput *startInput(const TAudInpCfg &c, QIODevice *dev = nullptr)
    {
        aud.setInpCfg(c);
        auto *in = new TScriptedInput(dev ? dev : &src);
        aud.setInput(in);
        return in;
    }
    void receive(int chn, const QByteArray &rec)
    {
        bank[TTermFifoBank::rxAudio(chn)]->Put(rec.constData(), quint16(rec.size()));
    }
    TAudReport report(int chn)
    {
        aud.reqRep(uchar(chn));
        const QList<QByteArray> recs = drain(bank[TTermFifoBank::audReport(chn)]);
        TAudReport r{};
        if (recs.size() == 1 && recs.first().size() == 16)
            std::memcpy(&r, recs.first().constData(), 16);
        else
            r.jitter = 0xDEADBEEF;
        return r;
    }
    quint32 stamp(int offsetUnits = 0) const { return TThreadAud::timeStampAt(now) + quint32(offsetUnits); }
};


// A scripted output (channel 3) or input put in the engine, driven on its clock.
struct Rig
{
    Engine &e;
    bool output;
    TScriptedOutput *out = nullptr;
    QPointer<TScriptedInput> in;

    Rig(Engine &e, bool output) : e(e), output(output)
    {
        if (output) {
            TAudOutCfg c{};
            TAudDevName::toCfg(QStringLiteral("Наушники"), &c.nameLen, c.name);
            c.frames = 12;
            e.aud.setOutCfg(2, c);
            out = new TScriptedOutput;
            e.aud.setOutput(2, out);
        } else {
            in = e.startInput(inpCfg(0, 11, 1));
        }
    }
    QString what() const
    {
        return output ? QStringLiteral("Звук: вывод канала 3 («Наушники»)")
                      : QStringLiteral("Звук: ввод микрофона («no such microphone»)");
    }
    // One frame pulled by the output or delivered by the input.
    void flow()
    {
        if (output)
            out->play();
        else
            e.src.feed(frameBytes(1000));
    }
    void fail()
    {
        if (output)
            out->report(QAudio::StoppedState, QAudio::IOError);
        else
            in->report(QAudio::StoppedState, QAudio::IOError);
        QCoreApplication::processEvents();
    }
    // The device gone (every start fails) or back.
    void gone(bool g)
    {
        if (output)
            out->failsOnStart = g;
        else
            in->failsOnStart = g;
    }
    int starts() const { return output ? out->starts : in->starts; }
    bool open() const { return output ? out->st == QAudio::ActiveState : e.aud.hasInput(); }
    // ms on the engine's clock in steps of one check, a frame each step when flowing.
    void run(int ms, bool flowing)
    {
        for (int t = 0; t < ms; t += TThreadAud::CheckMs) {
            e.now = e.now.addMSecs(TThreadAud::CheckMs);
            if (flowing && open())
                flow();
            e.aud.checkDevices();
        }
    }
};

} // namespace

class TestThreadAud : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void alsaMessageLoggedOnceOnAlsa();
    void timeStamps_data();
    void timeStamps();
    void reportLayout();
    void jitterEstimate();
    void receivedFrames_data();
    void receivedFrames();
    void runBitGates();
    void rstRepZeros();
    void adaptiveKeepsWholePackets();
    void missingDeviceSaid();
    void newSettingsWhileAListChangeWaits();
    void firstDevicesOpenQuietly();
    void alsaDevicesThroughAlsaPluginAlone();
    void transmitRecords_data();
    void transmitRecords();
    void transmitStampAndMic();
    void pttGating();
    void partialReads();
    void voxEmits();
    void failingInputBounded();
    void inputRestarts_data();
    void inputRestarts();
    void outputRestarts_data();
    void outputRestarts();
    void failuresOnTheClock_data();
    void failuresOnTheClock();
    void readBoundedToWhatWasReady();

private:
    // The devices' lines since the start, the first listing's included.
    std::unique_ptr<QSignalSpy> devicesSaid;
};

void TestThreadAud::initTestCase()
{
    devicesSaid.reset(new QSignalSpy(TAudDevices::instance(), &TAudDevices::mes));
    QVERIFY(devicesListed());
}

// ALSA as the back-end (no sound server): its first message reaches the
// log, the rest do not.
void TestThreadAud::alsaMessageLoggedOnceOnAlsa()
{
    TAudDevices *devices = TAudDevices::instance();
    if (devices->backend() != TAudDevList::AlsaRealm)
        QSKIP("a sound server answers: ALSA is not the back-end");
    QSignalSpy &mes = *devicesSaid;
    auto provoke = [] {
        snd_pcm_t *pcm = nullptr;
        return snd_pcm_open(&pcm, "k516-no-such-pcm", SND_PCM_STREAM_PLAYBACK, 0) < 0;
    };
    QVERIFY(provoke());
    QVERIFY(provoke());
    QTRY_COMPARE(lines(mes, QStringLiteral("Звук: ALSA сообщает: ")).size(), 1);
    QVERIFY(provoke());
    QCoreApplication::processEvents();
    QCOMPARE(lines(mes, QStringLiteral("ALSA сообщает")).size(), 1);
    QVERIFY(devices->alsaMessages() >= 3);
}

void TestThreadAud::timeStamps_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<quint32>("stamp");
    QTest::newRow("midnight") << QTime(0, 0, 0, 0) << 0u;
    QTest::newRow("12:00:00.500") << QTime(12, 0, 0, 500) << 2831187968u;
    QTest::newRow("00:00:01.001") << QTime(0, 0, 1, 1) << (65536u + 65u);
    // 86399 << 16 wraps past 2^32.
    QTest::newRow("23:59:59.999") << QTime(23, 59, 59, 999) << quint32((86399ull << 16) + 65470) ;
}

void TestThreadAud::timeStamps()
{
    QFETCH(QTime, time);
    QFETCH(quint32, stamp);
    QCOMPARE(TThreadAud::timeStampAt(time), stamp);
}

void TestThreadAud::reportLayout()
{
    Engine e;
    e.aud.setRun(3, true);
    e.receive(3, record(0, e.stamp(), QByteArray(320, char(0xFF))));
    QByteArray out(320 * 4, '\0');
    e.aud.outBuffer(3)->read(out.data(), 320 * 4); // 2 frames, then stops on empty
    e.receive(3, record(0, e.stamp(), QByteArray(160, char(0xFF))));
    e.aud.outBuffer(3)->read(out.data(), 320);
    e.aud.outBuffer(3)->read(out.data(), 320); // underrun
    e.receive(3, record(0, e.stamp(), QByteArray(480, char(0xFF))));
    e.aud.reqRep(3);
    const QList<QByteArray> recs = drain(e.bank[TTermFifoBank::audReport(3)]);
    QCOMPARE(recs.size(), 1);
    const QByteArray &r = recs.first();
    QCOMPARE(r.size(), 16);
    const auto *p = reinterpret_cast<const uchar *>(r.constData());
    QCOMPARE(qFromLittleEndian<quint32>(p + 0), 0u);    // jitter
    QCOMPARE(qFromLittleEndian<quint32>(p + 4), 3932u); // 3 frames * 1310.72
    QCOMPARE(qFromLittleEndian<quint32>(p + 8), 4u);    // frames
    QCOMPARE(qFromLittleEndian<quint32>(p + 12), 1u);   // lost
}

void TestThreadAud::jitterEstimate()
{
    Engine e;
    e.aud.setRun(1, true);
    const QByteArray payload(160, char(0xD5));
    e.receive(1, record(8, e.stamp(), payload));
    QCOMPARE(e.report(1).jitter, 0u);
    e.receive(1, record(8, e.stamp(-1310), payload)); // 20 ms late
    QCOMPARE(e.report(1).jitter, 1473u);
    e.receive(1, record(8, e.stamp(), payload));
    QCOMPARE(e.report(1).jitter, 2437u);
    // A steady stream drives it back towards 0.
    for (int i = 0; i < 200; ++i)
        e.receive(1, record(8, e.stamp(), payload));
    QVERIFY(e.report(1).jitter < 10);
    // The clock moving with the stamps is steady too.
    for (int i = 0; i < 50; ++i) {
        e.now = e.now.addMSecs(20);
        e.receive(1, record(8, e.stamp(-655), payload));
    }
    QVERIFY(e.report(1).jitter < 10);
}

void TestThreadAud::receivedFrames_data()
{
    QTest::addColumn<int>("pt");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("firstSample");
    QTest::newRow("PT 0, 320 bytes") << 0 << QByteArray(320, char(0xCE)) << 2 << 988;
    QTest::newRow("PT 0, 200 bytes") << 0 << QByteArray(200, char(0xCE)) << 1 << 988;
    QTest::newRow("PT 8, 480 bytes") << 8 << QByteArray(480, char(0xFA)) << 3 << 1008;
    QTest::newRow("PT 8, 512 bytes") << 8 << QByteArray(512, char(0xFA)) << 3 << 1008;
    QTest::newRow("PT 8, longer than the buffer") << 8 << QByteArray(700, char(0xFA)) << 3 << 1008;
    QTest::newRow("PT 8, 159 bytes") << 8 << QByteArray(159, char(0xFA)) << 0 << 0;
    QTest::newRow("PT 8, no payload") << 8 << QByteArray() << 0 << 0;
    QTest::newRow("PT 96, bad CRC") << 96 << QByteArray(323, char(0x11)) << 0 << 0;
    QTest::newRow("PT 96, one byte") << 96 << QByteArray(1, char(0x11)) << 0 << 0;
    QByteArray lin(323, '\0');
    lin[0] = char(0x32);
    lin[1] = char(0x55);
    lin[2] = char(0xD0);
    QTest::newRow("PT 96, zero frame") << 96 << lin << 1 << 0;
    QTest::newRow("PT 97 read as linear") << 97 << lin << 1 << 0;
}

void TestThreadAud::receivedFrames()
{
    QFETCH(int, pt);
    QFETCH(QByteArray, payload);
    QFETCH(int, frames);
    QFETCH(int, firstSample);
    Engine e;
    e.aud.setRun(5, true);
    e.receive(5, record(quint16(pt), e.stamp(), payload));
    TVocJBuf *jb = e.aud.outBuffer(5);
    QCOMPARE(int(jb->waiting()), frames);
    if (frames) {
        QByteArray out(320, '\0');
        jb->read(out.data(), 320);
        QCOMPARE(int(qFromLittleEndian<qint16>(reinterpret_cast<const uchar *>(out.constData()))), firstSample);
    }
}

void TestThreadAud::runBitGates()
{
    Engine e;
    const QByteArray payload(320, char(0xD5));
    e.aud.setRun(2, true);
    e.receive(2, record(8, e.stamp(), payload));
    e.aud.setRun(2, false);
    e.receive(2, record(8, e.stamp(-5000), payload)); // would change the jitter
    e.receive(2, record(8, e.stamp(), QByteArray(3, '\0')));
    QCOMPARE(int(e.aud.outBuffer(2)->waiting()), 2);
    QCOMPARE(e.report(2).jitter, 0u);
    QVERIFY(drain(e.bank[TTermFifoBank::rxAudio(2)]).isEmpty()); // removed, not kept
    e.aud.setRun(2, true);
    e.receive(2, QByteArray(5, '\0')); // shorter than the header: dropped
    QCOMPARE(int(e.aud.outBuffer(2)->waiting()), 2);
    QCOMPARE(e.report(2).jitter, 0u);
    // Another channel's records do not reach this one.
    e.aud.setRun(4, true);
    e.receive(4, record(8, e.stamp(), payload));
    QCOMPARE(int(e.aud.outBuffer(2)->waiting()), 2);
    QCOMPARE(int(e.aud.outBuffer(4)->waiting()), 2);
}

void TestThreadAud::rstRepZeros()
{
    Engine e;
    e.aud.setRun(0, true);
    e.receive(0, record(8, e.stamp(), QByteArray(160, char(0xD5))));
    e.receive(0, record(8, e.stamp(-2000), QByteArray(480, char(0xD5))));
    QByteArray out(640, '\0');
    e.aud.outBuffer(0)->read(out.data(), 640);
    TAudReport r = e.report(0);
    QVERIFY(r.jitter > 0);
    QCOMPARE(r.frames, 2u);
    QCOMPARE(r.delay, 2621u);
    e.aud.rstRep(0);
    r = e.report(0);
    QCOMPARE(r.jitter, 0u);
    QCOMPARE(r.frames, 0u);
    QCOMPARE(r.lost, 0u);
    QCOMPARE(r.delay, 2621u); // the current delay
    // Reports are refused without notice while the window's FIFO is stopped.
    e.bank[TTermFifoBank::audReport(0)]->Clear();
    e.aud.reqRep(0);
    e.bank[TTermFifoBank::audReport(0)]->Run(true);
    QVERIFY(drain(e.bank[TTermFifoBank::audReport(0)]).isEmpty());
}

void TestThreadAud::adaptiveKeepsWholePackets()
{
    Engine e;
    TAudOutCfg c{};
    TAudDevName::toCfg(QStringLiteral("no such speaker"), &c.nameLen, c.name);
    c.flags = 1;
    c.frames = 12;
    e.aud.setOutCfg(6, c);
    e.aud.setRun(6, true);
    for (int i = 0; i < 5; ++i)
        e.receive(6, record(8, e.stamp(), QByteArray(480, char(0xD5))));
    QCOMPARE(int(e.aud.outBuffer(6)->waiting()), 3);
}

// New settings while a change of the device list waits: closing ALSA's
// device runs the toolkit's events, and the change handled then must not
// open the stored device besides the one the settings open.
void TestThreadAud::newSettingsWhileAListChangeWaits()
{
    TAudDevices *devices = TAudDevices::instance();
    if (devices->backend() != TAudDevList::AlsaRealm ||
        !devices->names(QAudio::AudioOutput).contains(TAudDevList::AlsaDefault))
        QSKIP("ALSA with its default device is not the back-end");
    Engine e;
    TAudOutCfg c{};
    TAudDevName::toCfg(TAudDevList::AlsaDefault, &c.nameLen, c.name);
    c.frames = 12;
    e.aud.setOutCfg(0, c);
    QVERIFY(e.aud.hasOutput(0));
    for (int i = 0; i < 3; ++i) {
        emit devices->changed();
        c.frames = quint16(10 + i);
        e.aud.setOutCfg(0, c);
        QCoreApplication::processEvents();
        QCOMPARE(e.aud.findChildren<TAudOutput *>().size(), 1);
    }
}

// A stored device that is not here opens nothing and is said once per
// hand-over, naming the channel (or the input) and the stored name.
void TestThreadAud::missingDeviceSaid()
{
    Engine e;
    QSignalSpy mes(&e.aud, &TThreadAud::mes);
    TAudOutCfg c{};
    TAudDevName::toCfg(QStringLiteral("no such speaker"), &c.nameLen, c.name);
    c.frames = 12;
    e.aud.setOutCfg(0, c);
    QVERIFY(!e.aud.hasOutput(0));
    e.aud.setInpCfg(inpCfg(0, 11, 1));
    QVERIFY(!e.aud.hasInput());
    // Nothing stored: nothing missing.
    e.aud.setOutCfg(5, TAudOutCfg{});
    QCoreApplication::processEvents();
    QCOMPARE(lines(mes, QStringLiteral("не найдено")),
             (QStringList{QStringLiteral("Звук: устройство вывода канала 1 «no such speaker» не найдено, канал не звучит"),
                          QStringLiteral("Звук: устройство ввода «no such microphone» не найдено, микрофон не работает")}));
    // The list made again without a change: not said again.
    e.aud.refreshDevices();
    QCoreApplication::processEvents();
    QCOMPARE(lines(mes, QStringLiteral("не найдено")).size(), 2);
    // The channel still buffers, with the new settings' limit.
    e.aud.setRun(0, true);
    for (int i = 0; i < 20; ++i)
        e.receive(0, record(8, e.stamp(), QByteArray(160, char(0xD5))));
    QCOMPARE(int(e.aud.outBuffer(0)->waiting()), 12);
    // Out-of-range channels are ignored.
    e.aud.setOutCfg(8, c);
    e.aud.setRun(200, true);
    e.aud.reqRep(9);
    e.aud.setOutLvl(8, 1.0);
}

// A new configuration's devices (the first of each list) opened on every
// channel, as loading a configuration does: nothing of the audio libraries
// reaches standard error, also without a sound server or card.
// ALSA's devices play and record through the toolkit's ALSA plugin, loaded
// by itself: its PulseAudio plugin (a second connection to the server and a
// thread) is never loaded.
void TestThreadAud::alsaDevicesThroughAlsaPluginAlone()
{
    TAudQtOutput out(TAudDevList::AlsaDefault, pcmFormat(), 1280);
    TAudQtInput in(TAudDevList::AlsaDefault, pcmFormat(), 320);
    QVERIFY(out.findChild<QAbstractAudioOutput *>());
    QVERIFY(in.findChild<QAbstractAudioInput *>());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libqtaudio_alsa"));
    QVERIFY(!mapped.contains("libqtmedia_pulse"));
}

void TestThreadAud::firstDevicesOpenQuietly()
{
    TTermFifoBank bank;
    TAudOutCfg out{};
    TAudDevName::toCfgFirst(QAudio::AudioOutput, &out.nameLen, out.name);
    out.frames = 12;
    TAudInpCfg inp{};
    TAudDevName::toCfgFirst(QAudio::AudioInput, &inp.nameLen, inp.name);
    inp.coding = 12;
    inp.frames = 1;
    TStderrCapture err;
    {
        TThreadAud aud(nullptr, &bank);
        for (int n = 0; n < TThreadAud::Channels; ++n)
            aud.setOutCfg(uchar(n), out);
        aud.setInpCfg(inp);
        QCoreApplication::processEvents();
    }
    const QStringList lines = err.restore();
    QVERIFY2(lines.filter(QStringLiteral("ALSA")).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestThreadAud::transmitRecords_data()
{
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("inFrames");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pt");
    QTest::newRow("A-law 2 frames") << 11 << 2 << true << 6 << 3 << 326 << 8;
    QTest::newRow("A-law 2 frames, run mask 0") << 11 << 2 << false << 6 << 0 << 0 << 0;
    QTest::newRow("mu-law 3 frames") << 12 << 3 << true << 7 << 2 << 486 << 0;
    QTest::newRow("mu-law 1 frame") << 12 << 1 << true << 3 << 3 << 166 << 0;
    QTest::newRow("linear 3 frames") << 10 << 3 << true << 4 << 4 << 329 << 96;
    QTest::newRow("frames 0") << 11 << 0 << true << 4 << 0 << 0 << 0;
    QTest::newRow("vocoder code 5 as linear") << 5 << 2 << true << 2 << 2 << 329 << 96;
}

void TestThreadAud::transmitRecords()
{
    QFETCH(int, coding);
    QFETCH(int, frames);
    QFETCH(bool, run);
    QFETCH(int, inFrames);
    QFETCH(int, records);
    QFETCH(int, size);
    QFETCH(int, pt);
    Engine e;
    e.startInput(inpCfg(0, quint16(coding), quint16(frames)));
    QVERIFY(e.aud.hasInput());
    e.aud.setRun(0, run);
    for (int i = 0; i < inFrames; ++i)
        e.src.feed(frameBytes(1000));
    const QList<QByteArray> recs = drain(e.bank[TTermFifoBank::TxAudio]);
    QCOMPARE(recs.size(), records);
    for (const QByteArray &r : recs) {
        QCOMPARE(r.size(), size);
        QCOMPARE(int(qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(r.constData()))), pt);
    }
    if (pt == 8 && records)
        QCOMPARE(quint8(recs.first()[6]), TG711::alaw(1000));
}

void TestThreadAud::transmitStampAndMic()
{
    Engine e;
    e.bank[TTermFifoBank::Mic]->Run(true);
    e.startInput(inpCfg(0, 11, 1));
    e.aud.setRun(7, true);
    e.src.feed(frameBytes(-1000));
    const QList<QByteArray> recs = drain(e.bank[TTermFifoBank::TxAudio]);
    QCOMPARE(recs.size(), 1);
    QCOMPARE(recs.first().mid(0, 6).toHex(), QByteArray("0800c0a80080"));
    QCOMPARE(recs.first().mid(6), QByteArray(160, char(0x7A)));
    const QList<QByteArray> mic = drain(e.bank[TTermFifoBank::Mic]);
    QCOMPARE(mic.size(), 1);
    QCOMPARE(mic.first(), frameBytes(-1000));
}

void TestThreadAud::pttGating()
{
    Engine e;
    e.startInput(inpCfg(1, 12, 1));
    e.aud.setRun(0, true);
    TFifo *tx = e.bank[TTermFifoBank::TxAudio];
    e.src.feed(frameBytes(5, 2));
    QCOMPARE(drain(tx).size(), 0);
    e.aud.setPtt(2, true);
    e.src.feed(frameBytes(5, 2));
    QCOMPARE(drain(tx).size(), 2);
    e.aud.setPtt(3, true);
    e.aud.setPtt(2, false); // still pressed on channel 3
    e.src.feed(frameBytes(5));
    QCOMPARE(drain(tx).size(), 1);
    e.aud.setPtt(3, false);
    e.src.feed(frameBytes(5, 3));
    QCOMPARE(drain(tx).size(), 0);
    // Linear: the first frame after PTT carries the marker.
    e.startInput(inpCfg(1, 10, 1));
    e.aud.setPtt(0, true);
    e.src.feed(frameBytes(0, 2));
    const QList<QByteArray> lin = drain(tx);
    QCOMPARE(lin.size(), 2);
    QCOMPARE(quint8(lin.at(0)[8]) & 0x80, 0x80);
    QCOMPARE(quint8(lin.at(1)[8]) & 0x80, 0);
}

void TestThreadAud::partialReads()
{
    Engine e;
    e.startInput(inpCfg(0, 12, 1));
    e.aud.setRun(0, true);
    const QByteArray three = frameBytes(100, 3);
    e.src.feed(three.left(100));
    e.src.feed(three.mid(100, 219));
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 0);
    e.src.feed(three.mid(319, 1));
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 1);
    e.src.feed(three.mid(320)); // two whole frames in one delivery
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 2);
    // Each read of a real input takes its server connection's lock: three
    // frames at once are taken in one read, and a short read ends the round.
    const int reads = e.src.reads;
    e.src.feed(frameBytes(7, 3));
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 3);
    QCOMPARE(e.src.reads - reads, 1);
}

void TestThreadAud::voxEmits()
{
    Engine e;
    QSignalSpy vox(&e.aud, &TThreadAud::inpVox);
    e.startInput(inpCfg(1, 11, 1, 1));
    e.src.feed(frameBytes(700)); // 4 blocks of 5 ms: below the mean yet
    QCOMPARE(vox.count(), 0);
    e.src.feed(frameBytes(700)); // the 6th block switches on
    QCOMPARE(vox.count(), 1);
    QCOMPARE(vox.first().at(0).toBool(), true);
    for (int i = 0; i < 10; ++i)
        e.src.feed(frameBytes(0));
    QCOMPARE(vox.count(), 2);
    QCOMPARE(vox.last().at(0).toBool(), false);
    // Nothing was sent: PTT control, no PTT (the panel turns VOX into PTT).
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 0);
}

void TestThreadAud::failingInputBounded()
{
    Engine e;
    TFeedDevice bad(true);
    e.startInput(inpCfg(0, 11, 1), &bad);
    emit bad.readyRead(); // must return although the bytes never come
    QVERIFY(bad.reads >= 1 && bad.reads < 10);
    e.aud.setInput(nullptr);
    QVERIFY(!e.aud.hasInput());
    // A device that goes away while attached leaves the engine without input.
    auto *gone = new TFeedDevice;
    e.startInput(inpCfg(0, 11, 1), gone);
    QVERIFY(e.aud.hasInput());
    delete gone;
    QVERIFY(!e.aud.hasInput());
    e.aud.setInput(nullptr);
    // An input that cannot start is closed, silently.
    e.aud.setInput(new TScriptedInput(nullptr));
    QVERIFY(!e.aud.hasInput());
}

void TestThreadAud::inputRestarts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("ready"); // what bytesReady() claims; the device holds nothing
    QTest::addColumn<int>("restarts");
    QTest::addColumn<bool>("reported"); // the state is signalled; else only a read finds it
    QTest::addColumn<bool>("reopens");  // the restart gives a device
    QTest::newRow("stale bytesReady, active") << int(QAudio::ActiveState) << int(QAudio::NoError) << qint64(320) << 0 << true << true;
    QTest::newRow("stale bytesReady, idle") << int(QAudio::IdleState) << int(QAudio::NoError) << qint64(640) << 0 << true << true;
    QTest::newRow("nothing ready, active") << int(QAudio::ActiveState) << int(QAudio::NoError) << qint64(0) << 0 << true << true;
    QTest::newRow("stopped, bytes claimed") << int(QAudio::StoppedState) << int(QAudio::NoError) << qint64(320) << 1 << true << true;
    QTest::newRow("stopped, nothing ready") << int(QAudio::StoppedState) << int(QAudio::NoError) << qint64(0) << 1 << true << true;
    QTest::newRow("I/O error, still active") << int(QAudio::ActiveState) << int(QAudio::IOError) << qint64(320) << 1 << true << true;
    QTest::newRow("fatal error, stopped") << int(QAudio::StoppedState) << int(QAudio::FatalError) << qint64(0) << 1 << true << true;
    QTest::newRow("read fails, restart gives no device") << int(QAudio::StoppedState) << int(QAudio::IOError) << qint64(320) << 1 << false << false;
}

// The input reports its state (and signals readyRead) again and again: a
// stale claim is never restarted; a stopped or failed input once, until the
// interval has passed.
void TestThreadAud::inputRestarts()
{
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(qint64, ready);
    QFETCH(int, restarts);
    QFETCH(bool, reported);
    QFETCH(bool, reopens);
    Engine e;
    QSignalSpy mes(&e.aud, &TThreadAud::mes);
    QPointer<TScriptedInput> in = e.startInput(inpCfg(0, 11, 1));
    e.aud.setRun(0, true);
    QCOMPARE(in->starts, 1);
    in->ready = ready;
    if (!reopens)
        in->dev = nullptr; // unplugged: the next start gives no device
    for (int i = 0; i < 3; ++i) {
        if (reported) {
            in->report(QAudio::State(state), QAudio::Error(error));
        } else {
            in->st = QAudio::State(state);
            in->err = QAudio::Error(error);
        }
        QCoreApplication::processEvents();
        emit e.src.readyRead();
    }
    QCOMPARE(in->starts, 1 + restarts);
    QCOMPARE(in->stops, restarts);
    QVERIFY(drain(e.bank[TTermFifoBank::TxAudio]).isEmpty());
    if (!reopens) {
        // Kept and said once as not opened again; tried again only after the interval.
        QVERIFY(in);
        QVERIFY(!e.aud.hasInput());
        in->report(QAudio::StoppedState, QAudio::IOError);
        QCoreApplication::processEvents();
        QCOMPARE(in->starts, 2);
        QCOMPARE(lines(mes, QStringLiteral("Звук: ввод")),
                 QStringList{QStringLiteral("Звук: ввод микрофона («no such microphone») остановлен с ошибкой и не "
                                            "открылся снова, новая попытка каждые 3 с")});
        e.aud.setInput(new TScriptedInput(&e.src));
        QVERIFY(e.aud.hasInput());
        e.src.feed(frameBytes(1000));
        QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 1);
        return;
    }
    QCOMPARE(e.aud.hasInput(), true);
    // Bytes again: the input works; a later failure soon after is reopened
    // once the interval since the last reopen has passed.
    in->ready = -1;
    e.src.feed(frameBytes(1000));
    QCOMPARE(drain(e.bank[TTermFifoBank::TxAudio]).size(), 1);
    in->report(QAudio::StoppedState, QAudio::IOError);
    QCoreApplication::processEvents();
    if (restarts == 0) {
        QCOMPARE(in->starts, 2); // its first failure: reopened at once
    } else {
        QCOMPARE(in->starts, 1 + restarts);
        e.now = e.now.addMSecs(TAudRestart::RetryMs);
        e.aud.checkDevices();
        QCOMPARE(in->starts, 2 + restarts);
    }
    // The engine's own stop on new settings restarts nothing.
    e.aud.setInpCfg(inpCfg(0, 11, 1));
    QCoreApplication::processEvents();
    QVERIFY(!e.aud.hasInput());
}

void TestThreadAud::outputRestarts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("failsOnStart"); // the device is gone: every start fails
    QTest::addColumn<int>("reopens");
    QTest::newRow("underrun, idle") << int(QAudio::IdleState) << int(QAudio::UnderrunError) << false << 0;
    QTest::newRow("stopped, no error") << int(QAudio::StoppedState) << int(QAudio::NoError) << false << 1;
    QTest::newRow("I/O error, stopped") << int(QAudio::StoppedState) << int(QAudio::IOError) << false << 1;
    QTest::newRow("fatal error, stopped") << int(QAudio::StoppedState) << int(QAudio::FatalError) << false << 1;
    QTest::newRow("keeps failing") << int(QAudio::StoppedState) << int(QAudio::IOError) << true << 1;
}

// The output reports its state again and again: a failure reopens it once
// and is said once, with the reopen's outcome; it is reopened again only
// after the interval.
void TestThreadAud::outputRestarts()
{
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(bool, failsOnStart);
    QFETCH(int, reopens);
    Engine e;
    TAudOutCfg c{};
    TAudDevName::toCfg(QStringLiteral("Наушники"), &c.nameLen, c.name);
    c.frames = 12;
    e.aud.setOutCfg(2, c);
    auto *out = new TScriptedOutput;
    e.aud.setOutput(2, out);
    QVERIFY(e.aud.hasOutput(2));
    QCOMPARE(out->starts, 1);
    out->play();
    QSignalSpy mes(&e.aud, &TThreadAud::mes);
    out->failsOnStart = failsOnStart;
    for (int i = 0; i < 3; ++i) {
        out->report(QAudio::State(state), QAudio::Error(error));
        QCoreApplication::processEvents();
    }
    QCOMPARE(out->starts, 1 + reopens);
    QCOMPARE(out->stops, reopens);
    const QString said = failsOnStart ? QStringLiteral("Звук: вывод канала 3 («Наушники») остановлен с ошибкой и не "
                                                       "открылся снова, новая попытка каждые 3 с")
                                      : QStringLiteral("Звук: вывод канала 3 («Наушники») остановлен с ошибкой");
    QCOMPARE(lines(mes, QStringLiteral("остановлен")), QStringList(QVector<QString>(reopens, said).toList()));
    if (reopens == 0)
        return;
    QVERIFY(e.aud.hasOutput(2));
    QCOMPARE(out->source, e.aud.outBuffer(2));
    if (failsOnStart)
        return;
    // It played one period and failed again: reopened only after the interval, unsaid.
    out->play();
    out->report(QAudio::StoppedState, QAudio::IOError);
    QCoreApplication::processEvents();
    QCOMPARE(out->starts, 2);
    e.now = e.now.addMSecs(TAudRestart::RetryMs);
    e.aud.checkDevices();
    QCOMPARE(out->starts, 3);
    QCOMPARE(lines(mes, QStringLiteral("остановлен")).size(), 1);
    // New settings close it without a reopen.
    e.aud.setOutput(2, nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!e.aud.hasOutput(2));
}

void TestThreadAud::failuresOnTheClock_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("output") << true;
    QTest::newRow("input") << false;
}

// The output and the input through the engine's clock: a stall with no
// error state is a failure; a reopen that finds no device is said so and
// tried again after the interval; a device that fails after one frame each
// time is reopened once per interval and said once; a device back is opened
// once, plays, and is said to work again.
void TestThreadAud::failuresOnTheClock()
{
    QFETCH(bool, output);
    Engine e;
    Rig r(e, output);
    QSignalSpy mes(&e.aud, &TThreadAud::mes);
    auto said = [&] { return lines(mes, r.what()); };
    r.run(2000, true);
    QCOMPARE(r.starts(), 1);
    QVERIFY(said().isEmpty());

    // A stall, no error state, the device still there: said, reopened, plays again.
    r.run(TAudRestart::StallMs, false);
    QCOMPARE(r.starts(), 2);
    QCOMPARE(said(), QStringList{r.what() + QStringLiteral(" остановлен с ошибкой")});
    r.run(1000, true);
    QCOMPARE(said().size(), 2);
    QCOMPARE(said().last(), r.what() + QStringLiteral(" снова работает"));
    QCOMPARE(r.starts(), 2);

    // Gone: the reopen at once finds nothing and is said so; no try before the interval.
    mes.clear();
    r.gone(true);
    r.run(TAudRestart::RetryMs, true); // no reopen soon after the last one
    r.fail();
    r.run(TAudRestart::RetryMs - TThreadAud::CheckMs, true);
    QCOMPARE(said(), QStringList{r.what() + QStringLiteral(" остановлен с ошибкой и не открылся снова, "
                                                           "новая попытка каждые 3 с")});
    QCOMPARE(r.starts(), 3);
    r.run(TThreadAud::CheckMs, true);
    QCOMPARE(r.starts(), 4);
    r.run(3 * TAudRestart::RetryMs, true);
    QCOMPARE(r.starts(), 7);
    QCOMPARE(said().size(), 1);

    // Back: opened once at the next try, frames flow, said once.
    r.gone(false);
    r.run(TAudRestart::RetryMs, true);
    QCOMPARE(r.starts(), 8);
    r.run(3 * TAudRestart::RetryMs, true);
    QCOMPARE(r.starts(), 8);
    QCOMPARE(said(), (QStringList{r.what() + QStringLiteral(" остановлен с ошибкой и не открылся снова, "
                                                            "новая попытка каждые 3 с"),
                                  r.what() + QStringLiteral(" снова работает")}));

    // One frame after each start, then silence: one reopen per interval, one line.
    mes.clear();
    const int before = r.starts();
    const int Seconds = 12;
    int flowedAt = -1;
    for (int t = 0; t < Seconds * 1000; t += TThreadAud::CheckMs) {
        if (r.starts() != flowedAt && r.open()) {
            flowedAt = r.starts();
            r.flow();
        }
        e.now = e.now.addMSecs(TThreadAud::CheckMs);
        e.aud.checkDevices();
    }
    QCOMPARE(r.starts() - before, int(Seconds * 1000 / TAudRestart::RetryMs));
    QCOMPARE(said(), QStringList{r.what() + QStringLiteral(" остановлен с ошибкой")});
}

// An input that always has a full chunk ready (each turn slower than the
// audio): one call reads what was ready when it began and returns to the
// event loop, and the next calls go on where it stopped.
void TestThreadAud::readBoundedToWhatWasReady()
{
    const int Chunk = 4 * 320;
    Engine e;
    TEndlessDevice dev(1000 * Chunk);
    TFifo *mic = e.bank[TTermFifoBank::Mic];
    mic->Run(true);
    TScriptedInput *in = e.startInput(inpCfg(0, 11, 1), &dev);
    in->ready = Chunk;
    qint64 readWhenTimerFired = -1;
    // From the event loop: a zero-time timer, then the input's signal.
    QMetaObject::invokeMethod(
        &dev,
        [&] {
            QTimer::singleShot(0, [&] { readWhenTimerFired = dev.delivered; });
            emit dev.readyRead();
        },
        Qt::QueuedConnection);
    QTRY_VERIFY(readWhenTimerFired >= 0);
    QCOMPARE(readWhenTimerFired, qint64(Chunk));
    for (int i = 0; i < 3; ++i)
        emit dev.readyRead();
    QCOMPARE(dev.delivered, qint64(4 * Chunk));
    // Sixteen frames in order: none dropped, none repeated.
    const QList<QByteArray> frames = drain(mic);
    QCOMPARE(frames.size(), 16);
    for (int f = 0; f < frames.size(); ++f) {
        QCOMPARE(frames.at(f).size(), 320);
        const auto *p = reinterpret_cast<const uchar *>(frames.at(f).constData());
        QCOMPARE(qFromLittleEndian<qint16>(p), qint16(160 * f));
        QCOMPARE(qFromLittleEndian<qint16>(p + 318), qint16(160 * f + 159));
    }
}

QTEST_GUILESS_MAIN(TestThreadAud)
#include "tst_threadaud.moc"
