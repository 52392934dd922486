#include "controller/reports/WDevReportWindow.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "controller/reports/WDevReportPage.h"
#include "link/TFifo.h"
#include "ui/TMdiPlacement.h"
#include "ui/TReportFrame.h"

namespace {
const int BodyMargin = 3;
} // namespace

WDevReportWindow::WDevReportWindow(QWidget *parent, TFifo *fifo, int level, quint16 recordSize)
    : QMdiSubWindow(nullptr), level(level), timer(nullptr), fifo(fifo), record(recordSize)
{
    setParent(parent);
    timer.stop();
    timer.setInterval(IntervalMs);
    TReportFrame frame(this, QMargins(BodyMargin, BodyMargin, BodyMargin, BodyMargin), tr("Старт"), tr("Сброс"),
                       tr("Закрыть"));
    tabs = frame.tabs;
    btnRun = frame.run;
    btnReset = frame.reset;
    btnQuit = frame.quit;
    // Pages take the tab widget's size when they are built: fix it first,
    // filling the window above the bar.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int barH = frame.bar->height();
    frame.place(QSize(TReportFrame::WindowW - 2 * border - 2 * BodyMargin,
                      TReportFrame::WindowH - title - border - 2 * BodyMargin - TReportFrame::Spacing - barH));

    connect(btnReset, &QPushButton::clicked, this, &WDevReportWindow::Reset);
    connect(btnQuit, &QPushButton::clicked, this, &WDevReportWindow::Quit);
    connect(btnRun, &QPushButton::toggled, this, &WDevReportWindow::Run);
    connect(&timer, &QTimer::timeout, this, &WDevReportWindow::Timer);
    connect(fifo, &TFifo::Data, this, &WDevReportWindow::ReportSet);
    connect(this, &WDevReportWindow::runReport, fifo, &TFifo::Run);

    std::fill(std::begin(pages), std::end(pages), nullptr);
}

WDevReportWindow::~WDevReportWindow()
{
    if (fifo) {
        QObject::disconnect(fifo, nullptr, this, nullptr);
        QObject::disconnect(this, nullptr, fifo, nullptr);
    }
    clearPages();
}

void WDevReportWindow::setRdy(bool en)
{
    btnRun->setEnabled(en);
    if (!en)
        Run(false);
}

void WDevReportWindow::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WDevReportWindow::Reset()
{
    reset();
}

void WDevReportWindow::Run(bool on)
{
    if (fifo)
        fifo->Clear();
    emit runReport(on);
    if (on) {
        timer.start();
        btnRun->setText(QStringLiteral("Cтоп")); // Latin C
        request();
    } else {
        timer.stop();
        {
            // Unchecking here must not run the stop a second time.
            const QSignalBlocker block(btnRun);
            btnRun->setChecked(false);
        }
        btnRun->setText(QStringLiteral("Cтарт")); // Latin C
    }
}

void WDevReportWindow::Timer()
{
    request();
}

void WDevReportWindow::ReportSet()
{
    for (;;) {
        // Get bounds the copy by *len and overwrites it; a short record
        // leaves zeros behind it, never an earlier record's tail.
        std::fill(record.begin(), record.end(), quint8(0));
        quint16 len = quint16(record.size());
        if (!fifo || !fifo->Get(record.data(), &len))
            return;
        if (!btnRun->isChecked())
            continue;
        route(record.data());
    }
}

void WDevReportWindow::clearPages()
{
    tabs->clear();
    for (WDevReportPage *&p : pages) {
        if (!p)
            break;
        delete p;
        p = nullptr;
    }
}

void WDevReportWindow::addPages(const QList<PageSpec> &set)
{
    makePages(set);
    // Every tab in view, none behind the bar's scroll arrows: a bar wider
    // than the window widens it, and the pages are built at that width.
    const int over = tabs->tabBar()->sizeHint().width() - tabs->width();
    if (over > 0) {
        clearPages();
        tabs->setFixedWidth(tabs->width() + over);
        setMinimumWidth(minimumWidth() + over);
        resize(width() + over, height());
        TMdiPlacement::keepInView(mdiArea(), this);
        makePages(set);
    }
}

void WDevReportWindow::makePages(const QList<PageSpec> &set)
{
    int n = 0;
    for (const PageSpec &s : set) {
        if (n == MaxPages)
            break;
        pages[n++] = s.make(tabs, level, s.id);
    }
    for (int k = 0; k < n; ++k)
        tabs->addTab(pages[k], pages[k]->objectName());
}

void WDevReportWindow::deliver(quint8 id, const quint8 *data)
{
    for (WDevReportPage *p : pages) {
        if (!p)
            break;
        p->setReport(id, data);
    }
}
