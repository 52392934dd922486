#include <QtTest>

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cxxabi.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <thread>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudInput.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"

#include "support/TLoopbackRtpPeer.h"
#include "support/TStderrCapture.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TThreadNet.h"

#include "pulse_server.h"

// Load figures of the terminal's audio path, run by hand (K516_AUDIO_BENCH=1):
// eight channels on loopback, each receiving 50 A-law RTP packets a second
// into its output on the audio server, and the captured input sent back to
// all eight as RTP, trace views off. The packets come from a sender thread
// on its own clock, as from the controller; two rows send them from the GUI
// thread instead, so every stall of it also makes the packets late.
//
// Per row: the frames lost on each path after the first second (received ->
// output, per channel; captured input against the audio clock; captured
// frames -> packets back at the peer, per channel), the CPU and the longest
// stall of the GUI thread (and where it was in stalls over 8 ms). The
// engines' CPU is the CPU of the row minus that of an idle baseline doing
// the same audio and socket work without the engines (eight outputs of
// silence, the input read and sent back from plain sockets), for the process
// and for the GUI thread, where the engines run. A frame lost after the
// first second fails the row. Two rows keep eight channels idle (no packets)
// on a new configuration's default devices and on the server's devices by
// name: their CPU, the underruns the audio libraries report, and each
// thread's CPU and wake-ups a second (context switches, from /proc).
// On PipeWire's PulseAudio server with K516_AUDIO_BENCH_SERVER=pipewire;
// a row's length in seconds by K516_AUDIO_BENCH_SECONDS (a row over about
// 280 s needs the test library's QTEST_FUNCTION_TIMEOUT, in ms, or it is
// aborted and its servers left running); rows by the usual
// test function and data tag arguments, e.g. "idleChannels:idle, the
// server's devices by name". Under load: once its servers have started, pin
// the running test alone to two cores (taskset -a -p -c 6,7 PID) with busy
// loops on the same cores; the loaded rows print the microphone's gaps,
// with when each gap ended, each line came and the input changed state.
// The row "the program's cores busy" makes that load itself: run the bench
// under taskset -c with two cores (the servers it starts share them, as on
// a busy desktop), and it keeps them busy with two loops a core while it
// runs, a plain recorder (parec) beside the engine on the same source and
// cores; it prints the microphone's figures and the recorder's, and judges
// nothing.
namespace {

const int Channels = 8;
// Each row's length (K516_AUDIO_BENCH_SECONDS, 10 by default).
const int Seconds = qEnvironmentVariableIntValue("K516_AUDIO_BENCH_SECONDS") > 0
                        ? qEnvironmentVariableIntValue("K516_AUDIO_BENCH_SECONDS")
                        : 10;
const int PacketsPerSecond = 50;
const int FrameMs = 20;
const int FrameBytes = 320;
const int PaceMs = 2;
const int SettleMs = 1000;       // the first second is not judged
const int DrainMs = 200;         // datagrams still on their way at the end
const int CaptureSlackFrames = 2; // the input delivers in its own periods
const int OutBufferBytes = 1280;  // as the engine's outputs

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double processCpu() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double threadCpu() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Each thread of this process at one moment, from /proc: its name, CPU time
// and context switches (a thread that sleeps and is woken switches once).
struct TTaskFigures
{
    QString name;
    double cpu = 0;
    qint64 switches = 0;
};

std::map<int, TTaskFigures> taskFigures()
{
    std::map<int, TTaskFigures> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
        if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> f = line.mid(close + 2).split(' '); // from field 3, the state
        if (f.size() < 13)
            continue;
        TTaskFigures t;
        t.name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
        t.cpu = (f.at(11).toDouble() + f.at(12).toDouble()) / tick; // utime, stime
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.contains("ctxt_switches:"))
                t.switches += l.mid(l.indexOf(':') + 1).trimmed().toLongLong();
        out[tid.toInt()] = t;
    }
    return out;
}

// Per thread between two moments: CPU in % of a core and wake-ups a second.
QStringList taskRates(const std::map<int, TTaskFigures> &a, const std::map<int, TTaskFigures> &b, double seconds)
{
    QStringList out;
    for (const auto &p : b) {
        const auto was = a.find(p.first);
        const TTaskFigures from = was == a.end() ? TTaskFigures{} : was->second;
        out << QString::asprintf("%s %.1f %% %.0f/s", qPrintable(p.second.name),
                                 100 * (p.second.cpu - from.cpu) / seconds,
                                 double(p.second.switches - from.switches) / seconds);
    }
    return out;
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

// Runs the event loop as the program does, blocking until events come, for
// at most ms or until stop() is called. (QTest::qWait sleeps 10 ms between
// its rounds: a stall of the GUI thread that the program does not have.)
class TRunLoop
{
public:
    bool run(int ms)
    {
        QTimer limit;
        limit.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        limit.start(ms);
        loop.exec();
        return !timedOut;
    }
    void stop() { loop.quit(); }

private:
    QEventLoop loop;
};

// Where the GUI thread is when it stalls: a watcher thread signals it when
// the pace timer has not ticked for StallMs, every SampleMs while the stall
// lasts, and the handler records its stack. Printed per row, counted.
class TStallWatch
{
public:
    enum : int { StallMs = 8, SampleMs = 2, MaxSamples = 256, Depth = 24 };

    TStallWatch() : gui(pthread_self())
    {
        void *warm[4];
        backtrace(warm, 4); // loads the unwinder outside the handler
        count = 0;
        struct sigaction sa {};
        sa.sa_handler = &TStallWatch::onSignal;
        sa.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &sa, nullptr);
        watcher = std::thread([this] { watch(); });
    }
    ~TStallWatch()
    {
        done = true;
        watcher.join();
        signal(SIGUSR2, SIG_DFL);
    }
    void beat() { last.store(nowMs()); }
    void pause() { last.store(0); }

    // Each place (the innermost named frames) with the number of samples taken there.
    QStringList places() const
    {
        std::map<QString, int> n;
        for (int i = 0; i < count && i < MaxSamples; ++i) {
            char **sym = backtrace_symbols(samples[i].frames, samples[i].depth);
            QStringList names;
            for (int f = 2; f < samples[i].depth && names.size() < 6; ++f) {
                const QString line = QString::fromLocal8Bit(sym[f]);
                const int open = line.indexOf(QLatin1Char('(')), plus = line.indexOf(QLatin1Char('+'), open);
                if (open < 0 || plus <= open + 1)
                    continue;
                const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
                int status = 0;
                char *d = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
                QString name = status == 0 ? QString::fromLatin1(d) : QString::fromLatin1(mangled);
                std::free(d);
                names << name.left(name.indexOf(QLatin1Char('('))  > 0 ? name.indexOf(QLatin1Char('(')) : name.size());
            }
            std::free(sym);
            ++n[names.join(QStringLiteral(" < "))];
        }
        std::vector<std::pair<int, QString>> byCount;
        for (const auto &p : n)
            byCount.emplace_back(p.second, p.first);
        std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList out;
        for (const auto &p : byCount)
            out << QStringLiteral("%1 x %2").arg(p.first).arg(p.second);
        return out;
    }

private:
    struct Sample
    {
        void *frames[Depth];
        int depth;
    };
    static qint64 nowMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    static void onSignal(int)
    {
        const int i = count;
        if (i < MaxSamples) {
            samples[i].depth = backtrace(samples[i].frames, Depth);
            count = i + 1;
        }
    }
    void watch()
    {
        qint64 sampled = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 beatAt = last.load(), now = nowMs();
            if (beatAt > 0 && now - beatAt > StallMs && now - sampled >= SampleMs) {
                sampled = now;
                pthread_kill(gui, SIGUSR2);
            }
        }
    }

    pthread_t gui;
    std::thread watcher;
    std::atomic<bool> done{false};
    std::atomic<qint64> last{0};
    static Sample samples[MaxSamples];
    static volatile sig_atomic_t count;
};
TStallWatch::Sample TStallWatch::samples[TStallWatch::MaxSamples];
volatile sig_atomic_t TStallWatch::count = 0;

// In a child after fork(): none of this process's descriptors stay open
// there (a copy of a connection's socket would keep it open on the server
// after this process closed it).
void closeInherited()
{
    const long most = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (most > 0 ? most : 1024); ++fd)
        ::close(fd);
}

// Busy loops on the cores this process may use, two a core, each a child
// process that spins until it is ended (by its PID) with the row.
class TBusyLoops
{
public:
    enum : int { PerCore = 2 };

    void start()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        for (int i = 0; i < PerCore * cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                closeInherited();
                for (volatile unsigned n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                pids.push_back(pid);
        }
    }
    ~TBusyLoops()
    {
        for (pid_t pid : pids) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int count() const { return int(pids.size()); }

private:
    std::vector<pid_t> pids;
};

// A plain recorder (parec, 20 ms latency) on a source of the server, a child
// on this process's cores: when each piece of its output came, read by a
// thread of its own, for its frames and gaps beside the engine's.
class TPlainRecorder
{
public:
    struct Figures
    {
        int frames = 0;          // frames that came in the window
        int expected = 0;        // frames the window lasts
        int gaps = 0;            // over the gap length
        qint64 longestGapMs = 0;
    };

    bool start(const QString &source)
    {
        const QByteArray path = QStandardPaths::findExecutable(QStringLiteral("parec")).toLocal8Bit();
        const QByteArray dev = source.toLocal8Bit();
        int fd[2];
        if (path.isEmpty() || pipe(fd) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            dup2(fd[1], 1);
            closeInherited();
            const char *argv[] = {"parec", "-d", dev.constData(), "--rate=8000", "--channels=1",
                                  "--format=s16le", "--raw", "--latency-msec=20", nullptr};
            execv(path.constData(), const_cast<char **>(argv));
            _exit(127);
        }
        ::close(fd[1]);
        if (pid < 0) {
            ::close(fd[0]);
            return false;
        }
        reader = std::thread([this, in = fd[0]] {
            char buf[4096];
            for (;;) {
                const ssize_t n = ::read(in, buf, sizeof buf);
                if (n <= 0)
                    break;
                std::lock_guard<std::mutex> lock(mutex);
                pieces.push_back({nowMs(), int(n)});
            }
            ::close(in);
        });
        return true;
    }
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
        if (reader.joinable())
            reader.join();
    }
    ~TPlainRecorder() { stop(); }

    static qint64 nowMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
    // What came from fromMs to toMs (of nowMs()); gaps over gapMs.
    Figures figures(qint64 fromMs, qint64 toMs, qint64 gapMs)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Figures f;
        f.expected = int((toMs - fromMs) / FrameMs);
        qint64 bytes = 0, last = fromMs;
        for (const Piece &p : pieces) {
            if (p.ms <= fromMs || p.ms > toMs)
                continue;
            bytes += p.bytes;
            f.longestGapMs = std::max(f.longestGapMs, p.ms - last);
            f.gaps += p.ms - last > gapMs ? 1 : 0;
            last = p.ms;
        }
        f.longestGapMs = std::max(f.longestGapMs, toMs - last);
        f.gaps += toMs - last > gapMs ? 1 : 0;
        f.frames = int(bytes / FrameBytes);
        return f;
    }

private:
    struct Piece
    {
        qint64 ms;
        int bytes;
    };
    pid_t pid = 0;
    std::thread reader;
    std::mutex mutex;
    std::vector<Piece> pieces;
};

// Counters of one row at one moment.
struct Snapshot
{
    qint64 ms = 0;
    quint32 outLost[Channels] = {};
    quint32 outFrames[Channels] = {};
    quint32 outWaiting[Channels] = {};
    int captured = 0;          // frames of the input
    int back[Channels] = {};   // packets back at the peer
    qint64 monotonicMs = 0;    // when (TPlainRecorder::nowMs)
};

struct Row
{
    Snapshot settled, end; // output counters
    Snapshot late;         // input counters, once the last datagrams are in
    double cpuPerSecond = 0;
    double guiCpuPerSecond = 0;
    qint64 longestStallMs = 0;
    int stallsOver10Ms = 0;
    QStringList stallPlaces; // where the GUI thread was in stalls over 8 ms
    QStringList threads;     // each thread's CPU and wake-ups a second
};

// Stamps one packet: its sequence number, the time stamp of now, the SSRC.
void stamp(QByteArray *rtp, int seq, quint32 ssrc)
{
    auto *h = reinterpret_cast<uchar *>(rtp->data());
    qToBigEndian(quint16(seq), h + 2);
    qToBigEndian(TThreadAud::timeStampAt(QTime::currentTime()), h + 4);
    qToBigEndian(ssrc, h + 8);
}

// The controller's side: sends packet k of every channel at k x 20 ms on its
// own clock, from the peer's sockets, in a thread of its own (a remote
// device does not wait for this PC's GUI thread).
class TPacedSender
{
public:
    TPacedSender(TLoopbackRtpPeer &peer, const std::function<quint16(int)> &portOf,
                 const std::function<quint32(int)> &ssrcOf)
    {
        for (int n = 0; n < Channels; ++n) {
            fd[n] = int(peer.descriptor(n));
            to[n] = sockaddr_in{};
            to[n].sin_family = AF_INET;
            to[n].sin_port = htons(portOf(n));
            to[n].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ssrc[n] = ssrcOf(n);
        }
    }
    ~TPacedSender() { stop(); }
    void start()
    {
        worker = std::thread([this] { run(); });
    }
    void stop()
    {
        quit = true;
        if (worker.joinable())
            worker.join();
    }
    int sent() const { return count.load(); }

private:
    void run()
    {
        QByteArray rtp = alawPacket();
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (int k = 0; k < Seconds * PacketsPerSecond && !quit; ++k) {
            for (int n = 0; n < Channels; ++n) {
                stamp(&rtp, k, ssrc[n]);
                ::sendto(fd[n], rtp.constData(), size_t(rtp.size()), 0, reinterpret_cast<const sockaddr *>(&to[n]),
                         sizeof to[n]);
            }
            count.store(k + 1);
            next.tv_nsec += FrameMs * 1000000L;
            if (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    }

    int fd[Channels] = {};
    sockaddr_in to[Channels];
    quint32 ssrc[Channels] = {};
    std::atomic<int> count{0};
    std::atomic<bool> quit{false};
    std::thread worker;
};

// Sends Seconds x 50 packets to each channel at the audio pace, from the GUI
// thread's 2 ms timer or from a sender thread of its own; takes a snapshot
// after the first second and at the last packet, and measures the CPU and
// the gaps between the timer's ticks.
void runLoad(Row &row, TLoopbackRtpPeer &peer, bool guiSender, const std::function<quint16(int)> &portOf,
            const std::function<quint32(int)> &ssrcOf, const std::function<void(Snapshot *)> &snap,
            const std::function<void()> &tick)
{
    QByteArray rtp = alawPacket();
    int sent = 0; // as the GUI thread has seen them
    TPacedSender sender(peer, portOf, ssrcOf);
    QElapsedTimer clock;
    TRunLoop loop;
    TStallWatch watch;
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
        watch.beat();
        tick();
        // The GUI thread's sender sends packet k at (k - 1) x 20 ms, two at once to begin with.
        const int due = guiSender ? std::min(Seconds * PacketsPerSecond, int(now / FrameMs) + 2) : sender.sent();
        while (sent < due) {
            if (guiSender) {
                for (int n = 0; n < Channels; ++n) {
                    stamp(&rtp, sent, ssrcOf(n));
                    peer.send(n, portOf(n), rtp);
                }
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
                loop.stop();
            }
        }
    });
    const std::map<int, TTaskFigures> tasks0 = taskFigures();
    const double cpu0 = processCpu();
    const double gui0 = threadCpu();
    clock.start();
    pace.start();
    if (!guiSender)
        sender.start();
    loop.run((Seconds + 5) * 1000);
    sender.stop();
    QCOMPARE(sent, Seconds * PacketsPerSecond);
    const double seconds = clock.elapsed() / 1000.0;
    row.cpuPerSecond = (processCpu() - cpu0) / seconds;
    row.guiCpuPerSecond = (threadCpu() - gui0) / seconds;
    row.threads = taskRates(tasks0, taskFigures(), seconds);
    pace.stop();
    watch.pause();
    row.stallPlaces = watch.places();
    loop.run(DrainMs);
    tick();
    row.late.ms = clock.elapsed();
    snap(&row.late);
}

// An RTP packet, not one of the engine's RTCP reports (once a second to the same port).
bool isRtp(const QByteArray &d)
{
    const int type = d.size() >= 2 ? uchar(d.at(1)) : 0;
    return d.size() >= 12 && (uchar(d.at(0)) & 0xc0) == 0x80 && (type < 200 || type > 204);
}

void printStalls(const Row &row)
{
    const QStringList &p = row.stallPlaces;
    for (int i = 0; i < p.size() && i < 8; ++i)
        qInfo("  GUI thread in stalls over %d ms (samples every %d ms): %s", int(TStallWatch::StallMs),
              int(TStallWatch::SampleMs), qPrintable(p.at(i)));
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
    void idleChannels_data();
    void idleChannels();

private:
    bool ready();

    // One per process (the toolkit keeps its first connection): PulseAudio,
    // or PipeWire's PulseAudio server with K516_AUDIO_BENCH_SERVER=pipewire.
    TPulseServer server{qgetenv("K516_AUDIO_BENCH_SERVER") == "pipewire" ? TPulseServer::Kind::PipeWire
                                                                          : TPulseServer::Kind::Pulse};
    bool running = false;
    QString why = QStringLiteral("not started");
    // CPU per second without the engines: the process's and the GUI thread's.
    double baselineCpu = -1;
    double baselineGuiCpu = -1;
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
    const QAudioDeviceInfo sink = audioDevice(QAudio::AudioOutput, QStringLiteral("testsink"));
    const QAudioDeviceInfo mon = audioDevice(QAudio::AudioInput, QStringLiteral("testsink.monitor"));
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
        row, peer, false, [&](int n) { return socks[size_t(n)]->localPort(); }, [](int n) { return quint32(0x200 + n); },
        [&](Snapshot *s) { s->captured = captured; }, [] {});
    if (QTest::currentTestFailed())
        return;
    baselineCpu = row.cpuPerSecond;
    baselineGuiCpu = row.guiCpuPerSecond;
    qInfo("idle baseline (no engines): CPU %.1f %% of one core (GUI thread %.1f %%); %d frames captured; "
          "longest GUI-thread stall %lld ms",
          100 * row.cpuPerSecond, 100 * row.guiCpuPerSecond, row.late.captured, row.longestStallMs);
    printStalls(row);
    in.stop();
    for (auto &o : outs)
        o->stop();
}

void TestAudioBench::eightChannels_data()
{
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<bool>("replacing"); // channel 0's output replaced every second
    QTest::addColumn<bool>("guiSender"); // packets sent from the GUI thread, late with it
    QTest::addColumn<bool>("busy");      // the program's cores kept busy, a plain recorder beside it
    QTest::newRow("adaptive, limit 240 ms") << true << false << false << false;
    QTest::newRow("fixed 240 ms") << false << false << false << false;
    QTest::newRow("fixed 240 ms, channel 0 reopened every second") << false << true << false << false;
    QTest::newRow("adaptive, sent from the GUI thread") << true << false << true << false;
    QTest::newRow("fixed, sent from the GUI thread") << false << false << true << false;
    QTest::newRow("adaptive, limit 240 ms, the program's cores busy") << true << false << false << true;
}

void TestAudioBench::eightChannels()
{
    QFETCH(bool, adaptive);
    QFETCH(bool, replacing);
    QFETCH(bool, guiSender);
    QFETCH(bool, busy);
    if (!ready())
        return;
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    TLoopbackRtpPeer peer(Channels);
    TNetRtpEntry own[Channels];
    for (int n = 0; n < Channels; ++n)
        net.setCfg(uchar(n), TNetTestSetup::cfg(1));
    QVERIFY(peer.connectAudio(net, own));
    TAudOutCfg cfg{};
    TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
    cfg.flags = adaptive ? 1 : 0;
    cfg.frames = 12;
    for (int n = 0; n < Channels; ++n) {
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
        s->monotonicMs = TPlainRecorder::nowMs();
        s->captured = captured;
        for (int n = 0; n < Channels; ++n) {
            aud.reqRep(quint8(n));
            TAudReport r{};
            quint16 len = sizeof(r);
            bank[TTermFifoBank::audReport(n)]->Get(&r, &len);
            s->outLost[n] = r.lost;
            s->outFrames[n] = r.frames;
            s->outWaiting[n] = quint32(std::lround(r.delay / 1310.72));
        }
        std::fill(s->back, s->back + Channels, 0);
        for (const TLoopbackRtpPeer::Datagram &d : peer.received)
            s->back[d.socket] += isRtp(d.data) ? 1 : 0;
    };
    // Saving an output's settings replaces its device while the others play.
    QElapsedTimer since;
    qint64 nextReplaceMs = 500;
    std::vector<double> replaceMs;
    // The microphone's gaps as the far end sees them: between packets back
    // at the peer's first socket, over GapMs; and the engine's lines.
    const qint64 GapMs = 500;
    int gaps = 0;
    qint64 longestGapMs = 0, lastBackMs = -1;
    int backSeen = 0;
    QStringList lines;
    // When each gap ended, each line came and the input changed state.
    QStringList timeline;
    auto at = [&] { return QString::asprintf("%.2f s", since.isValid() ? since.elapsed() / 1000.0 : 0.0); };
    connect(&aud, &TThreadAud::mes, this, [&](const QString &l) {
        lines << l;
        timeline << at() + QStringLiteral(" line: ") + l;
    });
    for (TAudInput *i : aud.findChildren<TAudInput *>())
        connect(i, &TAudInput::stateChanged, this,
                [&](QAudio::State st) { timeline << at() + QStringLiteral(" input state %1").arg(int(st)); });
    auto tick = [&] {
        countMic();
        if (!since.isValid())
            since.start();
        int back0 = 0;
        for (int i = backSeen; i < peer.received.size(); ++i)
            back0 += peer.received.at(i).socket == 0 && isRtp(peer.received.at(i).data) ? 1 : 0;
        backSeen = peer.received.size();
        if (back0 > 0) {
            const qint64 now = since.elapsed();
            if (lastBackMs >= 0 && now - lastBackMs > GapMs) {
                ++gaps;
                timeline << at() + QStringLiteral(" gap of %1 ms ended").arg(now - lastBackMs);
            }
            if (lastBackMs >= 0)
                longestGapMs = std::max(longestGapMs, now - lastBackMs);
            lastBackMs = now;
        }
        if (replacing && since.elapsed() >= nextReplaceMs) {
            QElapsedTimer t;
            t.start();
            aud.setOutCfg(0, cfg);
            replaceMs.push_back(t.nsecsElapsed() / 1e6);
            nextReplaceMs += 1000;
        }
    };
    // The load on the program's cores, and a plain recorder on the same source beside the engine.
    std::unique_ptr<TBusyLoops> loops;
    TPlainRecorder plain;
    if (busy) {
        QVERIFY(plain.start(QStringLiteral("testsink.monitor")));
        loops.reset(new TBusyLoops);
        loops->start();
    }
    const int loopCount = loops ? loops->count() : 0;
    Row row;
    runLoad(row, peer, guiSender, [&](int n) { return own[n].port; }, [&](int n) { return own[n].ssrc; }, snap, tick);
    loops.reset();
    plain.stop();
    if (QTest::currentTestFailed())
        return;

    const Snapshot &a = row.settled, &b = row.end, &c = row.late;
    int outLost[Channels], backLost[Channels];
    int outLostAll = 0, backLostAll = 0, playedAll = 0, droppedAll = 0;
    for (int n = 0; n < Channels; ++n) {
        // A reopened output starts a new report: not judged.
        outLost[n] = replacing && n == 0 ? 0 : int(b.outLost[n] - a.outLost[n]);
        backLost[n] = std::max(0, (c.captured - a.captured) - (c.back[n] - a.back[n]));
        outLostAll += outLost[n];
        backLostAll += backLost[n];
        playedAll += int(b.outFrames[n]);
        // Once every packet is in: each frame received was played, dropped
        // at the limit or is waiting; each lost one was dropped or replayed.
        const int played = int(c.outFrames[n]), lost = int(c.outLost[n]), waiting = int(c.outWaiting[n]);
        if (!(replacing && n == 0))
            droppedAll += (Seconds * PacketsPerSecond - waiting - played + lost) / 2;
    }
    const int expectedCaptured = int((c.ms - a.ms) / FrameMs);
    const int inpLost = std::max(0, expectedCaptured - (c.captured - a.captured) - CaptureSlackFrames);
    // The engines run in the GUI thread only: its CPU over the baseline's is
    // the steadier figure (the process's includes the audio client's threads).
    const QString engines = baselineCpu < 0
        ? QStringLiteral("no idle baseline run")
        : QString::asprintf("engines over the idle baseline %.1f %% (GUI thread %.1f %%)",
                            100 * (row.cpuPerSecond - baselineCpu), 100 * (row.guiCpuPerSecond - baselineGuiCpu));
    qInfo("%d channels, %d s: CPU %.1f %% of one core (GUI thread %.1f %%), %s; longest GUI-thread stall %lld ms, "
          "%d over 10 ms",
          Channels, Seconds, 100 * row.cpuPerSecond, 100 * row.guiCpuPerSecond, qPrintable(engines),
          row.longestStallMs, row.stallsOver10Ms);
    printStalls(row);
    qInfo("  threads (CPU, wake-ups a second): %s", qPrintable(row.threads.join(QStringLiteral("; "))));
    qInfo("  output: %d frames played, lost after the first second per channel: %s (total %d); "
          "of all lost, %d dropped at the buffer's limit",
          playedAll, qPrintable(list(outLost)), outLostAll, droppedAll);
    qInfo("  input: %d of %d frames captured after the first second (%d lost); packets back per channel: %s; "
          "of those captured after the first second, not back: %s (total %d)",
          c.captured - a.captured, expectedCaptured, inpLost, qPrintable(list(c.back)), qPrintable(list(backLost)),
          backLostAll);
    qInfo("  microphone at the far end: %d gaps over %lld ms, longest %lld ms; %d lines of the engine",
          gaps, GapMs, longestGapMs, int(lines.size()));
    if (busy) {
        const TPlainRecorder::Figures p = plain.figures(a.monotonicMs, c.monotonicMs, GapMs);
        qInfo("  plain recorder (parec) on the same source and cores, %d busy loops: %d of %d frames after the first "
              "second (%d lost), %d gaps over %lld ms, longest %lld ms",
              loopCount, p.frames, p.expected, std::max(0, p.expected - p.frames - CaptureSlackFrames), p.gaps, GapMs,
              p.longestGapMs);
    }
    std::map<QString, int> byText;
    for (const QString &l : lines)
        ++byText[l];
    for (const auto &t : byText)
        qInfo("  line, %d times: %s", t.second, qPrintable(t.first));
    for (int i = 0; i < timeline.size() && i < 100; ++i)
        qInfo("  at %s", qPrintable(timeline.at(i)));
    if (!replaceMs.empty()) {
        std::sort(replaceMs.begin(), replaceMs.end());
        qInfo("  channel 0's output reopened %d times: median %.1f ms, longest %.1f ms of the GUI thread",
              int(replaceMs.size()), replaceMs[replaceMs.size() / 2], replaceMs.back());
    }
    if (busy)
        return; // figures only: a busy processor's are not judged
    QVERIFY2(outLostAll == 0, "output frames lost after the first second");
    QVERIFY2(inpLost == 0, "captured frames lost after the first second");
    QVERIFY2(backLostAll == 0, "captured frames not sent back after the first second");
}

void TestAudioBench::idleChannels_data()
{
    QTest::addColumn<bool>("named"); // the server's devices by name, else a new configuration's defaults
    QTest::newRow("idle, a new configuration's default devices") << false;
    QTest::newRow("idle, the server's devices by name") << true;
}

// Eight channels switched on towards controllers that send nothing, with
// their outputs and the input open: what an idle terminal costs.
void TestAudioBench::idleChannels()
{
    QFETCH(bool, named);
    if (!ready())
        return;
    TAudOutCfg cfg{};
    TAudInpCfg inp{};
    if (named) {
        TAudDevName::toCfg(QStringLiteral("testsink"), &cfg.nameLen, cfg.name);
        TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &inp.nameLen, inp.name);
        cfg.frames = 12;
        inp.mode = 1;
        inp.coding = 12;
        inp.frames = 1;
    } else {
        delete new WAudOut(nullptr, &cfg, 0);
        delete new WAudInp(nullptr, &inp, 0);
    }
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TLoopbackRtpPeer peer(Channels);
    for (int n = 0; n < Channels; ++n)
        net.setCfg(uchar(n), TNetTestSetup::cfg(1));
    QVERIFY(peer.connectAudio(net));
    TStderrCapture err;
    const int alsa0 = TAudDevices::instance()->alsaMessages();
    // The toolkit's outputs report an underrun at every empty read: on
    // PulseAudio that is a wait for a late frame while over 40 ms still play.
    int underruns = 0;
    {
        TThreadAud aud(nullptr, &bank);
        for (int n = 0; n < Channels; ++n) {
            aud.setOutCfg(quint8(n), cfg);
            aud.setOutLvl(quint8(n), 0.1);
            aud.setRun(quint8(n), true);
        }
        aud.setInpCfg(inp);
        int open = 0;
        for (int n = 0; n < Channels; ++n)
            open += aud.hasOutput(quint8(n)) ? 1 : 0;
        for (QAudioOutput *o : aud.findChildren<QAudioOutput *>())
            connect(o, &QAudioOutput::stateChanged, this, [o, &underruns](QAudio::State) {
                if (o->error() == QAudio::UnderrunError)
                    ++underruns;
            });
        TRunLoop loop;
        QElapsedTimer clock;
        quint32 handed0[Channels];
        for (int n = 0; n < Channels; ++n)
            handed0[n] = aud.outBuffer(quint8(n))->framesHandedOut();
        const std::map<int, TTaskFigures> tasks0 = taskFigures();
        const double cpu0 = processCpu();
        const double gui0 = threadCpu();
        clock.start();
        loop.run(Seconds * 1000);
        const double seconds = clock.elapsed() / 1000.0;
        const double cpu = (processCpu() - cpu0) / seconds;
        const double gui = (threadCpu() - gui0) / seconds;
        const QStringList rates = taskRates(tasks0, taskFigures(), seconds);
        quint32 handed = 0;
        for (int n = 0; n < Channels; ++n)
            handed += aud.outBuffer(quint8(n))->framesHandedOut() - handed0[n];
        QStringList played; // seconds handed to each output, its state
        for (QAudioOutput *o : aud.findChildren<QAudioOutput *>())
            played << QStringLiteral("%1 s %2").arg(o->processedUSecs() / 1e6, 0, 'f', 1).arg(int(o->state()));
        const QStringList lines = err.restore();
        // ALSA's messages: on standard error, or to the program's handler.
        const int alsaMessages = int(lines.filter(QStringLiteral("ALSA lib")).size())
                                 + TAudDevices::instance()->alsaMessages() - alsa0;
        qInfo("%d idle channels on \"%s\" (input \"%s\"), %d outputs open, input %s, %d s: CPU %.1f %% of one core "
              "(GUI thread %.1f %%); underruns: %d reported by the toolkit's outputs, %d messages of the ALSA "
              "library; %d lines on standard error",
              Channels, qPrintable(TAudDevName::fromCfg(cfg.nameLen, cfg.name)),
              qPrintable(TAudDevName::fromCfg(inp.nameLen, inp.name)), open, aud.hasInput() ? "open" : "closed",
              Seconds, 100 * cpu, 100 * gui, underruns, alsaMessages, int(lines.size()));
        qInfo("  outputs: %s", qPrintable(played.join(QStringLiteral(", "))));
        qInfo("  frames the outputs took from their jitter buffers: %.0f/s in all", handed / seconds);
        qInfo("  threads (CPU, wake-ups a second): %s", qPrintable(rates.join(QStringLiteral("; "))));
        for (int i = 0; i < lines.size() && i < 3; ++i)
            qInfo("  standard error: %s", qPrintable(lines.at(i)));
        QCOMPARE(open, Channels);
    }
}

QTEST_MAIN(TestAudioBench)
#include "tst_audiobench.moc"
