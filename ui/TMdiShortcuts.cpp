#include "ui/TMdiShortcuts.h"

#include <QAction>
#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

TMdiShortcuts::TMdiShortcuts(QMdiArea *area, QWidget *ownerWidget)
    : QObject(area), viewport(area->viewport()), owner(ownerWidget)
{
    viewport->installEventFilter(this);
}

bool TMdiShortcuts::eventFilter(QObject *watched, QEvent *e)
{
    // A sub-window the area makes around a plain widget is added while it
    // is still being built, before it is one: it is caught when polished,
    // before it is first shown.
    if (watched == viewport && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished))
        if (auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child()))
            release(sub);
    return QObject::eventFilter(watched, e);
}

void TMdiShortcuts::release(QMdiSubWindow *sub) const
{
    QMenu *menu = sub->systemMenu();
    if (!menu || !owner)
        return;
    QList<QKeySequence> taken;
    for (const QAction *a : owner->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        taken += a->shortcuts();
    for (QAction *a : menu->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        const int before = keys.size();
        for (const QKeySequence &k : taken)
            keys.removeAll(k);
        if (keys.size() != before)
            a->setShortcuts(keys);
    }
}
