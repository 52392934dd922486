#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <csignal>
#include <memory>
#include <thread>
#include <unistd.h>

#include "engine_devices.h"
#include "devices_listed.h"
#include "pulse_server.h"
#include "support/TSoundServerRows.h"
#include "terminal/engine/TAudRestart.h"
#include "terminal/engine/TAudSupervisor.h"
#include "tone_monitor.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudPulseOutput.h"
#include "terminal/engine/TAudPulseStream.h"
#include "terminal/engine/TAudPulseTick.h"
#include "terminal/engine/TAudServer.h"

// The engine on a real sound server, PulseAudio and PipeWire's, through the
// server's states: absent when the engine starts, killed and back after 1 s
// and after 5 s, back without the stored sink (and its monitor, the input)
// which is loaded later; then a stored input absent at the start that
// appears later, and the server back with the sink but without that input,
// which is loaded later. Each row: the lines by kind and count, a tone
// played on channel 1 heard at the sink's monitor and frames captured from
// the input after each return, the devices the streams are on, one client
// connection of this process at the server, the thread count constant; the
// longest hold of the GUI thread is reported. First, before any server has
// answered in this run: the devices stored by ALSA's name, open on ALSA,
// taken to the server once it answers.
class TestAudServer : public QObject
{
    Q_OBJECT
private slots:
    void joinsFromAlsa();
    void states_data();
    void states();
    void stalls_data();
    void stalls();
    void longStalls_data();
    void longStalls();
    void unloadedInStall_data();
    void unloadedInStall();
    void missing_data();
    void missing();
    void lastSinkGone_data();
    void lastSinkGone();
    void mayWait_data();
    void mayWait();
};

namespace {
// Stored: the server's test sink and a source, by default its monitor.
struct Engine : TEngineDevices
{
    explicit Engine(const QString &source = QStringLiteral("testsink.monitor"))
        : TEngineDevices(QStringLiteral("testsink"), source)
    {
    }
    bool flowing() { return TEngineDevices::flowing(15000, 25); }
    // The lines said from here on are looked at.
    void mark() { from = lines().size(); }
    // Of them, those containing that text; all of them.
    int since(const char *text) const { return lines().mid(from).filter(QString::fromUtf8(text)).size(); }
    QByteArray saidSince() const { return lines().mid(from).join(QLatin1Char('\n')).toUtf8(); }
    int from = 0;
    // Channel 1 alone pulls frames (the input missing).
    bool playing()
    {
        const quint32 pulled = aud.outBuffer(0)->framesHandedOut();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            QTest::qWait(50);
            if (aud.outBuffer(0)->framesHandedOut() > pulled + 25)
                return true;
        }
        return false;
    }
};

// Waits, bounded, until cond holds.
template <class Cond> bool within(int boundMs, Cond cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < boundMs)
        QTest::qWait(50);
    return cond();
}

// The server's answer to the program's connection, once it has one.
bool answered()
{
    return within(10000, [] { return TAudServer::instance()->ready(); });
}

// The resident memory of this process, kB.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The server started with its test sink and recorder, the program's connection on it.
bool startAnswered(TPulseServer &server, QString *why)
{
    if (!server.startDaemon(why))
        return false;
    server.startRecorder();
    *why = QStringLiteral("the program's connection did not answer");
    return answered();
}

// The row's server started and answered, the engine flowing on it, the
// lines said from then on looked at. prepare() false: no server to run on
// (why says why); start() false: failure says what did not come up.
struct Flowing
{
    TPulseServer server{TSoundServerRows::fetchKind()};
    QString why;
    QByteArray failure;
    std::unique_ptr<Engine> e;

    bool prepare() { return server.prepare(&why); }
    bool start()
    {
        if (!startAnswered(server, &why)) {
            failure = why.toLocal8Bit();
            return false;
        }
        e = std::make_unique<Engine>();
        e->mark();
        const bool flows = e->flowing();
        failure = lines();
        return flows;
    }
    // The lines said since the start containing that text; all of them.
    int since(const char *text) const { return e->since(text); }
    QByteArray lines() const { return e->saidSince(); }
};

// The lines said since the fixture's start that were said more than once.
QByteArray saidTwice(const Engine &e)
{
    QStringList seen, twice;
    for (const QString &line : e.lines().mid(e.from)) {
        if (seen.contains(line) && !twice.contains(line))
            twice << line;
        seen << line;
    }
    return twice.join(QLatin1Char('\n')).toUtf8();
}

// This process's streams on the server: "<sink inputs> sink inputs, <source outputs> source outputs".
QString ownStreams(TPulseServer &server)
{
    const qint64 self = ::getpid();
    return QStringLiteral("%1 sink inputs, %2 source outputs")
        .arg(server.streamsOfProcess(QStringLiteral("sink-inputs"), self).size())
        .arg(server.streamsOfProcess(QStringLiteral("source-outputs"), self).size());
}

// This process's streams and connections by connection: "<sink inputs> sink
// inputs, <source outputs> source outputs on <n> connections; <source outputs>
// source outputs on <n> microphone connections".
QString streamsByConnection(TPulseServer &server)
{
    const qint64 self = ::getpid();
    const QString program = QStringLiteral("K-516"), mic = QStringLiteral("K-516 microphone");
    return QStringLiteral("%1 sink inputs, %2 source outputs on %3 connections; %4 source outputs on %5 "
                          "microphone connections")
        .arg(server.streamsOfProcess(QStringLiteral("sink-inputs"), self, program).size())
        .arg(server.streamsOfProcess(QStringLiteral("source-outputs"), self, program).size())
        .arg(server.clientPids(program).count(self))
        .arg(server.streamsOfProcess(QStringLiteral("source-outputs"), self, mic).size())
        .arg(server.clientPids(mic).count(self));
}

// A stored input appears this long after the engine started, many retry
// intervals later: it opens when the server's list shows it.
const int AppearsLaterMs = 15000;

} // namespace

// Started before its server with ALSA's default device stored for channel 1
// and the input, the output open on ALSA: once the server answers, both play
// on its back-end, on its default devices, one stream each on the one
// connection, the tone heard at the sink; the server's silence and the new
// back-end said once each, a device missing or failing on ALSA said playing once.
void TestAudServer::joinsFromAlsa()
{
    TPulseServer server;
    QString why;
    if (!server.prepare(&why))
        K516_SKIP_NO_SERVER(why);
    if (TAudServer::instance()->everReady())
        QSKIP("a sound server answered before the test");
    TAudDevices *devices = TAudDevices::instance();
    QVERIFY(devicesListed());
    if (!devices->names(QAudio::AudioOutput).contains(TAudDevList::AlsaDefault))
        QSKIP("ALSA does not list its default device");
    TEngineDevices e(TAudDevList::AlsaDefault, TAudDevList::AlsaDefault);
    auto lines = [&e] { return e.lines().join(QLatin1Char('\n')).toUtf8(); };
    QCOMPARE(devices->backend(), TAudDevList::AlsaRealm);
    QVERIFY(e.aud.hasOutput(0));
    const bool inputOnAlsa = e.aud.hasInput();
    QVERIFY2(server.startDaemon(&why), qPrintable(why));
    server.startRecorder();
    QVERIFY2(e.flowing(15000), lines().constData());
    QVERIFY(devices->onServer());
    QCOMPARE(server.streamsOn(QStringLiteral("sink-inputs")),
             server.indexOf(QStringLiteral("sinks"), QStringLiteral("testsink")));
    QVERIFY(server.streamsOn(QStringLiteral("source-outputs")).split(QLatin1Char(','))
                .contains(server.indexOf(QStringLiteral("sources"), QStringLiteral("testsink.monitor"))));
    QCOMPARE(server.clientPids().count(qint64(::getpid())), 1);
    const ToneStats st = toneAtMonitor(e, server);
    QVERIFY2(st.windows >= ToneFrames * 2 * 9 / 10 && std::abs(st.median - ToneAmplitude) < ToneAmplitude * 0.1,
             qPrintable(QStringLiteral("tone at the monitor %1 windows, median %2").arg(st.windows).arg(st.median)));
    // Said playing once where it was missing or failing on ALSA (without a card: both).
    const bool outputSaid = e.count("вывод канала 1 («default») остановлен") > 0;
    const bool inputSaid = !inputOnAlsa || e.count("ввод микрофона («default») остановлен") > 0;
    QVERIFY2(e.said("вывод канала 1 («default») снова работает", outputSaid ? 1 : 0), lines().constData());
    QVERIFY2(e.said("ввод микрофона («default») снова работает", inputSaid ? 1 : 0), lines().constData());
    QVERIFY2(e.count("звук через него начнётся") == 1, lines().constData());
    QVERIFY2(e.count("Звук: PulseAudio, устройств") == 1, lines().constData());
    QVERIFY2(e.count("не найдено") == 0, lines().constData());
    qInfo("lines:\n%s", lines().constData());
    server.stop();
}

void TestAudServer::states_data()
{
    TSoundServerRows::add();
}

void TestAudServer::states()
{
    TPulseServer server{TSoundServerRows::fetchKind()};
    QString why;
    if (!server.prepare(&why))
        K516_SKIP_NO_SERVER(why);
    // The GUI thread's longest hold, seen by a timer that should run every 10 ms.
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer watchdog;
    watchdog.setInterval(10);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        longest = qMax(longest, beat.restart());
    });
    beat.start();
    watchdog.start();
    // The fixture's own calls block this thread: not counted.
    auto fixture = [&beat](bool ok) {
        beat.restart();
        return ok;
    };
    // The tone played on channel 1 comes out of the sink whole, at its level.
    const double expected = ToneAmplitude * TSoundServerRows::fetchMonitorGain();
    auto heard = [&](TEngineDevices &e, const char *when) {
        const ToneStats st = toneAtMonitor(e, server);
        fixture(true);
        qInfo("%s: tone at the monitor %d windows of 10 ms, median amplitude %.0f", when, st.windows, st.median);
        return st.windows >= ToneFrames * 2 * 9 / 10 && std::abs(st.median - expected) < expected * 0.1;
    };
    auto lines = [](const TEngineDevices &e) { return e.lines().join(QLatin1Char('\n')).toUtf8(); };
    // Waits, bounded, until the devices have said n returns and no failure.
    auto backs = [](TEngineDevices &e, int n) {
        auto done = [&] { return e.count("снова работает") == n && e.count("остановлен с ошибкой") == 0; };
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            QTest::qWait(50);
        return done();
    };
    QStringList said;

    {
        // Absent when the engine starts: it joins the server once it answers.
        const bool first = !TAudServer::instance()->everReady();
        Engine e;
        QVERIFY(!e.aud.hasOutput(0));
        QVERIFY2(fixture(server.startDaemon(&why)), qPrintable(why));
        server.startRecorder();
        fixture(true);
        QVERIFY2(e.flowing(), lines(e).constData());
        // Said playing once its frames have flowed (an idle null sink of
        // PulseAudio renders its first seconds in blocks).
        QVERIFY2(backs(e, 2), lines(e).constData());
        QVERIFY(heard(e, "started"));
        const int threadsPlaying = processThreads();

        // Killed and back after 1 s and after 5 s.
        for (const int gapMs : {1000, 5000}) {
            server.kill();
            fixture(true);
            QTest::qWait(gapMs);
            QVERIFY2(fixture(server.startDaemon(&why)), qPrintable(why));
            server.startRecorder();
            fixture(true);
            QVERIFY2(e.flowing(), qPrintable(QStringLiteral("after %1 ms:\n").arg(gapMs) + lines(e)));
            QVERIFY2(backs(e, gapMs == 1000 ? 4 : 6),
                     qPrintable(QStringLiteral("after %1 ms:\n").arg(gapMs) + lines(e)));
            QVERIFY2(heard(e, gapMs == 1000 ? "back after 1 s" : "back after 5 s"),
                     qPrintable(QStringLiteral("after %1 ms:\n").arg(gapMs) + lines(e)));
        }
        // Back without the stored sink: said missing once, played when it comes.
        server.kill();
        QVERIFY2(fixture(server.startDaemon(&why, QStringLiteral("other"))), qPrintable(why));
        QVERIFY2(e.said("не найдено", 4), lines(e).constData());
        QVERIFY(fixture(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                      QStringLiteral("sink_name=testsink")})));
        server.startRecorder();
        fixture(true);
        QVERIFY2(e.flowing(), lines(e).constData());
        backs(e, 8);
        QVERIFY(heard(e, "back without the sink, then it loaded"));

        said << e.lines();
        // Lines by kind and count: each event once.
        QVERIFY2(e.count("звук через него начнётся") == (first ? 1 : 0), lines(e).constData());
        QVERIFY2(e.count("звук остановлен до его возвращения") == (first ? 3 : 4), lines(e).constData());
        QVERIFY2(e.count("снова отвечает") == (first ? 3 : 4), lines(e).constData());
        QVERIFY2(e.count("не найдено") == 4, lines(e).constData());
        QVERIFY2(backs(e, 8), lines(e).constData());
        // One connection of this process, and the open microphone's recording
        // on a connection of its own (PipeWire's server holds a recording's
        // data while the outputs' requests wait on the same connection); no
        // thread more than while it played first.
        const qint64 self = ::getpid();
        QCOMPARE(server.clientPids().count(self), 1);
        QCOMPARE(server.clientPids(QStringLiteral("K-516 microphone")).count(self), e.aud.hasInput() ? 1 : 0);
        QCOMPARE(server.streamsOfProcess(QStringLiteral("source-outputs"), self, QStringLiteral("K-516 microphone"))
                     .size(),
                 e.aud.hasInput() ? 1 : 0);
        QCOMPARE(processThreads(), threadsPlaying);
    }

    {
        // A stored input absent at the start, appearing later: said missing
        // once, said working once it captures, on that device.
        const QString source = QStringLiteral("micsink.monitor");
        const QString load = QStringLiteral("sink_name=micsink");
        const QString missing = QStringLiteral("Звук: устройство ввода «micsink.monitor» не найдено, микрофон не работает");
        const QString working = QStringLiteral("Звук: ввод микрофона («micsink.monitor») снова работает");
        QElapsedTimer since;
        since.start();
        Engine e(source);
        // The input's lines (the output's are looked at in the first part).
        auto input = [&source](const TEngineDevices &d) {
            QStringList l;
            for (const QString &line : d.lines())
                if (line.contains(source))
                    l << line;
            return l;
        };
        QVERIFY(e.aud.hasOutput(0));
        QVERIFY(!e.aud.hasInput());
        QVERIFY2(e.said("«micsink.monitor» не найдено", 1), lines(e).constData());
        QVERIFY2(input(e) == QStringList{missing}, lines(e).constData());
        QVERIFY(heard(e, "input absent"));
        const int threadsPlaying = processThreads();
        QTest::qWait(int(qMax<qint64>(0, AppearsLaterMs - since.elapsed())));
        QVERIFY2(input(e) == QStringList{missing}, lines(e).constData());
        QVERIFY(fixture(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), load})));
        QVERIFY2(e.flowing(), lines(e).constData());
        QVERIFY2(e.said("ввод микрофона («micsink.monitor») снова работает", 1), lines(e).constData());
        QVERIFY2(input(e) == (QStringList{missing, working}), lines(e).constData());
        QVERIFY(server.streamsOn(QStringLiteral("source-outputs")).split(QLatin1Char(','))
                    .contains(server.indexOf(QStringLiteral("sources"), source)));

        // Back with the sink but without the input's source: the input said
        // missing once and opened when listed, on that device.
        server.kill();
        fixture(true);
        QVERIFY2(fixture(server.startDaemon(&why)), qPrintable(why));
        server.startRecorder();
        fixture(true);
        QVERIFY(e.playing());
        QVERIFY2(e.said("«micsink.monitor» не найдено", 2), lines(e).constData());
        QVERIFY(heard(e, "back without the input"));
        QVERIFY(fixture(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), load})));
        QVERIFY2(e.flowing(), lines(e).constData());
        QVERIFY2(e.said("ввод микрофона («micsink.monitor») снова работает", 2), lines(e).constData());
        QVERIFY(server.streamsOn(QStringLiteral("source-outputs")).split(QLatin1Char(','))
                    .contains(server.indexOf(QStringLiteral("sources"), source)));
        QCOMPARE(server.streamsOn(QStringLiteral("sink-inputs")),
                 server.indexOf(QStringLiteral("sinks"), QStringLiteral("testsink")));
        said << e.lines();
        QVERIFY2(input(e) == (QStringList{missing, working, missing, working}), lines(e).constData());
        QVERIFY2(e.count("«micsink.monitor» не найдено") == 2, lines(e).constData());
        QVERIFY2(e.count("звук остановлен до его возвращения") == 1, lines(e).constData());
        QVERIFY2(e.count("снова отвечает") == 1, lines(e).constData());
        QVERIFY2(e.count("ввод микрофона («micsink.monitor») снова работает") == 2, lines(e).constData());
        QVERIFY2(e.count("ввод микрофона («micsink.monitor») остановлен") == 0, lines(e).constData());
        QCOMPARE(server.clientPids().count(qint64(::getpid())), 1);
        QCOMPARE(processThreads(), threadsPlaying);
    }
    qInfo("%s: longest hold of the GUI thread %lld ms; lines:\n%s", QTest::currentDataTag(), longest,
          qPrintable(said.join(QLatin1Char('\n'))));
    server.stop();
}

void TestAudServer::stalls_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("PulseAudio") << int(TPulseServer::Kind::Pulse);
    QTest::newRow("pipewire-pulse") << int(TPulseServer::Kind::PipeWire);
}

// The server stopped (SIGSTOP) while its connection stands: each device is
// said stopped once while the stall lasts and playing once when its frames
// flow; afterwards each has one stream on the server. Devices closed while
// the server has not yet created their reopened streams leave none behind.
// A connection attempt held past the retry interval (the socket taken, no
// answer) stays the one connection.
void TestAudServer::stalls()
{
    QFETCH(int, kind);
    TPulseServer server{TPulseServer::Kind(kind)};
    QString why;
    if (!server.prepare(&why))
        K516_SKIP_NO_SERVER(why);
    QVERIFY2(startAnswered(server, &why), qPrintable(why));
    const qint64 self = ::getpid();
    auto streams = [&] {
        return QStringLiteral("%1 sink inputs, %2 source outputs")
            .arg(server.streamsOfProcess(QStringLiteral("sink-inputs"), self).size())
            .arg(server.streamsOfProcess(QStringLiteral("source-outputs"), self).size());
    };
    const QString one = QStringLiteral("1 sink inputs, 1 source outputs");
    const QString none = QStringLiteral("0 sink inputs, 0 source outputs");
    const int StallMs = 10000;
    auto e = std::make_unique<Engine>();
    QVERIFY2(e->flowing(), qPrintable(e->lines().join(QLatin1Char('\n'))));
    int from = e->lines().size();
    // The lines since from containing that text.
    auto since = [&](const char *text) { return e->lines().mid(from).filter(QString::fromUtf8(text)).size(); };
    auto lines = [&] { return e->lines().mid(from).join(QLatin1Char('\n')).toUtf8(); };

    const qint64 memBefore = residentKb();
    QElapsedTimer stall;
    stall.start();
    server.freeze(true);
    const bool saidInStall = within(StallMs, [&] { return since("остановлен с ошибкой") >= 2; });
    QTest::qWait(int(qMax<qint64>(0, StallMs - stall.elapsed())));
    const QByteArray inStall = lines();
    server.freeze(false);
    QVERIFY2(saidInStall, inStall.constData());
    QVERIFY2(since("вывод канала 1 («testsink») остановлен с ошибкой и не открылся снова") == 1, inStall.constData());
    // The recording may be only held by the server: said at its stall, reopened later.
    QVERIFY2(since("ввод микрофона («testsink.monitor») остановлен с ошибкой, новая попытка через 3 с") == 1,
             inStall.constData());
    QVERIFY2(e->flowing(), lines().constData());
    QVERIFY2(within(10000, [&] { return since("снова работает") == 2; }), lines().constData());
    QVERIFY2(within(5000, [&] { return streams() == one; }), qPrintable(streams()));
    QVERIFY2(since("остановлен") == 2 && since("снова работает") == 2, lines().constData());
    QTest::qWait(1000);
    qInfo("resident memory %lld kB before the stall, %lld kB a second after its devices play again", memBefore,
          residentKb());

    // Stopped again, and the devices closed once their reopens are asked.
    from = e->lines().size();
    server.freeze(true);
    const bool reopened = within(StallMs, [&] { return since("остановлен с ошибкой") >= 2; });
    // The recording's reopen waits the patience after its stall.
    QTest::qWait(int(TAudRestart::PatienceMs + TAudSupervisor::CheckMs));
    e.reset();
    server.freeze(false);
    QVERIFY(reopened);
    QVERIFY2(within(5000, [&] { return streams() == none; }), qPrintable(streams()));

    // Killed, started again and stopped before it answers the next attempt.
    TAudServer *conn = TAudServer::instance();
    server.kill();
    QVERIFY(within(5000, [&] { return !conn->ready(); }));
    QVERIFY2(server.startDaemon(&why), qPrintable(why));
    server.freeze(true);
    const int made = conn->connectsMade();
    QTest::qWait(int(2.5 * TAudServer::RetryMs));
    const bool held = !conn->ready();
    const int during = conn->connectsMade() - made;
    server.freeze(false);
    QVERIFY(answered());
    if (!held)
        qInfo("the connection was made before the server stopped: nothing held");
    QVERIFY2(during <= 1, qPrintable(QStringLiteral("%1 connection attempts while one was held").arg(during)));
    QCOMPARE(server.clientPids().count(self), 1);
    server.stop();
}

void TestAudServer::longStalls_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("sessionManager"); // WirePlumber stopped, not the server
    QTest::newRow("PulseAudio stopped") << int(TPulseServer::Kind::Pulse) << false;
    QTest::newRow("pipewire-pulse stopped") << int(TPulseServer::Kind::PipeWire) << false;
    QTest::newRow("WirePlumber stopped, new settings handed over") << int(TPulseServer::Kind::PipeWire) << true;
}

// Stopped past the client library's 30 s wait for a stream's creation (the
// server, or PipeWire's session manager while new settings are handed over):
// the server is hung, said lost once and back once, each device playing
// once; then one stream per device on the server, none once the engine goes.
void TestAudServer::longStalls()
{
    QFETCH(bool, sessionManager);
    Flowing f;
    if (!f.prepare())
        K516_SKIP_NO_SERVER(f.why);
    QVERIFY2(f.start(), f.failure.constData());
    // The outputs' streams on the program's connection, the recording on the
    // microphone's own.
    const QString one = QStringLiteral("1 sink inputs, 0 source outputs on 1 connections; 1 source outputs on 1 "
                                       "microphone connections");
    QCOMPARE(streamsByConnection(f.server), one);
    const int LongStallMs = 35000;
    auto stop = [&](bool on) {
        if (sessionManager)
            f.server.signalSessionManager(on ? SIGSTOP : SIGCONT);
        else
            f.server.freeze(on);
    };
    const qint64 memBefore = residentKb();
    stop(true);
    if (sessionManager) {
        // New streams wait for the session manager to link them.
        f.e->storeOutput(QStringLiteral("testsink"));
        f.e->storeInput(QStringLiteral("testsink.monitor"));
    }
    QTest::qWait(LongStallMs);
    const QByteArray inStall = f.lines();
    stop(false);
    QVERIFY2(f.e->flowing(), f.lines().constData());
    QVERIFY2(within(15000, [&] { return f.since("снова работает") == 2; }), f.lines().constData());
    QVERIFY2(within(5000, [&] { return streamsByConnection(f.server) == one; }),
             qPrintable(streamsByConnection(f.server)));
    QVERIFY2(f.since("не отвечает, звук остановлен") == 1, inStall.constData());
    QVERIFY2(f.since("снова отвечает") == 1 && f.since("не найдено") == 0, f.lines().constData());
    QVERIFY2(saidTwice(*f.e).isEmpty(), f.lines().constData());
    QTest::qWait(1000);
    QCOMPARE(streamsByConnection(f.server), one);
    qInfo("resident memory %lld kB before the stall, %lld kB a second after its devices play again; lines:\n%s",
          memBefore, residentKb(), f.lines().constData());
    f.e.reset();
    const QString none = QStringLiteral("0 sink inputs, 0 source outputs on 1 connections; 0 source outputs on 0 "
                                        "microphone connections");
    QVERIFY2(within(5000, [&] { return streamsByConnection(f.server) == none; }),
             qPrintable(streamsByConnection(f.server)));
    f.server.stop();
}

void TestAudServer::unloadedInStall_data()
{
    stalls_data();
}

// The only sink (and its monitor, the input) unloaded while the server is
// stopped, once every device has said its stall: each of the two outputs
// and the input said missing once; loaded again, each plays there, said
// once, one stream each.
void TestAudServer::unloadedInStall()
{
    Flowing f;
    if (!f.prepare())
        K516_SKIP_NO_SERVER(f.why);
    QVERIFY2(f.start(), f.failure.constData());
    TAudOutCfg second{};
    second.frames = 12;
    TAudDevName::toCfg(QStringLiteral("testsink"), &second.nameLen, second.name);
    f.e->aud.setOutCfg(1, second);
    const quint32 pulled = f.e->aud.outBuffer(1)->framesHandedOut();
    QVERIFY(within(5000, [&] { return f.e->aud.outBuffer(1)->framesHandedOut() > pulled + 25; }));
    f.e->mark();

    const QString module = f.server.moduleWith(QStringLiteral("sink_name=testsink"));
    f.server.freeze(true);
    const bool stallSaid = within(10000, [&] {
        return f.since("вывод канала 1 («testsink») остановлен с ошибкой и не открылся снова") == 1
            && f.since("вывод канала 2 («testsink») остановлен с ошибкой и не открылся снова") == 1
            && f.since("ввод микрофона («testsink.monitor») остановлен с ошибкой, новая попытка") == 1;
    });
    // pactl's unload waits for the stopped server; the engine's own requests come first.
    bool unloaded = false;
    std::thread unload([&] { unloaded = f.server.pactl({QStringLiteral("unload-module"), module}); });
    QTest::qWait(300);
    f.server.freeze(false);
    unload.join();
    QVERIFY2(stallSaid, f.lines().constData());
    QVERIFY(unloaded);
    const char *out1 = "устройство вывода канала 1 «testsink» не найдено, канал не звучит";
    const char *out2 = "устройство вывода канала 2 «testsink» не найдено, канал не звучит";
    const char *inp = "устройство ввода «testsink.monitor» не найдено, микрофон не работает";
    auto missingOnce = [&] { return f.since(out1) == 1 && f.since(out2) == 1 && f.since(inp) == 1; };
    QVERIFY2(within(10000, missingOnce), f.lines().constData());
    QTest::qWait(int(TAudRestart::RetryMs + TAudSupervisor::MoveWaitMs));
    QVERIFY2(missingOnce() && f.since("не найдено") == 3, f.lines().constData());

    QVERIFY(f.server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=testsink"), QStringLiteral("rate=48000")}));
    f.server.startRecorder();
    QVERIFY2(f.e->flowing(), f.lines().constData());
    QVERIFY2(within(10000, [&] { return f.since("снова работает") == 3; }), f.lines().constData());
    QVERIFY2(within(5000, [&] { return ownStreams(f.server) == QStringLiteral("2 sink inputs, 1 source outputs"); }),
             qPrintable(ownStreams(f.server)));
    QVERIFY2(f.since("не отвечает") == 0 && saidTwice(*f.e).isEmpty(), f.lines().constData());
    qInfo("lines:\n%s", f.lines().constData());
    f.server.stop();
}

void TestAudServer::missing_data()
{
    stalls_data();
}

// Missing devices, each said once: the operator's own move of channel 1's
// stream to another sink, then the server lost and back (no move said);
// the server back with no device at all (both stored devices said
// missing); new settings naming an absent device, then a second one.
void TestAudServer::missing()
{
    Flowing f;
    if (!f.prepare())
        K516_SKIP_NO_SERVER(f.why);
    QVERIFY2(f.start(), f.failure.constData());

    QVERIFY(f.server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=other")}));
    // Moved once the engine has the new list: a move the operator made.
    QVERIFY(within(5000, [] {
        return TAudDevices::instance()->names(QAudio::AudioOutput).contains(QStringLiteral("other"));
    }));
    const QStringList mine = f.server.streamsOfProcess(QStringLiteral("sink-inputs"), ::getpid());
    QCOMPARE(mine.size(), 1);
    QVERIFY(f.server.pactl({QStringLiteral("move-sink-input"), mine.first(), QStringLiteral("other")}));
    QVERIFY(f.e->playing());
    f.server.kill();
    QVERIFY2(within(10000, [&] { return f.since("не отвечает") == 1; }), f.lines().constData());
    QVERIFY2(f.server.startDaemon(&f.why), qPrintable(f.why));
    f.server.startRecorder();
    QVERIFY2(f.e->flowing(), f.lines().constData());
    QVERIFY2(within(10000, [&] { return f.since("снова работает") == 2; }), f.lines().constData());
    QVERIFY2(f.since("перенёс") == 0 && f.since("на своём устройстве") == 0, f.lines().constData());

    f.server.kill();
    QVERIFY2(f.server.startDaemon(&f.why, QString()), qPrintable(f.why));
    QVERIFY2(within(10000, [&] { return f.since("не найдено") == 2; }), f.lines().constData());
    QVERIFY2(f.since("устройство вывода канала 1 «testsink» не найдено") == 1, f.lines().constData());
    QVERIFY2(f.since("устройство ввода «testsink.monitor» не найдено") == 1, f.lines().constData());

    for (const char *absent : {"absent1", "absent2"}) {
        TAudOutCfg out{};
        out.frames = 12;
        TAudDevName::toCfg(QString::fromLatin1(absent), &out.nameLen, out.name);
        f.e->aud.setOutCfg(0, out);
        const QByteArray line = QByteArray("канала 1 «") + absent + "» не найдено";
        QVERIFY2(f.since(line.constData()) == 1, f.lines().constData());
    }
    QVERIFY2(f.since("не найдено") == 4, f.lines().constData());
    qInfo("lines:\n%s", f.lines().constData());
    f.server.stop();
}

void TestAudServer::lastSinkGone_data()
{
    // PulseAudio ends the streams instead: said failed (the audio loop test).
    QTest::addColumn<int>("kind");
    QTest::newRow("pipewire-pulse") << int(TPulseServer::Kind::PipeWire);
}

// The only sink unloaded under both streams, which PipeWire's server leaves
// playing on no device: each said missing once; loaded again: each opened
// there and said playing once, one stream each.
void TestAudServer::lastSinkGone()
{
    Flowing f;
    if (!f.prepare())
        K516_SKIP_NO_SERVER(f.why);
    QVERIFY2(f.start(), f.failure.constData());

    QVERIFY(f.server.pactl(
        {QStringLiteral("unload-module"), f.server.moduleWith(QStringLiteral("sink_name=testsink"))}));
    const char *out = "устройство вывода канала 1 «testsink» не найдено, канал не звучит";
    const char *inp = "устройство ввода «testsink.monitor» не найдено, микрофон не работает";
    QVERIFY2(within(10000, [&] { return f.since(out) == 1 && f.since(inp) == 1; }), f.lines().constData());

    QVERIFY(f.server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=testsink")}));
    f.server.startRecorder();
    QVERIFY2(f.e->flowing(), f.lines().constData());
    QVERIFY2(within(10000, [&] { return f.since("снова работает") == 2; }), f.lines().constData());
    QVERIFY2(f.since("вывод канала 1 («testsink») снова работает") == 1, f.lines().constData());
    QVERIFY2(f.since("ввод микрофона («testsink.monitor») снова работает") == 1, f.lines().constData());
    QCOMPARE(f.e->lines().size() - f.e->from, 4);
    const qint64 self = ::getpid();
    QCOMPARE(f.server.streamsOfProcess(QStringLiteral("sink-inputs"), self).size(), 1);
    QCOMPARE(f.server.streamsOfProcess(QStringLiteral("source-outputs"), self).size(), 1);
    QCOMPARE(f.server.streamsOn(QStringLiteral("sink-inputs")),
             f.server.indexOf(QStringLiteral("sinks"), QStringLiteral("testsink")));
    qInfo("lines:\n%s", f.lines().constData());
    f.server.stop();
}

void TestAudServer::mayWait_data()
{
    stalls_data();
}

// The output's own rule for a late frame, on a stream of the server: it may
// wait while the stream holds two frames (fed whole, as the server takes
// them), and may not once the stream has run empty; the stream's count since
// it last ran empty.
void TestAudServer::mayWait()
{
    QFETCH(int, kind);
    TPulseServer server{TPulseServer::Kind(kind)};
    QString why;
    if (!server.prepare(&why))
        K516_SKIP_NO_SERVER(why);
    QVERIFY2(startAnswered(server, &why), qPrintable(why));
    // Silence, whole frames as asked, while it gives.
    struct Source : QIODevice
    {
        bool gives = true;
        qint64 readData(char *data, qint64 maxlen) override
        {
            const qint64 n = gives ? maxlen / TVocJBuf::FrameBytes * TVocJBuf::FrameBytes : 0;
            std::memset(data, 0, size_t(n));
            return n;
        }
        qint64 writeData(const char *, qint64) override { return -1; }
    } source;
    source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    TAudPulseOutput out(QStringLiteral("testsink"), 1280);
    out.start(&source);
    QVERIFY(within(5000, [&] { return out.state() == QAudio::ActiveState; }));
    // Looks once a period for that long: how many said it may wait.
    auto looks = [&](int ms) {
        int yes = 0;
        for (int t = 0; t < ms; t += TAudPulseTick::PeriodMs) {
            QTest::qWait(TAudPulseTick::PeriodMs);
            yes += out.canWait() ? 1 : 0;
        }
        return yes;
    };
    const int Looks = 50;
    const int fed = looks(Looks * TAudPulseTick::PeriodMs);
    source.gives = false;
    looks(1000); // played out, run empty
    const int empty = looks(Looks * TAudPulseTick::PeriodMs);
    qInfo("may wait: fed %d of %d looks, run empty %d of %d", fed, Looks, empty, Looks);
    QVERIFY2(fed > Looks / 2, qPrintable(QStringLiteral("fed: %1 of %2").arg(fed).arg(Looks)));
    QCOMPARE(empty, 0);
    out.stop();

    // The count of bytes written since the stream last ran empty, the rule's
    // other half: it counts the writes, and starts again from nothing once
    // the server has played them out and says it ran empty. (Then PulseAudio
    // lets the whole buffer be written, PipeWire's server all but a little of
    // it, which alone tells the output not to wait; the count is the rule's
    // half for a server that holds back more.)
    QObject owner;
    TAudPulseStream stream(&owner, TAudPulseStream::Dir::Playback, QStringLiteral("testsink"), 1280, {});
    stream.open();
    // At least the two frames the rule asks for, as many whole ones as the server takes.
    const int WaitBytes = 2 * TVocJBuf::FrameBytes;
    QVERIFY(within(5000, [&] { return stream.state() == QAudio::ActiveState && stream.writable() >= WaitBytes; }));
    const QByteArray frames(stream.writable() / TVocJBuf::FrameBytes * TVocJBuf::FrameBytes, '\0');
    // Written in one go, and counted before the server has played any of it.
    stream.write(frames.constData(), frames.size());
    QCOMPARE(stream.writtenSinceEmpty(), qint64(frames.size()));
    QVERIFY2(within(3000, [&] { return stream.writtenSinceEmpty() == 0; }),
             qPrintable(QStringLiteral("%1 bytes counted since the stream ran empty").arg(stream.writtenSinceEmpty())));
    qInfo("run empty: %d of %d bytes writable", stream.writable(), stream.targetBytes());
    stream.write(frames.constData(), TVocJBuf::FrameBytes);
    QCOMPARE(stream.writtenSinceEmpty(), qint64(TVocJBuf::FrameBytes));
    stream.close();
    server.stop();
}

QTEST_GUILESS_MAIN(TestAudServer)
#include "tst_audserver.moc"
