/*
 * Sleeps on the loop's signal, with a timer event on the same loop to end the wait at the bound.
 * It must not run on the loop's own thread, which has to stay free to fire that timer.
 */
#include "terminal/engine/TAudLoopWait.h"

#include <pulse/pulseaudio.h>

namespace {
struct Bound
{
    pa_threaded_mainloop *ml;
    bool over = false;
};
} // namespace

bool TAudLoopWait::until(const std::function<bool()> &condition)
{
    if (!ml)
        return false;
    pa_threaded_mainloop_lock(ml);
    Bound bound{ml};
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(ml);
    timeval tv;
    pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(ms) * PA_USEC_PER_MSEC);
    pa_time_event *ev = api->time_new(
        api, &tv,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *b) {
            auto *bd = static_cast<Bound *>(b);
            bd->over = true;
            // Without this signal a silent loop would leave the waiter asleep past the bound.
            pa_threaded_mainloop_signal(bd->ml, 0);
        },
        &bound);
    bool held = condition();
    while (!held && !bound.over) {
        pa_threaded_mainloop_wait(ml);
        // Looked at before the bound is, so a condition met just as time runs out still counts.
        held = condition();
    }
    api->time_free(ev);
    pa_threaded_mainloop_unlock(ml);
    return held;
}
