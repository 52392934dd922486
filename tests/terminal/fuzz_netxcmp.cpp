// Feeds the input as an XCMP byte stream from the controller, in segments, to
// the engine's XCMP reader and its FIFO (fuzzNetXcmpStream).
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetXcmpStream(data, size);
    return 0;
}
