/*
 * Creates each FIFO with 1024 bytes, then sets its working size: 8192 for indexes 0 to 4, 2048 for
 * the rest.
 */
#include "link/TDevFifoBank.h"

namespace {
const quint32 ConstructBytes = 1024;
const quint32 StreamBytes = 8192;   // monitor and trace
const quint32 ReportBytes = 2048;
}

TDevFifoBank::TDevFifoBank()
{
    for (int i = 0; i < Count; ++i) {
        fifos[size_t(i)] = std::make_unique<TFifo>(ConstructBytes);
        fifos[size_t(i)]->SetSize(i <= Trace ? StreamBytes : ReportBytes);
    }
}
