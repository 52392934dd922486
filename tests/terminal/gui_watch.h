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
// every BeatMs and keeps the longest time between two beats (a hold inside
// a call as well as one between events), with the GUI thread's time on the
// CPU and waiting for one meanwhile (its schedstat): what is neither is a
// wait in a call. A thread of its own looks every LookMs for a hold that
// has not ended. Phases the test names; none: not counted (the fixture's
// own waits). Reported, never asserted on.
class TGuiWatch
{
public:
    static constexpr int BeatMs = 5;
    static constexpr int LookMs = 2;

    TGuiWatch() : gui(::gettid())
    {
        clock.start();
        prevBeat = clock.elapsed();
        lastBeat.store(prevBeat);
        prevSched = sched();
        beat.setInterval(BeatMs);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            std::lock_guard<std::mutex> lock(m);
            held();
        });
        beat.start();
        looker = std::thread([this] {
            while (!quit.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(LookMs));
                std::lock_guard<std::mutex> lock(m);
                const qint64 now = clock.elapsed() - lastBeat.load();
                Hold &h = longest[phaseName];
                if (!phaseName.empty() && now > h.ms)
                    h = {now, -1, -1}; // not ended yet
            }
        });
    }
    ~TGuiWatch()
    {
        quit.store(true);
        looker.join();
    }
    // Holds from now on count for that phase (nullptr: for none); the one
    // going on ends here, in the phase before.
    void phase(const char *name)
    {
        std::lock_guard<std::mutex> lock(m);
        held();
        phaseName = name ? name : "";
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
    // On the GUI thread, locked: the time since the last beat ends.
    void held()
    {
        const qint64 now = clock.elapsed();
        const Sched s = sched();
        if (!phaseName.empty()) {
            Hold &h = longest[phaseName];
            const qint64 gap = now - prevBeat;
            if (gap >= h.ms)
                h = {gap, (s.cpuNs - prevSched.cpuNs) / 1000000, (s.queueNs - prevSched.queueNs) / 1000000};
        }
        prevBeat = now;
        prevSched = s;
        lastBeat.store(now);
    }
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
    qint64 prevBeat = 0; // GUI thread
    Sched prevSched;     // GUI thread
    std::string phaseName;
    std::map<std::string, Hold> longest;
    std::thread looker;
};
