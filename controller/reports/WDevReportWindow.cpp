#include "controller/reports/WDevReportWindow.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controller/reports/WDevReportPage.h"
#include "link/TFifo.h"
#include "terminal/engine/TReportBar.h"

namespace {
const int WindowW = 410;
const int WindowH = 385;
const int BodyMargin = 3;
const int BodySpacing = 2;
} // namespace

WDevReportWindow::WDevReportWindow(QWidget *parent, TFifo *fifo, int level, quint16 recordSize)
    : QMdiSubWindow(nullptr), level(level), timer(nullptr), fifo(fifo), record(recordSize)
{
    setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    timer.stop();
    timer.setInterval(IntervalMs);
    setWindowIcon(QIcon(QStringLiteral(":/images/report.png")));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(WindowW, WindowH);
    resize(WindowW, WindowH);

    auto *body = new QWidget(this);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(BodyMargin, BodyMargin, BodyMargin, BodyMargin);
    v->setSpacing(BodySpacing);
    v->setAlignment(Qt::AlignCenter);
    tabs = new QTabWidget(body);

    const TReportBar parts(body, tr("Старт"), tr("Сброс"), tr("Закрыть"));
    QWidget *bar = parts.bar;
    btnRun = parts.run;
    btnReset = parts.reset;
    btnQuit = parts.quit;

    // Pages take the tab widget's size when they are built: fix it first,
    // filling the window above the bar.
    tabs->setTabShape(QTabWidget::Triangular);
    tabs->setDocumentMode(true);
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    tabs->setFixedSize(WindowW - 2 * frame - 2 * BodyMargin,
                       WindowH - title - frame - 2 * BodyMargin - BodySpacing - bar->height());
    v->addWidget(tabs);
    v->addWidget(bar);
    setWidget(body);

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
