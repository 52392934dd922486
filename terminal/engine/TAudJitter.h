#pragma once

#include <QtGlobal>

// Interarrival jitter of a stream of frames in 1/65536 s: the running mean
// of |D| (gain 1/8) plus four times its mean deviation (gain 1/4), where D
// is the change of transit time from one frame to the next.
struct TAudJitter
{
    qint32 prevTransit = 0;
    quint32 mean = 0;      // 8 x mean |D|
    qint32 deviation = 0;  // 4 x mean deviation

    // Takes the next transit time; the estimate after it.
    quint32 add(qint32 transit);
};
