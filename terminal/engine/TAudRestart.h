#pragma once

#include <QtGlobal>

// When an audio device that the engine opened has failed and when it is
// opened again. A device has failed when it reports an error state, or when
// it is watched and its progress count (frames pulled, bytes delivered) has
// not moved for StallMs: a stream the sound server dropped may still say it
// is active. A failure is said once and the device reopened at once; a
// reopen that gives no device, or a device that fails again within RetryMs
// of its last reopen, is tried again RetryMs after that reopen, and at once
// when the device list changes. It plays
// again once its count has moved for StallMs since it first moved after the
// reopen. Only a moving
// count is progress: a stall is found however far apart the looks are.
// A playing stream on the sound server, while its connection stands, is patient:
// the server may hold its deliveries for a second and then send what it
// held, so its stall is said at once and reopened only PatienceMs after
// the stall if its count has not moved again; a count that moves again and
// flows for StallMs is said back, no reopen made. An error state is no
// pause. Times are milliseconds of the engine's clock.
class TAudRestart
{
public:
    static const qint64 StallMs = 500;   // well above any buffer the windows allow
    // A stream just opened may pause this long: a sink left idle (a null
    // sink) plays a new stream's first data up to 2 s late.
    static const qint64 StartMs = 2500;
    static const qint64 RetryMs = 3000;  // between reopens of a failed device
    // A server's stream stalled this long since its stall is reopened; a
    // loaded server was seen to hold a recording for up to 1.3 s.
    static const qint64 PatienceMs = 2500;

    enum class Say { Nothing, Failed, Back };
    struct Step
    {
        bool reopen = false;
        Say say = Say::Nothing;
    };

    // The engine opened the device on new settings; its count stands at progress.
    void opened(qint64 nowMs, quint64 progress);
    // The engine closed it: nothing is watched until it opens one again.
    void closed();
    // The server moved its stream to another device: it may start there as
    // late as a new stream (an idle sink), so the start interval runs again.
    void moved(qint64 nowMs) { openedAt = nowMs; }
    // While the engine itself stops or starts the device its reports are not
    // failures. Holds nest: a step that holds the device inside one that
    // already does leaves it held.
    void hold(bool on) { held = on ? held + 1 : qMax(0, held - 1); }
    bool holding() const { return held > 0; }

    // A look at the device: its count and whether it reports an error state;
    // patient: its stream is on the sound server and the connection stands.
    Step check(qint64 nowMs, quint64 progress, bool errorState, bool patient = false);
    // The device list changed; listed: the device is in it.
    Step listChanged(qint64 nowMs, bool listed);
    // The outcome of the reopen a step asked for.
    void reopened(qint64 nowMs, bool ok, quint64 progress);
    // When the count last moved; when the device was opened or reopened.
    qint64 movedSince() const { return movedAt; }
    qint64 openedSince() const { return openedAt; }
    // When a failed device is tried next.
    qint64 nextTryAt() const
    {
        if (st != State::Paused)
            return triedAt + RetryMs;
        return tried ? qMax(stalledAt + PatienceMs, triedAt + RetryMs) : stalledAt + PatienceMs;
    }

    bool watching() const { return st == State::Playing || st == State::Reopened; }
    bool failed() const { return st == State::Failed || st == State::Reopened || st == State::Paused; }

private:
    // Paused: a patient device's stall said, its reopen not yet made.
    enum class State { Idle, Playing, Reopened, Failed, Paused };
    Step checkPaused(qint64 nowMs, quint64 progress, bool errorState, bool patient);
    Step fail(qint64 nowMs, bool sayIt);
    Step tryNow(qint64 nowMs);

    State st = State::Idle;
    int held = 0;
    quint64 count = 0;
    qint64 movedAt = 0;      // when the count last moved (or the device was opened)
    qint64 openedAt = 0;     // the opening or the last reopen
    qint64 triedAt = 0;      // the last reopen
    qint64 grewAt = -1;      // when the count first moved after the last reopen or pause
    qint64 stalledAt = 0;    // when a patient device's stall was found
    bool tried = false;      // a reopen was made since the device was opened
};
