/*
 * Updates scaled integer averages, in unsigned arithmetic so that wrapping stays defined.
 */
#include "terminal/engine/TAudJitter.h"

quint32 TAudJitter::add(qint32 transit)
{
    const qint32 d = qint32(quint32(transit) - quint32(prevTransit));
    prevTransit = transit;
    const quint32 absD = d < 0 ? quint32(0) - quint32(d) : quint32(d);
    // From all zeros, a transit of 800 makes mean and deviation 800 and returns 800 + 100 = 900.
    const qint32 e = qint32(absD - (mean >> 3));
    mean += quint32(e);
    const quint32 absE = e < 0 ? quint32(0) - quint32(e) : quint32(e);
    deviation = qint32(quint32(deviation) + absE - quint32(deviation >> 2));
    return quint32(deviation) + (mean >> 3);
}
