#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <malloc.h>
#include <memory>
#include <random>
#include <rapidcheck.h>
#include <rapidcheck/state.h>
#include <sstream>
#include <unistd.h>

#include "engine_devices.h"
#include "pulse_server.h"
#include "support/TSoundServerRows.h"
#include "tone_monitor.h"

// A walk over the sound server's events with the engine on it, one row for
// PulseAudio and one for PipeWire's server with its session manager: a
// seeded random sequence (RapidCheck's state-machine commands on a model of
// the server) of kills and late starts, stops (SIGSTOP) and continues, the
// session manager stopped and continued (both past the client library's
// 30 s time-out for a reply in a long walk), the stored sink, the stored input's source
// and a second sink unloaded and loaded, the sink suspended, new settings
// naming a present or an absent device, the default sink changed, the
// operator's own move, and the engine started while the server is absent or
// stopped. After each step has settled: one client connection of this
// process, one of the microphone's own while the input is on the server,
// none for a stored name it lacks and at most one for a device gone, the
// recording on it, none once the engine goes;
// its threads constant, one stream on the server for each device
// that is there, none for a stored name that is not and at most one for a
// device gone, memory within a bound, the tone heard at the stored sink's
// monitor and the microphone's frames flowing wherever their devices exist.
// Every line the engine says is judged, from the first: a stall or failure
// only of a device the step stopped, lost or took away, a return only after
// one, no line said twice, and the counts the step's model allows.
//
// K516_WALK_SEED replays a seed (printed at the start of each row), with
// K516_WALK_STEPS steps (otherwise the walk lasts K516_WALK_SECONDS, 90 by
// default; past 300 s the toolkit's QTEST_FUNCTION_TIMEOUT must allow it).
// K516_WALK_LONGEST_STOP_S bounds the stops of the server and of the session
// manager (70 s by default). Under CI=true a server that does not start fails
// the row. Shrinking is off: a step costs seconds on a real server.
class TestAudWalk : public QObject
{
    Q_OBJECT
private slots:
    void walk_data();
    void walk();
};

namespace {

// The server's null sinks: the stored sink, the one whose monitor is the
// stored input, and one that is neither.
enum Dev { Sink, Mic, Other, DevCount };
const char *const DevName[DevCount] = {"testsink", "micsink", "other"};
// The engine's devices: channel 1's output and the input.
enum Side { Out, Inp, Sides };
// Where channel 1's stream plays: on its device, on "other" where the
// operator moved it, or where the server put it when the model cannot tell.
enum class Place { Own, Other, Unknown };
// Stored names never loaded: two, so that a second missing one follows a first.
const char *const AbsentName[Sides][2] = {{"gonesink1", "gonesink2"},
                                          {"gonemic1.monitor", "gonemic2.monitor"}};

const int ThreadsSettleMs = 2000;
const int SettleBoundMs = 20000;
const int QuietMs = 1500;        // no line for this long: the step has settled
const int FlowBoundMs = 15000;
const int FlowFrames = 25;
const int StreamsBoundMs = 5000;
const int RecorderBoundMs = 3000;
// A stall is said within the engine's stall and start intervals (3 s); a stop
// this long must have been said before it ends.
const int StallSaidMs = 4000;
const int ShortestStopMs = 1000;
// By default past the client library's 30 s wait for the server's reply.
const int LongestStopS = 70;
// The application name of the microphone's own connection.
const QString MicClient = QStringLiteral("K-516 microphone");
const int MoveTries = 3;         // the operator's move back onto its own device
const int MoveCheckMs = 1000;    // between a move and the look where it went
const qint64 HeapBound = 16 << 20;
const qint64 RssBound = 64 << 20;

struct Model
{
    bool pipeWire = false;
    bool loaded[DevCount] = {true, true, true};
    int stored[Sides] = {0, 0}; // 0: its device above, 1 or 2: an absent name
    Place place = Place::Own;
    // The server may move channel 1's stream back to "other" when that sink
    // comes: PulseAudio keeps the operator's move as its preferred sink.
    bool mayPreferOther = false;
    bool defaultSink = true; // the server's default sink is testsink

    // Made again on its device by the engine.
    void newStream()
    {
        place = Place::Own;
        mayPreferOther = false;
    }
    // The server started again with what the model says is loaded.
    void serverStarted() { defaultSink = defaultSink && loaded[Sink]; }
    // A stall may have the engine open it again on its device.
    void mayReopen()
    {
        if (place == Place::Other)
            place = Place::Unknown;
    }

    QString name(Side s, int which) const
    {
        if (which > 0)
            return QString::fromLatin1(AbsentName[s][which - 1]);
        return s == Out ? QStringLiteral("testsink") : QStringLiteral("micsink.monitor");
    }
    QString storedName(Side s) const { return name(s, stored[s]); }
    // The stored device is on the server.
    bool present(Side s) const { return stored[s] == 0 && loaded[s == Out ? Sink : Mic]; }
    // The input's own source went: the server may have moved its stream to
    // any sink's monitor, where that sink's suspension or removal stops it.
    bool inputWanders() const { return stored[Inp] == 0 && !loaded[Mic]; }
};

// What the lines of one step may say, beyond the rules for every line.
struct Expect
{
    int losses = 0;             // loss and return lines: exactly this many, or -1: equal, at most one
    // A stall or failure may be said: the step stopped it, lost it or took it away.
    bool mayFail[Sides] = {false, false};
    int missing[Sides] = {0, 0}; // "не найдено" lines: exactly this many, or -1: at most one
    bool movesAllowed[Sides] = {false, false};
    bool saidGone[Sides] = {false, false}; // said missing or moved, or its reopen finding nothing
    QString missingName[Sides]; // the name the missing line names
};

struct Line
{
    QString text;
    quint64 count[Sides];
};

// The system under the walk: the server, the engine on it and what it said.
struct Walk
{
    TPulseServer &server;
    double monitorGain;
    Model now; // the model after the last step run
    std::unique_ptr<TEngineDevices> e;
    QList<Line> lines;
    QStringList faults;
    // The rules for every line, followed as they come.
    int down = -1; // the server said lost (1), back (0), or nothing yet for this engine
    bool owed[Sides] = {false, false};
    quint64 owedAt[Sides] = {0, 0};
    bool movedSaid[Sides] = {false, false};
    QString lastSaid[Sides]; // the last line about each device since its settings or the loss
    bool startSaid = false;
    // Baselines, taken once the first step has settled.
    int threads = 0;
    qint64 heap = 0, rss = 0, heapMax = 0, rssMax = 0;
    qint64 lastLineAt = 0;
    QElapsedTimer clock;

    Walk(TPulseServer &server, double gain) : server(server), monitorGain(gain) { clock.start(); }

    quint64 count(Side s) const
    {
        return s == Out ? e->aud.outBuffer(0)->framesHandedOut() : quint64(e->micFrames);
    }
    static bool about(const QString &l, Side s)
    {
        return s == Out ? l.contains(QStringLiteral("канала 1 "))
                        : l.contains(QStringLiteral("ввод микрофона")) || l.contains(QStringLiteral("устройство ввода"));
    }

    void newEngine()
    {
        e.reset();
        e.reset(new TEngineDevices(now.storedName(Out), now.storedName(Inp)));
        down = -1;
        startSaid = false;
        for (int s = 0; s < Sides; ++s) {
            owed[s] = false; // a start says nothing of a device that plays
            owedAt[s] = 0;
            movedSaid[s] = false;
            lastSaid[s].clear();
        }
        // The lines said while the engine was made are in its spy.
        for (const QList<QVariant> &m : e->log)
            heard(m.at(0).toString());
        QObject::connect(&e->aud, &TThreadAud::mes, &e->aud, [this](const QString &l) { heard(l); });
    }

    void heard(const QString &l)
    {
        lastLineAt = clock.elapsed();
        Line line{l, {count(Out), count(Inp)}};
        lines << line;
        qInfo("  said: %s", qPrintable(l));
        const bool loss = l.contains(QStringLiteral("звук остановлен до его возвращения"));
        const bool start = l.contains(QStringLiteral("звук через него начнётся"));
        const bool back = l.contains(QStringLiteral("снова отвечает"));
        if (loss || start) {
            if (loss && down == 1)
                faults << QStringLiteral("the loss said again without a return: ") + l;
            if (start && std::exchange(startSaid, true))
                faults << QStringLiteral("the start without a server said twice: ") + l;
            // After the server's return each device is said anew.
            for (QString &last : lastSaid)
                last.clear();
            // Said at a start, it has no return line.
            down = loss ? 1 : -1;
            for (int s = 0; s < Sides; ++s) {
                owed[s] = true;
                owedAt[s] = line.count[s];
            }
        }
        if (back) {
            if (down == 0)
                faults << QStringLiteral("a return said without a loss: ") + l;
            down = 0;
        }
        for (int i = 0; i < Sides; ++i) {
            const Side s = Side(i);
            if (!about(l, s))
                continue;
            if (l == lastSaid[s])
                faults << QStringLiteral("said twice: ") + l;
            lastSaid[s] = l;
            if (l.contains(QStringLiteral("снова работает"))) {
                if (!owed[s])
                    faults << QStringLiteral("said working with nothing said stopped since: ") + l;
                else if (line.count[s] <= owedAt[s])
                    faults << QStringLiteral("said working while its count stands (%1): ").arg(owedAt[s]) + l;
                owed[s] = false;
            } else if (l.contains(QStringLiteral("остановлен")) || l.contains(QStringLiteral("не найдено"))) {
                owed[s] = true;
                owedAt[s] = line.count[s];
            }
            if (l.contains(QStringLiteral("перенёс")))
                movedSaid[s] = true;
            if (l.contains(QStringLiteral("снова на своём устройстве"))) {
                if (!movedSaid[s])
                    faults << QStringLiteral("said back on its device, never said moved: ") + l;
                movedSaid[s] = false;
            }
        }
    }

    // The sink the server starts with; the walk loads the others once it
    // answers, and on PipeWire's server that one too.
    static QString startsWith(const Model &m)
    {
        return m.loaded[Sink] ? QStringLiteral("testsink") : m.loaded[Other] ? QStringLiteral("other") : QString();
    }
    // The stored device of s is loaded only after the server answers, so
    // the engine may find it missing for a moment, and rightly say so once.
    bool loadedLate(const Model &m, Side s) const
    {
        const Dev d = s == Out ? Sink : Mic;
        return m.pipeWire || QString::fromLatin1(DevName[d]) != startsWith(m);
    }
    // The server started (again) with the devices the model has loaded.
    void startServer(const Model &m)
    {
        QString why;
        const QString first = startsWith(m);
        if (!server.startDaemon(&why, first))
            faults << QStringLiteral("the server did not start again: ") + why;
        for (int d = 0; d < DevCount; ++d)
            if (m.loaded[d] && QString::fromLatin1(DevName[d]) != first)
                load(Dev(d));
        if (m.loaded[Sink])
            server.startRecorder();
    }
    void load(Dev d)
    {
        if (!server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                           QStringLiteral("sink_name=") + QLatin1String(DevName[d])}))
            faults << QStringLiteral("%1 did not load").arg(QLatin1String(DevName[d]));
        if (d == Sink)
            server.startRecorder();
    }
    void unload(Dev d)
    {
        const QString module = server.moduleWith(QStringLiteral("sink_name=") + QLatin1String(DevName[d]));
        if (module.isEmpty() || !server.pactl({QStringLiteral("unload-module"), module}))
            faults << QStringLiteral("%1 did not unload").arg(QLatin1String(DevName[d]));
    }
    QStringList ours(const QString &what) { return server.streamsOfProcess(what, qint64(::getpid())); }

    // Every sink input of this process on the sink of that index.
    bool oursOn(const QString &sink)
    {
        const QStringList mine = ours(QStringLiteral("sink-inputs"));
        QString list;
        server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &list);
        for (const QString &line : list.split(QLatin1Char('\n')))
            if (mine.contains(line.section(QLatin1Char('\t'), 0, 0)) && line.section(QLatin1Char('\t'), 1, 1) != sink)
                return false;
        return true;
    }

    int connections() { return server.clientPids().count(qint64(::getpid())); }
    // The microphone's own connections of this process.
    int micLinks() { return server.clientPids(MicClient).count(qint64(::getpid())); }

    // Waits, bounded, while the event loop runs.
    static void wait(int ms) { QTest::qWait(ms); }

    // The frames of that side move within the bound.
    bool flowing(Side s, int boundMs = FlowBoundMs)
    {
        const quint64 from = count(s);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < boundMs) {
            wait(50);
            if (count(s) > from + FlowFrames)
                return true;
        }
        return false;
    }

    // Until what should flow flows and nothing has been said for a while, bounded.
    void settle(const Model &m)
    {
        QElapsedTimer t;
        t.start();
        // Quiet since the step, not only since the last line: a line may be
        // a look or two away.
        const qint64 settling = clock.elapsed();
        // The connection is made again within its retry interval.
        while (connections() != 1 && t.elapsed() < StreamsBoundMs)
            wait(200);
        quint64 from[Sides] = {count(Out), count(Inp)};
        while (t.elapsed() < SettleBoundMs) {
            wait(100);
            bool moving = true;
            for (int s = 0; s < Sides; ++s)
                if (m.present(Side(s)) && count(Side(s)) <= from[s] + FlowFrames)
                    moving = false;
            if (moving && clock.elapsed() - qMax(lastLineAt, settling) > QuietMs)
                return;
        }
    }

    static bool isFailure(const QString &l) { return l.contains(QStringLiteral("остановлен с ошибкой")); }

    // The invariants after a settled step whose lines began at index since.
    void check(const Model &m, const Expect &x, int since)
    {
        for (int s = 0; s < Sides; ++s)
            if (m.present(Side(s)) && !flowing(Side(s)))
                faults << QStringLiteral("%1 is on the server and its frames do not flow").arg(m.storedName(Side(s)));
        // One connection; one stream for each device on the server, none for
        // a stored name it lacks, at most one for a device that went (the
        // server may have moved its stream).
        const int clients = connections();
        if (clients != 1)
            faults << QStringLiteral("%1 client connections of this process").arg(clients);
        // The input open on the server has a connection of its own, never a
        // second, and a stored name the server lacks opens none; its
        // recording is there, none on the program's connection.
        {
            const bool none = m.stored[Inp] != 0;
            auto wrong = [&](int n) { return n > 1 || (m.present(Inp) && n != 1) || (none && n != 0); };
            QElapsedTimer t;
            t.start();
            int n = micLinks();
            while (wrong(n) && t.elapsed() < StreamsBoundMs) {
                wait(200);
                n = micLinks();
            }
            if (wrong(n))
                faults << QStringLiteral("%1 microphone connections of this process (%2 expected)")
                              .arg(n)
                              .arg(m.present(Inp) ? QStringLiteral("1")
                                   : none         ? QStringLiteral("0")
                                                  : QStringLiteral("at most 1"));
            const int onMain = server.streamsOfProcess(QStringLiteral("source-outputs"), qint64(::getpid()),
                                                       QStringLiteral("K-516")).size();
            if (onMain != 0)
                faults << QStringLiteral("%1 source outputs on the program's own connection").arg(onMain);
        }
        const QString kinds[Sides] = {QStringLiteral("sink-inputs"), QStringLiteral("source-outputs")};
        for (int s = 0; s < Sides; ++s) {
            const bool one = m.present(Side(s)), none = m.stored[s] != 0;
            auto wrong = [&](int n) { return n > 1 || (one && n != 1) || (none && n != 0); };
            QElapsedTimer t;
            t.start();
            int n = ours(kinds[s]).size();
            while (wrong(n) && t.elapsed() < StreamsBoundMs) {
                wait(200);
                n = ours(kinds[s]).size();
            }
            if (wrong(n))
                faults << QStringLiteral("%1 %2 of this process on the server for %3 (%4 expected)")
                              .arg(n)
                              .arg(kinds[s], m.storedName(Side(s)))
                              .arg(one ? QStringLiteral("1") : none ? QStringLiteral("0") : QStringLiteral("at most 1"));
        }
        if (m.present(Out) && m.place == Place::Own) {
            // A recorder of its own: PipeWire's session manager moves one to
            // a new default's monitor.
            server.startRecorder();
            QElapsedTimer r;
            r.start();
            while (server.recordedSamples() < Rate / 10 && r.elapsed() < RecorderBoundMs)
                wait(50);
            const ToneStats st = toneAtMonitor(*e, server);
            // Heard on that sink at its level: at least half of it (the
            // audio loop test counts dropouts; a busy machine makes some).
            // PipeWire's server gives a recorder started while the sink
            // plays half the level of one started before.
            const double high = ToneAmplitude * monitorGain * 1.1;
            if (st.windows < ToneFrames || st.median < ToneAmplitude * 0.6 || st.median > high)
            {
                QString sinks, inputs;
                server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &sinks);
                server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, &inputs);
                faults << QStringLiteral("tone at the monitor %1 windows, median %2 (sinks: %3; sink inputs: %4)")
                              .arg(st.windows)
                              .arg(st.median)
                              .arg(sinks, inputs);
            }
        }
        // Threads and memory against the first settled step.
        QElapsedTimer t;
        t.start();
        while (processThreads() != threads && threads > 0 && t.elapsed() < ThreadsSettleMs)
            wait(100);
        const struct mallinfo2 mi = mallinfo2();
        const qint64 heapNow = qint64(mi.uordblks + mi.hblkhd);
        const qint64 rssNow = residentBytes();
        if (threads == 0) {
            threads = processThreads();
            heap = heapNow;
            rss = rssNow;
        }
        heapMax = qMax(heapMax, heapNow - heap);
        rssMax = qMax(rssMax, rssNow - rss);
        if (processThreads() != threads)
            faults << QStringLiteral("%1 threads, were %2").arg(processThreads()).arg(threads);
        if (heapNow - heap > HeapBound || rssNow - rss > RssBound)
            faults << QStringLiteral("memory grew: heap %1 KiB, resident %2 KiB")
                          .arg((heapNow - heap) / 1024)
                          .arg((rssNow - rss) / 1024);
        // The lines, once all the waits above are over.
        QStringList said;
        for (int i = since; i < lines.size(); ++i)
            said << lines[i].text;
        auto countOf = [&said](const QString &what, int side) {
            int n = 0;
            for (const QString &l : said)
                if (l.contains(what) && (side < 0 || about(l, Side(side))))
                    ++n;
            return n;
        };
        const int losses = countOf(QStringLiteral("звук остановлен до его возвращения"), -1);
        const int backs = countOf(QStringLiteral("снова отвечает"), -1);
        if (x.losses >= 0 ? losses != x.losses || backs != x.losses : losses > 1 || backs > 1)
            faults << QStringLiteral("loss said %1 times, return %2 times").arg(losses).arg(backs);
        for (int i = 0; i < Sides; ++i) {
            const Side s = Side(i);
            const int missing = countOf(QStringLiteral("не найдено"), s);
            if (x.missing[s] >= 0 ? missing != x.missing[s] : missing > 1)
                faults << QStringLiteral("%1 said missing %2 times").arg(m.storedName(s)).arg(missing);
            if (x.missing[s] == 1 && missing == 1
                && countOf(QStringLiteral("«%1» не найдено").arg(x.missingName[s]), s) != 1)
                faults << QStringLiteral("said missing, but not by the name %1").arg(x.missingName[s]);
            if (x.saidGone[s] && missing == 0 && countOf(QStringLiteral("не открылся снова"), s) == 0)
                faults << QStringLiteral("%1 left the list, not said missing").arg(m.storedName(s));
            if (!x.movesAllowed[s] && countOf(QStringLiteral("перенёс"), s) > 0)
                faults << QStringLiteral("a move of %1 said the server's").arg(m.storedName(s));
            if (!x.mayFail[s])
                for (const QString &l : said)
                    if (about(l, s) && isFailure(l))
                        faults << QStringLiteral("a stall or failure said of a device the step did not stop, lose "
                                                 "or take away: ") + l;
        }
    }

    // The faults found end the walk, said here: RapidCheck runs a failed
    // case again to show it, and gets the same faults without a step.
    void fail()
    {
        if (failure.isEmpty() && !faults.isEmpty()) {
            failure = faults.join(QStringLiteral("; "));
            qWarning("faults: %s", qPrintable(failure));
        }
        if (!failure.isEmpty())
            RC_FAIL(failure.toStdString());
    }
    QString failure;

    static qint64 residentBytes()
    {
        QFile f(QStringLiteral("/proc/self/statm"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 1, 1).toLongLong() * sysconf(_SC_PAGESIZE);
    }
};

using Command = rc::state::Command<Model, Walk>;

// A step: the model before it, what it does to the server or the engine,
// and what its lines may say; then the walk settles and checks.
struct Step : Command
{
    void run(const Model &m0, Walk &w) const override
    {
        const int since = w.lines.size();
        const Model m1 = nextState(m0);
        Expect x;
        for (int s = 0; s < Sides; ++s) {
            // Gone in this step: said once; still gone: said before.
            x.missing[s] = m0.present(Side(s)) && !m1.present(Side(s)) ? 1 : 0;
            x.missingName[s] = m1.storedName(Side(s));
        }
        act(m0, m1, w, x);
        w.now = m1;
        w.settle(m1);
        w.check(m1, x, since);
        w.fail();
    }
    virtual void act(const Model &m0, const Model &m1, Walk &w, Expect &x) const = 0;
    // Every device with a stream may stall: the server stopped or lost.
    static void mayFailAll(const Model &m0, Expect &x)
    {
        for (int s = 0; s < Sides; ++s)
            x.mayFail[s] = m0.stored[s] == 0;
    }
};

int envInt(const char *name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : otherwise;
}

int longestStopMs()
{
    static const int ms = envInt("K516_WALK_LONGEST_STOP_S", LongestStopS) * 1000;
    return qMax(ShortestStopMs, ms);
}

// Killed, and started again after 0-6 s: with the devices it had, or with none.
struct Kill : Step
{
    int gapMs = *rc::gen::inRange(0, 6001);
    bool bare = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
    void apply(Model &m) const override
    {
        m.newStream();
        if (bare)
            for (bool &l : m.loaded)
                l = false;
        m.serverStarted();
    }
    void act(const Model &m0, const Model &m1, Walk &w, Expect &x) const override
    {
        x.losses = 1;
        mayFailAll(m0, x);
        for (int s = 0; s < Sides; ++s)
            if ((!m0.present(Side(s)) && !m1.present(Side(s))) || (m1.present(Side(s)) && w.loadedLate(m1, Side(s))))
                x.missing[s] = -1;
        w.server.kill();
        Walk::wait(gapMs);
        w.startServer(m1);
    }
    void show(std::ostream &os) const override
    {
        os << "kill, back after " << gapMs << " ms" << (bare ? " with no device" : "");
    }
};

// Stopped (SIGSTOP) and continued; a stop past the stall interval is said
// while it lasts. One past the client library's time-out may be said as a
// loss and a return.
struct Freeze : Step
{
    int ms = *rc::gen::inRange(ShortestStopMs, longestStopMs() + 1);
    void apply(Model &m) const override { m.mayReopen(); }
    void act(const Model &m0, const Model &, Walk &w, Expect &x) const override
    {
        x.losses = -1;
        mayFailAll(m0, x);
        const int since = w.lines.size();
        w.server.freeze(true);
        Walk::wait(ms);
        if (ms >= StallSaidMs)
            for (int s = 0; s < Sides; ++s) {
                if (!m0.present(Side(s)))
                    continue;
                bool said = false;
                for (int i = since; i < w.lines.size(); ++i)
                    said = said || (Walk::about(w.lines[i].text, Side(s)) && w.lines[i].text.contains(QStringLiteral("остановлен")))
                           || w.lines[i].text.contains(QStringLiteral("звук остановлен до его возвращения"));
                if (!said)
                    w.faults << QStringLiteral("%1 stopped %2 ms, nothing said").arg(m0.storedName(Side(s))).arg(ms);
            }
        w.server.freeze(false);
    }
    void show(std::ostream &os) const override { os << "stop the server for " << ms << " ms"; }
};

// PipeWire's session manager stopped and continued: the streams that play
// play on.
struct SessionManager : Step
{
    int ms = *rc::gen::inRange(ShortestStopMs, longestStopMs() + 1);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.pipeWire); }
    void apply(Model &m) const override { m.mayReopen(); }
    void act(const Model &, const Model &, Walk &w, Expect &) const override
    {
        w.server.signalSessionManager(SIGSTOP);
        Walk::wait(ms);
        w.server.signalSessionManager(SIGCONT);
    }
    void show(std::ostream &os) const override { os << "session manager stopped for " << ms << " ms"; }
};

// A sink unloaded, or loaded when it is not.
struct Toggle : Step
{
    Dev d = Dev(*rc::gen::inRange(0, int(DevCount)));
    void apply(Model &m) const override
    {
        m.loaded[d] = !m.loaded[d];
        if (d != Other)
            return;
        // Its streams go to the server's default sink, and may come back.
        if (!m.loaded[d] && m.place == Place::Other)
            m.place = m.defaultSink && m.loaded[Sink] ? Place::Own : Place::Unknown;
        else if (m.loaded[d] && m.mayPreferOther && m.place != Place::Other)
            m.place = Place::Unknown;
    }
    void act(const Model &m0, const Model &m1, Walk &w, Expect &x) const override
    {
        // Channel 1 on "other", or where the model cannot tell, goes with it.
        if (d == Other)
            x.mayFail[Out] = m0.stored[Out] == 0 && (m0.place != Place::Own || m1.place == Place::Unknown);
        x.mayFail[Inp] = m0.loaded[d] && m0.inputWanders();
        if (m0.loaded[d]) {
            // The server may move what played on it elsewhere, and say so,
            // but not of a stream the operator moved away from it.
            x.movesAllowed[Out] = d == Sink && m0.place != Place::Other;
            x.movesAllowed[Inp] = d == Mic;
            // Said missing once, or moved, or its reopen said to find nothing
            // (PulseAudio ends the streams of its only sink); one the operator
            // moved away plays on.
            const Side s = d == Sink ? Out : Inp;
            if (d != Other)
                x.mayFail[s] = m0.stored[s] == 0 && (s == Inp || m0.place != Place::Other);
            if (d != Other && m0.present(s)) {
                x.missing[s] = -1;
                x.saidGone[s] = s == Inp || m0.place == Place::Own;
            }
            w.unload(d);
        } else {
            // PipeWire's session manager links a stream whose device went to
            // the sink that comes (or its monitor): the server's move, said once.
            for (int s = 0; s < Sides; ++s) {
                const Dev own = s == Out ? Sink : Mic;
                if (m0.pipeWire && d != own && m0.stored[s] == 0 && !m0.loaded[own]) {
                    x.movesAllowed[s] = true;
                    x.missing[s] = -1;
                }
            }
            w.load(d);
        }
    }
    void show(std::ostream &os) const override { os << "toggle " << DevName[d]; }
};

// The stored sink suspended for 1-5 s and resumed.
struct Suspend : Step
{
    int ms = *rc::gen::inRange(1000, 5001);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.loaded[Sink]); }
    void act(const Model &m0, const Model &, Walk &w, Expect &x) const override
    {
        // Channel 1 stops with it unless the operator moved it away.
        x.mayFail[Out] = m0.stored[Out] == 0 && m0.place != Place::Other;
        x.mayFail[Inp] = m0.inputWanders();
        w.server.pactl({QStringLiteral("suspend-sink"), QStringLiteral("testsink"), QStringLiteral("1")});
        Walk::wait(ms);
        w.server.pactl({QStringLiteral("suspend-sink"), QStringLiteral("testsink"), QStringLiteral("0")});
        // On PipeWire's server a recorder on the monitor hears nothing after it.
        w.server.startRecorder();
    }
    void show(std::ostream &os) const override { os << "suspend testsink for " << ms << " ms"; }
};

// New settings for channel 1 or the input: its device, or an absent name.
struct Settings : Step
{
    Side s = Side(*rc::gen::inRange(0, int(Sides)));
    int which = *rc::gen::inRange(0, 3);
    void apply(Model &m) const override
    {
        m.stored[s] = which;
        if (s == Out)
            m.newStream();
    }
    void act(const Model &, const Model &m1, Walk &w, Expect &x) const override
    {
        // Named missing: said once, whatever was said before.
        x.missing[s] = m1.present(s) ? 0 : 1;
        w.lastSaid[s].clear();
        if (s == Out)
            w.e->storeOutput(m1.storedName(s));
        else
            w.e->storeInput(m1.storedName(s));
    }
    void show(std::ostream &os) const override
    {
        os << "settings: " << (s == Out ? "channel 1 on " : "input on ") << Model().name(s, which).toStdString();
    }
};

// The server's default sink changed.
struct DefaultSink : Step
{
    Dev d = *rc::gen::element(Sink, Other);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.loaded[d]); }
    // PipeWire's session manager moves the streams to the new default, as
    // the operator would: not the server's move. One the operator moved
    // stays where it is.
    // PulseAudio moves those on the old default sink to the new one, a
    // stream made on a named sink too; which sink that was the model cannot
    // always tell (a sink loaded again may take the default back).
    void apply(Model &m) const override
    {
        m.defaultSink = d == Sink;
        if (m.pipeWire && d == Other && m.place == Place::Own)
            m.place = Place::Other;
        else if (!m.pipeWire && m.place != Place::Unknown && (m.place == Place::Own) != (d == Sink))
            m.place = Place::Unknown;
    }
    void act(const Model &m0, const Model &m1, Walk &w, Expect &x) const override
    {
        // Moved by the session manager, or by PulseAudio, channel 1 may pause.
        x.mayFail[Out] = m0.stored[Out] == 0
                         && (m0.pipeWire ? (d == Other) == (m0.place == Place::Own)
                                         : m1.place == Place::Unknown);
        w.server.pactl({QStringLiteral("set-default-sink"), QLatin1String(DevName[d])});
        // PulseAudio moves the recorder to the new default's monitor.
        w.server.startRecorder();
    }
    void show(std::ostream &os) const override { os << "default sink " << DevName[d]; }
};

// The operator moves channel 1's stream to the other sink, or back.
struct OperatorMove : Step
{
    Dev d = *rc::gen::element(Sink, Other);
    void checkPreconditions(const Model &m) const override
    {
        RC_PRE(m.present(Out) && m.loaded[d] && (m.place == Place::Own) == (d == Other));
    }
    void apply(Model &m) const override
    {
        m.place = d == Other ? Place::Other : Place::Own;
        m.mayPreferOther = d == Other;
    }
    void act(const Model &, const Model &, Walk &w, Expect &) const override
    {
        const QString to = QLatin1String(DevName[d]);
        const QString toIndex = w.server.indexOf(QStringLiteral("sinks"), to);
        for (int tries = 0;; ++tries) {
            for (const QString &index : w.ours(QStringLiteral("sink-inputs")))
                w.server.pactl({QStringLiteral("move-sink-input"), index, to});
            // Back onto its own device, PipeWire's session manager may put it
            // where it remembered it (the program never moves it elsewhere):
            // the operator moves it again, as he would.
            if (d != Sink || tries + 1 >= MoveTries)
                return;
            Walk::wait(MoveCheckMs);
            if (w.oursOn(toIndex))
                return;
            qInfo("  channel 1 not on %s after the move: moved again", qPrintable(to));
        }
    }
    void show(std::ostream &os) const override { os << "operator moves channel 1 to " << DevName[d]; }
};

// The engine made again while the server is absent (killed) or stopped,
// and the server back 1-5 s later.
struct Restart : Step
{
    bool stopped = *rc::gen::arbitrary<bool>();
    int gapMs = *rc::gen::inRange(1000, 5001);
    void apply(Model &m) const override
    {
        m.newStream();
        if (!stopped)
            m.serverStarted();
    }
    void act(const Model &, const Model &m1, Walk &w, Expect &x) const override
    {
        // A new engine says its devices as at any start, and may find the
        // server gone or stopped.
        x.missing[Out] = x.missing[Inp] = -1;
        x.losses = -1;
        mayFailAll(m1, x);
        w.e.reset();
        if (stopped)
            w.server.freeze(true);
        else
            w.server.kill();
        QElapsedTimer t;
        t.start();
        w.newEngine();
        qInfo("  the engine made in %lld ms", t.elapsed());
        Walk::wait(gapMs);
        if (stopped)
            w.server.freeze(false);
        else
            w.startServer(m1);
    }
    void show(std::ostream &os) const override
    {
        os << "engine started with the server " << (stopped ? "stopped" : "absent") << ", back after " << gapMs
           << " ms";
    }
};

// One seed for the program: RapidCheck reads its parameters once.
quint64 walkSeed()
{
    static const quint64 seed = [] {
        bool ok = false;
        const quint64 s = qEnvironmentVariable("K516_WALK_SEED").toULongLong(&ok);
        std::random_device r;
        return ok ? s : (quint64(r()) << 32) + r();
    }();
    return seed;
}

} // namespace

void TestAudWalk::walk_data()
{
    TSoundServerRows::add();
}

void TestAudWalk::walk()
{
    TPulseServer server{TSoundServerRows::fetchKind()};
    QString why;
    if (!server.prepare(&why))
        K516_SKIP_NO_SERVER(why);
    Walk w(server, TSoundServerRows::fetchMonitorGain());
    w.now.pipeWire = server.serverKind() == TPulseServer::Kind::PipeWire;
    w.startServer(w.now);
    QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join(QStringLiteral("; "))));
    // The lines of the engine's start are judged too: on a first server
    // nothing failed, nothing missing, no loss. A later row's engine starts
    // on the process's connection to the last row's server, gone: a start
    // with the server absent, as the Restart step's. (The connection is
    // ready at once on a first server too: the rows walked tell them apart.)
    static bool laterRow = false;
    Expect start;
    if (std::exchange(laterRow, true)) {
        start.losses = -1;
        Step::mayFailAll(w.now, start);
        start.missing[Out] = start.missing[Inp] = -1;
    }
    w.newEngine();
    const quint64 seed = walkSeed();
    const int steps = envInt("K516_WALK_STEPS", 0);
    const int seconds = envInt("K516_WALK_SECONDS", 90);
    qInfo("walk seed %llu (replay: K516_WALK_SEED=%llu K516_WALK_STEPS=n), stops up to %d s", seed, seed,
          longestStopMs() / 1000);
    // One case; its steps drawn one by one from the model they act on.
    qputenv("RC_PARAMS", QByteArray("seed=") + QByteArray::number(seed) + " max_success=1 noshrink=1");
    int done = 0;
    QElapsedTimer t;
    t.start();
    const bool passed = rc::check(QTest::currentDataTag(), [&] {
        w.fail();
        Model m = w.now;
        w.settle(m);
        w.check(m, start, 0);
        w.fail();
        while (steps > 0 ? done < steps : t.elapsed() < seconds * 1000) {
            std::shared_ptr<const Command> cmd;
            for (int tries = 0; tries < 100 && !cmd; ++tries) {
                // At full size: one case only, whose size would be the least.
                cmd = *rc::gen::resize(rc::kNominalSize,
                                       rc::state::gen::execOneOfWithArgs<Kill, Freeze, SessionManager, Toggle, Suspend,
                                                                         Settings, DefaultSink, OperatorMove, Restart>()(m));
                if (!rc::state::isValidCommand(*cmd, m))
                    cmd.reset();
            }
            RC_ASSERT(cmd != nullptr);
            std::ostringstream os;
            cmd->show(os);
            ++done;
            qInfo("step %d (%.0f s): %s", done, t.elapsed() / 1000.0, os.str().c_str());
            cmd->run(m, w);
            cmd->apply(m);
        }
    });
    qInfo("%s: %d steps in %.0f s, seed %llu; heap at most %lld KiB, resident at most %lld KiB above the first step",
          QTest::currentDataTag(), done, t.elapsed() / 1000.0, seed, w.heapMax / 1024, w.rssMax / 1024);
    w.e.reset();
    // The engine gone: no microphone connection of this process is left.
    QElapsedTimer gone;
    gone.start();
    while (w.micLinks() != 0 && gone.elapsed() < StreamsBoundMs)
        Walk::wait(200);
    const int linksLeft = w.micLinks();
    server.stop();
    QVERIFY2(passed, qPrintable(QStringLiteral("the walk failed at step %1: replay with K516_WALK_SEED=%2 "
                                               "K516_WALK_STEPS=%1")
                                    .arg(done)
                                    .arg(seed)));
    QVERIFY2(linksLeft == 0,
             qPrintable(QStringLiteral("%1 microphone connections of this process after the engine went").arg(linksLeft)));
}

QTEST_GUILESS_MAIN(TestAudWalk)
#include "tst_audwalk.moc"
