#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

// The GUI thread's longest hold by phase: a timer on the GUI thread beats
// every BeatMs, a thread of its own looks every LookMs how long ago the last
// beat was. A hold inside a call (the GUI thread busy or waiting) counts as
// well as one between events. Phases the test names; none: not counted (the
// fixture's own waits). Reported, never asserted on. With the longest hold
// of each phase its share on the CPU and waiting for one (the GUI thread's
// schedstat): what is neither is a wait in a call.
class TGuiWatch
{
public:
    static constexpr int BeatMs = 5;
    static constexpr int LookMs = 2;

    TGuiWatch() : gui(::gettid())
    {
        clock.start();
        beat.setInterval(BeatMs);
        QObject::connect(&beat, &QTimer::timeout, [this] { lastBeat.store(clock.elapsed()); });
        lastBeat.store(clock.elapsed());
        beat.start();
        looker = std::thread([this] {
            Sched atBeat = sched();
            qint64 beatSeen = lastBeat.load();
            int phaseSeen = 0;
            while (!quit.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(LookMs));
                const qint64 beatNow = lastBeat.load();
                std::lock_guard<std::mutex> lock(m);
                if (phaseName.empty() || phaseSeen != phases) {
                    // A new phase counts from its start.
                    phaseSeen = phases;
                    beatSeen = beatNow;
                    atBeat = sched();
                    continue;
                }
                Hold &h = longest[phaseName];
                if (beatNow != beatSeen) {
                    // A hold ended: the thread's schedstat is current once it ran again.
                    const Sched now = sched();
                    const qint64 gap = beatNow - beatSeen;
                    if (gap > h.ms)
                        h = {gap, (now.cpuNs - atBeat.cpuNs) / 1000000, (now.queueNs - atBeat.queueNs) / 1000000};
                    beatSeen = beatNow;
                    atBeat = now;
                } else if (clock.elapsed() - beatNow > h.ms) {
                    h = {clock.elapsed() - beatNow, -1, -1}; // still held
                }
            }
        });
    }
    ~TGuiWatch()
    {
        quit.store(true);
        looker.join();
    }
    // Holds from now on count for that phase (nullptr: for none).
    void phase(const char *name)
    {
        std::lock_guard<std::mutex> lock(m);
        lastBeat.store(clock.elapsed()); // a beat: the fixture's time before is not counted
        phaseName = name ? name : "";
        ++phases;
    }
    // Every phase and its longest hold (minus the beat's own interval), for the report.
    QByteArray report()
    {
        std::lock_guard<std::mutex> lock(m);
        QByteArray out;
        for (const auto &p : longest)
            if (!p.first.empty())
                out += QByteArray(p.first.c_str()) + ' ' + QByteArray::number(qMax<qint64>(0, p.second.ms - BeatMs))
                    + " ms (on the CPU " + QByteArray::number(p.second.cpuMs) + ", waiting for it "
                    + QByteArray::number(p.second.queueMs) + "); ";
        return out;
    }

private:
    struct Sched
    {
        qint64 cpuNs = 0, queueNs = 0;
    };
    struct Hold
    {
        qint64 ms = 0, cpuMs = 0, queueMs = 0;
    };
    Sched sched() const
    {
        Sched s;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(gui));
        if (FILE *f = std::fopen(path, "r")) {
            long long cpu = 0, queue = 0;
            if (std::fscanf(f, "%lld %lld", &cpu, &queue) == 2)
                s = {cpu, queue};
            std::fclose(f);
        }
        return s;
    }
    pid_t gui;
    QElapsedTimer clock;
    QTimer beat;
    std::atomic<qint64> lastBeat{0};
    std::atomic<bool> quit{false};
    std::mutex m;
    std::string phaseName;
    int phases = 0; // phases begun
    std::map<std::string, Hold> longest;
    std::thread looker;
};
