#pragma once

#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// Where a sub-window goes in the MDI area's viewport.
class TMdiPlacement
{
public:
    // The area puts a new sub-window at the cascade's next place or where it
    // overlaps least, which on a full area may be partly under its edges:
    // moved wholly into the viewport where it fits, else to its top left.
    static void keepInView(QMdiArea *mdi, QMdiSubWindow *sub);
    // frame moved wholly into room where it fits, else to room's top left.
    static QRect inside(const QRect &frame, const QRect &room);
};
