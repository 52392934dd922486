// Feeds the input as the simulated controller's report and trace replies to
// the link's polls, whose records reach the report and trace windows through
// their FIFOs (TReportFuzzTarget).
#include "support/TFuzzApp.h"
#include "support/TReportFuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication("fuzz_reports", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzReportRecords(data, size);
    return 0;
}
