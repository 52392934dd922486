/*
 * Draws the bars as polygons standing on y 0 and reaching into negative y. init fixes the sizes
 * and places the bars; setLevel only reshapes them, flat when unlit, with tops on one rising line
 * when lit.
 */
#include "terminal/panels/TIndRssi.h"

#include <QBrush>
#include <QPen>
#include <QPolygonF>
#include <cmath>

void TIndRssi::init(const QRectF &slot, const QColor &colour)
{
    const double y0 = slot.y() + 0.9 * slot.height();
    barW = 0.8 * slot.width() / 11;
    slope = std::atan(0.9 * slot.height() / slot.width());
    minH = 0.08 * slot.height();
    setZValue(-1000);
    setLevel(0);
    // The group's bounding box is taken as the bars join it: shapes first.
    for (int k = 0; k < Bars; ++k) {
        bars[k].setPen(Qt::NoPen);
        bars[k].setBrush(colour);
        bars[k].setPos(3 * k * barW, y0);
        if (bars[k].parentItem() != this)
            addToGroup(&bars[k]);
    }
}

void TIndRssi::setLevel(quint8 level)
{
    const double t = std::tan(slope);
    for (int k = 0; k < Bars; ++k) {
        const double xl = 3 * k * barW;
        const double xr = xl + 2 * barW;
        const bool on = level > k + 2;
        // In a 22 by 22 slot, bar 0 lit rises from 1.76 at its left to 4.64 at its right.
        const double left = on ? -minH - xl * t : -minH;
        const double right = on ? -minH - xr * t : -minH;
        bars[k].setPolygon(QPolygonF({QPointF(0, 0), QPointF(0, left), QPointF(2 * barW, right),
                                      QPointF(2 * barW, 0)}));
    }
}

bool TIndRssi::lit(int k) const
{
    // An unlit bar is minH high; the small margin absorbs rounding.
    return bars[k].polygon().boundingRect().height() > minH * 1.0001;
}
