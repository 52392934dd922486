// Feeds the input as datagrams on one service socket to the engine's routing
// and its RTP and RTCP receive paths (fuzzNetDatagrams).
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetDatagrams(data, size);
    return 0;
}
