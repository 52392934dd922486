/*
 * Decides when a device counts as failed and when to reopen it, without touching the device. The
 * caller passes in the time and the progress count, carries out the returned Step and reports the
 * result through reopened(). Playing leads to Failed, or to Paused for a patient stream; a
 * successful reopen leads to Reopened, and steady progress back to Playing.
 */
#include "terminal/engine/TAudRestart.h"

void TAudRestart::opened(qint64 nowMs, quint64 progress)
{
    st = State::Playing;
    count = progress;
    movedAt = nowMs;
    openedAt = nowMs;
    tried = false;
}

void TAudRestart::closed()
{
    st = State::Idle;
}

TAudRestart::Step TAudRestart::tryNow(qint64 nowMs)
{
    Step s;
    s.reopen = true;
    triedAt = nowMs;
    tried = true;
    return s;
}

TAudRestart::Step TAudRestart::fail(qint64 nowMs, bool sayIt)
{
    st = State::Failed;
    // With a reopen at 10000, a failure at 11000 asks for nothing now; check() asks again at
    // 13000.
    Step s;
    // A device that played only briefly since its reopen waits the interval.
    if (!tried || nowMs - triedAt >= RetryMs)
        s = tryNow(nowMs);
    if (sayIt)
        s.say = Say::Failed;
    return s;
}

TAudRestart::Step TAudRestart::checkPaused(qint64 nowMs, quint64 progress, bool errorState, bool patient)
{
    if (errorState || !patient)
        return fail(nowMs, false);
    if (progress != count) {
        // Frames again after a gap: they must flow for StallMs from here.
        if (grewAt < 0 || nowMs - movedAt >= StallMs)
            grewAt = nowMs;
        count = progress;
        movedAt = nowMs;
    }
    if (grewAt >= 0 && movedAt - grewAt >= StallMs) {
        st = State::Playing;
        Step s;
        s.say = Say::Back;
        return s;
    }
    // Both must hold: a count still moving now and then is not reopened, even past PatienceMs.
    if (nowMs - movedAt >= StallMs && nowMs - stalledAt >= PatienceMs)
        return fail(nowMs, false);
    return {};
}

TAudRestart::Step TAudRestart::check(qint64 nowMs, quint64 progress, bool errorState, bool patient)
{
    if (holding() || st == State::Idle)
        return {};
    if (st == State::Failed)
        return nowMs - triedAt >= RetryMs ? tryNow(nowMs) : Step{};
    if (st == State::Paused)
        return checkPaused(nowMs, progress, errorState, patient);
    if (progress != count) {
        count = progress;
        movedAt = nowMs;
        if (grewAt < 0)
            grewAt = nowMs;
    }
    // A stream opened at 0 that never moves is stalled at 2500, not 500; one that last moved at
    // 4000 is stalled at 4500.
    const bool stalled = nowMs - movedAt >= StallMs && nowMs - openedAt >= StartMs;
    if (stalled && !errorState && patient && st == State::Playing) {
        // Said now; reopened only if the server does not send again.
        st = State::Paused;
        stalledAt = nowMs;
        grewAt = -1;
        Step s;
        s.say = Say::Failed;
        return s;
    }
    // Only a playing device's failure is said; one failing after a reopen was said already.
    if (errorState || stalled)
        return fail(nowMs, st == State::Playing);
    if (st == State::Reopened && grewAt >= 0 && movedAt - grewAt >= StallMs) {
        // The last reopen still counts: a device failing again soon waits.
        st = State::Playing;
        Step s;
        s.say = Say::Back;
        return s;
    }
    return {};
}

TAudRestart::Step TAudRestart::listChanged(qint64 nowMs, bool listed)
{
    if (holding() || st != State::Failed || !listed)
        return {};
    return tryNow(nowMs);
}

void TAudRestart::reopened(qint64 nowMs, bool ok, quint64 progress)
{
    if (!ok) {
        st = State::Failed;
        return;
    }
    st = State::Reopened;
    grewAt = -1;
    count = progress;
    movedAt = nowMs;
    openedAt = nowMs;
}
