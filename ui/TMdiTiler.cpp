#include "ui/TMdiTiler.h"

#include <QChildEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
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
    for (const Placed &p : placed)
        if (p.sub)
            p.sub->removeEventFilter(this);
    placed.clear();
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
    for (QMdiSubWindow *sub : mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden() || sub->isMinimized())
            continue;
        if (sub->isMaximized())
            sub->showNormal();
        wins << sub;
    }
    for (const Placed &p : placed)
        if (p.sub)
            p.sub->removeEventFilter(this);
    placed.clear();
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
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = wins[i];
        const int c = i % columns;
        const int r = i / columns;
        const QSize size = QSize(cellLength(room.width(), c, columns), cellLength(room.height(), r, rows))
                               .boundedTo(sub->maximumSize())
                               .expandedTo(leastSize(sub));
        const QPoint at(inside(cellStart(room.width(), c, columns), size.width(), room.width()),
                        inside(cellStart(room.height(), r, rows), size.height(), room.height()));
        sub->setGeometry(QRect(at, size));
        sub->raise();
    }
    for (QMdiSubWindow *sub : wins) {
        placed.append({sub, sub, sub->geometry().translated(scrolled())});
        sub->installEventFilter(this);
    }
    placing = false;
}
