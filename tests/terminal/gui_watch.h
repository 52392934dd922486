#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The GUI thread's longest hold by phase: a timer on the GUI thread beats
// every BeatMs, a thread of its own looks every LookMs how long ago the last
// beat was. A hold inside a call (the GUI thread busy or waiting) counts as
// well as one between events. Phases the test names; none: not counted (the
// fixture's own waits). Reported, never asserted on.
class TGuiWatch
{
public:
    static const int BeatMs = 5;
    static const int LookMs = 2;

    TGuiWatch()
    {
        clock.start();
        beat.setInterval(BeatMs);
        QObject::connect(&beat, &QTimer::timeout, [this] { lastBeat.store(clock.elapsed()); });
        lastBeat.store(clock.elapsed());
        beat.start();
        looker = std::thread([this] {
            while (!quit.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(LookMs));
                const qint64 held = clock.elapsed() - lastBeat.load();
                std::lock_guard<std::mutex> lock(m);
                if (!phaseName.empty() && held > longest[phaseName])
                    longest[phaseName] = held;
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
        lastBeat.store(clock.elapsed());
        phaseName = name ? name : "";
    }
    // The longest hold seen in that phase, in ms (minus the beat's own interval).
    qint64 longestMs(const char *name)
    {
        std::lock_guard<std::mutex> lock(m);
        const auto it = longest.find(name);
        return it == longest.end() ? 0 : qMax<qint64>(0, it->second - BeatMs);
    }
    // Every phase and its longest hold, for the report.
    QByteArray report()
    {
        std::lock_guard<std::mutex> lock(m);
        QByteArray out;
        for (const auto &p : longest)
            out += QByteArray(p.first.c_str()) + ' ' + QByteArray::number(qMax<qint64>(0, p.second - BeatMs)) + " ms; ";
        return out;
    }

private:
    QElapsedTimer clock;
    QTimer beat;
    std::atomic<qint64> lastBeat{0};
    std::atomic<bool> quit{false};
    std::mutex m;
    std::string phaseName;
    std::map<std::string, qint64> longest;
    std::thread looker;
};
