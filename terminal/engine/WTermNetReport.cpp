/*
 * Shows live statistics of one channel in tabs. While running, the timer emits reqReport at each
 * interval; records arrive through two queues, net and aud, whose Data signals lead to deliver(),
 * which passes full-size records on to the pages. Run() clears the queues, then switches the timer
 * and, through runReport, both queues. Pages are built and dropped as a set, because they are made
 * for the tab widget's current width.
 */
#include "terminal/engine/WTermNetReport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/TFifo.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/WTermNetReportAud.h"
#include "terminal/engine/WTermNetReportRtp.h"
#include "terminal/engine/WTermNetReportRtpc.h"
#include "terminal/engine/WTermNetReportTcp.h"
#include "terminal/engine/WTermNetReportUdp.h"
#include "ui/TReportFrame.h"

namespace {
const int TabsWidthLess = 30;
const int TabsHeight = 345 - 12;
const int RtpServices = 5;
} // namespace

WTermNetReport::WTermNetReport(TK526 *, TFifo *net, TFifo *aud, quint8 ch, int level)
    : QMdiSubWindow(nullptr), net(net), aud(aud), ch(ch), level(level)
{
    timer.stop();
    timer.setInterval(IntervalMs);
    TReportFrame frame(this, QMargins(7, 5, 7, 5), tr("Старт"), tr("Сброс"), tr("Закрыть"));
    tabs = frame.tabs;
    btnRun = frame.run;
    btnReset = frame.reset;
    btnQuit = frame.quit;
    frame.place(QSize(TReportFrame::WindowW - TabsWidthLess, TabsHeight - frame.bar->height()));

    connect(net, &TFifo::Data, this, &WTermNetReport::NetReport);
    connect(this, &WTermNetReport::runReport, net, &TFifo::Run);
    connect(aud, &TFifo::Data, this, &WTermNetReport::AudReport);
    connect(this, &WTermNetReport::runReport, aud, &TFifo::Run);
    connect(btnRun, &QPushButton::toggled, this, &WTermNetReport::Run);
    connect(btnReset, &QPushButton::clicked, this, &WTermNetReport::Reset);
    connect(btnQuit, &QPushButton::clicked, this, &WTermNetReport::Quit);
    connect(&timer, &QTimer::timeout, this, &WTermNetReport::Timer);

    for (WTermNetReportPage *&p : pages)
        p = nullptr;
    buildPages();
    // Every tab in view, none behind the bar's scroll arrows: a bar wider
    // than the window widens it, and the pages are built at that width.
    const int over = tabs->tabBar()->sizeHint().width() - tabs->width();
    // The first set of pages was needed to measure the bar. A bar 40 pixels too wide adds 40 to
    // the tabs, the minimum width and the window.
    if (over > 0) {
        dropPages();
        tabs->setFixedWidth(tabs->width() + over);
        setMinimumWidth(minimumWidth() + over);
        resize(width() + over, height());
        buildPages();
    }
}

WTermNetReport::~WTermNetReport()
{
    dropPages();
}

void WTermNetReport::buildPages()
{
    // Nine pages in all, so MaxPages must be at least 9. Unfilled entries stay null and end the
    // loops.
    int n = 0;
    pages[n++] = new WTermNetReportAud(tabs, level, WTermNetReportPage::AudRecord);
    pages[n++] = new WTermNetReportRtp(tabs, level, 0);
    for (int s = 0; s < RtpServices; ++s)
        pages[n++] = new WTermNetReportRtpc(tabs, level, quint8(s));
    pages[n++] = new WTermNetReportTcp(tabs, level, 0);
    pages[n++] = new WTermNetReportUdp(tabs, level, 0);
    for (int k = 0; k < MaxPages && pages[k]; ++k)
        tabs->addTab(pages[k], pages[k]->objectName());
    // What the tab bar leaves of the tab widget's height.
    const int shown = tabs->height() - tabs->tabBar()->sizeHint().height();
    for (int k = 0; k < MaxPages && pages[k]; ++k)
        pages[k]->fitHeight(shown);
}

void WTermNetReport::dropPages()
{
    // clear() removes the tabs without deleting the pages, so they are deleted one by one and
    // their pointers nulled for the next build.
    tabs->clear();
    for (int k = 0; k < MaxPages && pages[k]; ++k) {
        delete pages[k];
        pages[k] = nullptr;
    }
}

void WTermNetReport::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WTermNetReport::Reset()
{
    emit rstReport(ch);
}

void WTermNetReport::Run(bool on)
{
    // Records left from an earlier run would otherwise be shown as new.
    net->Clear();
    aud->Clear();
    if (on) {
        timer.start();
        btnRun->setText(tr("Cтоп")); // Latin C
    } else {
        timer.stop();
        // No effect when the button itself was released; a direct call with false brings the
        // button in line.
        btnRun->setChecked(false);
        btnRun->setText(tr("Cтарт")); // Latin C
    }
    emit runReport(on);
}

void WTermNetReport::Timer()
{
    emit reqReport(ch);
}

void WTermNetReport::deliver(TFifo *fifo, quint8 id, quint16 size)
{
    // Shared by both record types, so size must not exceed sizeof(TNetReport).
    quint8 buf[sizeof(TNetReport)];
    // Empties the queue even when stopped, so late records are discarded.
    for (;;) {
        // Set anew for each record, since Get() receives it by pointer and the result is compared
        // below.
        quint16 len = size;
        if (!fifo->Get(buf, &len))
            return;
        // A short record would leave the pages reading stale bytes.
        if (len != size || !btnRun->isChecked())
            continue;
        for (int k = 0; k < MaxPages && pages[k]; ++k)
            pages[k]->setReport(id, buf);
    }
}

void WTermNetReport::NetReport()
{
    deliver(net, WTermNetReportPage::NetRecord, sizeof(TNetReport));
}

void WTermNetReport::AudReport()
{
    deliver(aud, WTermNetReportPage::AudRecord, sizeof(TAudReport));
}
