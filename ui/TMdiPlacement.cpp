#include "ui/TMdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TMdiPlacement::keepInView(QMdiArea *mdi, QMdiSubWindow *sub)
{
    if (!mdi || !sub)
        return;
    const QRect view = mdi->viewport()->rect();
    QRect r = sub->geometry();
    if (r.right() > view.right())
        r.moveRight(view.right());
    if (r.bottom() > view.bottom())
        r.moveBottom(view.bottom());
    r.moveTopLeft(QPoint(qMax(r.left(), view.left()), qMax(r.top(), view.top())));
    if (r.topLeft() != sub->pos())
        sub->move(r.topLeft());
}
