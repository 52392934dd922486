/*
 * Wires a transfer's progress signals to the relay made with it and looks up memory bases; baseOf
 * gives 0 both for Dsp and for an index out of range.
 */
#include "link/TMem.h"

#include "link/TDevRelay.h"

namespace {
// #0 identity block, #1 DSP firmware, #2 MCU flash, #3 configuration.
const quint32 Bases[TMem::Count] = {0x60000, 0, 0x08000000, 0x70000};
}

quint32 TMem::baseOf(int index)
{
    return index >= 0 && index < Count ? Bases[index] : 0;
}

TMem::TMem(quint32 baseAddress) : QObject(nullptr), base(baseAddress), rep(new TDevRelay(this))
{
    connect(this, &TMem::Stt, rep, &TDevRelay::started);
    connect(this, &TMem::Chk, rep, &TDevRelay::checking);
    connect(this, &TMem::Cnt, rep, &TDevRelay::counted);
    // With rep as the context object the lambda runs in the relay's thread, not in the emitting
    // one.
    connect(this, &TMem::Stp, rep, [this] { rep->stopped(); });
    connect(this, &TMem::Err, rep, &TDevRelay::failed);
}
