#pragma once

#include <QtGlobal>
#include <cstddef>

// The audio report of one terminal channel (host-order 32-bit fields).
struct TAudReport
{
    quint32 jitter; // interarrival jitter, 1/65536 s
    quint32 delay;  // frames waiting * 1310.72 when requested, 1/65536 s
    quint32 frames; // frames played since the last reset
    quint32 lost;   // of them, repeated from an empty buffer
};

static_assert(sizeof(TAudReport) == 16, "TAudReport size");
static_assert(offsetof(TAudReport, lost) == 12, "TAudReport lost");
