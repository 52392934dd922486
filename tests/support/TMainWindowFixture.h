#pragma once

#include <QScopedPointer>
#include <QStringList>

#include "link/TDevFile.h"
#include "tests/support/TConnectWarnings.h"

class TK526;

// The main window a test case runs against: a clean state (settings,
// simulated bus), a new TK526 and a trap for connections by signature
// that do not match. Test classes inherit it next to QObject.
class TMainWindowFixture
{
public:
    // A controller image of an edition: cleared, with its default header.
    static TDevFile controllerImage(bool nt);

protected:
    // Once per test executable.
    void setUpCase();
    void tearDownCase();

    // Before each test: settings and simulated bus reset.
    void resetState();
    // The service-code override read from a file in the test's home, its
    // user trusted as root is.
    static void useOverrideFile();
    // A new main window in w; shown: true when it was exposed.
    void openWindow();
    bool openShownWindow();
    // After each test: the window deleted; the connect warnings caught since.
    QStringList closeWindow();
    // Waits until the link thread has ended the main window's own requests
    // (start-up, a window's link state), so its hooks can be set.
    void linkIdle();

    TK526 *w = nullptr;

private:
    QScopedPointer<TConnectWarnings> connectWarnings;
};
