#include "link/TMem.h"

namespace {
// #0 identity block, #1 DSP firmware, #2 MCU flash, #3 configuration.
const quint32 Bases[TMem::Count] = {0x60000, 0, 0x08000000, 0x70000};
}

quint32 TMem::baseOf(int index)
{
    return index >= 0 && index < Count ? Bases[index] : 0;
}

TMem::TMem(quint32 baseAddress) : QObject(nullptr), base(baseAddress)
{
    // Queued when the link thread emits, direct when this thread does; an
    // end is counted off right before it is repeated.
    connect(this, &TMem::Stt, this, &TMem::sttHere);
    connect(this, &TMem::Chk, this, &TMem::chkHere);
    connect(this, &TMem::Cnt, this, &TMem::cntHere);
    connect(this, &TMem::Stp, this, [this] {
        ended();
        emit stpHere();
    });
    connect(this, &TMem::Err, this, [this] {
        ended();
        emit errHere();
    });
}

void TMem::posted()
{
    ++owedEnds;
}

void TMem::ended()
{
    // Ends nobody posted for (emitted by hand) owe nothing.
    int n = owedEnds.load();
    while (n > 0 && !owedEnds.compare_exchange_weak(n, n - 1)) {
    }
}
