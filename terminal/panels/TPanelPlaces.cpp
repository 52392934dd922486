#include "terminal/panels/TPanelPlaces.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "terminal/panels/TTermRad.h"
#include "ui/TMdiPlacement.h"
#include "ui/TMdiTiler.h"

namespace {
const Qt::WindowStates KeptStates = Qt::WindowMinimized | Qt::WindowMaximized;

// The area activates every sub-window it shows or gives the focus to,
// unless the window is disabled: a window coming back stays so while it
// waits for its face.
void setQuietShow(QMdiSubWindow *win, bool on) { win->setEnabled(!on); }

// A radio panel's face by its scene: the toolkit keeps a minimized window's
// least size as the least one once it is minimized again from maximized.
QSize faceOf(const QMdiSubWindow *win)
{
    if (const auto *panel = qobject_cast<const TTermRad *>(win))
        return panel->faceScene().sceneRect().size().toSize();
    return win->minimumSize();
}
}

TPanelPlaces::TPanelPlaces(QMdiArea *area, QObject *parent) : QObject(parent), mdi(area), presses(area)
{
    if (mdi) {
        connect(mdi, &QMdiArea::subWindowActivated, this, &TPanelPlaces::activated);
        // Every sub-window, as it comes: his raises and the states he left.
        mdi->viewport()->installEventFilter(this);
        for (QMdiSubWindow *w : mdi->subWindowList())
            w->installEventFilter(this);
    }
    connect(&presses, &TMdiPresses::pressed, this, &TPanelPlaces::pressed);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &TPanelPlaces::stateChanged);
}

TPanelPlaces::~TPanelPlaces() = default;

bool TPanelPlaces::away() const
{
    // As the program takes the activation back, the toolkit activates,
    // raises and shows windows by its own rule once the application state is
    // active, before its signal comes.
    return background && !returning && QGuiApplication::applicationState() != Qt::ApplicationActive;
}

int TPanelPlaces::slotOf(const QObject *win) const
{
    for (int s = 0; s < Slots; ++s)
        if (win && wins[s] == win)
            return s;
    return NoSlot;
}

QPoint TPanelPlaces::scrolled() const
{
    return QPoint(mdi->horizontalScrollBar()->value(), mdi->verticalScrollBar()->value());
}

QSize TPanelPlaces::view() const
{
    // Scroll bars come and go with the windows' places: not counted.
    return mdi->contentsRect().size();
}

QRect TPanelPlaces::room() const
{
    // The contents the scroll bars reach, the viewport's size at each end.
    const QScrollBar *h = mdi->horizontalScrollBar();
    const QScrollBar *v = mdi->verticalScrollBar();
    return QRect(QPoint(h->minimum(), v->minimum()),
                 mdi->viewport()->size() + QSize(h->maximum() - h->minimum(), v->maximum() - v->minimum()));
}

void TPanelPlaces::activated(QMdiSubWindow *w)
{
    if (background && !away())
        returning = true;
    // The area's window deactivated leaves no choice of his.
    if (w || (mdi && mdi->isActiveWindow()))
        current = w;
    // While he is away, windows the area activates as others go, or new
    // panels, are what he comes back to.
    if (background && !returning && w)
        leftActive = w;
    if (quiet || !w || background)
        return;
    // His activation raises the window: it is his from now on, and so is
    // the order it leaves (the toolkit raises the window it deactivates).
    choose(w);
}

void TPanelPlaces::choose(QMdiSubWindow *w)
{
    chosen = slotOf(w);
    his = w;
    unpinAll();
    noteOrder();
    toTop(w);
    emit chose(w);
}

void TPanelPlaces::stateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationInactive) {
        leave();
    } else if (state == Qt::ApplicationActive) {
        // As the program takes the activation (back, or a first time while
        // windows are open), the toolkit activates a window of its own choice
        // (the one added last, or the one holding the focus) and shows it
        // maximized or normal by its own rule; what comes of it is delivered
        // before this queued call runs.
        if (!background)
            leave();
        returning = true;
        QMetaObject::invokeMethod(
            this, [this, gone = backgrounds] { returned(gone); }, Qt::QueuedConnection);
    }
}

void TPanelPlaces::leave()
{
    background = true;
    ++backgrounds;
    left.clear();
    leftActive = nullptr;
    if (!mdi)
        return;
    // The area has given up its active window already.
    leftActive = current;
    for (QMdiSubWindow *w : mdi->subWindowList())
        left.append({w, w->windowState() & KeptStates});
}

void TPanelPlaces::returned(int gone)
{
    // A return since gone is still to come; he may have come back already.
    if (gone != backgrounds || !background)
        return;
    restoreLeft();
    returning = background = false;
}

void TPanelPlaces::restoreLeft()
{
    QMdiSubWindow *was = leftActive;
    if (!mdi || (was && (was->mdiArea() != mdi || !was->isVisible())))
        return;
    bool moved = mdi->activeSubWindow() != was;
    for (const Left &l : qAsConst(left))
        moved = moved || (l.win && (l.win->windowState() & KeptStates) != l.state);
    // Each window as he left it (none activated for that), then the active
    // one active again (none, if none was); still in the background, so no
    // activation of it is his. The toolkit raises the window it activates
    // again as the program comes back, the area's pick too: the stack as
    // kept.
    holdMaximizing(true);
    quiet = true;
    for (const Left &l : qAsConst(left)) {
        QMdiSubWindow *w = l.win;
        if (!moved || !w || w->mdiArea() != mdi || (w->windowState() & KeptStates) == l.state)
            continue;
        const bool enabled = w->isEnabled();
        if (w != was)
            w->setEnabled(false);
        if (l.state & Qt::WindowMinimized)
            w->showMinimized();
        else if (l.state & Qt::WindowMaximized)
            w->showMaximized();
        else
            w->showNormal();
        w->setEnabled(enabled);
    }
    if (moved)
        mdi->setActiveSubWindow(was);
    restackKept();
    quiet = false;
    holdMaximizing(false);
}

void TPanelPlaces::pressed(QMdiSubWindow *w)
{
    // He is back, whether or not the return's events have all come.
    background = returning = false;
    if (quiet || !mdi || w != mdi->activeSubWindow())
        return;
    const int slot = slotOf(w);
    if (slot != NoSlot && waiting[slot])
        return;
    // Clicking the window the area picked makes it his; clicking his own
    // changes nothing.
    const bool wasPicked = picked.contains(Layer{slot, w});
    if (slot == chosen && !wasPicked)
        return;
    chosen = slot;
    his = w;
    unpinAll();
    // The area raises no window already active: his click brings it up as
    // an activation would, the panels away kept above it along.
    quiet = true;
    if (!w->isMinimized())
        w->raise();
    noteOrder();
    toTop(w);
    restackKept();
    quiet = false;
    emit claimed(w);
}

void TPanelPlaces::take(int slot, QMdiSubWindow *win, bool forGood)
{
    if (!win)
        return;
    if (slot < 0 || slot >= Slots || !mdi) {
        if (mdi)
            mdi->removeSubWindow(win);
        return;
    }
    noteOrder();
    // A maximized window active hides the others' scroll range: the window's
    // own normal place was in reach all the same.
    if (live[slot].held)
        places[slot] = {live[slot].frame, live[slot].face, states[slot], room() | live[slot].frame, view(), true};
    live[slot] = Place();
    // The area activates another window for the one going: not the
    // dispatcher's choice, nor maximized for the one going.
    holdMaximizing(true);
    quiet = true;
    QMdiSubWindow *active = mdi->activeSubWindow();
    // His window going for good: the area's pick stands in for it (heard).
    const bool standIn = forGood && win == active && win == his && !background;
    mdi->removeSubWindow(win);
    // Nor raised over the others for it.
    QMdiSubWindow *next = mdi->activeSubWindow();
    if (next && next != active) {
        const Layer l{slotOf(next), next};
        restack(l, next);
        // The area raises it again later: its place stays the one kept.
        if (!picked.contains(l))
            picked.append(l);
    }
    // Nor is any other moved for it (a minimized one lowered, say).
    restackKept();
    quiet = false;
    wins[slot] = nullptr;
    setWaiting(slot, false);
    holdMaximizing(false);
    win->removeEventFilter(this);
    if (standIn && next && next != active) {
        his = next;
        emit chose(next);
    }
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
    wins[slot] = win;
    states[slot] = win->windowState() & KeptStates;
    win->installEventFilter(this);
    const bool back = places[slot].held;
    auto *panel = qobject_cast<TTermRad *>(win);
    if (back)
        setQuietShow(win, true);
    if (!panel) {
        win->show();
        giveBack(slot, win);
        return;
    }
    setWaiting(slot, true);
    if (back)
        panel->move(places[slot].frame.topLeft() - scrolled());
    // A first panel is activated as the area does, and his.
    const bool wasQuiet = quiet;
    quiet = quiet || !back;
    panel->show();
    quiet = wasQuiet;
    if (!back) {
        TMdiPlacement::keepInView(mdi, panel);
        firstShown(panel);
    }
    // The face comes with the radio's model reply: the panel is shown again then.
}

void TPanelPlaces::firstShown(QMdiSubWindow *win)
{
    if (background) {
        // Not raised for him: the order is taken as he comes back.
        chosen = slotOf(win);
        his = win;
        emit chose(win);
    } else {
        choose(win);
    }
}

void TPanelPlaces::holdMaximizing(bool on)
{
    // The area would maximize a window activated while a maximized one is
    // active, and give that one its normal state back.
    if (on && holds++ == 0) {
        maximizedActivation = !mdi->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    } else if (!on && holds > 0 && --holds == 0) {
        mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizedActivation);
    }
}

void TPanelPlaces::setWaiting(int slot, bool on)
{
    if (waiting[slot] != on) {
        waiting[slot] = on;
        holdMaximizing(on);
    }
}

bool TPanelPlaces::eventFilter(QObject *watched, QEvent *e)
{
    if (mdi && watched == mdi->viewport()) {
        // Added whole, or made in the area and polished as it is first shown.
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child()))
                sub->installEventFilter(this);
        } else if (e->type() == TMdiTiler::tiledEvent()) {
            tiled();
        }
        return QObject::eventFilter(watched, e);
    }
    // Raised or lowered by his action (his tile, the toolkit's raise as he
    // activates another): its place is the one it has now.
    // Not the toolkit's raise as the program goes to the background (the
    // application state changes before its signal comes).
    if (e->type() == QEvent::ZOrderChange && !quiet && !background
        && QGuiApplication::applicationState() == Qt::ApplicationActive)
        unpin(watched);
    // The program's own changes while he is away are what he comes back to.
    if (e->type() == QEvent::WindowStateChange && away())
        for (Left &l : left)
            if (l.win == watched)
                l.state = l.win->windowState() & KeptStates;
    auto *win = qobject_cast<QMdiSubWindow *>(watched);
    // His window shown again from minimized (its restore button, say): the
    // toolkit raises it, and no activation tells it, as it is active.
    if (e->type() == QEvent::WindowStateChange && win && win == his && !quiet && !background
        && (static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized) && !win->isMinimized()) {
        noteOrder();
        toTop(win);
    }
    const int slot = slotOf(win);
    if (slot == NoSlot)
        return QObject::eventFilter(watched, e);
    // Resizing a maximized sub-window clears its state until its own
    // handler sets it again: the state as last changed decides.
    if (e->type() == QEvent::WindowStateChange)
        states[slot] = win->windowState() & KeptStates;
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && live[slot].held && !states[slot])
        noteNormal(slot, win);
    auto *panel = qobject_cast<TTermRad *>(win);
    if (e->type() == QEvent::Show && panel && panel->hasFace() && !live[slot].held) {
        // After the face's own sizing has run to its end.
        QPointer<TTermRad> guard(panel);
        QMetaObject::invokeMethod(
            this, [this, slot, guard] {
                if (guard && guard == wins[slot] && guard->hasFace() && !live[slot].held)
                    giveBack(slot, guard);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
}

void TPanelPlaces::noteNormal(int slot, const QMdiSubWindow *win)
{
    live[slot] = {win->geometry().translated(scrolled()), faceOf(win), Qt::WindowNoState, QRect(), QSize(),
                  true};
}

void TPanelPlaces::giveBack(int slot, QMdiSubWindow *win)
{
    const Place &p = places[slot];
    holdMaximizing(true);
    quiet = true;
    if (p.held) {
        const QRect frame = p.frame.translated(-scrolled());
        if (faceOf(win) == p.face)
            win->setGeometry(frame);
        else
            win->move(frame.topLeft());
        // Inside what the area could show when the place was kept, less
        // what the viewport has lost since.
        QRect fit(p.room.topLeft() - scrolled(), p.room.size() + (view() - p.view));
        const QRect in = TMdiPlacement::inside(win->geometry(), fit);
        if (in.topLeft() != win->pos())
            win->move(in.topLeft());
    } else {
        TMdiPlacement::keepInView(mdi, win);
    }
    noteNormal(slot, win);
    setWaiting(slot, false);
    if (p.held) {
        // Still disabled: the area activates a window as it minimizes it.
        if (p.state & Qt::WindowMinimized)
            win->showMinimized();
        else if (p.state & Qt::WindowMaximized)
            win->showMaximized();
    }
    setQuietShow(win, false);
    if (p.held) {
        if (chosen == slot) {
            mdi->setActiveSubWindow(win);
            // His window back on top, whatever was raised meanwhile.
            toTop(win);
        }
        restore();
    }
    noteOrder();
    quiet = false;
    holdMaximizing(false);
    // Back active as his: heard, unless the program is in the background.
    if (p.held && chosen == slot && !background && mdi->activeSubWindow() == win) {
        his = win;
        emit chose(win);
    }
    emit placed(slot);
}

QMdiSubWindow *TPanelPlaces::shown(const Layer &l) const
{
    if (l.slot == NoSlot)
        return l.other && l.other->mdiArea() == mdi ? l.other.data() : nullptr;
    return live[l.slot].held ? wins[l.slot].data() : nullptr;
}

void TPanelPlaces::noteOrder()
{
    // The area's order of the windows shown, with those away kept where
    // they were among them. The group panel has no place among them: the
    // dock keeps it above.
    // A window the area activated as another went keeps its kept place too.
    QVector<Layer> now;
    auto keptPick = [this](const Layer &l) { return picked.contains(l) && order.contains(l) && shown(l); };
    for (QMdiSubWindow *w : mdi->subWindowList(QMdiArea::StackingOrder)) {
        const Layer l{slotOf(w), w};
        if (l.slot != Group && shown(l) == w && !keptPick(l))
            now.append(l);
    }
    int at = 0;
    for (const Layer &l : qAsConst(order)) {
        const int i = now.indexOf(l);
        if (i >= 0)
            at = i + 1;
        else if ((l.slot != NoSlot && places[l.slot].held && !shown(l)) || keptPick(l))
            now.insert(at++, l);
    }
    order = now;
}

void TPanelPlaces::toTop(QMdiSubWindow *w)
{
    // His window lies over every other, those away too: they come back
    // under it. A minimized one stays where the toolkit keeps it.
    if (w->isMinimized())
        return;
    const Layer l{slotOf(w), w};
    if (order.removeAll(l))
        order.append(l);
}

void TPanelPlaces::restore()
{
    unpinAll();
    restackKept();
}

void TPanelPlaces::restackKept()
{
    // Every window kept takes its place among the places of the kept ones;
    // the others (the group panel, windows not noted yet) stay where they are.
    QList<QMdiSubWindow *> kept;
    for (const Layer &l : qAsConst(order))
        if (QMdiSubWindow *w = shown(l))
            kept << w;
    const QList<QMdiSubWindow *> stack = mdi->subWindowList(QMdiArea::StackingOrder);
    QList<QMdiSubWindow *> wanted = stack;
    int k = 0;
    for (QMdiSubWindow *&w : wanted)
        if (kept.contains(w) && k < kept.size())
            w = kept.at(k++);
    if (wanted == stack)
        return;
    for (QMdiSubWindow *w : qAsConst(wanted))
        w->raise();
}

void TPanelPlaces::unpin(const QObject *win)
{
    for (int i = picked.size() - 1; i >= 0; --i)
        if ((win && picked.at(i).other == win) || (picked.at(i).slot != NoSlot && wins[picked.at(i).slot] == win))
            picked.removeAt(i);
}

void TPanelPlaces::unpinAll()
{
    picked.clear();
}

void TPanelPlaces::tiled()
{
    // His tile's order is his: the windows away keep their places in it,
    // none over the active window.
    if (quiet || background || !mdi)
        return;
    // The tile raises the active window last: no pick after it, though
    // no raise reaches the one already on top.
    QMdiSubWindow *active = mdi->activeSubWindow();
    if (active)
        unpin(active);
    noteOrder();
    if (active)
        toTop(active);
}

void TPanelPlaces::restack(const Layer &l, QMdiSubWindow *win)
{
    const int i = order.indexOf(l);
    if (i < 0)
        return;
    // Right above the nearest window below it that is back, else right under
    // the nearest above.
    auto mark = [&](int j) { return shown(order.at(j)); };
    const QList<QMdiSubWindow *> stack = mdi->subWindowList(QMdiArea::StackingOrder);
    for (int j = i - 1; j >= 0; --j)
        if (QMdiSubWindow *below = mark(j)) {
            const int at = stack.indexOf(below) + 1;
            if (at < stack.size() && stack.at(at) != win)
                win->stackUnder(stack.at(at));
            else if (at >= stack.size())
                win->raise();
            return;
        }
    for (int j = i + 1; j < order.size(); ++j)
        if (QMdiSubWindow *above = mark(j)) {
            win->stackUnder(above);
            return;
        }
    win->raise();
}
