#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine_devices.h"
#include "gui_watch.h"
#include "pulse_server.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TAudServer.h"

// The engine's start and its join of a real sound server, each row in a
// process of its own (the server connection and the device lists are the
// process's): started while pipewire-pulse is stopped, started with no
// server, and the join with the stored input and output missing on ALSA and
// on the server, their devices loaded later. Each of these checks that the
// start did not wait for the server, that the toolkit's PulseAudio plugin
// never loaded, one client connection of the process and no thread besides
// the connection's loop once it answers; it reports the GUI thread's longest
// hold by phase. Three last rows hold ALSA's list back: one makes a new
// configuration meanwhile, one hands the stored devices over, one hands
// them over and starts the server, which answers first. probe (by
// hand, K516_PROBE=pulse|pipewire|frozen|none) reports the holds at the
// start, the join and each server event.
class TestAudStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rows_data();
    void rows();
    // The rows, each run by rows() in a child process.
    void frozenStart();
    void noServerStart();
    void joinMissing();
    void newConfigWhileAlsaLists();
    void handedOverWhileAlsaLists();
    void answeredWhileAlsaLists();
    void probe();
};

namespace {
const char ChildEnv[] = "K516_START_CHILD";
const int ChildBoundMs = 120000;
// How long the stopped server stays stopped while the engine starts.
const int StoppedMs = 4000;

bool inChild()
{
    return qEnvironmentVariableIsSet(ChildEnv);
}

QStringList threadNames()
{
    QStringList out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t) + QStringLiteral("/comm"));
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromLocal8Bit(f.readAll().trimmed());
    }
    return out;
}

// The toolkit's PulseAudio plugin mapped into this process.
bool toolkitPulsePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqtmedia_pulse");
}

// Lets a stopped server go on after StoppedMs, or when released sooner.
class Thaw
{
public:
    explicit Thaw(TPulseServer &server)
        : worker([this, &server] {
              std::unique_lock<std::mutex> lock(m);
              cv.wait_for(lock, std::chrono::milliseconds(StoppedMs), [this] { return released; });
              server.freeze(false);
              continued.store(true);
          })
    {
    }
    ~Thaw() { release(); }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            released = true;
        }
        cv.notify_all();
        if (worker.joinable())
            worker.join();
    }
    std::atomic<bool> continued{false};

private:
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    std::thread worker;
};

// The structure once the server has answered and the engine plays: one
// client connection of this process, the threads as before the start plus
// the connection's loop, none of the toolkit's PulseAudio plugin.
void checkOneClient(TPulseServer &server, const QStringList &before)
{
    // ALSA's listing ends once the server answers its configuration's hook.
    QStringList want = before + QStringList{QStringLiteral("k516-pulse")};
    want.sort();
    auto sorted = [] {
        QStringList now = threadNames();
        now.sort();
        return now;
    };
    QElapsedTimer t;
    t.start();
    while (sorted() != want && t.elapsed() < 10000)
        QTest::qWait(20);
    QCOMPARE(sorted(), want);
    QVERIFY(!toolkitPulsePluginLoaded());
    QCOMPARE(server.clientPids().count(qint64(::getpid())), 1);
}

// In the child: the server's folder, no server yet; the fixture's processes
// run once, so that the threads are as they will be later.
bool preparedAbsent(TPulseServer &server, QString *why)
{
    if (!server.prepare(why))
        return false;
    server.pactl({QStringLiteral("info")});
    return true;
}

std::unique_ptr<TEngineDevices> startEngine()
{
    return std::make_unique<TEngineDevices>(QStringLiteral("testsink"), QStringLiteral("testsink.monitor"));
}

// In the child, the engine started with no server: the server's folder
// (preparedAbsent), then the watch on, the threads before the engine, the
// engine started in the phase "start".
struct StartedWithoutServer
{
    TPulseServer server;
    QString why;
    std::unique_ptr<TGuiWatch> watch;
    QStringList before;
    std::unique_ptr<TEngineDevices> e;
    // False, with why, where the server cannot start here.
    bool start()
    {
        if (!preparedAbsent(server, &why))
            return false;
        watch = std::make_unique<TGuiWatch>();
        before = threadNames();
        watch->phase("start");
        e = startEngine();
        return true;
    }
};

// ALSA's configuration read from a pipe not yet written: ALSA's listing
// waits on it until release().
struct HeldAlsaConfig
{
    QTemporaryDir dir;
    QByteArray text;
    QByteArray pipe;
    HeldAlsaConfig()
    {
        QFile conf(QStringLiteral("/usr/share/alsa/alsa.conf"));
        if (conf.open(QIODevice::ReadOnly))
            text = conf.readAll();
    }
    ~HeldAlsaConfig() { qunsetenv("ALSA_CONFIG_PATH"); }
    bool hold()
    {
        pipe = QFile::encodeName(dir.filePath(QStringLiteral("alsa.conf")));
        if (::mkfifo(pipe.constData(), 0600) != 0)
            return false;
        qputenv("ALSA_CONFIG_PATH", pipe);
        return true;
    }
    // Writes the text with extra appended; later reads find it in a file.
    // Empty, or what went wrong.
    QByteArray release(const QByteArray &extra = {})
    {
        // The listing reads the pipe once it has opened it.
        int fd = -1;
        QElapsedTimer t;
        t.start();
        while ((fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK)) < 0 && t.elapsed() < 10000)
            QTest::qWait(10);
        if (fd < 0)
            return "ALSA's listing never opened its configuration";
        ::fcntl(fd, F_SETFL, 0);
        text += extra;
        QFile later(dir.filePath(QStringLiteral("later.conf")));
        if (!later.open(QIODevice::WriteOnly) || later.write(text) != text.size())
            return "no file for the later reads";
        later.close();
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(later.fileName()));
        const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
        ::close(fd);
        return written ? QByteArray() : "the configuration was not written whole";
    }
};

// In the child, no server (preparedAbsent) and ALSA's configuration to hold.
struct NoServerAlsaHeld
{
    TPulseServer server;
    HeldAlsaConfig alsa;
    QString why;
    // False, with why, where the server cannot start here.
    bool prepared() { return preparedAbsent(server, &why); }
};
} // namespace

// A row on NoServerAlsaHeld f: skipped where it cannot run (failed under
// CI=true where the server cannot start); ALSA's configuration held from here.
#define K516_HOLD_ALSA(f)                                                                                    \
    do {                                                                                                     \
        if (!(f).prepared())                                                                                 \
            K516_SKIP_NO_SERVER((f).why);                                                                    \
        if ((f).alsa.text.isEmpty())                                                                         \
            QSKIP("no ALSA configuration to hold");                                                          \
        QVERIFY((f).alsa.hold());                                                                            \
    } while (false)

void TestAudStart::init()
{
    // The rows run by rows() in a child process each, only there.
    const QByteArray f = QTest::currentTestFunction();
    if (!inChild() && f != "rows" && f != "probe")
        QSKIP("run by rows()");
}

void TestAudStart::rows_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("started while pipewire-pulse is stopped") << QStringLiteral("frozenStart");
    QTest::newRow("started without a server") << QStringLiteral("noServerStart");
    QTest::newRow("joined with the devices missing, loaded later") << QStringLiteral("joinMissing");
    QTest::newRow("a new configuration while ALSA lists") << QStringLiteral("newConfigWhileAlsaLists");
    QTest::newRow("stored devices handed over while ALSA lists") << QStringLiteral("handedOverWhileAlsaLists");
    QTest::newRow("the server answering while ALSA lists") << QStringLiteral("answeredWhileAlsaLists");
}

void TestAudStart::rows()
{
    QFETCH(QString, function);
    if (inChild())
        QSKIP("the rows run in their own processes");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(ChildEnv), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    const bool ended = child.waitForFinished(ChildBoundMs);
    if (!ended)
        child.kill();
    const QByteArray out = child.readAll();
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("QINFO") || line.startsWith("SKIP") || line.startsWith("FAIL") || line.contains("Loc:"))
            qInfo("%s", line.constData());
    if (out.contains("SKIP   : TestAudStart::" + function.toLatin1()))
        QSKIP("the child skipped (see above)");
    QVERIFY2(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
}

// Started while pipewire-pulse is stopped: the start does not wait for it,
// and once it goes on the engine joins it with one connection.
void TestAudStart::frozenStart()
{
    TPulseServer server{TPulseServer::Kind::PipeWire};
    QString why;
    if (!server.start(&why))
        K516_SKIP_NO_SERVER(why);
    TGuiWatch watch;
    const QStringList before = threadNames();
    server.freeze(true);
    Thaw thaw(server);
    watch.phase("start");
    std::unique_ptr<TEngineDevices> e = startEngine();
    const bool freeWhileStopped = !thaw.continued.load();
    watch.phase("while stopped");
    QTest::qWait(500);
    watch.phase(nullptr);
    thaw.release();
    server.startRecorder();
    watch.phase("join");
    QVERIFY2(e->flowing(15000), e->lines().join(QLatin1Char('\n')).toUtf8().constData());
    watch.phase(nullptr);
    qInfo("GUI thread's longest hold: %s", watch.report().constData());
    QVERIFY2(freeWhileStopped, "the start waited for the stopped server");
    checkOneClient(server, before);
}

// Started without a server: ALSA's devices listed without the toolkit's
// plugins; once a server starts, joined with one connection.
void TestAudStart::noServerStart()
{
    StartedWithoutServer f;
    if (!f.start())
        K516_SKIP_NO_SERVER(f.why);
    f.watch->phase("no server");
    QVERIFY(f.e->said("не отвечает", 1));
    QTRY_VERIFY(TAudDevices::instance()->hasList());
    QVERIFY(!toolkitPulsePluginLoaded());
    f.watch->phase(nullptr);
    QVERIFY2(f.server.startDaemon(&f.why), qPrintable(f.why));
    f.server.startRecorder();
    f.watch->phase("join");
    QVERIFY2(f.e->flowing(15000), f.e->lines().join(QLatin1Char('\n')).toUtf8().constData());
    f.watch->phase(nullptr);
    qInfo("GUI thread's longest hold: %s", f.watch->report().constData());
    checkOneClient(f.server, f.before);
}

// Stored devices missing on ALSA and on the server when it joins: said
// missing once each; once loaded they open, and are said working once.
void TestAudStart::joinMissing()
{
    StartedWithoutServer f;
    if (!f.start())
        K516_SKIP_NO_SERVER(f.why);
    auto lines = [&f] { return f.e->lines().join(QLatin1Char('\n')).toUtf8(); };
    QVERIFY2(f.e->said("не найдено", 2), lines().constData());
    f.watch->phase(nullptr);
    QVERIFY2(f.server.startDaemon(&f.why, QStringLiteral("other")), qPrintable(f.why));
    f.watch->phase("join");
    QVERIFY2(f.e->said("Звук: PulseAudio, устройств", 1), lines().constData());
    QTest::qWait(TAudSupervisor::CheckMs * 3);
    QVERIFY(!f.e->aud.hasOutput(0));
    QVERIFY(!f.e->aud.hasInput());
    f.watch->phase(nullptr);
    QVERIFY(f.server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=testsink")}));
    f.server.startRecorder();
    f.watch->phase("devices loaded");
    QVERIFY2(f.e->flowing(15000), lines().constData());
    QVERIFY2(f.e->said("вывод канала 1 («testsink») снова работает", 1), lines().constData());
    QVERIFY2(f.e->said("ввод микрофона («testsink.monitor») снова работает", 1), lines().constData());
    f.watch->phase(nullptr);
    QCOMPARE(f.e->count("не найдено"), 2);
    QCOMPARE(f.e->count("остановлен"), 0);
    QCOMPARE(f.server.streamsOn(QStringLiteral("sink-inputs")),
             f.server.indexOf(QStringLiteral("sinks"), QStringLiteral("testsink")));
    QVERIFY(f.server.streamsOn(QStringLiteral("source-outputs")).split(QLatin1Char(','))
                .contains(f.server.indexOf(QStringLiteral("sources"), QStringLiteral("testsink.monitor"))));
    qInfo("GUI thread's longest hold: %s", f.watch->report().constData());
    checkOneClient(f.server, f.before);
}

// A new configuration made while ALSA's list is on its way (its
// configuration read from a pipe not yet written) names ALSA's default, the
// first of the list once it comes.
void TestAudStart::newConfigWhileAlsaLists()
{
    NoServerAlsaHeld f;
    K516_HOLD_ALSA(f);
    TAudOutCfg made{};
    TAudDevName::toCfgFirst(QAudio::AudioOutput, &made.nameLen, made.name);
    QVERIFY2(!TAudDevices::instance()->hasList(), "ALSA listed while its configuration was held");
    const QByteArray failed = f.alsa.release();
    QVERIFY2(failed.isEmpty(), failed.constData());
    QTRY_VERIFY_WITH_TIMEOUT(TAudDevices::instance()->hasList(), 10000);
    QCOMPARE(TAudDevName::fromCfg(made.nameLen, made.name), TAudDevList::AlsaDefault);
    QCOMPARE(TAudDevName::devices(QAudio::AudioOutput).value(0), TAudDevList::AlsaDefault);
}

// With no server, the stored output and input handed over while ALSA's list
// is late (on a device of ALSA's null plugin the list brings): not said
// missing; once the list comes they open, and are not said back.
void TestAudStart::handedOverWhileAlsaLists()
{
    NoServerAlsaHeld f;
    K516_HOLD_ALSA(f);
    TEngineDevices e(QStringLiteral("k516null"), QStringLiteral("k516null"));
    auto lines = [&e] { return e.lines().join(QLatin1Char('\n')).toUtf8(); };
    QVERIFY2(!TAudDevices::instance()->hasList(), "ALSA listed while its configuration was held");
    QVERIFY2(e.count("не найдено") == 0, lines().constData());
    const QByteArray failed = f.alsa.release("pcm.k516null { type null hint.description \"k516\" }\n");
    QVERIFY2(failed.isEmpty(), failed.constData());
    QTRY_VERIFY_WITH_TIMEOUT(TAudDevices::instance()->hasList(), 10000);
    QVERIFY2(e.flowing(), lines().constData());
    QTest::qWait(TAudSupervisor::CheckMs * 3);
    QVERIFY2(e.count("не найдено") == 0 && e.count("снова работает") == 0, lines().constData());
}

// With no server, the stored output and input handed over while ALSA's
// first list is late, and the server answering before it comes: the stored
// devices open there once it answers and their frames flow, with one
// connection; ALSA's list, when it comes, changes nothing.
void TestAudStart::answeredWhileAlsaLists()
{
    NoServerAlsaHeld f;
    K516_HOLD_ALSA(f);
    std::unique_ptr<TEngineDevices> e = startEngine();
    auto lines = [&e] { return e->lines().join(QLatin1Char('\n')).toUtf8(); };
    QVERIFY2(!TAudDevices::instance()->hasList(), "ALSA listed while its configuration was held");
    QVERIFY2(f.server.startDaemon(&f.why), qPrintable(f.why));
    f.server.startRecorder();
    QVERIFY2(e->flowing(15000), lines().constData());
    QVERIFY(TAudDevices::instance()->onServer());
    const QByteArray failed = f.alsa.release();
    QVERIFY2(failed.isEmpty(), failed.constData());
    QTest::qWait(TAudSupervisor::CheckMs * 3);
    QVERIFY2(e->flowing(), lines().constData());
    QVERIFY(TAudDevices::instance()->onServer());
    QVERIFY2(e->count("звук через него начнётся") == 1 && e->count("Звук: PulseAudio, устройств") == 1,
             lines().constData());
    QVERIFY2(e->count("не найдено") == 0 && e->count("остановлен") == 0, lines().constData());
    QCOMPARE(f.server.clientPids().count(qint64(::getpid())), 1);
}

// By hand: K516_PROBE=pulse|pipewire|frozen|none. The GUI thread's longest
// hold at the start, the join and each server event.
void TestAudStart::probe()
{
    const QByteArray mode = qgetenv("K516_PROBE");
    if (mode.isEmpty())
        QSKIP("a probe by hand: K516_PROBE=pulse|pipewire|frozen|none");
    TPulseServer server{mode == "pulse" || mode == "none" ? TPulseServer::Kind::Pulse : TPulseServer::Kind::PipeWire};
    QString why;
    if (mode == "none" ? !server.prepare(&why) : !server.start(&why))
        QSKIP(qPrintable(why));
    TGuiWatch watch;
    // No engine yet: the machine's own share of the holds.
    watch.phase("no engine");
    QTest::qWait(3000);
    watch.phase(nullptr);
    std::unique_ptr<Thaw> thaw;
    if (mode == "frozen") {
        server.freeze(true);
        thaw.reset(new Thaw(server));
    }
    QElapsedTimer t;
    t.start();
    watch.phase("start");
    std::unique_ptr<TEngineDevices> e = startEngine();
    const qint64 startCall = t.elapsed();
    QTest::qWait(1000);
    watch.phase(nullptr);
    if (mode == "none") {
        QVERIFY2(server.startDaemon(&why), qPrintable(why));
        server.startRecorder();
    }
    if (thaw)
        thaw->release();
    watch.phase("join");
    QVERIFY2(e->flowing(15000), e->lines().join(QLatin1Char('\n')).toUtf8().constData());
    watch.phase(nullptr);
    // Playing, no event: the machine's own share of the holds.
    watch.phase("playing, no event");
    QTest::qWait(3000);
    watch.phase(nullptr);
    // The server's events, each settled before the next.
    server.kill();
    watch.phase("killed");
    QTest::qWait(2000);
    watch.phase(nullptr);
    QVERIFY2(server.startDaemon(&why), qPrintable(why));
    server.startRecorder();
    watch.phase("back");
    QVERIFY(e->flowing(15000));
    watch.phase(nullptr);
    server.freeze(true);
    watch.phase("stopped 5 s");
    QTest::qWait(5000);
    watch.phase(nullptr);
    server.freeze(false);
    watch.phase("continued");
    QVERIFY(e->flowing(15000));
    watch.phase(nullptr);
    const QString sink = server.moduleWith(QStringLiteral("sink_name=testsink"));
    server.pactl({QStringLiteral("unload-module"), sink});
    watch.phase("sink unloaded");
    QTest::qWait(2000);
    watch.phase(nullptr);
    server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                  QStringLiteral("sink_name=testsink")});
    server.startRecorder();
    watch.phase("sink loaded");
    QVERIFY(e->flowing(15000));
    watch.phase(nullptr);
    qInfo("%s: the start's call %lld ms; GUI thread's longest hold: %s", mode.constData(), startCall,
          watch.report().constData());
}

QTEST_GUILESS_MAIN(TestAudStart)
#include "tst_audstart.moc"
