/*
 * Clamps a sub-window's frame to the viewport, keeping its size, and moves the window only when
 * its corner changes.
 */
#include "ui/TMdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TMdiPlacement::keepInView(QMdiArea *mdi, QMdiSubWindow *sub)
{
    if (!mdi || !sub)
        return;
    const QRect r = inside(sub->geometry(), mdi->viewport()->rect());
    if (r.topLeft() != sub->pos())
        sub->move(r.topLeft());
}

QRect TMdiPlacement::inside(const QRect &frame, const QRect &room)
{
    QRect r = frame;
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    // Done last so the top left wins: 500 wide in a room of 400 gives left -100, then 0.
    r.moveTopLeft(QPoint(qMax(r.left(), room.left()), qMax(r.top(), room.top())));
    return r;
}
