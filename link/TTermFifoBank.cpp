#include "link/TTermFifoBank.h"

#include <new>

namespace {
const quint32 ConstructBytes = 1024;
const quint32 TermBytes = 16384;
}

TTermFifoBank::TTermFifoBank()
{
    // One contiguous block: TFifo (a QObject) is neither copyable nor
    // movable, so the objects are built in place.
    fifos = static_cast<TFifo *>(::operator new[](sizeof(TFifo) * Count));
    for (int i = 0; i < Count; ++i) {
        new (&fifos[i]) TFifo(ConstructBytes);
        fifos[i].SetSize(TermBytes);
    }
}

TTermFifoBank::~TTermFifoBank()
{
    for (int i = Count - 1; i >= 0; --i)
        fifos[i].~TFifo();
    ::operator delete[](fifos);
}
