#pragma once

#include <QMargins>

class QMdiSubWindow;
class QPushButton;
class QSize;
class QString;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The frame of a report window of either side: deleted on close, the arrow
// cursor, the report icon, no contents margins, 410 x 385; a body holding
// the tab widget (triangular tabs, document mode) over the report bar.
struct TReportFrame
{
    enum : int { WindowW = 410, WindowH = 385, Spacing = 2 };   // Spacing: between tabs and bar

    TReportFrame(QMdiSubWindow *window, const QMargins &bodyMargins, const QString &runText,
                 const QString &resetText, const QString &quitText);
    // The tab widget fixed to its size (pages take it when they are built),
    // then the tabs and the bar into the body and the body into the window.
    void place(const QSize &tabsSize);

    QMdiSubWindow *window;
    QWidget *body;
    QVBoxLayout *layout;
    QTabWidget *tabs;
    QWidget *bar;
    QPushButton *run;
    QPushButton *reset;
    QPushButton *quit;
};
