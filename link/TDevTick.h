#pragma once

// The controller counts its protocol timers in ticks of 31.25 ms.
struct TDevTick
{
    static constexpr double Ms = 31.25;
};
