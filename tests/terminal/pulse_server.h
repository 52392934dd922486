#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

// A row whose sound server cannot start here (why: what is missing) is
// skipped, but fails under CI=true, where a skip would pass unseen.
#define K516_SKIP_NO_SERVER(why)                                                                             \
    do {                                                                                                     \
        if (qgetenv("CI") == "true")                                                                         \
            QFAIL(qPrintable(QStringLiteral("the sound server cannot start under CI: ") + (why)));           \
        QSKIP(qPrintable(why));                                                                              \
    } while (false)

// A private sound server with one null sink "testsink" (its monitor is the
// input "testsink.monitor"), started for one test program and stopped by
// its PID: a PulseAudio daemon, or PipeWire's PulseAudio server (on its own
// PipeWire, session manager and session bus, which stay while it is killed
// and started again). A recorder stays attached so the idle sink does not
// render late, and keeps what it hears. Both listen on the same socket in
// the one folder.
class TPulseServer
{
public:
    enum class Kind { Pulse, PipeWire };
    explicit TPulseServer(Kind kind = Kind::Pulse) : kind(kind) {}
    ~TPulseServer() { stop(); }
    Kind serverKind() const { return kind; }

    // Starts the daemon and points this process's audio clients at it.
    // Must run before the first use of the toolkit's audio classes.
    bool start(QString *why)
    {
        if (!prepare(why))
            return false;
        if (!startDaemon(why))
            return false;
        startRecorder();
        return true;
    }

    // The folder and this process's clients pointed at it; no server yet.
    bool prepare(QString *why)
    {
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        const QStringList daemons = kind == Kind::Pulse
            ? QStringList{QStringLiteral("pulseaudio")}
            : QStringList{QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pipewire-pulse"),
                          QStringLiteral("dbus-daemon")};
        for (const QString &d : daemons)
            if (QStandardPaths::findExecutable(d).isEmpty()) {
                *why = d + QStringLiteral(" not installed (Debian pulseaudio, or pipewire pipewire-pulse wireplumber dbus)");
                return false;
            }
        if (pactl.isEmpty() || parec.isEmpty()) {
            *why = QStringLiteral("pactl or parec not installed (Debian pulseaudio-utils)");
            return false;
        }
        if (!dir.isValid()) {
            *why = QStringLiteral("no temporary folder for the audio server");
            return false;
        }
        const QString base = dir.path();
        for (const char *sub : {"run", "run/pulse", "state", "home"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(base + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
        const QString runtime = base + QStringLiteral("/run/pulse");
        server = QStringLiteral("unix:") + runtime + QStringLiteral("/native");
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("/run"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
        env.insert(QStringLiteral("PULSE_STATE_PATH"), base + QStringLiteral("/state"));
        env.insert(QStringLiteral("PULSE_COOKIE"), base + QStringLiteral("/state/cookie"));
        env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        if (kind == Kind::PipeWire) {
            for (const char *sub : {"config", "xstate", "data"})
                QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
            env.remove(QStringLiteral("PULSE_RUNTIME_PATH"));
            env.remove(QStringLiteral("PULSE_STATE_PATH"));
            env.remove(QStringLiteral("PULSE_COOKIE"));
            env.remove(QStringLiteral("DISPLAY"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
            env.insert(QStringLiteral("XDG_STATE_HOME"), base + QStringLiteral("/xstate"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + base
                                                                        + QStringLiteral("/run/bus"));
        }
        qputenv("PULSE_SERVER", server.toLocal8Bit());
        return true;
    }

    // Starts the server (again, after kill()) in the same folder with one
    // null sink of that name (none: no device at all).
    bool startDaemon(QString *why, const QString &sink = QStringLiteral("testsink"))
    {
        if (kind == Kind::PipeWire)
            return startPipeWire(why, sink);
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        const QString base = dir.path();
        const QString runtime = base + QStringLiteral("/run/pulse");
        QProcess p;
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--use-pid-file=yes"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                         QStringLiteral("--log-target=file:") + base + QStringLiteral("/pulse.log"),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0")};
        if (!sink.isEmpty())
            args << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=%1 rate=48000").arg(sink);
        p.start(daemon, args);
        if (!p.waitForFinished(StartMs) || p.exitCode() != 0) {
            *why = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        QFile pidFile(runtime + QStringLiteral("/pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            pid = pidFile.readAll().trimmed().toLongLong();
        QElapsedTimer t;
        t.start();
        bool up = false;
        while (!up && t.elapsed() < StartMs) {
            QProcess info;
            info.setProcessEnvironment(env);
            info.start(pactl, {QStringLiteral("info")});
            up = info.waitForFinished(StartMs) && info.exitCode() == 0;
            if (!up)
                QTest::qWait(100);
        }
        if (!up || pid <= 0) {
            *why = QStringLiteral("pulseaudio started but does not answer");
            stop();
            return false;
        }
        return true;
    }

    // The low-latency recorder on testsink.monitor (again, after the sink came back).
    void startRecorder()
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(StopMs);
        }
        recorder.setProcessEnvironment(env);
        recorder.setStandardOutputFile(recording());
        recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                       {QStringLiteral("-d"), QStringLiteral("testsink.monitor"), QStringLiteral("--rate=8000"),
                        QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"), QStringLiteral("--raw"),
                        QStringLiteral("--latency-msec=20")});
        recorder.waitForStarted(StartMs);
    }

    // What the recorder heard on testsink.monitor since it was last started
    // (8000 Hz mono, 16-bit), from that sample on.
    QVector<qint16> recorded(qint64 from = 0) const
    {
        QFile f(recording());
        QVector<qint16> out;
        if (!f.open(QIODevice::ReadOnly) || !f.seek(2 * from))
            return out;
        const QByteArray b = f.readAll();
        out.resize(b.size() / 2);
        for (int i = 0; i < out.size(); ++i)
            out[i] = qint16(quint8(b[2 * i]) | (quint8(b[2 * i + 1]) << 8));
        return out;
    }

    // The samples the recorder has heard since it was last started.
    qint64 recordedSamples() const { return QFileInfo(recording()).size() / 2; }

    // Stops (SIGSTOP) or continues (SIGCONT) PipeWire's session manager
    // (nothing on PulseAudio). One ended and started again here links no
    // new stream, so it is only stopped.
    void signalSessionManager(int sig)
    {
        if (wireplumber.state() != QProcess::NotRunning)
            ::kill(pid_t(wireplumber.processId()), sig);
    }

    // Ends the daemon by its PID, as a crash or a restart of the sound
    // server would; the recorder ends with it.
    void kill()
    {
        stopDaemon(SIGKILL);
        if (recorder.state() != QProcess::NotRunning)
            recorder.waitForFinished(StopMs);
    }

    // The module index of the module loaded with that argument, or empty.
    QString moduleWith(const QString &argument)
    {
        QString list;
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &list);
        for (const QString &line : list.split(QLatin1Char('\n')))
            if (line.contains(argument))
                return line.section(QLatin1Char('\t'), 0, 0);
        return QString();
    }

    // The indexes of the devices the sink inputs (or source outputs) play on.
    QString streamsOn(const QString &what)
    {
        QString s;
        pactl({QStringLiteral("list"), QStringLiteral("short"), what}, &s);
        QStringList devs;
        for (const QString &line : s.split(QLatin1Char('\n')))
            if (!line.isEmpty())
                devs << line.section(QLatin1Char('\t'), 1, 1);
        return devs.join(QLatin1Char(','));
    }

    // The index of the sink (or source) of that name.
    QString indexOf(const QString &what, const QString &name)
    {
        QString s;
        pactl({QStringLiteral("list"), QStringLiteral("short"), what}, &s);
        for (const QString &line : s.split(QLatin1Char('\n')))
            if (line.section(QLatin1Char('\t'), 1, 1) == name)
                return line.section(QLatin1Char('\t'), 0, 0);
        return QString();
    }

    // Runs pactl against the server; true when it succeeded (out: what it printed).
    bool pactl(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStandardPaths::findExecutable(QStringLiteral("pactl")), args);
        const bool ok = p.waitForFinished(StartMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        return ok;
    }

    void stop()
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(StopMs);
        }
        stopDaemon(SIGTERM);
        for (QProcess *p : {&wireplumber, &pipewire})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(StopMs))
                    p->kill();
                p->waitForFinished(StopMs);
            }
        if (dbusPid > 0) {
            ::kill(pid_t(dbusPid), SIGTERM);
            dbusPid = 0;
        }
    }

    // Stops the server where it stands (SIGSTOP: its socket still accepts,
    // nothing answers) or lets it go on (SIGCONT).
    void freeze(bool on)
    {
        if (pid > 0)
            ::kill(pid_t(pid), on ? SIGSTOP : SIGCONT);
    }

    // The sink inputs (or source outputs) of the clients of that process, by index.
    QStringList streamsOfProcess(const QString &what, qint64 processId)
    {
        QString list;
        pactl({QStringLiteral("list"), QStringLiteral("clients")}, &list);
        QStringList ours;
        QString client;
        const QString key = QStringLiteral("application.process.id = \"");
        for (QString line : list.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QLatin1String("Client #")))
                client = line.mid(8);
            else if (line.startsWith(key) && line.mid(key.size()).chopped(1).toLongLong() == processId)
                ours << client;
        }
        QString streams;
        pactl({QStringLiteral("list"), QStringLiteral("short"), what}, &streams);
        QStringList out;
        for (const QString &line : streams.split(QLatin1Char('\n')))
            if (!line.isEmpty() && ours.contains(line.section(QLatin1Char('\t'), 2, 2)))
                out << line.section(QLatin1Char('\t'), 0, 0);
        return out;
    }

    // The PIDs of the server's clients (pactl list clients).
    QList<qint64> clientPids()
    {
        QString list;
        pactl({QStringLiteral("list"), QStringLiteral("clients")}, &list);
        QList<qint64> out;
        const QString key = QStringLiteral("application.process.id = \"");
        for (QString line : list.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(key))
                out << line.mid(key.size()).chopped(1).toLongLong();
        }
        return out;
    }

private:
    QString recording() const { return dir.path() + QStringLiteral("/monitor.raw"); }

    // PipeWire and its session manager once, then its PulseAudio server.
    bool startPipeWire(QString *why, const QString &sink)
    {
        const QString base = dir.path();
        if (dbusPid <= 0) {
            QProcess bus;
            bus.setProcessEnvironment(env);
            bus.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                      {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-pid"),
                       QStringLiteral("--address=unix:path=") + base + QStringLiteral("/run/bus")});
            if (!bus.waitForFinished(StartMs) || bus.exitCode() != 0) {
                *why = QStringLiteral("dbus-daemon did not start");
                return false;
            }
            dbusPid = bus.readAllStandardOutput().trimmed().toLongLong();
        }
        if (pipewire.state() == QProcess::NotRunning) {
            pipewire.setProcessEnvironment(env);
            pipewire.setStandardOutputFile(base + QStringLiteral("/pipewire.log"));
            pipewire.setStandardErrorFile(base + QStringLiteral("/pipewire.log"));
            pipewire.start(QStandardPaths::findExecutable(QStringLiteral("pipewire")), QStringList());
            if (!waitFor([&] { return QFile::exists(base + QStringLiteral("/run/pipewire-0")); })) {
                *why = QStringLiteral("pipewire did not start");
                return false;
            }
            wireplumber.setProcessEnvironment(env);
            wireplumber.setStandardOutputFile(base + QStringLiteral("/wireplumber.log"));
            wireplumber.setStandardErrorFile(base + QStringLiteral("/wireplumber.log"));
            wireplumber.start(QStandardPaths::findExecutable(QStringLiteral("wireplumber")), QStringList());
        }
        QProcess pulse;
        pulse.setProgram(QStandardPaths::findExecutable(QStringLiteral("pipewire-pulse")));
        pulse.setProcessEnvironment(env);
        pulse.setStandardOutputFile(base + QStringLiteral("/pipewire-pulse.log"), QIODevice::Append);
        pulse.setStandardErrorFile(base + QStringLiteral("/pipewire-pulse.log"), QIODevice::Append);
        qint64 started = 0;
        if (!pulse.startDetached(&started)) {
            *why = QStringLiteral("pipewire-pulse did not start");
            return false;
        }
        if (!waitFor([&] { return pactl({QStringLiteral("info")}); })) {
            *why = QStringLiteral("pipewire-pulse started but does not answer");
            return false;
        }
        pid = started;
        // Its null sinks go with it; an always-present sink would take the streams of the only one.
        pactl({QStringLiteral("unload-module"), QStringLiteral("module-always-sink")});
        if (sink.isEmpty())
            return true;
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + sink});
        return waitFor([&] {
            QString sinks;
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &sinks);
            return sinks.contains(sink);
        });
    }

    template <class Cond> static bool waitFor(Cond cond)
    {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > StartMs)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    void stopDaemon(int sig)
    {
        if (pid <= 0)
            return;
        ::kill(pid_t(pid), sig);
        QElapsedTimer t;
        t.start();
        while (::kill(pid_t(pid), 0) == 0 && t.elapsed() < StopMs)
            QTest::qWait(50);
        if (::kill(pid_t(pid), 0) == 0)
            ::kill(pid_t(pid), SIGKILL);
        pid = 0;
    }


    static const int StartMs = 5000;
    static const int StopMs = 3000;
    QTemporaryDir dir{QStringLiteral("/tmp/k516pa-XXXXXX")};
    QProcessEnvironment env;
    QString server;
    QProcess recorder;
    qint64 pid = 0;
    Kind kind;
    QProcess pipewire;
    QProcess wireplumber;
    qint64 dbusPid = 0;
};

// The engine's stream format: 8000 Hz, mono, signed 16-bit little-endian.
inline QAudioFormat pcmFormat()
{
    QAudioFormat f;
    f.setSampleRate(8000);
    f.setChannelCount(1);
    f.setSampleSize(16);
    f.setCodec(QStringLiteral("audio/pcm"));
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setSampleType(QAudioFormat::SignedInt);
    return f;
}

// The server's device of that name, or a null one.
inline QAudioDeviceInfo audioDevice(QAudio::Mode mode, const QString &name)
{
    for (const QAudioDeviceInfo &d : QAudioDeviceInfo::availableDevices(mode))
        if (d.deviceName() == name)
            return d;
    return QAudioDeviceInfo();
}
