#include "terminal/panels/TPanelPlaces.h"

#include <QEvent>
#include <QMdiSubWindow>

#include "terminal/panels/TTermRad.h"
#include "ui/TMdiPlacement.h"

namespace {
const char *const SlotProperty = "k516PlaceSlot";
const Qt::WindowStates KeptStates = Qt::WindowMinimized | Qt::WindowMaximized;

bool isNormal(const QMdiSubWindow *win) { return !(win->windowState() & KeptStates); }
}

void TPanelPlaces::keep(int slot, const QMdiSubWindow *win)
{
    if (slot < 0 || slot >= Slots || !win)
        return;
    if (live[slot].held)
        places[slot] = {live[slot].frame, live[slot].face, win->windowState() & KeptStates, true};
    live[slot] = Place();
    if (mdi)
        setWaiting(slot, false);
}

void TPanelPlaces::place(int slot, QMdiSubWindow *win)
{
    if (!win)
        return;
    if (slot < 0 || slot >= Slots || !mdi) {
        win->show();
        return;
    }
    live[slot] = Place();
    win->setProperty(SlotProperty, slot);
    win->installEventFilter(this);
    auto *panel = qobject_cast<TTermRad *>(win);
    if (!panel) {
        win->show();
        giveBack(slot, win);
        return;
    }
    setWaiting(slot, true);
    if (places[slot].held)
        panel->move(places[slot].frame.topLeft());
    panel->show();
    if (!places[slot].held)
        TMdiPlacement::keepInView(mdi, panel);
    // The face comes with the radio's model reply: the panel is shown again then.
}

void TPanelPlaces::setWaiting(int slot, bool on)
{
    waiting[slot] = on;
    bool any = false;
    for (bool w : waiting)
        any = any || w;
    // The area would maximize a panel shown while a maximized window is
    // active, and give the active one its normal state back.
    if (any && !holding) {
        maximizedActivation = !mdi->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
        holding = true;
    } else if (!any && holding) {
        mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizedActivation);
        holding = false;
    }
}

bool TPanelPlaces::eventFilter(QObject *watched, QEvent *e)
{
    auto *win = qobject_cast<QMdiSubWindow *>(watched);
    if (!win)
        return QObject::eventFilter(watched, e);
    const int slot = win->property(SlotProperty).toInt();
    if (slot < 0 || slot >= Slots)
        return QObject::eventFilter(watched, e);
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && live[slot].held && isNormal(win))
        noteNormal(slot, win);
    auto *panel = qobject_cast<TTermRad *>(win);
    if (e->type() == QEvent::Show && panel && panel->hasFace() && !live[slot].held) {
        // After the face's own sizing has run to its end.
        QPointer<TTermRad> guard(panel);
        QMetaObject::invokeMethod(
            this, [this, slot, guard] {
                if (guard && guard->hasFace() && !live[slot].held)
                    giveBack(slot, guard);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
}

void TPanelPlaces::noteNormal(int slot, const QMdiSubWindow *win)
{
    live[slot] = {win->geometry(), win->minimumSize(), Qt::WindowNoState, true};
}

void TPanelPlaces::giveBack(int slot, QMdiSubWindow *win)
{
    const Place &p = places[slot];
    if (p.held) {
        if (win->minimumSize() == p.face)
            win->setGeometry(p.frame);
        else
            win->move(p.frame.topLeft());
    }
    TMdiPlacement::keepInView(mdi, win);
    noteNormal(slot, win);
    setWaiting(slot, false);
    if (p.held && (p.state & Qt::WindowMinimized))
        win->showMinimized();
    else if (p.held && (p.state & Qt::WindowMaximized))
        win->showMaximized();
    emit placed(slot);
}
