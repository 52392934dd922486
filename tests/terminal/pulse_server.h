#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

// A private PulseAudio daemon with one null sink "testsink" (its monitor is
// the input "testsink.monitor"), started for one test program and stopped by
// its PID. A recorder stays attached so the idle sink does not render late.
class TPulseServer
{
public:
    ~TPulseServer() { stop(); }

    // Starts the daemon and points this process's audio clients at it.
    // Must run before the first use of the toolkit's audio classes.
    bool start(QString *why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (daemon.isEmpty() || pactl.isEmpty() || parec.isEmpty()) {
            *why = QStringLiteral("pulseaudio, pactl or parec not installed (Debian pulseaudio, pulseaudio-utils)");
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

        if (!startDaemon(why))
            return false;
        startRecorder();
        qputenv("PULSE_SERVER", server.toLocal8Bit());
        return true;
    }

    // Starts the daemon (again, after kill()) in the same folder.
    bool startDaemon(QString *why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        const QString base = dir.path();
        const QString runtime = base + QStringLiteral("/run/pulse");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--use-pid-file=yes"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                         QStringLiteral("--log-target=file:") + base + QStringLiteral("/pulse.log"),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0"),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=testsink rate=48000")});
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
        recorder.setStandardOutputFile(QProcess::nullDevice());
        recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                       {QStringLiteral("-d"), QStringLiteral("testsink.monitor"), QStringLiteral("--rate=8000"),
                        QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"), QStringLiteral("--raw"),
                        QStringLiteral("--latency-msec=20")});
        recorder.waitForStarted(StartMs);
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
    }

private:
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
