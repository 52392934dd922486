// Feeds the input as a .kcd or .tcd file to the main window's document reader,
// then opens every window of the loaded tree on it (TConfigFileFuzzTarget).
#include "support/TConfigFileFuzzTarget.h"
#include "support/TFuzzApp.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_configfile", true);
    fuzzConfigFile(nullptr, 0); // the main window made before the first timed input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzConfigFile(data, size);
    return 0;
}
