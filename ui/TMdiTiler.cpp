#include "ui/TMdiTiler.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QRegion>
#include <QStyleOption>
#include <QVector>
#include <cmath>

namespace {

QSize leastSize(const QMdiSubWindow *sub)
{
    return sub->minimumSize().expandedTo(sub->minimumSizeHint()).boundedTo(sub->maximumSize());
}

// Cell i of n in a length split evenly: its start and its length.
int cellStart(int length, int i, int n) { return length * i / n; }
int cellLength(int length, int i, int n) { return cellStart(length, i + 1, n) - cellStart(length, i, n); }

// Where an extent starting at want lies within room: moved back from the
// far edge, never before the near one.
int inside(int want, int extent, int room) { return qMax(0, qMin(want, room - extent)); }

// The height the area's rows of minimized windows take at its bottom, as it
// lays them left to right (they may not be there yet while it is resized).
int minimizedRows(const QList<const QMdiSubWindow *> &minimized, int width)
{
    int rows = 0;
    int rowHeight = 0;
    int x = width;
    for (const QMdiSubWindow *m : minimized) {
        if (x + m->width() > width) {
            rows += rowHeight;
            rowHeight = 0;
            x = 0;
        }
        x += m->width();
        rowHeight = qMax(rowHeight, m->height());
    }
    return rows + rowHeight;
}

// A title bar in sight: a strip of it this high over half its width.
const int StripPx = 6;

bool titlesInSight(const QVector<QRect> &frames, const QVector<int> &stack, int bar)
{
    for (int k = 0; k < stack.size(); ++k) {
        const QRect &f = frames[stack[k]];
        QRegion seen(QRect(f.topLeft(), QSize(f.width(), bar)));
        for (int a = k + 1; a < stack.size(); ++a)
            seen -= frames[stack[a]];
        bool strip = false;
        for (const QRect &r : seen)
            strip = strip || (r.height() >= StripPx && r.width() * 2 >= f.width());
        if (!strip)
            return false;
    }
    return true;
}

int titleHeight(const QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    return sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
}

} // namespace

TMdiTiler::TMdiTiler(QMdiArea *area) : QObject(area), mdi(area), viewport(area->viewport())
{
    viewport->installEventFilter(this);
}

void TMdiTiler::tile()
{
    release();
    place();
    tiled = !placed.isEmpty();
}

void TMdiTiler::release()
{
    tiled = false;
    unwatch();
}

void TMdiTiler::unwatch()
{
    for (const Placed &p : placed)
        if (p.sub)
            p.sub->removeEventFilter(this);
    placed.clear();
    for (const QPointer<QMdiSubWindow> &sub : shelved)
        if (sub)
            sub->removeEventFilter(this);
    shelved.clear();
}

QPoint TMdiTiler::scrolled() const
{
    return QPoint(mdi->horizontalScrollBar()->value(), mdi->verticalScrollBar()->value());
}

bool TMdiTiler::eventFilter(QObject *watched, QEvent *e)
{
    if (!tiled || placing)
        return QObject::eventFilter(watched, e);
    if (watched == viewport) {
        if (e->type() == QEvent::Resize) {
            place();
        } else if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            // A window opening: added whole, or made inside the area and
            // polished as it is first shown.
            auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child());
            if (sub && !isPlaced(sub))
                release();
        } else if (e->type() == QEvent::ChildRemoved) {
            // A tiled window leaving: its cell is not given to the others,
            // so it can come back where it was.
            if (isPlaced(static_cast<QChildEvent *>(e)->child()))
                release();
        }
    } else if (e->type() == QEvent::WindowStateChange) {
        // A minimized window shown again joins the windows as one opening.
        const auto *sub = qobject_cast<const QMdiSubWindow *>(watched);
        if (sub && !isPlaced(sub) && !sub->isMinimized())
            release();
    } else if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
        // A geometry other than the one given: the user's (or the window's own).
        for (const Placed &p : placed)
            if (p.id == watched && p.sub && p.sub->geometry().translated(scrolled()) != p.frame) {
                release();
                break;
            }
    }
    return QObject::eventFilter(watched, e);
}

bool TMdiTiler::isPlaced(const QObject *sub) const
{
    for (const Placed &p : placed)
        if (p.id == sub)
            return true;
    return false;
}

void TMdiTiler::place()
{
    QList<QMdiSubWindow *> wins;
    QList<const QMdiSubWindow *> minimized;
    QMdiSubWindow *active = mdi->activeSubWindow();
    unwatch();
    for (QMdiSubWindow *sub : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden())
            continue;
        if (sub->isMinimized()) {
            minimized << sub;
            shelved << sub;
            sub->installEventFilter(this);
            continue;
        }
        if (sub->isMaximized()) {
            // Shown normal, the area would activate it (a panel maximized
            // while another window is active): not while disabled.
            const bool enabled = sub->isEnabled();
            if (sub != active)
                sub->setEnabled(false);
            sub->showNormal();
            sub->setEnabled(enabled);
        }
        wins << sub;
    }
    if (wins.isEmpty())
        return;
    placing = true;
    // The room the viewport has without scroll bars, less a bar's width (or
    // height) where one window alone is higher (or wider) than the area.
    QScrollBar *vbar = mdi->verticalScrollBar();
    QScrollBar *hbar = mdi->horizontalScrollBar();
    vbar->setValue(0);
    hbar->setValue(0);
    QSize room = mdi->viewport()->size();
    if (vbar->isVisible())
        room.rwidth() += vbar->width();
    if (hbar->isVisible())
        room.rheight() += hbar->height();
    room.rheight() -= minimizedRows(minimized, room.width());
    QSize largest;
    for (const QMdiSubWindow *sub : wins)
        largest = largest.expandedTo(leastSize(sub));
    const int bar = mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbar);
    const bool tooHigh = largest.height() > room.height();
    const bool tooWide = largest.width() > room.width();
    if (tooHigh)
        room.rwidth() -= bar;
    if (tooWide)
        room.rheight() -= bar;
    // The toolkit's own grid.
    const int n = wins.size();
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(n)))));
    const int rows = (n + columns - 1) / columns;
    QVector<QRect> frames;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = wins[i];
        const int c = i % columns;
        const int r = i / columns;
        const QSize size = QSize(cellLength(room.width(), c, columns), cellLength(room.height(), r, rows))
                               .boundedTo(sub->maximumSize())
                               .expandedTo(leastSize(sub));
        frames << QRect(QPoint(inside(cellStart(room.width(), c, columns), size.width(), room.width()),
                               inside(cellStart(room.height(), r, rows), size.height(), room.height())),
                        size);
    }
    // Stacked in the grid's order, the active window last: a window lying
    // over a title bar of one beneath goes down below that bar where the
    // room allows it.
    QVector<int> stack;
    for (int i = 0; i < n; ++i)
        if (wins[i] != active)
            stack << i;
    if (wins.contains(active))
        stack << wins.indexOf(active);
    for (int k = 1; k < stack.size(); ++k) {
        QRect &f = frames[stack[k]];
        for (bool moved = true; moved;) {
            moved = false;
            for (int b = 0; b < k; ++b) {
                const QRect &under = frames[stack[b]];
                const QRect bar(under.topLeft(), QSize(under.width(), titleHeight(wins[stack[b]])));
                const int below = qMin(bar.bottom() + 1, room.height() - f.height());
                if (f.intersects(bar) && f.top() < below) {
                    f.moveTop(below);
                    moved = true;
                }
            }
        }
    }
    // Where that leaves a title bar without a strip in sight, they go in a
    // cascade down and across the room, as steep as its height allows.
    const int title = titleHeight(wins.first());
    if (!titlesInSight(frames, stack, title) && n > 1) {
        QSize most;
        for (const QRect &f : frames)
            most = most.expandedTo(f.size());
        const int dy = qMin(title, (room.height() - most.height()) / (n - 1));
        const int dx = qMax(0, (room.width() - most.width()) / (n - 1));
        if (dy >= StripPx)
            for (int k = 0; k < n; ++k)
                frames[stack[k]].moveTopLeft(QPoint(k * dx, k * dy));
    }
    for (int i : stack) {
        wins[i]->setGeometry(frames[i]);
        wins[i]->raise();
    }
    for (QMdiSubWindow *sub : wins) {
        placed.append({sub, sub, sub->geometry().translated(scrolled())});
        sub->installEventFilter(this);
    }
    placing = false;
    QEvent done(tiledEvent());
    QCoreApplication::sendEvent(viewport, &done);
}

QEvent::Type TMdiTiler::tiledEvent()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
