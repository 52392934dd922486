#pragma once

#include <QScopedPointer>
#include <QStringList>
#include <functional>

#include "link/TDevFile.h"
#include "tests/support/TConnectWarnings.h"

class CDevTree;
class QMdiSubWindow;
class TK526;
class WDevReportPort;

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
    // Titles of the windows of every leaf of the tree, in tree order.
    static QStringList treeWindowTitles(CDevTree *tree);
    // The window of the leaf with that title opened as a double click does;
    // null when none opened (a firmware load whose file dialog was cancelled).
    QMdiSubWindow *openTreeWindow(const QString &title);
    // The window of every leaf of the tree opened in turn as a double click
    // does, given to each with its title, then closed; returns how many opened.
    int openTreeWindows(CDevTree *tree, const std::function<void(QMdiSubWindow *sub, const QString &title)> &each);
    // A port report window started without asking the link, given a record
    // of each port mode of the edition through both port FIFOs; shown(mode)
    // runs after each.
    void feedPortModes(WDevReportPort *report, bool nt, const std::function<void(int mode)> &shown);

    TK526 *w = nullptr;

private:
    QScopedPointer<TConnectWarnings> connectWarnings;
};
