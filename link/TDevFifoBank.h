#pragma once

#include <array>
#include <memory>

#include "link/TFifo.h"

// The 17 FIFOs the USB link fills: 0..3 monitor channels, 4 trace,
// 5 general report, 6..7 port reports, 8 network report, 9..16 network
// channel reports.
class TDevFifoBank
{
public:
    enum : int {
        Count = 17,
        Monitor0 = 0,
        Trace = 4,
        General = 5,
        Port0 = 6,
        Net = 8,
        NetCh0 = 9
    };

    TDevFifoBank();

    TFifo *fifo(int index) const { return fifos[size_t(index)].get(); }
    TFifo *operator[](int index) const { return fifo(index); }

private:
    std::array<std::unique_ptr<TFifo>, Count> fifos;
};
