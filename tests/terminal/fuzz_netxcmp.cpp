// libFuzzer entry of the XCMP receive path (built only by a clang fuzzing
// build with -fsanitize=fuzzer).
#include "support/TNetFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzNetXcmpStream(data, size);
    return 0;
}
