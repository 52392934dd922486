/*
 * Reports presses by filtering the area's viewport and the widgets inside its sub-windows. The
 * viewport's child events lead to new sub-windows, and each watched widget's child events to later
 * children, so coverage grows with the tree. A press is traced up the parents to its sub-window.
 */
#include "ui/TMdiPresses.h"

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

TMdiPresses::TMdiPresses(QMdiArea *area, QObject *parent) : QObject(parent), mdi(area)
{
    if (!mdi)
        return;
    mdi->viewport()->installEventFilter(this);
    // Windows already in the area send no further ChildAdded, so they are walked here.
    for (QMdiSubWindow *w : mdi->subWindowList())
        watch(w);
}

void TMdiPresses::watch(QWidget *w)
{
    // Installed once: a filter set again only moves to the front.
    w->installEventFilter(this);
    for (QWidget *child : w->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TMdiPresses::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished: {
        // Added whole, or made in place and polished as it is first shown.
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (child && child->isWidgetType())
            watch(static_cast<QWidget *>(child));
        break;
    }
    case QEvent::MouseButtonPress: {
        const ulong stamp = static_cast<QMouseEvent *>(e)->timestamp();
        // An unaccepted press comes again through the parents' filters. The address alone could
        // match a later event, so the timestamp is compared too; last is never dereferenced.
        if (!mdi || !watched->isWidgetType() || (e == last && stamp == lastStamp))
            break;
        last = e;
        lastStamp = stamp;
        for (QWidget *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                if (sub->mdiArea() == mdi)
                    emit pressed(sub);
                break;
            }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
