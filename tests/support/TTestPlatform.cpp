#include <QByteArray>
#include <QtGlobal>

// The test programs run on the caller's window platform (QT_QPA_PLATFORM,
// xcb on a private X server, say), headless on offscreen when none is
// named. Set as the test library loads, before a program makes its
// application.
namespace {
struct TTestPlatform
{
    TTestPlatform()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
};
const TTestPlatform platform;
} // namespace
