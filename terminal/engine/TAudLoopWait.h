#pragma once

#include <functional>

struct pa_threaded_mainloop;

// A wait on the sound server's threaded main loop with a bound: the loop is
// locked, and the wait ends when the condition holds (looked at on each
// signal of the loop) or after the bound, whichever comes first.
class TAudLoopWait
{
public:
    TAudLoopWait(pa_threaded_mainloop *loop, int boundMs) : ml(loop), ms(boundMs) {}
    // True when the condition held within the bound.
    bool until(const std::function<bool()> &condition);

private:
    pa_threaded_mainloop *ml;
    int ms;
};
