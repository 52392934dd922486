/*
 * Sets up a report window in two stages. The constructor makes the body, tabs and bar but puts
 * neither tabs nor bar in the layout; place() then fixes the tab size, fills the layout and hands
 * the body to the window.
 */
#include "ui/TReportFrame.h"

#include <QIcon>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/TReportBar.h"

TReportFrame::TReportFrame(QMdiSubWindow *window, const QMargins &bodyMargins, const QString &runText,
                           const QString &resetText, const QString &quitText)
    : window(window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setCursor(Qt::ArrowCursor);
    window->setWindowIcon(QIcon(QStringLiteral(":/images/report.png")));
    window->setContentsMargins(0, 0, 0, 0);
    window->setMinimumSize(WindowW, WindowH);
    window->resize(WindowW, WindowH);

    body = new QWidget(window);
    layout = new QVBoxLayout(body);
    layout->setContentsMargins(bodyMargins);
    layout->setSpacing(Spacing);
    layout->setAlignment(Qt::AlignCenter);
    tabs = new QTabWidget(body);

    // Only a carrier for the pointers copied below; its going out of scope deletes no widget.
    const TReportBar parts(body, runText, resetText, quitText);
    bar = parts.bar;
    run = parts.run;
    reset = parts.reset;
    quit = parts.quit;
    tabs->setTabShape(QTabWidget::Triangular);
    tabs->setDocumentMode(true);
}

void TReportFrame::place(const QSize &tabsSize)
{
    tabs->setFixedSize(tabsSize);
    // The order of adding puts the tabs above the bar.
    layout->addWidget(tabs);
    layout->addWidget(bar);
    window->setWidget(body);
}
