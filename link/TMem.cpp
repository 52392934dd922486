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
}
