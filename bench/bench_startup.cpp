// Start-up of the program to its shown main window, against a bare Qt main
// window under the same conditions: each run is a fresh process started from
// here, in a folder holding a Terminal.tcd of eight channels on 127.0.0.1
// with their audio on the devices of a private PulseAudio server, offscreen
// unless QT_QPA_PLATFORM says otherwise. Hand-run:
//   bench_startup [--benchmark_repetitions=N]    (K516_STARTUP_EACH=1: every run)
// The time runs from starting the process (bench_startup_program: the
// program's main; bench_startup_bare: a bare QMainWindow) until it reports
// its main window exposed and painted; the medians and their ratio are
// printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/TTermFile.h"
#include "link/TCrc16.h"
#include "link/TDevFile.h"
#include "terminal/engine/TAudDevName.h"
#include "tests/support/TNetTestSetup.h"
#include "tests/terminal/pulse_server.h"

namespace {

const char ShownLine[] = "shown\n";
const int ChildTimeoutMs = 30000;
const int Runs = 9;

QByteArray terminalFile(quint16 ctrlPort)
{
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    t.kind = TDevFile_KindTerminal;
    t.tag[0] = 0x30;
    t.tag[1] = 0x04;
    for (int n = 0; n < 8; ++n) {
        TTermNetCfg &c = t.net[n];
        c = TNetTestSetup::cfg(ctrlPort, QStringLiteral("Радио %1").arg(n + 1));
        c.flags &= quint8(~TTermNetCfg_AutoLocal); // 127.0.0.1 as the local address too
        TAudDevName::toCfg(QStringLiteral("testsink"), &t.out[n].nameLen, t.out[n].name);
        t.out[n].frames = 4;
    }
    TAudDevName::toCfg(QStringLiteral("testsink.monitor"), &t.inp.nameLen, t.inp.name);
    t.inp.coding = 11;
    t.inp.frames = 1;
    const TCrc16 crc;
    auto *bytes = reinterpret_cast<quint8 *>(&t);
    t.fileCrc = crc.crc16(bytes + 2, TTermFile_Size - 2);
    return QByteArray(reinterpret_cast<const char *>(&t), sizeof t);
}

struct Rig
{
    TPulseServer pulse;
    QTcpServer controller; // the channels' controller address: the kernel answers
    QTemporaryDir dir{QStringLiteral("/tmp/k516start-XXXXXX")};
    QTemporaryDir runtime{QStringLiteral("/tmp/k516start-run-XXXXXX")}; // mode 700
    QString bin; // folder of the child programs
    QString why;
    bool ready = false;
    std::map<std::string, std::vector<double>> ms;

    bool start()
    {
        if (qEnvironmentVariableIntValue("K516_STARTUP_KEEP") == 1) {
            // For profiling a child by hand: the folder stays.
            dir.setAutoRemove(false);
            std::fprintf(stderr, "folder: %s\n", qPrintable(dir.path()));
        }
        if (!pulse.start(&why))
            return false;
        if (!controller.listen(QHostAddress::LocalHost, 0)) {
            why = QStringLiteral("no loopback port for the controller");
            return false;
        }
        QFile f(dir.filePath(QStringLiteral("Terminal.tcd")));
        if (!f.open(QIODevice::WriteOnly) || f.write(terminalFile(controller.serverPort())) != TTermFile_Size) {
            why = QStringLiteral("cannot write ") + f.fileName();
            return false;
        }
        return true;
    }

    // Milliseconds from starting the child to its window shown; < 0 on failure.
    double run(const char *program, const char *arg)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment(); // PULSE_SERVER included
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        QStringList args;
        if (arg)
            args << QLatin1String(arg);
        p.start(bin + QLatin1Char('/') + QLatin1String(program), args);
        QByteArray out;
        while (!out.contains(ShownLine) && t.elapsed() < ChildTimeoutMs) {
            if (p.waitForReadyRead(5))
                out += p.readAllStandardOutput();
            else if (p.state() == QProcess::NotRunning)
                break;
        }
        const double elapsed = t.nsecsElapsed() / 1e6;
        p.waitForFinished(ChildTimeoutMs);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        return out.contains(ShownLine) ? elapsed : -1;
    }
};

Rig *rig = nullptr;

// The children of one round, started one after the other so that each round
// sees one machine load: the program, a bare QMainWindow of the program's
// size and one of the toolkit's default size (for reference).
struct Child
{
    const char *name;
    const char *program;
    const char *arg;
};
const Child children[] = {
    {"program", "bench_startup_program", nullptr},
    {"bare", "bench_startup_bare", nullptr},
    {"bare_default_size", "bench_startup_bare", "--default-size"},
};

void startup(benchmark::State &state)
{
    if (!rig->ready) {
        state.SkipWithError(qPrintable(QStringLiteral("no audio server or folder: ") + rig->why));
        return;
    }
    for (auto _ : state) {
        std::map<std::string, double> round;
        for (const Child &c : children) {
            const double ms = rig->run(c.program, c.arg);
            if (ms < 0) {
                state.SkipWithError((std::string(c.program) + " did not show its window").c_str());
                return;
            }
            round[c.name] = ms;
            rig->ms[c.name].push_back(ms);
            if (qEnvironmentVariableIntValue("K516_STARTUP_EACH") == 1)
                std::fprintf(stderr, "%s %.1f ms\n", c.name, ms);
        }
        state.SetIterationTime(round["program"] / 1000);
        for (const auto &m : round)
            state.counters[m.first + "_ms"] = m.second;
        state.counters["ratio"] = round["program"] / round["bare"];
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Rig r;
    r.bin = QCoreApplication::applicationDirPath();
    r.ready = r.start();
    rig = &r;
    benchmark::RegisterBenchmark("startup/program_against_bare", startup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->ReportAggregatesOnly(true);
    // Several rounds unless the command line asks for another number.
    std::vector<char *> args(argv, argv + argc);
    std::string rounds = "--benchmark_repetitions=" + std::to_string(Runs);
    bool given = false;
    for (char *a : args)
        given = given || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    if (!given)
        args.push_back(&rounds[0]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double program = median(r.ms["program"]), bare = median(r.ms["bare"]);
    if (program > 0 && bare > 0)
        std::printf("start-up medians of %zu rounds: program %.1f ms, bare main window %.1f ms (%.1f ms at the "
                    "toolkit's default size), ratio %.2f\n",
                    r.ms["program"].size(), program, bare, median(r.ms["bare_default_size"]), program / bare);
    rig = nullptr;
    return 0;
}
