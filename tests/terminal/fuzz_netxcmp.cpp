// Feeds the input as an XCMP byte stream from the controller, in segments,
// to the network engine's connection on the loopback and on into a panel
// (fuzzNetXcmpStream).
#include "support/TFuzzApp.h"
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_netxcmp", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetXcmpStream(data, size);
    return 0;
}
