// Feeds the input as XCMP messages and TMS frames into the receive FIFOs of
// the four radio panels of the terminal dock (TPanelFuzzTarget).
#include "support/TFuzzApp.h"
#include "support/TPanelFuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_panelxcmp", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzPanelXcmp(data, size);
    return 0;
}
