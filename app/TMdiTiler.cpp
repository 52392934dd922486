/*
 * Lays the shown sub-windows of an MDI area out in a grid and keeps the grid through resizes of
 * the area. tile() starts it: place() sets the geometries and records them, and from then on
 * eventFilter() decides what follows. A viewport resize runs place() again, while a new window or
 * a geometry unlike the recorded one calls release(), which ends the tiling but leaves the windows
 * where they are.
 */
#include "app/TMdiTiler.h"

#include <QMdiArea>
#include <QChildEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QVector>
#include <cmath>

namespace {

// The maximum is applied last, so it wins over a larger minimum or hint.
QSize leastSize(const QMdiSubWindow *sub)
{
    return sub->minimumSize().expandedTo(sub->minimumSizeHint()).boundedTo(sub->maximumSize());
}

// Columns for n windows in width: the toolkit's square-ish grid, fewer when
// the widest least width does not fit so many.
int columnsFor(int n, int width, int widest)
{
    // Five windows allow ceil(2.24) = 3 columns; with width 1000 and widest 400 only 2 fit, so 2
    // are used. A width of 300 gives fit = 0, which the bound raises to 1.
    const int square = int(std::ceil(std::sqrt(double(n))));
    const int fit = widest > 0 ? width / widest : n;
    return qBound(1, fit, square);
}

struct Grid
{
    int columns = 1;
    QVector<int> rowHeights;
    int height() const
    {
        int h = 0;
        for (int r : rowHeights)
            h += r;
        return h;
    }
};

// wins must not be empty: rows would be 0 and the height divided by it. place() returns before
// calling this with no windows.
Grid gridFor(const QList<QMdiSubWindow *> &wins, QSize room)
{
    int widest = 0;
    for (const QMdiSubWindow *w : wins)
        widest = qMax(widest, leastSize(w).width());
    Grid g;
    g.columns = columnsFor(wins.size(), room.width(), widest);
    // Rounded up: 5 windows in 2 columns take (5 + 1) / 2 = 3 rows.
    const int rows = (wins.size() + g.columns - 1) / g.columns;
    g.rowHeights.fill(room.height() / rows, rows);
    for (int i = 0; i < wins.size(); ++i) {
        int &h = g.rowHeights[i / g.columns];
        // A row grows to its tallest least height, so the rows together can exceed the room.
        h = qMax(h, leastSize(wins[i]).height());
    }
    return g;
}

} // namespace

TMdiTiler::TMdiTiler(QMdiArea *area) : QObject(area), mdi(area)
{
    mdi->viewport()->installEventFilter(this);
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
    for (const auto &p : placed)
        if (p.first)
            p.first->removeEventFilter(this);
    placed.clear();
}

bool TMdiTiler::eventFilter(QObject *watched, QEvent *e)
{
    if (!tiled || placing)
        return QObject::eventFilter(watched, e);
    if (watched == mdi->viewport()) {
        if (e->type() == QEvent::Resize) {
            place();
        } else if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            // A window opening: added whole, or made inside the area and
            // polished as it is first shown.
            auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child());
            if (sub && !isPlaced(sub))
                release();
        }
    } else if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
        // A geometry other than the one given: the user's (or the window's own).
        for (const auto &p : placed)
            if (p.first.data() == watched && p.first->geometry() != p.second) {
                // release() empties the list being walked, so the loop must stop here.
                release();
                break;
            }
    }
    return QObject::eventFilter(watched, e);
}

bool TMdiTiler::isPlaced(const QMdiSubWindow *sub) const
{
    for (const auto &p : placed)
        if (p.first.data() == sub)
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
    for (const auto &p : placed)
        if (p.first)
            p.first->removeEventFilter(this);
    placed.clear();
    if (wins.isEmpty())
        return;
    // The setGeometry() calls below raise Move and Resize events; while this is set eventFilter()
    // passes them on without acting, so place() is not entered again.
    placing = true;
    // Laid out from the top left of the contents, in the room the viewport
    // has without scroll bars; a vertical bar takes its width when the rows
    // are higher than the room.
    QScrollBar *vbar = mdi->verticalScrollBar();
    QScrollBar *hbar = mdi->horizontalScrollBar();
    vbar->setValue(0);
    hbar->setValue(0);
    QSize room = mdi->viewport()->size();
    if (vbar->isVisible())
        room.rwidth() += vbar->width();
    if (hbar->isVisible())
        room.rheight() += hbar->height();
    Grid g = gridFor(wins, room);
    // Taking off the bar's width can lower the column count, so the grid is worked out afresh.
    if (g.height() > room.height()) {
        room.rwidth() -= mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbar);
        g = gridFor(wins, room);
    }
    int y = 0;
    for (int r = 0; r < g.rowHeights.size(); ++r) {
        for (int c = 0; c < g.columns; ++c) {
            const int i = r * g.columns + c;
            if (i >= wins.size())
                break;
            // Both edges come from the same formula, so rounding leaves no gaps: width 1000 in 3
            // columns gives x = 0, 333, 666 and widths 333, 333, 334.
            const int x = room.width() * c / g.columns;
            const int w = room.width() * (c + 1) / g.columns - x;
            QMdiSubWindow *sub = wins[i];
            const QSize size = QSize(w, g.rowHeights[r]).boundedTo(sub->maximumSize()).expandedTo(leastSize(sub));
            sub->setGeometry(QRect(QPoint(x, y), size));
        }
        y += g.rowHeights[r];
    }
    for (QMdiSubWindow *sub : wins) {
        // The geometry is read back, not taken from the request, because eventFilter() compares it
        // with what the window really has.
        placed.append({sub, sub->geometry()});
        sub->installEventFilter(this);
    }
    placing = false;
}
