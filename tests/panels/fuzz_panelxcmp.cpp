// libFuzzer entry of the radio panels' XCMP receive path (built only by a
// clang fuzzing build with -fsanitize=fuzzer).
#include <QApplication>

#include "support/TPanelFuzzTarget.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit gets the program name only: the fuzzer's own flags stay its own.
    static char name[] = "fuzz_panelxcmp";
    static int qtArgc = 1;
    static char *qtArgv[] = {name, nullptr};
    // Never destroyed: the fuzzer ends the process while panels still live.
    static QApplication *app = new QApplication(qtArgc, qtArgv);
    Q_UNUSED(app);
    initResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzPanelXcmp(data, size);
    return 0;
}
