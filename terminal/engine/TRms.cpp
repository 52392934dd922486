/*
 * Sums squares until a block is full, then puts its RMS in place of the oldest ring entry and
 * emits the ring's mean.
 */
#include "terminal/engine/TRms.h"

#include <algorithm>
#include <cmath>

TRms::TRms(int blk, int hist)
{
    SetSize(blk, hist);
}

void TRms::SetSize(int blk, int hist)
{
    // Lengths below 1 would divide by zero: the meter keeps at least one.
    block = blk < 1 ? 1 : blk;
    history.assign(size_t(hist < 1 ? 1 : hist), 0.0);
    Reset();
}

void TRms::Reset()
{
    inBlock = 0;
    ring = 0;
    blockSum = 0;
    historySum = 0;
    std::fill(history.begin(), history.end(), 0.0);
}

void TRms::Add(double x)
{
    blockSum += x * x;
    if (++inBlock < quint32(block))
        return;
    const double r = std::sqrt(blockSum / block);
    historySum -= history[ring];
    history[ring] = r;
    historySum += r;
    ring = (ring + 1) % quint32(history.size());
    inBlock = 0;
    blockSum = 0;
    // Unfilled entries count as 0: with four entries, a first block of 0.8 emits 0.2.
    emit Calc(historySum / double(history.size()));
}
