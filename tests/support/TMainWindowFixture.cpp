/*
 * Prepares and removes the main window for a test and drives the windows opened from it.
 * setUpCase() names the application before resetState() clears the settings, as the settings are
 * found by those names. openWindow() then creates w, which the tree, link and port helpers use
 * without a null check, and closeWindow() deletes it and hands over the warnings.
 */
#include "tests/support/TMainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTreeWidgetItem>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTest>
#include <QThread>
#include <unistd.h>

#include "app/CDevTree.h"
#include "app/TK526.h"
#include "controller/diagnostics/WDevReportPort.h"
#include "link/TDevFifoBank.h"
#include "link/TFifo.h"
#include "tests/diagnostics/TPortRecord.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "app/TServiceCodes.h"
#include "tests/support/TSimUsb.h"
#include "ui/TSettingsKeys.h"
#include "ui/TUiFont.h"

static void initResources()
{
    // The macro declares an external function, so it has to stand outside a namespace; this free
    // function gives it such a place.
    Q_INIT_RESOURCE(k516);
}

void TMainWindowFixture::setUpCase()
{
    TUiFont::apply();   // as the program does, so screenshots show its layout
    initResources();
    QCoreApplication::setOrganizationName(QLatin1String(TSettingsKeys::Organization));
    QCoreApplication::setApplicationName(QLatin1String(TSettingsKeys::Application));
    connectWarnings.reset(new TConnectWarnings);
}

void TMainWindowFixture::tearDownCase()
{
    connectWarnings.reset();
}

void TMainWindowFixture::resetState()
{
    QSettings().clear();
    // The override is pointed at the test's home first, so that the removal asks for the path
    // after that.
    useOverrideFile();
    QFile::remove(TServiceCodes::overridePath());
    TSimUsb::bus().reset();
}

void TMainWindowFixture::useOverrideFile()
{
    // The administrator's override file inside the test's home, in a folder
    // only its owner (the test's user) may write.
    const QString folder = QDir::homePath() + QStringLiteral("/admin/") + QLatin1String(TSettingsKeys::Organization);
    QDir().mkpath(folder);
    // Set explicitly because mkpath() creates folders under the process's umask; the flags amount
    // to 0755.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString path = folder + QLatin1Char('/') + QLatin1String(TSettingsKeys::Application) + QStringLiteral(".conf");
    TServiceCodes::useOverrideFile(path, getuid());
}

void TMainWindowFixture::openWindow()
{
    w = new TK526;
}

bool TMainWindowFixture::openShownWindow()
{
    openWindow();
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

QStringList TMainWindowFixture::closeWindow()
{
    // Deleted before the warnings are taken, so those raised while the window goes are in the
    // result.
    delete w;
    w = nullptr;
    return TConnectWarnings::take();
}

void TMainWindowFixture::linkIdle()
{
    const int IdleWaitMs = 30000;
    QThread *link = w->link();
    // On a timeout the macro records a failure and returns from this method alone; the caller runs
    // on.
    QTRY_VERIFY_WITH_TIMEOUT(!link->isRunning(), IdleWaitMs);
}

TDevFile TMainWindowFixture::controllerImage(bool nt)
{
    TDevFile img;
    devFileClear(img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
    return img;
}

void TMainWindowFixture::feedPortModes(WDevReportPort *report, bool nt, const std::function<void(int mode)> &shown)
{
    // Blocks the button's signals to the end of the method, so checking it changes its state
    // without running what is connected to it.
    const QSignalBlocker quiet(report->runButton());
    for (int mode = 0; mode <= (nt ? 4 : 2); ++mode) {
        // Again for each: the simulated link's state reports stop the report.
        report->runButton()->setChecked(true);
        const TPortRecord record(nt, quint16(mode));
        for (int f : {int(TDevFifoBank::Port0), int(TDevFifoBank::Port0) + 1}) {
            TFifo *fifo = w->devFifos().fifo(f);
            // The FIFO is made to run for the Put and then given back the state it had.
            const bool ran = fifo->IsRun();
            fifo->Run(true);
            fifo->Put(record.data(), quint16(record.bytes.size()));
            fifo->Run(ran);
        }
        shown(mode);
    }
    report->runButton()->setChecked(false);
}

namespace {
// Depth first: an item Port 1 under Reports, in a window titled Tree, gives "Tree - Reports - Port
// 1". Items with children add no title of their own and just lend their name to the path.
void leafTitles(QTreeWidgetItem *item, const QString &path, QStringList *out)
{
    const QString title = path + QStringLiteral(" - ") + item->text(0);
    if (item->childCount() == 0)
        out->append(title);
    for (int i = 0; i < item->childCount(); ++i)
        leafTitles(item->child(i), title, out);
}
} // namespace

QStringList TMainWindowFixture::treeWindowTitles(CDevTree *tree)
{
    QStringList titles;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        leafTitles(tree->topLevelItem(i), tree->parentWidget()->windowTitle(), &titles);
    return titles;
}

QMdiSubWindow *TMainWindowFixture::openTreeWindow(const QString &title)
{
    if (!w->windows().map().contains(title))
        return nullptr;
    w->winOpen(w->windows().map().value(title));
    return w->windows().find(title);
}

int TMainWindowFixture::openTreeWindows(CDevTree *tree,
                                        const std::function<void(QMdiSubWindow *sub, const QString &title)> &each)
{
    // Titles first: opening a task may rebuild the task items.
    const QStringList titles = treeWindowTitles(tree);
    int opened = 0;
    for (const QString &title : titles) {
        QMdiSubWindow *sub = openTreeWindow(title);
        if (!sub)
            continue;   // a firmware load whose file dialog was cancelled
        ++opened;
        QCoreApplication::processEvents();
        // The callback must not keep sub: the window is closed next, and deletions put off until
        // later are carried out before another window opens.
        each(sub, title);
        w->windows().close(title);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return opened;
}
