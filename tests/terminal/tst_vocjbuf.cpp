#include <QtTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "link/TFifo.h"
#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TRms.h"
#include "terminal/engine/TVocGen.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/TVocVox.h"

namespace {

struct Frame
{
    qint16 s[160];
    explicit Frame(qint16 v = 0) { std::fill(s, s + 160, v); }
};

// One jitter buffer with its settings, report and monitor FIFO.
struct JBufFixture
{
    TAudOutCfg cfg{};
    TAudReport rep{};
    TFifo monitor{16384};
    TVocJBuf jb;

    JBufFixture(bool adaptive, quint16 frames, quint32 jitter = 0) : jb(&cfg, &rep, &monitor)
    {
        cfg.flags = adaptive ? 1 : 0;
        cfg.frames = frames;
        rep.jitter = jitter;
        monitor.Run(true);
    }
    // The engine's live playout against an output that cannot wait (it holds
    // 40 ms or less): the buffer's own rules then show, after the cushion.
    void live()
    {
        jb.SetPlayout({TVocJBuf::LiveStartFrames, [] { return false; }});
    }
    void put(qint16 v, quint16 packetFrames = 1)
    {
        const Frame f(v);
        jb.Put(f.s, 160, packetFrames);
    }
    QVector<qint16> read(qint64 n)
    {
        QByteArray b(int(n), '\0');
        const qint64 got = jb.read(b.data(), n);
        QVector<qint16> out(int(got / 2));
        std::memcpy(out.data(), b.constData(), size_t(got));
        return out;
    }
};

QVector<qint16> monitorFrame(TFifo &m)
{
    QVector<qint16> out(160);
    quint16 len = 320;
    if (!m.Get(out.data(), &len))
        return {};
    out.resize(len / 2);
    return out;
}

} // namespace

class TestVocJBuf : public QObject
{
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void packetFramesNeverCut_data();
    void packetFramesNeverCut();
    void limitNeverAboveFrames_data();
    void limitNeverAboveFrames();
    void fifoHolds199Frames();
    void readSizes_data();
    void readSizes();
    void underrunHalves_data();
    void underrunHalves();
    void cushionAfterUnderrun();
    void pullJitter_data();
    void pullJitter();
    void levelAndMonitor();
    void delayAndCounters();
    void playoutSimulation_data();
    void playoutSimulation();
    void liveOutputReads_data();
    void liveOutputReads();
    void againstOutput_data();
    void againstOutput();
    void toneSteps_data();
    void toneSteps();
    void toneReadsAndMonitor();
    void rmsRamp();
    void rmsBlockMean();
    void voxSwitchOn_data();
    void voxSwitchOn();
    void voxSwitchOffAndHold();
    void voxShortBurst_data();
    void voxShortBurst();
    void voxHoldsAfterSpeech_data();
    void voxHoldsAfterSpeech();
    void voxOnsetDoesNotChatter();
    void voxZeroTimes();
    void voxOffWhileActive();
};

void TestVocJBuf::limits_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("jitter");
    QTest::addColumn<int>("waiting"); // after 20 puts
    QTest::addColumn<bool>("live");
    for (bool live : {false, true}) {
        const char *setting = live ? ", live" : ", own rule";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(setting))); };
        row("fixed 12") << false << 12 << 0 << 12 << live;
        row("fixed 1") << false << 1 << 0 << 1 << live;
        row("fixed 12 ignores jitter") << false << 12 << 99999 << 12 << live;
        row("adaptive jitter 0") << true << 12 << 0 << 2 << live;
        row("adaptive jitter 1310") << true << 12 << 1310 << 3 << live;
        row("adaptive jitter 1311") << true << 12 << 1311 << 4 << live;
        row("adaptive jitter 20000") << true << 12 << 20000 << 12 << live;
    }
}

void TestVocJBuf::limits()
{
    QFETCH(bool, adaptive);
    QFETCH(int, frames);
    QFETCH(int, jitter);
    QFETCH(int, waiting);
    QFETCH(bool, live);
    JBufFixture f(adaptive, quint16(frames), quint32(jitter));
    if (live)
        f.live();
    for (int i = 0; i < 20; ++i)
        f.put(qint16(i));
    QCOMPARE(int(f.jb.waiting()), waiting);
    // The oldest frames were discarded: the first one left is 20 - waiting.
    QCOMPARE(f.read(320).value(0), qint16(20 - waiting));
}

void TestVocJBuf::packetFramesNeverCut_data()
{
    QTest::addColumn<int>("packetFrames");
    QTest::addColumn<int>("waiting");
    QTest::newRow("1 frame packets") << 1 << 2;
    QTest::newRow("2 frame packets") << 2 << 2;
    QTest::newRow("3 frame packets") << 3 << 3;
}

void TestVocJBuf::packetFramesNeverCut()
{
    // Adaptive, jitter 0 (limit 2): a whole 60 ms packet still fits.
    QFETCH(int, packetFrames);
    QFETCH(int, waiting);
    JBufFixture f(true, 12, 0);
    const int total = 4 * packetFrames;
    for (int n = 0; n < total; ++n)
        f.put(qint16(n), quint16(packetFrames));
    QCOMPARE(int(f.jb.waiting()), waiting);
    QCOMPARE(f.read(320).value(0), qint16(total - waiting));
}

void TestVocJBuf::limitNeverAboveFrames_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("packetFrames");
    QTest::addColumn<int>("puts");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("lost");        // dropped at the limit
    // A linear packet of 30 silence frames against an adaptive limit of 4.
    QTest::newRow("adaptive 4, 30-frame packet") << true << 4 << 30 << 30 << 4 << 26;
    QTest::newRow("adaptive 12, 3-frame packets") << true << 12 << 3 << 9 << 3 << 6;
    // Fixed mode takes the configured length whatever the packet.
    QTest::newRow("fixed 1, 3-frame packets") << false << 1 << 3 << 9 << 1 << 8;
    QTest::newRow("fixed 4, 30-frame packet") << false << 4 << 30 << 30 << 4 << 26;
}

void TestVocJBuf::limitNeverAboveFrames()
{
    QFETCH(bool, adaptive);
    QFETCH(int, frames);
    QFETCH(int, packetFrames);
    QFETCH(int, puts);
    QFETCH(int, waiting);
    QFETCH(int, lost);
    JBufFixture f(adaptive, quint16(frames), 0);
    for (int n = 0; n < puts; ++n)
        f.put(qint16(n), quint16(packetFrames));
    QCOMPARE(int(f.jb.waiting()), waiting);
    QCOMPARE(int(f.rep.lost), lost);
    // The newest frames are the ones kept.
    QCOMPARE(f.read(640).value(0), qint16(puts - waiting));
}

void TestVocJBuf::fifoHolds199Frames()
{
    JBufFixture f(false, 200);
    for (int i = 0; i < 250; ++i)
        f.put(qint16(i));
    QCOMPARE(int(f.jb.waiting()), 199);
    QCOMPARE(f.read(320).value(0), qint16(0)); // the 200th and later were dropped
}

void TestVocJBuf::readSizes_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("live");
    for (bool live : {false, true}) {
        const char *setting = live ? ", live" : ", own rule";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(setting))); };
        row("320 of 5") << 5 << 320 << 320 << 4 << live;
        row("640 of 5") << 5 << 640 << 640 << 3 << live;
        row("641 of 5") << 5 << 641 << 640 << 3 << live;
        row("319 of 5") << 5 << 319 << 0 << 5 << live;
        row("1600 of 5") << 5 << 1600 << 1600 << 0 << live;
        row("16384 of 5") << 5 << 16384 << 1600 << 0 << live;
        // One frame is no cushion: the live playout repeats and keeps it.
        row("640 of 1") << 1 << 640 << 320 << (live ? 1 : 0) << live;
        row("640 of 0") << 0 << 640 << 320 << 0 << live;
        row("320 of 0") << 0 << 320 << 320 << 0 << live;
    }
}

void TestVocJBuf::readSizes()
{
    QFETCH(int, waiting);
    QFETCH(int, request);
    QFETCH(int, bytes);
    QFETCH(int, left);
    QFETCH(bool, live);
    JBufFixture f(false, 12);
    if (live)
        f.live();
    for (int i = 0; i < waiting; ++i)
        f.put(qint16(100 + i));
    QCOMPARE(int(f.read(request).size() * 2), bytes);
    QCOMPARE(int(f.jb.waiting()), left);
    QVERIFY(f.jb.openMode() & QIODevice::Unbuffered);
    QVERIFY(f.jb.bytesAvailable() >= 320);
}

void TestVocJBuf::underrunHalves_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("played"); // the frame, then the repeats
    QTest::addColumn<bool>("live");
    for (bool live : {false, true}) {
        const char *setting = live ? ", live" : ", own rule";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(setting))); };
        row("1000") << 1000 << QList<int>{1000, 500, 250, 125} << live;
        row("-1000") << -1000 << QList<int>{-1000, -500, -250, -125} << live;
        row("-1 stays") << -1 << QList<int>{-1, -1, -1} << live;
        row("1 decays") << 1 << QList<int>{1, 0, 0} << live;
    }
}

void TestVocJBuf::underrunHalves()
{
    QFETCH(int, last);
    QFETCH(QList<int>, played);
    QFETCH(bool, live);
    JBufFixture f(false, 12);
    // The live playout plays once its cushion is there: as many frames.
    const int frames = live ? TVocJBuf::LiveStartFrames : 1;
    if (live)
        f.live();
    for (int k = 1; k < frames; ++k)
        played.prepend(last);
    for (int k = 0; k < frames; ++k)
        f.put(qint16(last));
    for (int k = 0; k < played.size(); ++k) {
        const QVector<qint16> s = f.read(320);
        QCOMPARE(s.size(), 160);
        QCOMPARE(int(s.first()), played[k]);
        QCOMPARE(int(s.last()), played[k]);
        QCOMPARE(int(f.rep.lost), qMax(0, k - (frames - 1)));
        QCOMPARE(int(f.rep.frames), k + 1);
    }
}

void TestVocJBuf::cushionAfterUnderrun()
{
    // The live playout gathers its cushion of two again after an underrun,
    // not only at the start: one waiting frame still gives a repeat.
    JBufFixture f(false, 12);
    f.live();
    f.put(100);
    QCOMPARE(f.read(320).value(0), qint16(0)); // gathering at the start
    f.put(101);
    QCOMPARE(f.read(320).value(0), qint16(100));
    QCOMPARE(f.read(320).value(0), qint16(101));
    QCOMPARE(f.rep.lost, 1u);
    QCOMPARE(f.read(320).value(0), qint16(50)); // the underrun
    QCOMPARE(f.rep.lost, 2u);
    f.put(102);
    QCOMPARE(f.read(320).value(0), qint16(25)); // one waiting: still a repeat
    QCOMPARE(f.rep.lost, 3u);
    QCOMPARE(int(f.jb.waiting()), 1);
    f.put(103);
    QCOMPARE(f.read(320).value(0), qint16(102)); // the second: it plays
    QCOMPARE(f.read(320).value(0), qint16(103));
    QCOMPARE(f.rep.lost, 3u);
    QCOMPARE(int(f.jb.waiting()), 0);
}

void TestVocJBuf::pullJitter_data()
{
    // Pull times in ms, each taking one frame; the jitter estimate after them.
    QTest::addColumn<QList<int>>("pullsMs");
    QTest::addColumn<int>("jitter");
    QTest::newRow("steady") << QList<int>{0, 20, 40, 60, 80} << 0;
    // One pull 20 ms early, as when the output takes two frames in one tick:
    // the estimate of one packet 20 ms late (1310 units: 1473).
    QTest::newRow("two in one tick") << QList<int>{0, 20, 40, 40} << 1473;
    // The output then pulls 20 ms ahead, steadily: the estimate falls.
    QTest::newRow("two in one tick, then steady") << QList<int>{0, 20, 40, 40, 60} << 1289;
}

void TestVocJBuf::pullJitter()
{
    QFETCH(QList<int>, pullsMs);
    QFETCH(int, jitter);
    JBufFixture f(true, 12);
    qint64 nowUs = 0;
    f.jb.SetClock([&] { return nowUs; });
    for (int ms : pullsMs) {
        nowUs = qint64(ms) * 1000;
        f.put(1);
        f.read(320);
    }
    QCOMPARE(int(f.jb.pullJitter()), jitter);
    // It counts with the network's jitter in the adaptive limit.
    for (int k = 0; k < 12; ++k)
        f.put(1);
    const int limit = int(std::trunc(2.0 * (jitter / 1310.72 + 1.0)));
    QCOMPARE(int(f.jb.waiting()), limit);
}

void TestVocJBuf::levelAndMonitor()
{
    JBufFixture f(false, 12);
    f.jb.SetLevel(0.5);
    Frame fr;
    for (int i = 0; i < 160; ++i)
        fr.s[i] = (i & 1) ? -1001 : 1001;
    f.jb.Put(fr.s, 160);
    const QVector<qint16> s = f.read(320);
    QCOMPARE(s.value(0), qint16(500));
    QCOMPARE(s.value(1), qint16(-500));
    const QVector<qint16> m = monitorFrame(f.monitor);
    QCOMPARE(m.size(), 160);
    QCOMPARE(m.value(0), qint16(1001));
    QCOMPARE(m.value(1), qint16(-1001));
    // Level 0 plays silence while the monitor still sees the frame.
    f.jb.SetLevel(0.0);
    f.put(3000);
    QCOMPARE(f.read(320).value(0), qint16(0));
    QCOMPARE(monitorFrame(f.monitor).value(0), qint16(3000));
}

void TestVocJBuf::delayAndCounters()
{
    JBufFixture f(false, 12);
    for (int i = 0; i < 5; ++i)
        f.put(1);
    QCOMPARE(f.jb.Delay(), quint32(6553)); // 5 * 1310.72
    f.rep.lost = 77;
    f.read(320); // frames was 0: lost starts again
    QCOMPARE(f.rep.frames, quint32(1));
    QCOMPARE(f.rep.lost, quint32(0));
}

// Scripted arrivals against pulls every 20 ms on a simulated clock
// (microseconds), with the buffer's own rule (the default playout): every
// pull gets a frame, repeated when none waits.
void TestVocJBuf::playoutSimulation_data()
{
    QTest::addColumn<int>("packetFrames");
    QTest::addColumn<int>("jitterUs");  // each arrival late by up to this (deterministic pattern)
    QTest::addColumn<double>("ppm");    // sender clock drift
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<int>("maxLost");   // after the first frame
    QTest::addColumn<int>("maxDropped");
    QTest::newRow("steady 1 frame fixed") << 1 << 0 << 0.0 << false << 0 << 0;
    QTest::newRow("steady 1 frame adaptive") << 1 << 0 << 0.0 << true << 0 << 0;
    QTest::newRow("steady 2 frames adaptive") << 2 << 0 << 0.0 << true << 0 << 0;
    QTest::newRow("steady 3 frames adaptive") << 3 << 0 << 0.0 << true << 0 << 0;
    QTest::newRow("steady 3 frames fixed") << 3 << 0 << 0.0 << false << 0 << 0;
    // A late packet costs one repeated frame, which then stays as cushion.
    QTest::newRow("jitter 15 ms fixed") << 1 << 15000 << 0.0 << false << 1 << 0;
    QTest::newRow("jitter 15 ms adaptive") << 1 << 15000 << 0.0 << true << 1 << 0;
    QTest::newRow("jitter 35 ms 2 frames adaptive") << 2 << 35000 << 0.0 << true << 3 << 0;
    // 100 ppm is one frame in 200 s: a fast sender fills the cushion, a slow one empties it.
    QTest::newRow("drift +100 ppm") << 1 << 0 << 100.0 << false << 0 << 0;
    QTest::newRow("drift -100 ppm") << 1 << 0 << -100.0 << false << 3 << 0;
    QTest::newRow("drift +100 ppm adaptive") << 1 << 0 << 100.0 << true << 0 << 2;
}

void TestVocJBuf::playoutSimulation()
{
    QFETCH(int, packetFrames);
    QFETCH(int, jitterUs);
    QFETCH(double, ppm);
    QFETCH(bool, adaptive);
    QFETCH(int, maxLost);
    QFETCH(int, maxDropped);
    JBufFixture f(adaptive, 12);
    qint64 nextPull = 10000; // pulls start half a frame after the first packet
    f.jb.SetClock([&] { return nextPull; });
    const qint64 seconds = 600;
    const qint64 packetUs = 20000 * packetFrames;
    const double rate = 1.0 + ppm / 1e6;
    // The steady receive jitter an estimator would show for this pattern.
    f.rep.jitter = quint32(jitterUs * 65536LL / 1000000);
    qint64 nextPacket = 0;
    int seq = 0;
    quint32 lostAfterFirst = 0;
    quint32 dropped = 0;
    int maxWaiting = 0;
    const qint64 end = seconds * 1000000;
    while (nextPull < end) {
        const qint64 late = jitterUs ? (qint64(seq) * 7919 % (jitterUs + 1)) : 0;
        const qint64 arrival = qint64(nextPacket / rate) + late;
        if (arrival <= nextPull) {
            for (int k = 0; k < packetFrames; ++k) {
                const quint16 before = f.jb.waiting();
                f.put(qint16(seq * packetFrames + k), quint16(packetFrames));
                if (f.jb.waiting() <= before)
                    ++dropped;
            }
            maxWaiting = qMax(maxWaiting, int(f.jb.waiting()));
            nextPacket += packetUs;
            ++seq;
            continue;
        }
        const quint32 lostBefore = f.rep.lost;
        f.read(320);
        if (f.rep.frames > 1)
            lostAfterFirst += f.rep.lost - lostBefore;
        nextPull += 20000;
    }
    qInfo("%s: played %u, lost after first %u, dropped %u, max waiting %d, waiting at end %u",
          QTest::currentDataTag(), f.rep.frames, lostAfterFirst, dropped, maxWaiting, f.jb.waiting());
    QVERIFY2(int(lostAfterFirst) <= maxLost, qPrintable(QString::number(lostAfterFirst)));
    QVERIFY2(int(dropped) <= maxDropped, qPrintable(QString::number(dropped)));
    QVERIFY(maxWaiting <= 12);
}

// A read as a live output makes it: the start cushion and the output's wait.
void TestVocJBuf::liveOutputReads_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<int>("startFrames");
    QTest::addColumn<int>("canWait"); // -1: no output asked, 0/1: its answer
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("first"); // first sample played, -1: none
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("asked");
    QTest::newRow("default, empty: repeat") << false << 1 << -1 << 0 << 320 << 320 << 0 << 1 << 0 << 0;
    QTest::newRow("start 2, one waiting: repeat, kept") << false << 2 << -1 << 1 << 320 << 320 << 0 << 1 << 1 << 0;
    QTest::newRow("start 2, two waiting: plays") << false << 2 << -1 << 2 << 320 << 320 << 100 << 0 << 1 << 0;
    QTest::newRow("start 2, 960 asked: one repeat") << false << 2 << -1 << 1 << 960 << 320 << 0 << 1 << 1 << 0;
    QTest::newRow("start 2, adaptive limit 2: plays one") << true << 2 << -1 << 1 << 320 << 320 << 100 << 0 << 0 << 0;
    QTest::newRow("empty, output can wait") << false << 1 << 1 << 0 << 320 << 0 << -1 << 0 << 0 << 1;
    QTest::newRow("empty, output cannot wait") << false << 1 << 0 << 0 << 320 << 320 << 0 << 1 << 0 << 1;
    QTest::newRow("gathering, output can wait: repeat") << false << 2 << 1 << 1 << 320 << 320 << 0 << 1 << 1 << 0;
    QTest::newRow("frame waiting: output not asked") << false << 1 << 1 << 1 << 320 << 320 << 100 << 0 << 0 << 0;
    QTest::newRow("319 asked: nothing, not asked") << false << 1 << 1 << 0 << 319 << 0 << -1 << 0 << 0 << 0;
}

void TestVocJBuf::liveOutputReads()
{
    QFETCH(bool, adaptive);
    QFETCH(int, startFrames);
    QFETCH(int, canWait);
    QFETCH(int, waiting);
    QFETCH(int, request);
    QFETCH(int, bytes);
    QFETCH(int, first);
    QFETCH(int, lost);
    QFETCH(int, left);
    QFETCH(int, asked);
    JBufFixture f(adaptive, 12);
    int asks = 0;
    TVocJBuf::Playout p;
    p.startFrames = quint16(startFrames);
    if (canWait >= 0)
        p.outputCanWait = [&] {
            ++asks;
            return canWait == 1;
        };
    f.jb.SetPlayout(p);
    for (int i = 0; i < waiting; ++i)
        f.put(qint16(100 + i));
    const QVector<qint16> s = f.read(request);
    QCOMPARE(int(s.size() * 2), bytes);
    QCOMPARE(s.isEmpty() ? -1 : int(s.first()), first);
    QCOMPARE(int(f.rep.frames), bytes / 320);
    QCOMPARE(int(f.rep.lost), lost);
    QCOMPARE(int(f.jb.waiting()), left);
    QCOMPARE(asks, asked);
}

namespace {

// A live output as the audio backend runs it, on a simulated clock in
// microseconds: the server plays one frame every 20 ms out of an 80 ms
// buffer; every 20 ms tick the output pulls one frame per free period and,
// while two or more were free, at once again. The output starts empty;
// packets arrive every 20 ms from 100 ms on, some late; a stall holds the
// pulls and the puts of the GUI thread.
struct OutputModel
{
    enum : qint64 { Frame = 20000, Buffer = 4 };
    TVocJBuf *jb;
    int queued = 0;      // frames in the server's buffer
    int underflows = 0;  // the server found nothing to play
    int spins = 0;       // a read gave nothing although two periods were free
    int held = 0;        // plays the server owes: it plays them with its next
    int free() const { return Buffer - queued; }
    void play()
    {
        for (int k = 0; k <= held; ++k) {
            if (queued > 0)
                --queued;
            else
                ++underflows;
        }
        held = 0;
    }
    void tick()
    {
        for (;;) {
            const int chunks = free();
            if (chunks == 0)
                return;
            char buf[320];
            if (jb->read(buf, sizeof buf) > 0)
                ++queued;
            else if (chunks > 1)
                ++spins;
            if (chunks <= 1 || free() == chunks)
                return;
        }
    }
};

} // namespace

void TestVocJBuf::againstOutput_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<bool>("live"); // the engine's playout settings
    QTest::addColumn<int>("jitterUs"); // every packet late by up to this
    QTest::addColumn<int>("onceUs");   // the packet due at 5 s late by this
    QTest::addColumn<int>("stallUs");  // the GUI thread held every 2 s
    QTest::addColumn<int>("catchUpUs"); // the server plays 40 ms at once this often
    QTest::addColumn<int>("lost");     // after the first second
    QTest::newRow("steady, own rule") << false << false << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("steady, live") << false << true << 0 << 0 << 0 << 0 << 0;
    // The buffer's own rule repeats a frame for a packet that comes a little
    // after the pull, though the output still holds 60 ms.
    QTest::newRow("one 5 ms late, own rule") << false << false << 0 << 5000 << 0 << 0 << 1;
    QTest::newRow("one 5 ms late, live") << false << true << 0 << 5000 << 0 << 0 << 0;
    QTest::newRow("one 35 ms late, own rule") << false << false << 0 << 35000 << 0 << 0 << 2;
    QTest::newRow("one 35 ms late, live") << false << true << 0 << 35000 << 0 << 0 << 0;
    QTest::newRow("stall 30 ms, own rule") << false << false << 0 << 0 << 30000 << 0 << 2;
    QTest::newRow("stall 30 ms, live") << false << true << 0 << 0 << 30000 << 0 << 0;
    QTest::newRow("jitter 15 ms, live") << false << true << 15000 << 0 << 0 << 0 << 0;
    QTest::newRow("jitter 15 ms, adaptive, live") << true << true << 15000 << 0 << 0 << 0 << 0;
    QTest::newRow("jitter, late packet and stalls, live") << false << true << 15000 << 20000 << 30000 << 0 << 0;
    // The output then pulls two frames in one tick; the adaptive limit
    // counts that jitter of its pulls, so the cushion finds room.
    QTest::newRow("server catches up, fixed, live") << false << true << 0 << 0 << 0 << 3000000 << 0;
    QTest::newRow("server catches up, adaptive, live") << true << true << 0 << 0 << 0 << 3000000 << 0;
    QTest::newRow("server catches up often, adaptive, live") << true << true << 0 << 0 << 0 << 700000 << 0;
}

void TestVocJBuf::againstOutput()
{
    QFETCH(bool, adaptive);
    QFETCH(bool, live);
    QFETCH(int, jitterUs);
    QFETCH(int, onceUs);
    QFETCH(int, stallUs);
    QFETCH(int, catchUpUs);
    QFETCH(int, lost);
    // The adaptive limit as the engine's estimate of a steady jitter sets it.
    JBufFixture f(adaptive, 12, quint32(jitterUs * 65536LL / 1000000));
    OutputModel out{&f.jb};
    qint64 t = 0;
    f.jb.SetClock([&] { return t; });
    if (live)
        f.jb.SetPlayout({TVocJBuf::LiveStartFrames, [&] { return out.free() < 2; }});
    const qint64 end = 60 * 1000000LL;
    qint64 nextPlay = 7000, nextTick = 3000, nextPacket = 100000;
    int seq = 0;
    quint32 lostAtOneSecond = 0;
    qint64 busyUntil = 0; // the GUI thread is held until then
    for (; t < end; t += 1000) {
        if (t == 1000000)
            lostAtOneSecond = f.rep.lost;
        if (stallUs && t % 2000000 == 1500000)
            busyUntil = t + stallUs;
        if (t >= nextPlay) {
            // Frame 37 of each catch-up period (within a short period too).
            const qint64 period = catchUpUs / OutputModel::Frame;
            if (catchUpUs && (nextPlay / OutputModel::Frame) % period == 37 % period)
                ++out.held; // late: plays this frame with the next one
            else
                out.play();
            nextPlay += OutputModel::Frame;
        }
        if (t < busyUntil)
            continue;
        const qint64 late = (jitterUs ? qint64(seq) * 7919 % (jitterUs + 1) : 0) + (seq == 245 ? onceUs : 0);
        if (t >= nextPacket + late) {
            f.put(qint16(seq));
            ++seq;
            nextPacket += OutputModel::Frame;
        }
        if (t >= nextTick) {
            out.tick();
            nextTick = std::max(nextTick + OutputModel::Frame, t + 1000); // a held timer does not catch up
        }
    }
    const quint32 after = f.rep.lost - lostAtOneSecond;
    qInfo("%s: played %u, lost after the first second %u, waiting at the end %u, output %d, underflows %d",
          QTest::currentDataTag(), f.rep.frames, after, f.jb.waiting(), out.queued, out.underflows);
    QCOMPARE(int(after), lost);
    QCOMPARE(out.underflows, 0);
    QCOMPARE(out.spins, 0); // the output never asks again and again for nothing
    QVERIFY(f.jb.waiting() <= 3);
}

void TestVocJBuf::toneSteps_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<int>("step");
    QTest::newRow("1000 Hz") << 1000.0 << 8192;
    QTest::newRow("5000 Hz") << 5000.0 << 32768;
    QTest::newRow("4000 Hz") << 4000.0 << 32768;
    QTest::newRow("-1 Hz") << -1.0 << 0;
    QTest::newRow("0 Hz") << 0.0 << 0;
    QTest::newRow("440 Hz") << 440.0 << 3604;
}

void TestVocJBuf::toneSteps()
{
    QFETCH(double, freq);
    QFETCH(int, step);
    TVocGen g(1000, 1.0, nullptr);
    g.SetFreq(freq);
    QCOMPARE(int(g.step()), step);
}

void TestVocJBuf::toneReadsAndMonitor()
{
    TFifo monitor(16384);
    monitor.Run(true);
    TVocGen g(1000, 1.0, &monitor);
    QByteArray b(320, '\0');
    QCOMPARE(g.read(b.data(), 320), qint64(320));
    const auto *s = reinterpret_cast<const qint16 *>(b.constData());
    QCOMPARE(s[0], qint16(23170));
    QCOMPARE(s[7], qint16(0)); // phase back at 0 after 8 samples
    QCOMPARE(s[8], qint16(23170));
    QCOMPARE(s[1], qint16(32766)); // sin just past its peak: 2 pi * 16384 / 65535
    QCOMPARE(monitorFrame(monitor).value(0), qint16(23170));
    QByteArray small(7, '\0');
    QCOMPARE(g.read(small.data(), 7), qint64(6));
    QCOMPARE(g.read(small.data(), 0), qint64(0));
    g.SetFreq(-1);
    g.read(b.data(), 320);
    QVERIFY(std::all_of(s, s + 160, [](qint16 v) { return v == 0; }));
    TVocGen half(1000, 0.5, nullptr);
    half.read(b.data(), 320);
    QCOMPARE(s[0], qint16(11585)); // trunc(23170 * 0.5)
    TVocGen clamped(1000, 7.0, nullptr);
    clamped.read(b.data(), 320);
    QCOMPARE(s[0], qint16(23170));
}

void TestVocJBuf::rmsRamp()
{
    TRms r(40, 12);
    QSignalSpy spy(&r, &TRms::Calc);
    for (int i = 0; i < 39; ++i)
        r.Add(0.5);
    QCOMPARE(spy.count(), 0);
    r.Add(0.5);
    QCOMPARE(spy.count(), 1);
    QVERIFY(qAbs(spy.last().at(0).toDouble() - 0.5 / 12) < 1e-12);
    for (int i = 40; i < 480; ++i)
        r.Add(0.5);
    QCOMPARE(spy.count(), 12);
    QVERIFY(qAbs(spy.at(10).at(0).toDouble() - 0.5 * 11 / 12) < 1e-12);
    QVERIFY(qAbs(spy.last().at(0).toDouble() - 0.5) < 1e-12);
    r.Reset();
    r.Add(0.5);
    QCOMPARE(spy.count(), 12);
    r.SetSize(2, 1);
    r.Add(1.0);
    r.Add(0.0);
    QVERIFY(qAbs(spy.last().at(0).toDouble() - std::sqrt(0.5)) < 1e-12);
}

void TestVocJBuf::rmsBlockMean()
{
    // Alternating +-x has RMS x; the history averages block values.
    TRms r(4, 2);
    QSignalSpy spy(&r, &TRms::Calc);
    for (double x : {0.2, -0.2, 0.2, -0.2, 0.6, -0.6, 0.6, -0.6, 0.0, 0.0, 0.0, 0.0})
        r.Add(x);
    QCOMPARE(spy.count(), 3);
    QVERIFY(qAbs(spy.at(0).at(0).toDouble() - 0.1) < 1e-12);
    QVERIFY(qAbs(spy.at(1).at(0).toDouble() - 0.4) < 1e-12);
    QVERIFY(qAbs(spy.at(2).at(0).toDouble() - 0.3) < 1e-12);
}

namespace {
TAudInpCfg voxCfg(quint16 flags, quint16 onLevel, quint16 onTime, quint16 offLevel, quint16 offTime)
{
    TAudInpCfg c{};
    c.voxFlags = flags;
    c.voxOnLevel = onLevel;
    c.voxOnTime = onTime;
    c.voxOffLevel = offLevel;
    c.voxOffTime = offTime;
    return c;
}

// Feeds constant samples 40 at a time; the block number of the first Sts, or -1.
int firstSwitch(TVocVox &v, qint16 value, int blocks)
{
    QSignalSpy spy(&v, &TVocVox::Sts);
    qint16 block[40];
    std::fill(block, block + 40, value);
    for (int b = 1; b <= blocks; ++b) {
        v.Add(block, 40);
        if (!spy.isEmpty())
            return b;
    }
    return -1;
}
} // namespace

void TestVocJBuf::voxSwitchOn_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("onLevel");
    QTest::addColumn<int>("onTime");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("block");
    QTest::newRow("328 / 12 at 700: block 6") << 1 << 328 << 12 << 700 << 6;
    QTest::newRow("328 / 1 at 700: block 1") << 1 << 328 << 1 << 700 << 1;
    QTest::newRow("328 / 12 at 328: never") << 1 << 328 << 12 << 328 << -1;
    QTest::newRow("328 / 12 at 329: block 12") << 1 << 328 << 12 << 329 << 12;
    QTest::newRow("detection off") << 0 << 328 << 12 << 20000 << -1;
    QTest::newRow("level 0 at 1") << 1 << 0 << 20 << 1 << 1;
}

void TestVocJBuf::voxSwitchOn()
{
    QFETCH(int, flags);
    QFETCH(int, onLevel);
    QFETCH(int, onTime);
    QFETCH(int, sample);
    QFETCH(int, block);
    TVocVox v;
    const TAudInpCfg c = voxCfg(quint16(flags), quint16(onLevel), quint16(onTime), 0, 20);
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, qint16(sample), 40), block);
    QCOMPARE(v.isActive(), block > 0);
}

void TestVocJBuf::voxSwitchOffAndHold()
{
    TVocVox v;
    const TAudInpCfg c = voxCfg(1, 328, 12, 95, 20);
    v.SetCfg(&c.voxFlags);
    QSignalSpy spy(&v, &TVocVox::Sts);
    QCOMPARE(firstSwitch(v, 700, 40), 6);
    // Between the levels the state holds.
    QCOMPARE(firstSwitch(v, 200, 100), -1);
    QVERIFY(v.isActive());
    // Silence: the 20-block mean of 200 drops below 95 after 11 blocks (90).
    QCOMPARE(firstSwitch(v, 0, 40), 11);
    QVERIFY(!v.isActive());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void TestVocJBuf::voxShortBurst_data()
{
    // The switch-on mean covers the switch-on time: a burst at the switch-on
    // level keys only when it lasts that long; a loud one keys sooner.
    QTest::addColumn<int>("onTime");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("burst"); // blocks of speech, then silence
    QTest::addColumn<int>("keyed"); // block of Sts(true), -1 never
    QTest::newRow("12 blocks at 329, burst 11: never") << 12 << 329 << 11 << -1;
    QTest::newRow("12 blocks at 329, burst 12: at 12") << 12 << 329 << 12 << 12;
    QTest::newRow("40 blocks at 329, burst 39: never") << 40 << 329 << 39 << -1;
    QTest::newRow("12 blocks at 700, burst 5: never") << 12 << 700 << 5 << -1;
    QTest::newRow("12 blocks at 700, burst 6: at 6") << 12 << 700 << 6 << 6;
}

void TestVocJBuf::voxShortBurst()
{
    QFETCH(int, onTime);
    QFETCH(int, sample);
    QFETCH(int, burst);
    QFETCH(int, keyed);
    TVocVox v;
    const TAudInpCfg c = voxCfg(1, 328, quint16(onTime), 328, 20);
    v.SetCfg(&c.voxFlags);
    const int on = firstSwitch(v, qint16(sample), burst);
    QCOMPARE(on, keyed);
    if (on < 0) {
        QCOMPARE(firstSwitch(v, 0, 3 * onTime), -1); // the silence after it never keys
        QVERIFY(!v.isActive());
    }
}

void TestVocJBuf::voxHoldsAfterSpeech_data()
{
    // Speech well above the switch-off level keeps the switch-off mean above
    // it while any of it is inside the window: PTT holds for voxOffTime.
    QTest::addColumn<int>("offTime");
    QTest::addColumn<int>("speech"); // blocks of speech at 16000 after the switch-on
    QTest::addColumn<int>("held");   // silent blocks until Sts(false)
    QTest::newRow("100 ms after long speech") << 20 << 40 << 20;
    QTest::newRow("200 ms after long speech") << 40 << 80 << 40;
    QTest::newRow("5 ms") << 1 << 5 << 1;
    // Speech ending right after the switch-on: no switch-off within
    // voxOffTime of the switch-on either.
    QTest::newRow("100 ms, speech ends at the switch-on") << 20 << 0 << 20;
}

void TestVocJBuf::voxHoldsAfterSpeech()
{
    QFETCH(int, offTime);
    QFETCH(int, speech);
    QFETCH(int, held);
    TVocVox v;
    const TAudInpCfg c = voxCfg(1, 328, 1, 328, quint16(offTime));
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, 16000, 1), 1);
    QCOMPARE(firstSwitch(v, 16000, speech), -1);
    QCOMPARE(firstSwitch(v, 0, 2 * offTime + 2), held);
    QVERIFY(!v.isActive());
}

void TestVocJBuf::voxOnsetDoesNotChatter()
{
    // Default settings: the 100 ms switch-off mean still holds the silence
    // before the onset; it must not switch off again at once.
    TVocVox v;
    const TAudInpCfg c = voxCfg(1, 328, 12, 328, 20);
    v.SetCfg(&c.voxFlags);
    QSignalSpy spy(&v, &TVocVox::Sts);
    qint16 block[40];
    std::fill(block, block + 40, qint16(700));
    for (int b = 0; b < 40; ++b)
        v.Add(block, 40);
    QCOMPARE(spy.count(), 1);
    // A short burst still ends after the switch-off time.
    std::fill(block, block + 40, qint16(0));
    int blocks = 0;
    while (spy.count() == 1 && blocks < 100) {
        v.Add(block, 40);
        ++blocks;
    }
    QCOMPARE(spy.count(), 2);
    QCOMPARE(blocks, 11); // the 20-block mean falls below 328 / 32767 after 11 silent blocks
}

void TestVocJBuf::voxZeroTimes()
{
    // Times of 0 from a file average over one block, no division by zero.
    TVocVox v;
    const TAudInpCfg c = voxCfg(1, 328, 0, 328, 0);
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, 700, 5), 1);
    QCOMPARE(firstSwitch(v, 0, 5), 1);
}

void TestVocJBuf::voxOffWhileActive()
{
    TVocVox v;
    TAudInpCfg c = voxCfg(1, 328, 1, 328, 1);
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, 700, 2), 1);
    c.voxFlags = 0;
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, 0, 10), -1);
    QVERIFY(v.isActive()); // stays on until detection is back and the level falls
    c.voxFlags = 1;
    v.SetCfg(&c.voxFlags);
    QCOMPARE(firstSwitch(v, 0, 2), 1);
}

QTEST_GUILESS_MAIN(TestVocJBuf)
#include "tst_vocjbuf.moc"
