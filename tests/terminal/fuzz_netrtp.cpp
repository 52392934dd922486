// libFuzzer entry of the RTP/RTCP datagram receive path (built only by a
// clang fuzzing build with -fsanitize=fuzzer).
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetDatagrams(data, size);
    return 0;
}
