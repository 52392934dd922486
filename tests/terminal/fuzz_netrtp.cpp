// Feeds the input as datagrams from the controller to the network engine's
// service socket on the loopback, into a DM panel and the audio engine
// (fuzzNetDatagrams).
#include "support/TFuzzApp.h"
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_netrtp", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetDatagrams(data, size);
    return 0;
}
