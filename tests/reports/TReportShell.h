#pragma once

// The main window with a simulated controller on the link and a
// configuration of the controller's edition loaded: report windows opened
// from its tree poll the simulated controller through the real worker.

#include <QMdiSubWindow>
#include <QtTest>

#include "app/TK526.h"
#include "controller/reports/WDevReportWindow.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TSimController.h"
#include "tests/support/TSimReports.h"
#include "tests/support/TSimUsb.h"

class TReportShell : public TMainWindowFixture
{
protected:
    using P = TSimController::Personality;

    // Wait for the worker's answers: generous, for a loaded sanitizer build;
    // the waits end as soon as the condition holds.
    static const int LinkWaitMs = 60000;

    // transferSize: the controller's answer to the size query (0: its default).
    bool linkUp(P p, quint16 transferSize = 0)
    {
        resetState();
        openWindow();
        ctl.reset(new TSimController(p));
        if (transferSize)
            ctl->setTransferSize(transferSize);
        reports.reset(new TSimReports(*ctl));
        TSimUsb::bus().plug(ctl.data());
        linkIdle();
        w->link()->setPause([](int) {});
        w->link()->reqLink();
        if (!QTest::qWaitFor([this] { return w->linkUp(); }, LinkWaitMs))
            return false;
        TDevFile img;
        devFileClear(img);
        TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(p == P::Nt);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        return true;
    }

    QStringList linkDown()
    {
        if (ctl) {
            ctl->release();
            TSimUsb::bus().unplug(ctl.data());
        }
        if (w) {
            w->link()->stop();
            w->link()->wait();
        }
        const QStringList warnings = closeWindow();
        reports.reset();
        ctl.reset();
        return warnings;
    }

    // Opens a report window by tree number ((id << 8) | index) and title.
    template <class T>
    T *open(int num, const QString &title)
    {
        w->winOpen(num);
        return qobject_cast<T *>(w->windows().find(title));
    }

    // Starts a window with its poll timer held, so that every further request
    // comes from the test's own Timer() calls: on a slow machine the timer
    // would otherwise take scripted replies meant for later steps.
    static void startHeld(WDevReportWindow *win)
    {
        win->runButton()->click();
        win->reportTimer().stop();
    }

    QStringList sent() const
    {
        QStringList out;
        for (const TSimCommand &c : ctl->commands())
            out << QStringLiteral("%1.%2.%3").arg(c.Id).arg(c.Op).arg(c.Ch);
        return out;
    }

    QScopedPointer<TSimController> ctl;
    QScopedPointer<TSimReports> reports;
};
