// Feeds the input as the simulated controller's replies on endpoints 0x81 and
// 0x82 to the USB link's transport, identification, polls and configuration
// read (TUsbReplyFuzzTarget).
#include "support/TFuzzApp.h"
#include "support/TUsbReplyFuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_usbreply", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzUsbReplies(data, size);
    return 0;
}
